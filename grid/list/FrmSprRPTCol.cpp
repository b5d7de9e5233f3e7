/*
 * Lets the user tick which visible columns of a grid go into a report, and stores the ticks in the
 * owning window's settings file. SetParam fills the list from the grid and the file, user changes
 * set m_modified, and save writes one 0 or 1 entry per listed column under "<grid>_RPTCOL" and
 * then closes. Every way of closing goes through mayClose, which asks before unsaved ticks are
 * dropped. m_closing lets a close that was already agreed to pass without a second question, and
 * showEvent clears it so each showing starts afresh.
 */
#include "grid/list/FrmSprRPTCol.h"
#include "core/forms/modFrmCtrl.h"
#include "core/forms/modFormIni.h"
#include "core/util/modMsgBox.h"
#include "core/util/modTwips.h"
#include "grid/sheet/fpSpread.h"
#include "platform/ProfileIni.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace {
// Places a child from twips, the unit of the form's design coordinates, by converting each value
// to pixels.
void place(QWidget *w, double l, double t, double wd, double h)
{
    w->setGeometry(TwipsToPxX(l), TwipsToPxY(t), TwipsToPxX(wd), TwipsToPxY(h));
}
} // namespace

FrmSprRPTCol::FrmSprRPTCol(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSprRPTCol"));
    setWindowTitle(QStringLiteral("보고서용 컬럼설정"));
    SetTitleButtons(this, TitleClose, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    InitFormFocus(this);
    setFixedSize(TwipsToPxX(4245), TwipsToPxY(6585));
    cmdSave = new QPushButton(QStringLiteral("저장(&S)"), this);
    place(cmdSave, 1710, 45, 1230, 420);
    chkAll = new QCheckBox(QStringLiteral("전체(&A)"), this);
    place(chkAll, 90, 135, 960, 225);
    cmdClose = new QPushButton(QStringLiteral("닫기(&C)"), this);
    place(cmdClose, 2970, 45, 1230, 420);
    List1 = new QListWidget(this);
    QFont listFont(QStringLiteral("굴림"));
    listFont.setPointSizeF(9.75);
    List1->setFont(listFont);
    place(List1, 45, 540, 4155, 5685);
    auto *label = new QLabel(QStringLiteral("- 체크한 컬럼만 보고서에 나타납니다."), this);
    place(label, 90, 6345, 4065, 195);
    // SetParam fills and ticks the list before the dialog is shown, so those changes do not count
    // as user edits.
    connect(List1, &QListWidget::itemChanged, this, [this]() {
        if (isVisible()) m_modified = true;
    });
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) {
        // Each setCheckState also fires itemChanged, but m_modified is set after the loop so it
        // holds even when that handler saw the dialog hidden.
        for (int i = 0; i < List1->count(); ++i) List1->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        m_modified = true;
    });
    connect(cmdSave, &QPushButton::clicked, this, [this]() { save(); });
    connect(cmdClose, &QPushButton::clicked, this, [this]() { close(); });
    // Centres the dialog on the primary screen's available area. When no screen is reported, it
    // keeps its position.
    if (QScreen *s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

// The file is keyed by the owning window's object name. m_frm is a QPointer, so after that window
// is destroyed an empty name is passed.
QString FrmSprRPTCol::iniPath() const { return FormIniPath(m_frm ? m_frm->objectName() : QString()); }

void FrmSprRPTCol::SetParam(QWidget *Frm, fpSpread *sp)
{
    m_frm = Frm;
    m_sp = sp;
    List1->clear();
    if (!sp) return;
    // The file is read only if it exists, so with no file every column starts ticked. With a file,
    // a key that is missing defaults to "1", and only the first character counts: "1" ticks and
    // "0" unticks.
    const bool hasFile = QFileInfo::exists(iniPath());
    ProfileIni ini(iniPath());
    const QString section = sp->objectName() + QStringLiteral("_RPTCOL");
    // Columns count from 1 and hidden ones are skipped. The column number is kept in Qt::UserRole
    // so that save writes it under the same key, even though skipped columns leave gaps between
    // list positions and column numbers.
    for (int c = 1; c <= sp->MaxCols(); ++c) {
        if (sp->IsColHidden(c)) continue;
        auto *item = new QListWidgetItem(sp->CellText(c, 0), List1);
        item->setData(Qt::UserRole, c);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        bool on = true;
        if (hasFile) on = ini.value(section, QString::number(c), QStringLiteral("1")).left(1) == QLatin1String("1");
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void FrmSprRPTCol::save()
{
    // The folder is created first so that the file can be written on the very first save.
    QDir().mkpath(QFileInfo(iniPath()).absolutePath());
    ProfileIni ini(iniPath());
    const QString section = (m_sp ? m_sp->objectName() : QString()) + QStringLiteral("_RPTCOL");
    for (int i = 0; i < List1->count(); ++i) {
        const QListWidgetItem *item = List1->item(i);
        ini.setValue(section, QString::number(item->data(Qt::UserRole).toInt()),
                     item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
    }
    MsgPlain(QStringLiteral("저장을 완료하였습니다."));
    // Cleared before close so that mayClose lets the close through without asking.
    m_modified = false;
    close();
}

bool FrmSprRPTCol::mayClose()
{
    // QDialog::closeEvent calls reject, so a close sets m_closing first and the question is then
    // asked only once. Escape reaches reject directly.
    if (m_closing || !m_modified) return true;
    return MsgYesNo(QStringLiteral("수정된 내용이 저장되지 않았습니다. 그래도, 닫으시겠습니까?")) == vbYes;
}

void FrmSprRPTCol::reject()
{
    if (!mayClose()) return;
    m_closing = true;
    // The links to the window and the grid are dropped on reject, so SetParam must run again
    // before the dialog is reused.
    m_frm = nullptr;
    m_sp = nullptr;
    QDialog::reject();
}

void FrmSprRPTCol::closeEvent(QCloseEvent *e)
{
    if (!mayClose()) {
        e->ignore();
        return;
    }
    m_closing = true;
    QDialog::closeEvent(e);
}

void FrmSprRPTCol::showEvent(QShowEvent *e)
{
    // Reset on each showing so that a dialog closed once still asks on the next close.
    m_closing = false;
    QDialog::showEvent(e);
}
