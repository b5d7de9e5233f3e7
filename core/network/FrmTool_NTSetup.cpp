/*
 * A dialog for choosing server mode, where data stays in the program folder, or client mode, where
 * data lives on a network share reached through a mapped drive. Load fills the dialog from the
 * saved path, drive and gCSType. The advanced frame takes a server path from a folder browser or
 * from a network search, and connects it as a drive. btnSave_Click saves these settings, sets the
 * database path and stores the mode. The search uses a hidden tree whose nodes are also tracked in
 * m_nodes, in creation order, and in m_keys, by unique key. addNode, removeNode and clearTree keep
 * these three in step.
 */
#include "core/network/FrmTool_NTSetup.h"
#include "core/network/NetResource.h"
#include "core/forms/modFrmCtrl.h"
#include "core/util/modMain.h"
#include "core/launch/modMerulin.h"
#include "core/util/modMsgBox.h"
#include "core/util/modOptionBtn.h"
#include "core/util/modTwips.h"
#include "platform/ChameleonButton.h"
#include "platform/NetDrive.h"
#include "platform/RegistryStore.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeWidget>

namespace {
QString S(const char *utf8) { return QString::fromUtf8(utf8); }
QString env() { return S(Setting::SecEnv); }

// Height of the advanced frame in twips; the dialog shrinks by this much when the frame is hidden.
constexpr int kFrameHeight = 1230;
// The key is unique in the tree and is also one step of the path into the NetResource tree.
constexpr int kKeyRole = Qt::UserRole;
// The type is the lower-case resource type name; it picks the icon and filters the search walk.
constexpr int kTypeRole = Qt::UserRole + 1;
// The tag is "N" for a node whose children have not been loaded, "Y" for one that is loaded or
// never loaded, and empty for a placeholder.
constexpr int kTagRole = Qt::UserRole + 2;
}

