/*
 * A modal zip-code lookup against its own database file, opened read only when the dialog is
 * built. A caller can first call InitForm with a word: with exactly one match the result is taken
 * without showing the dialog, otherwise the dialog is shown with the rows already loaded.
 * RefreshSheet searches by zip code when the text is digits and dashes, and otherwise by the start
 * of the town name. TakeRow turns a grid row into Post and Addr, and a choice made by button,
 * double-click or Enter accepts the dialog. Keys are caught by an application-wide event filter
 * that is installed in the constructor and removed in the destructor.
 */
#include "masterdata/frmZipcode.h"
#include "core/db/modAdoDB.h"
#include "core/forms/modFrmCtrl.h"
#include "core/launch/modGoURL.h"
#include "core/util/modMain.h"
#include "core/util/modMsgBox.h"
#include "core/util/modTwips.h"
#include "grid/sheet/fpSpread.h"
#include "masterdata/modMasterData.h"
#include "platform/RegistryStore.h"
#include "platform/SSPanel.h"
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace MasterData;

namespace {
// A zip code as typed: its digits once the dashes are out, "" when anything else is in it.
QString ZipDigits(const QString &text)
{
    // Examples: "123-456" gives "123456"; "12a" gives ""; an empty text, or one made only of
    // dashes, also gives "", so it is searched as a name.
    QString d = text;
    d.remove(QLatin1Char('-'));
    for (const QChar c : d)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
    return d;
}

// The text matched as the beginning of a name: wildcards typed in it stand for themselves.
QString PrefixPattern(const QString &text)
{
    QString p;
    for (const QChar c : text) {
        // The escape character must match the ESCAPE '\\' clause in RefreshSheet; for example
        // "50%" becomes "50\%%".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            p += QLatin1Char('\\');
        p += c;
    }
    // The trailing % makes this a match on the beginning of the name.
    return p + QLatin1Char('%');
}
} // namespace

// Resolved under the application's own folder.
QString frmZipcode::DatabasePath() { return AppPath(QStringLiteral("DBS/dbPost.mdb")); }

QString frmZipcode::DownloadAddress()
{
    // A value stored in the settings under Config/ZipCodeDownloadURL overrides the built-in
    // default address.
    return RegistryStore::GetSetting(gAppTitle, QStringLiteral("Config"), QStringLiteral("ZipCodeDownloadURL"),
                                     QStringLiteral("https://") + QStringLiteral(PELMORA_MAKER_HOST)
                                         + QStringLiteral("/download/zipcode/adozip/dbPost.zip"));
}