FrmTool_NTSetup::FrmTool_NTSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTool_NTSetup"));
    setWindowTitle(S("네트워크 설정"));
    SetTitleButtons(this, TitleClose, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // This is the full height, with the advanced frame; Load collapses it.
    setFixedSize(TwipsToPxX(6405), TwipsToPxY(2295));

    optCSType[0] = new QRadioButton(S("서버(자료 저장될 곳)"), this);
    optCSType[0]->setGeometry(RectTw(180, 150, 2520, 270));
    optCSType[1] = new QRadioButton(S("클라이언트"), this);
    optCSType[1]->setGeometry(RectTw(2820, 150, 1500, 270));
    optCSType[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        optCSType[i]->setObjectName(QStringLiteral("optCSType_%1").arg(i));
        connect(optCSType[i], &QRadioButton::clicked, this, [this, i] { optCSType_Click(i); });
    }

    chkAdven = new QPushButton(S("고급설정"), this);
    chkAdven->setObjectName(QStringLiteral("chkAdven"));
    chkAdven->setCheckable(true);
    chkAdven->setAutoDefault(false);
    chkAdven->setGeometry(RectTw(120, 510, 1110, 375));
    connect(chkAdven, &QPushButton::clicked, this, [this] { chkAdven_Click(); });

    lblStatus = new QLabel(S("네트워크에서 서버 자동 검색중..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setGeometry(RectTw(1320, 570, 2760, 255));
    lblStatus->setVisible(false);

    btnSave = new ChameleonButton(S("저장 F2  "), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(RectTw(4140, 510, 1050, 375));
    btnClose = new ChameleonButton(S("닫기 &C   "), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(RectTw(5250, 510, 1050, 375));

    FraSvrSetup = new QFrame(this);
    FraSvrSetup->setObjectName(QStringLiteral("FraSvrSetup"));
    FraSvrSetup->setFrameShape(QFrame::StyledPanel);
    FraSvrSetup->setGeometry(RectTw(60, 1005, 6285, kFrameHeight));

    chkAutoFindSvr = new QCheckBox(S("네트워크에서 서버 자동검색"), FraSvrSetup);
    chkAutoFindSvr->setObjectName(QStringLiteral("chkAutoFindSvr"));
    chkAutoFindSvr->setGeometry(RectTw(120, 90, 3300, 255));
    chkAutoFindSvr->setChecked(true);
    // The box starts checked and disabled; optCSType_Click enables it in client mode only. Its
    // click handler adds nothing, and its state is read on a mode change and on saving.
    chkAutoFindSvr->setEnabled(false);
    connect(chkAutoFindSvr, &QCheckBox::clicked, this, [] {});

    const char *labels[2] = {"서버     경로:", "네트웍 Drive:"};
    for (int i = 0; i < 2; ++i) {
        auto *l = new QLabel(S(labels[i]), FraSvrSetup);
        l->setGeometry(RectTw(120, 480 + i * 390, 1140, 255));
        txtInput[i] = new QLineEdit(FraSvrSetup);
        txtInput[i]->setObjectName(QStringLiteral("txtInput_%1").arg(i));
        // The filter lets eventFilter see both boxes' focus and key events.
        txtInput[i]->installEventFilter(this);
        SelectAllOnFocus(txtInput[i]);
        l->setBuddy(txtInput[i]);
    }
    txtInput[0]->setGeometry(RectTw(1290, 435, 3480, 315));
    txtInput[1]->setGeometry(RectTw(1290, 825, 1050, 315));

    btnPath = new ChameleonButton(S("경로설정    "), FraSvrSetup);
    btnPath->setObjectName(QStringLiteral("btnPath"));
    btnPath->setGeometry(RectTw(4860, 405, 1305, 375));
    btnAutoNTDrv = new ChameleonButton(S("자동연결    "), FraSvrSetup);
    btnAutoNTDrv->setObjectName(QStringLiteral("btnAutoNTDrv"));
    btnAutoNTDrv->setGeometry(RectTw(4860, 795, 1305, 375));

    // The search tree is kept in a frame that is never shown.
    fraNetwork = new QFrame(this);
    // The frame is also placed at y=2295 twips, the dialog's own fixed height, which puts it below
    // the bottom edge.
    fraNetwork->setGeometry(RectTw(60, 2295, 6285, 1500));
    fraNetwork->setVisible(false);
    tvwNetwork = new QTreeWidget(fraNetwork);
    tvwNetwork->setObjectName(QStringLiteral("tvwNetwork"));
    tvwNetwork->setHeaderHidden(true);
    // Expanding a node is what loads its children.
    connect(tvwNetwork, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *n) { tvwNetwork_Expand(n); });

    // Icons are keyed by the lower-case type name that addNode stores; an unknown type gets an
    // empty icon.
    QStyle *st = style();
    imlNWImages.insert(QStringLiteral("root"), st->standardIcon(QStyle::SP_DriveNetIcon));
    imlNWImages.insert(QStringLiteral("network"), st->standardIcon(QStyle::SP_DriveNetIcon));
    imlNWImages.insert(QStringLiteral("domain"), st->standardIcon(QStyle::SP_DirIcon));
    imlNWImages.insert(QStringLiteral("server"), st->standardIcon(QStyle::SP_ComputerIcon));
    imlNWImages.insert(QStringLiteral("share"), st->standardIcon(QStyle::SP_DirOpenIcon));
    imlNWImages.insert(QStringLiteral("printer"), st->standardIcon(QStyle::SP_FileIcon));

    // No key is bound to the buttons: Enter in a box moves on to the next one.
    for (ChameleonButton *b : {btnSave, btnClose, btnPath, btnAutoNTDrv})
        b->setAutoDefault(false);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSave_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
    connect(btnPath, &QPushButton::clicked, this, [this] { btnPath_Click(); });
    connect(btnAutoNTDrv, &QPushButton::clicked, this, [this] { btnAutoNTDrv_Click(); });

    InitFormFocus(this, {chkAdven, optCSType[0], optCSType[1], txtInput[0], btnPath, txtInput[1], btnAutoNTDrv, btnSave, btnClose});
}

FrmTool_NTSetup::~FrmTool_NTSetup() = default;

void FrmTool_NTSetup::Load()
{
    // The full height must be recorded before ShowAdvanced(0) shrinks the dialog, since
    // ShowAdvanced computes both sizes from it.
    m_fullHeight = height();
    ShowAdvanced(0);
    txtInput[0]->setText(RegistryStore::GetSetting(gAppTitle, env(), S("네트웍경로")));
    txtInput[1]->setText(RegistryStore::GetSetting(gAppTitle, env(), S("네트웍드라이브")));
    // Any non-zero gCSType means client. In client mode the inputs are enabled while the
    // auto-search box is checked, which it is at the start.
    if (gCSType != 0) {
        optCSType[1]->setChecked(true);
        optCSType_Click(1);
    } else {
        optCSType[0]->setChecked(true);
        EnableSvrInputs(false);
    }
    // A saved drive disables Auto connect until a new path is chosen, because choosing a path
    // enables it again.
    if (!txtInput[1]->text().isEmpty())
        btnAutoNTDrv->setEnabled(false);
    // Centred on the owner, or on the screen without one.
    const QRect area = parentWidget() ? parentWidget()->window()->frameGeometry()
                                      : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768));
    move(area.center() - QPoint(width() / 2, height() / 2));
}

// For the two boxes, focus selects their text, and Enter, Down or Up queue a move to another
// field. The event is still passed on, so the box also gets the key.
bool FrmTool_NTSetup::eventFilter(QObject *o, QEvent *e)
{
    if (o == txtInput[0] || o == txtInput[1]) {
        if (e->type() == QEvent::FocusIn)
            SelectAllText();
        else if (e->type() == QEvent::KeyPress)
            EnterToTab(VbKeyCode(static_cast<QKeyEvent *>(e)));
    }
    return QDialog::eventFilter(o, e);
}

// Disabled boxes get the button colour as background so they look greyed. Disabling the frame also
// disables everything inside it, including the path buttons and the auto-search box.
void FrmTool_NTSetup::EnableSvrInputs(bool enabled)
{
    const QPalette pal = QApplication::palette();
    for (QLineEdit *t : txtInput) {
        t->setEnabled(enabled);
        QPalette p = t->palette();
        p.setColor(QPalette::Base, enabled ? pal.color(QPalette::Base) : pal.color(QPalette::Button));
        t->setPalette(p);
    }
    FraSvrSetup->setEnabled(enabled);
}

// Flag 1 shows the frame at full height; any other value hides it and shrinks the dialog by the
// frame height plus a 100-twip gap. A call before Load takes the current height as the full
// height.
void FrmTool_NTSetup::ShowAdvanced(int flag)
{
    if (m_fullHeight == 0)
        m_fullHeight = height();
    FraSvrSetup->setVisible(flag == 1);
    setFixedHeight(flag == 1 ? m_fullHeight : m_fullHeight - TwipsToPxY(kFrameHeight) - TwipsToPxY(100));
}

// Index 1 (client) enables the inputs only while auto-search is checked; index 0 (server) always
// disables them.
void FrmTool_NTSetup::optCSType_Click(int index)
{
    EnableSvrInputs(index == 1 && chkAutoFindSvr->isChecked());
    chkAutoFindSvr->setEnabled(index == 1);
}

void FrmTool_NTSetup::chkAdven_Click() { ShowAdvanced(chkAdven->isChecked() ? 1 : 0); }

// A GVFS SMB mount folder becomes a UNC path: ".../gvfs/smb-share:server=host1,share=data" gives
// "\\host1\data". A subfolder inside the share, or any other path, does not match and is returned
// unchanged.
QString FrmTool_NTSetup::FolderToServerPath(const QString &folder)
{
    static const QRegularExpression gvfs(QStringLiteral("/gvfs/smb-share:server=([^,/]+),share=([^,/]+)/?$"));
    const auto m = gvfs.match(folder);
    if (m.hasMatch())
        return "\\\\" + m.captured(1) + "\\" + m.captured(2);
    return folder;
}

void FrmTool_NTSetup::btnPath_Click()
{
    const QString title = S("서버 경로 설정(서버내『") + gAppTitle + S("』폴더를 선택하세요.)");
    // The desktop, else the home folder, else the browser's own choice: a start folder that
    // does not exist would be offered as the name to choose.
    QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!QFileInfo(start).isDir())
        start = QDir::homePath();
    if (!QFileInfo(start).isDir())
        start.clear();
    const QString chosen = QFileDialog::getExistingDirectory(
        this, title, start, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // A cancelled browser leaves the path empty. The drive is cleared either way and Auto connect
    // is enabled, so a new path always needs a new connection.
    txtInput[0]->setText(chosen.isEmpty() ? QString() : FolderToServerPath(chosen));
    txtInput[1]->clear();
    btnAutoNTDrv->setEnabled(true);
}

void FrmTool_NTSetup::btnAutoNTDrv_Click()
{
    if (txtInput[0]->text().isEmpty()) {
        MsgInfo(S("서버경로를 먼저 설정하세요."));
        return;
    }
    const QString drive = NetDrive::instance()->ConnectNetDrive(txtInput[0]->text().trimmed(), QString(), QString(), true);
    // An empty drive means no connection; the boxes and the button stay as they were.
    if (drive.isEmpty())
        return;
    ShowNotice(drive + S("\\ 드라이브로 네트워크 드라이브 연결이 되었습니다."), 500);
    txtInput[1]->setText(drive);
    btnAutoNTDrv->setEnabled(false);
}

void FrmTool_NTSetup::btnSave_Click()
{
    const QString program = AppPath();
    // The share searched for is the program folder's last name: "/opt/Prog" gives "Prog". A path
    // ending in '/' would give "".
    const QString shareName = program.mid(program.lastIndexOf('/') + 1);
    QString base;
    if (optCSType[1]->isChecked()) {
        // The search runs when no path is set or auto-search is checked. Both boxes are cleared
        // first, so a failed search leaves them empty.
        if (txtInput[0]->text().isEmpty() || chkAutoFindSvr->isChecked()) {
            txtInput[0]->clear();
            txtInput[1]->clear();
            lblStatus->setVisible(true);
            lblStatus->repaint();
            // The status label is painted before the blocking search; user input stays queued
            // during the search.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const QString found = FindServerShare(shareName);
            QApplication::restoreOverrideCursor();
            txtInput[0]->setText(found);
            lblStatus->setVisible(false);
            // A found path is connected at once by calling the button's handler directly, whatever
            // the button's enabled state.
            if (!found.isEmpty())
                btnAutoNTDrv_Click();
            // Without a drive the settings are not saved; the search or the connection has already
            // explained why.
            if (txtInput[1]->text().isEmpty())
                return;
        }
        if (IsEmptyRequired(txtInput[0], S("서버경로"), false))
            return;
        if (IsEmptyRequired(txtInput[1], S("네트웍 Drive"), false))
            return;
        RegistryStore::SaveSetting(gAppTitle, env(), S("네트웍경로"), txtInput[0]->text());
        RegistryStore::SaveSetting(gAppTitle, env(), S("네트웍드라이브"), txtInput[1]->text());
        base = txtInput[1]->text();
        // In client mode the database is the DBS folder on the mapped drive, for example "Z:\DBS".
        SetDBPath(base + "\\DBS");
    } else {
        SetDBPath(AppPath(S("DBS")));
    }
    // The selected option's index is stored as CSType, and Load treats any non-zero value as
    // client. The new setting takes effect only after a restart.
    gCSType = GetSelOptionIdx({optCSType[0], optCSType[1]});
    RegistryStore::SaveSetting(gAppTitle, env(), S("CSType"), QString::number(gCSType));
    ShowNotice(S("설정이 저장되었습니다."), 500);
    MsgInfo(S("설정이 저장되었습니다.") + "\r\n" + S("프로그램을 다시 시작해야 정상적으로 적용됩니다.") + "\r\n\r\n"
            + S("프로그램을 종료후 다시 시작하세요."));
    close();
}

void FrmTool_NTSetup::btnClose_Click() { close(); }

// ---------------------------------------------------------------------------------------------
// The search tree

QString FrmTool_NTSetup::NodeKey(const QTreeWidgetItem *node) { return node->data(0, kKeyRole).toString(); }
QString FrmTool_NTSetup::NodeType(const QTreeWidgetItem *node) { return node->data(0, kTypeRole).toString(); }
QString FrmTool_NTSetup::NodeTag(const QTreeWidgetItem *node) { return node->data(0, kTagRole).toString(); }

// A null parent makes a top-level item. Each new node is also appended to m_nodes, and the search
// walk relies on that order.
QTreeWidgetItem *FrmTool_NTSetup::addNode(QTreeWidgetItem *parent, const QString &key, const QString &text,
                                          const QString &type, const QString &tag)
{
    // The tree takes each key once; a second resource of a known name is left out.
    if (m_keys.contains(key))
        return nullptr;
    auto *n = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvwNetwork);
    n->setText(0, text);
    n->setData(0, kKeyRole, key);
    n->setData(0, kTypeRole, type);
    n->setData(0, kTagRole, tag);
    n->setIcon(0, imlNWImages.value(type));
    m_nodes.append(n);
    m_keys.insert(key, n);
    return n;
}

// A node is keyed by the resource's remote name and shows its short name. Non-printer nodes get a
// "_FAKE" placeholder child so the tree offers an expander before any children are loaded. A node
// refused as a duplicate gets no placeholder.
void FrmTool_NTSetup::addResourceNode(QTreeWidgetItem *parent, NetResource *resource)
{
    QTreeWidgetItem *n = addNode(parent, resource->RemoteName(), resource->ShortName(),
                                 resource->ResourceTypeName().toLower(), QStringLiteral("N"));
    if (n && resource->ResourceType() != NetEnum::PRINTER_TYPE)
        addNode(n, NodeKey(n) + "_FAKE", QStringLiteral("FAKE"), QStringLiteral("server"), QString());
}

// Children are removed from the last one down, so the indexes still to be visited stay valid.
// Deleting an item also detaches it from its parent.
void FrmTool_NTSetup::removeNode(QTreeWidgetItem *node)
{
    // Its children go with it.
    for (int i = node->childCount() - 1; i >= 0; --i)
        removeNode(node->child(i));
    m_nodes.removeOne(node);
    m_keys.remove(NodeKey(node));
    delete node;
}

// clear() deletes the items, so the list and the map are emptied too, or they would keep pointers
// to deleted items.
void FrmTool_NTSetup::clearTree()
{
    tvwNetwork->clear();
    m_nodes.clear();
    m_keys.clear();
}