frmZipcode::frmZipcode(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZipcode"));
    setWindowTitle(QStringLiteral("우편번호 검색"));
    SetTitleButtons(this, TitleClose, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    InitFormFocus(this);
    // The dialog has a fixed size, converted from twips to pixels.
    setFixedSize(TwipsToPxX(8205), TwipsToPxY(6675));

    pnlLabel2 = new SSPanel(QStringLiteral("읍/면/동"), this);
    pnlLabel2->setObjectName(QStringLiteral("pnlLabel_2"));
    pnlLabel2->setBackColor(QColor(185, 220, 185));
    pnlLabel2->setForeColor(QColor(3, 55, 6));
    pnlLabel2->setAlignment(Qt::AlignCenter);
    PlaceTw(pnlLabel2, 45, 60, 1000, 315);
    txtInput = new QLineEdit(this);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    SelectAllOnFocus(txtInput);
    QFont f(QStringLiteral("굴림"));
    f.setPointSizeF(9.75);
    txtInput->setFont(f);
    PlaceTw(txtInput, 1080, 60, 1590, 315);
    Label1 = new QLabel(QStringLiteral("(읍/면/동을 입력하세요.)"), this);
    PlaceTw(Label1, 2730, 120);
    btnSel = new QPushButton(QStringLiteral("선택 &S"), this);
    btnSel->setObjectName(QStringLiteral("btnSel"));
    btnSel->setAutoDefault(false);
    PlaceTw(btnSel, 5670, 30, 1155, 375);
    btnClose = new QPushButton(QStringLiteral("닫기 &C"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    PlaceTw(btnClose, 6870, 30, 1155, 375);
    spList = new fpSpread(this);
    spList->setObjectName(QStringLiteral("spList"));
    PlaceTw(spList, 45, 465, 8100, 5640);
    btnDBUpdate = new QPushButton(QStringLiteral("최신 우편번호 다운로드"), this);
    btnDBUpdate->setObjectName(QStringLiteral("btnDBUpdate"));
    btnDBUpdate->setAutoDefault(false);
    PlaceTw(btnDBUpdate, 45, 6165, 2205, 375);
    Label2 = new QLabel(QStringLiteral("다운받은 dbPost.zip파일의 압축을 푼후 DBS폴더에 덮어쓰기 하세요."), this);
    PlaceTw(Label2, 2340, 6255);

    // Creation: the zip-code database, read only.
    const QString path = DatabasePath();
    if (!QFileInfo(path).isFile()) {
        // showEvent sees this flag and closes the dialog once it has been shown.
        m_noDatabase = true;
        MsgWarn(QStringLiteral("우편번호 DB를 찾을 수 없습니다.") + "\r\n" + path);
    } else if (OpenConnection(m_conn, path, QByteArray())) {
        try {
            m_conn.exec(QStringLiteral("PRAGMA query_only = ON"));
        } catch (const DbError &) {
            m_conn.close();
        }
    }

    // Load: the grid.
    fpSpread *s = spList;
    // Five columns; column 1 keeps its default width and columns 2 to 5 get the widths below.
    s->SetMaxCols(5);
    s->SetCursorType(0);
    s->SetCursorStyle(2);
    s->SetOperationMode(Spread::OpModeSingle);
    s->SetCol(-1);
    s->SetRow(-1);
    s->SetLock(true);
    s->SetMaxRows(0);
    s->SetRefStyle(2);
    s->SetOddEvenRowColor(QColor(255, 255, 255), QColor(0, 0, 0), QColor(245, 245, 245), QColor(0, 0, 0));
    const QStringList headers{QStringLiteral("우편번호"), QStringLiteral("시/도"), QStringLiteral("구/군"),
                              QStringLiteral("동/면"), QStringLiteral("번지")};
    for (int c = 0; c < 5; ++c)
        s->SetText(c + 1, 0, headers[c]);
    const double widths[] = {10, 10.37, 22.5, 13.62};
    for (int c = 0; c < 4; ++c)
        s->SetColWidth(c + 2, widths[c]);
    s->SetRowHeight(-1, 12);
    s->SetRowHeight(0, 12.6);

    connect(btnSel, &QPushButton::clicked, this, &frmZipcode::btnSel_Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDBUpdate, &QPushButton::clicked, this, &frmZipcode::btnDBUpdate_Click);
    // A double-click on a data row or Enter in the grid selects that row.
    MasterData::ConnectRowChoice(spList, this, [this] { btnSel_Click(); });
    txtInput->installEventFilter(this);
    // Installed application-wide so that F3 and Esc work wherever the focus is.
    qApp->installEventFilter(this);
}

frmZipcode::~frmZipcode()
{
    qApp->removeEventFilter(this);
    // The recordset is closed before the connection it reads from.
    CloseObj(m_rs);
    CloseObj(m_conn);
}

void frmZipcode::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_noDatabase)
        QTimer::singleShot(0, this, &QDialog::reject);
    else if (parentWidget())
        move(parentWidget()->window()->frameGeometry().center() - rect().center());
}

int frmZipcode::InitForm(const QString &sData)
{
    if (sData.isEmpty())
        return 2;
    txtInput->setText(sData);
    RefreshSheet();
    const int n = spList->MaxRows();
    // Exactly one match is taken without showing the dialog; a row without a zip code gives 0
    // after a message.
    if (n == 1) {
        if (TakeRow(1))
            return 1;
        MsgInfo(QStringLiteral("데이터에 문제가 있어 우편번호를 찾을 수 없습니다."));
        return 0;
    }
    // Examples: 0 rows gives 0; 3 rows gives 2, and the shown dialog already lists them.
    return n == 0 ? 0 : 2;
}

void frmZipcode::RefreshSheet()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The grid is emptied first, so a closed connection leaves it empty.
    spList->SetMaxRows(0);
    if (!m_conn.isOpen()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    QString sql = QStringLiteral("SELECT ZIPCODE, SIDO, GUGUN, DONG, BUNJI FROM Post");
    QVariantList params;
    const QString text = txtInput->text();
    // An empty text has no WHERE clause and lists every row.
    if (!text.isEmpty()) {
        const QString digits = ZipDigits(text);
        if (!digits.isEmpty()) {
            // Digit by digit: a stored "123-456" is the same code as "123456".
            sql += QStringLiteral(" WHERE replace(ZIPCODE, '-', '') = ?");
            params << digits;
        } else {
            sql += QStringLiteral(" WHERE DONG LIKE ? ESCAPE '\\'");
            params << PrefixPattern(text);
        }
    }
    sql += QStringLiteral(" ORDER BY ZIPCODE");
    // If the query fails, the grid stays empty.
    if (OpenRs(m_conn, m_rs, sql, params)) {
        spList->SetReDraw(false);
        spList->SetMaxRows(m_rs.RecordCount());
        for (int r = 0; r < m_rs.RecordCount(); ++r)
            for (int c = 0; c < 5; ++c)
                spList->SetText(c + 1, r + 1, Str(m_rs.value(r, c)));
        spList->SetReDraw(true);
        if (m_rs.RecordCount() > 0)
            spList->SetActiveCell(1, 1);
    }
    QApplication::restoreOverrideCursor();
}

bool frmZipcode::TakeRow(int r)
{
    const QString zip = spList->CellText(1, r);
    // Out-of-range rows, including 0 from an empty grid, and rows without a zip code return false.
    if (r < 1 || r > spList->MaxRows() || zip.isEmpty())
        return false;
    // Six characters are split 3-3, for example "123456" becomes "123-456"; a code of any other
    // length, such as "123-456", is kept as it is.
    m_post = zip.size() == 6 ? zip.left(3) + QLatin1Char('-') + zip.right(3) : zip;
    // The address joins province, district and town; the lot number in column 5 is left out.
    m_addr = spList->CellText(2, r) + QLatin1Char(' ') + spList->CellText(3, r) + QLatin1Char(' ')
             + spList->CellText(4, r);
    return true;
}

void frmZipcode::btnSel_Click()
{
    // An empty grid gives row 0, which TakeRow rejects, so the message below is shown.
    const int r = spList->MaxRows() > 0 ? spList->ActiveRow() : 0;
    if (!TakeRow(r)) {
        MsgInfo(QStringLiteral("리스트에서 선택하세요."));
        return;
    }
    accept();
}

void frmZipcode::btnDBUpdate_Click()
{
    if (MsgYesNo(QStringLiteral("정말 최신 우편번호를 다운로드 하시겠습니까?")) != vbYes)
        return;
    // Closed, so that the file can be replaced.
    CloseObj(m_rs);
    CloseObj(m_conn);
    // The database is not reopened; the dialog closes after sending the user to the download
    // address.
    OpenURL(DownloadAddress());
    accept();
}

void frmZipcode::txtInput_Enter()
{
    const QString text = txtInput->text();
    if (text.isEmpty()) {
        MsgInfo(QStringLiteral("검색어를 입력하세요."));
        return;
    }
    RefreshSheet();
    if (spList->MaxRows() > 0) {
        // With rows found, the focus moves to the grid, where Enter selects the active row.
        spList->setFocus();
    } else {
        MsgInfo(QStringLiteral("'") + text + QStringLiteral("' 를 찾을 수 없습니다."));
        activateWindow();
        txtInput->setFocus();
        // The next word typed replaces the one not found.
        txtInput->selectAll();
    }
}

bool frmZipcode::eventFilter(QObject *o, QEvent *e)
{
    const QKeyEvent *k = WindowKeyPress(this, o, e);
    if (!k)
        return false;
    const int key = VbKeyCode(k);
    // F3 brings the focus back to the search box from anywhere in the window.
    if (key == vbKeyF3) {
        txtInput->setFocus();
        return true;
    }
    if (key == vbKeyEscape) {
        btnClose->click();
        return true;
    }
    // Enter is handled here only in the search box; in the grid it reaches the choice connected in
    // the constructor.
    if (o == txtInput && key == vbKeyReturn) {
        txtInput_Enter();
        return true;
    }
    return false;
}

bool frmZipcode::event(QEvent *e)
{
    // Each time the window becomes active, the focus goes to the list if it has rows and to the
    // search box otherwise.
    if (e->type() == QEvent::WindowActivate) {
        if (spList->MaxRows() > 0)
            spList->setFocus();
        else
            txtInput->setFocus();
    }
    return QDialog::event(e);
}

void frmZipcode::done(int r)
{
    // Unloading closes the recordset; the connection stays until the dialog is destroyed.
    CloseObj(m_rs);
    QDialog::done(r);
}