// Only "N" nodes are loaded. Loading sets the tag to "Y", so expanding again adds nothing.
void FrmTool_NTSetup::tvwNetwork_Expand(QTreeWidgetItem *node)
{
    if (NodeTag(node) == QLatin1String("N"))
        ExpandNetNode(node);
}

// The placeholder is removed first, then the keys from the node up to "_ROOT" (not included) are
// collected and used to walk down from m_root. For a server node under a domain under a provider,
// the path is provider, domain, server. A null at any step stops the walk, and no child is added.
void FrmTool_NTSetup::ExpandNetNode(QTreeWidgetItem *node)
{
    if (QTreeWidgetItem *fake = m_keys.value(NodeKey(node) + "_FAKE"))
        removeNode(fake);
    QStringList path;
    for (QTreeWidgetItem *n = node; n && NodeKey(n) != QLatin1String("_ROOT"); n = n->parent())
        path.prepend(NodeKey(n));
    NetResource *res = m_root.get();
    for (const QString &key : path) {
        if (!res)
            break;
        res = res->Children().Item(key);
    }
    if (res)
        for (const auto &child : res->Children())
            addResourceNode(node, child.get());
    tvwNetwork->update();
    // The node is marked as loaded even when nothing was found.
    node->setData(0, kTagRole, QStringLiteral("Y"));
}

// Builds a fresh tree and loads it breadth-first through tvwNetwork_Expand, then collects every
// share whose name equals shareName exactly. Only a single match is returned, as "\\server\share"
// built from the share's parent node. No match or several matches show a message and return "".
QString FrmTool_NTSetup::FindServerShare(const QString &shareName)
{
    clearTree();
    m_root = std::make_unique<NetResource>();
    // The root is tagged "Y", so it is never loaded through the tree; its provider children are
    // added here directly.
    QTreeWidgetItem *root = addNode(nullptr, QStringLiteral("_ROOT"), QStringLiteral("Entire Network"),
                                    QStringLiteral("root"), QStringLiteral("Y"));
    for (const auto &provider : m_root->Children())
        addResourceNode(root, provider.get());

    // Walk by position while the tree grows behind and shrinks just ahead of the position.
    const QString provider = SmbNetBrowser::ProviderName();
    // The size is read on each pass, so nodes added by an expansion are visited later in the same
    // loop.
    for (int pos = 0; pos < m_nodes.size(); ++pos) {
        QTreeWidgetItem *n = m_nodes.at(pos);
        const QString type = NodeType(n);
        if (type == QLatin1String("share") || type == QLatin1String("folder") || type == QLatin1String("printer"))
            continue;
        // A "network" node is expanded only when it is the SMB provider; domains, servers and
        // other types are always expanded. Nodes tagged other than "N" are skipped inside
        // tvwNetwork_Expand.
        if (n->text(0) == provider || type != QLatin1String("network"))
            tvwNetwork_Expand(n);
    }

    QStringList matches;
    // For example, "Prog" shared by servers A and B gives two matches, "\\A\Prog" and "\\B\Prog",
    // and the message lists both.
    for (QTreeWidgetItem *n : std::as_const(m_nodes))
        if (NodeType(n) == QLatin1String("share") && n->text(0) == shareName && n->parent())
            matches << "\\\\" + n->parent()->text(0) + "\\" + n->text(0);
    if (matches.size() == 1)
        return matches.first();
    if (matches.isEmpty()) {
        MsgInfo(S("네트워크상에서 서버를 찾을 수 없습니다.") + "\r\n"
                + S("먼저, 서버 컴퓨터의 해당 프로그램 폴더를 읽기/쓰기권한으로 공유하세요.") + "\r\n\r\n"
                + S("찾을 공유명:") + shareName);
    } else {
        MsgInfo(S("네트워크상에 서버가 2개이상 존재합니다.") + "\r\n" + S("사용하지 않는 서버는 공유를 제거해 주세요.")
                + "\r\n\r\n" + S("서버목록") + "\r\n" + QString(37, '=') + "\r\n" + matches.join("\r\n"));
    }
    return QString();
}
