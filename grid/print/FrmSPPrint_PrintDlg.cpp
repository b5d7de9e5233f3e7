#include "grid/print/FrmSPPrint_PrintDlg.h"
#include "core/forms/modFrmCtrl.h"
#include "core/forms/NoComposition.h"
#include "core/util/modMsgBox.h"
#include "grid/print/FrmSPPrint_PageSetup.h"
#include "grid/print/PrintQueue.h"
#include "grid/print/PrintSource.h"
#include "grid/print/modSpreadPrint.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const char *const kRangeCaptions[4] = {"전체", "선택된 셀들", "현재 페이지", "Pages"};
const char *const kCheckCaptions[8] = {"열 헤더", "행 헤더", "그리드 라인", "테두리", "데이터셀만", "색상", "그림자", "페이지 맞춤"};

// The grid property that an option box sets.
void applyOption(int index, bool on)
{
    switch (index) {
    case 0: gPrintProps.PrintColHeaders = on; break;
    case 1: gPrintProps.PrintRowHeaders = on; break;
    case 2: gPrintProps.PrintGrid = on; break;
    case 3: gPrintProps.PrintBorder = on; break;
    case 5: gPrintProps.PrintColor = on; break;
    case 6: gPrintProps.PrintShadows = on; break;
    case 7: gPrintProps.PrintScalingMethod = on ? 1 : 0; break;
    default: break; // 4: data cells only has no effect
    }
}

// The system's printer dialog with only the choices that the print acts on. Not its page range:
// the pages to print are chosen in the print dialog's own range, which the print follows. Not
// its colour mode: the print dialog's 색상 is that choice. Not the orientation and margins of
// its printer properties: the print lays its pages out by those of 세부설정. Qt shows these
// again whenever another printer is picked, and makes the properties window when it is asked
// for, whatever the dialog's options say: they are hidden each time.
class PrinterDialog : public QPrintDialog
{
public:
    PrinterDialog(QPrinter *printer, QWidget *parent) : QPrintDialog(printer, parent)
    {
        setOption(QAbstractPrintDialog::PrintPageRange, false);
        if (auto *list = findChild<QComboBox *>(QStringLiteral("printers")))
            connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { hideUnused(this); });
        qApp->installEventFilter(this); // until this dialog ends
    }

protected:
    void showEvent(QShowEvent *e) override
    {
        QPrintDialog::showEvent(e);
        hideUnused(this);
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The properties window: one of this dialog's own, of a window of its own.
        if (e->type() == QEvent::Show && o != this && o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
            for (QObject *up = o->parent(); up; up = up->parent())
                if (up == this) {
                    hideUnused(static_cast<QWidget *>(o));
                    break;
                }
        return QPrintDialog::eventFilter(o, e);
    }

private:
    static void hideUnused(QWidget *in)
    {
        for (const char *group : {"gbPrintRange", "colorMode"})
            if (QWidget *w = in->findChild<QWidget *>(QLatin1String(group)))
                w->hide();
        // The groups of the orientation and of the margins, known by a choice in each.
        for (const char *choice : {"portrait", "topMargin"})
            if (QWidget *w = in->findChild<QWidget *>(QLatin1String(choice)); w && w->parentWidget())
                w->parentWidget()->hide();
    }
};

bool readsAsNumber(const QString &s)
{
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}
}

FrmSPPrint_PrintDlg::FrmSPPrint_PrintDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Print"));
    SetTitleButtons(this, TitleClose, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    InitFormFocus(this);
    TrackPrintWindow(PrintWindow::PrintDlg, this);

    auto *range = new QGroupBox(QStringLiteral("인쇄 범위"), this);
    auto *rl = new QVBoxLayout(range);
    for (int i = 0; i < 4; ++i) {
        m_option[i] = new QRadioButton(QString::fromUtf8(kRangeCaptions[i]), range);
        connect(m_option[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    rl->addWidget(m_option[0]);
    rl->addWidget(m_option[1]);
    rl->addWidget(m_option[2]);
    auto *pages = new QHBoxLayout;
    pages->addWidget(m_option[3]);
    for (int i = 0; i < 2; ++i) {
        m_text[i] = new QLineEdit(QStringLiteral("1"), range);
        m_text[i]->setAlignment(Qt::AlignRight);
        m_text[i]->setEnabled(false);
        m_text[i]->setMaximumWidth(48);
        NoComposition::Attach(m_text[i]);
        m_text[i]->installEventFilter(this);
        SelectAllOnFocus(m_text[i]);
    }
    pages->addWidget(m_text[0]);
    pages->addWidget(new QLabel(QStringLiteral("to"), range));
    pages->addWidget(m_text[1]);
    rl->addLayout(pages);
    m_option[0]->setChecked(true);

    auto *opts = new QGroupBox(QStringLiteral("인쇄 옵션"), this);
    auto *ol = new QGridLayout(opts);
    for (int i = 0; i < 8; ++i) {
        m_check[i] = new QCheckBox(QString::fromUtf8(kCheckCaptions[i]), opts);
        connect(m_check[i], &QCheckBox::clicked, this, [this, i] { Check1_Click(i); });
    }
    const int place[8][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}, {1, 1}, {2, 1}};
    for (int i = 0; i < 8; ++i)
        ol->addWidget(m_check[i], place[i][0], place[i][1]);
    m_check[4]->setVisible(false);
    QFont bold = m_check[7]->font();
    bold.setBold(true);
    m_check[7]->setFont(bold);

    m_print = new QPushButton(QStringLiteral("인쇄"), this);
    m_print->setFont(bold);
    m_print->setDefault(true);
    m_print->setMinimumWidth(110);
    m_printer = new QPushButton(QStringLiteral("프린터 설정"), this);
    m_setup = new QPushButton(QStringLiteral("세부설정"), this);
    m_close = new QPushButton(QStringLiteral("닫기"), this);
    connect(m_print, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(m_printer, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(m_setup, &QPushButton::clicked, this, [this] {
        FrmSPPrint_PageSetup dlg(this);
        dlg.exec();
    });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject); // Esc too

    auto *top = new QHBoxLayout;
    top->addWidget(range);
    top->addWidget(opts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_print);
    buttons->addWidget(m_printer);
    buttons->addWidget(m_setup);
    buttons->addWidget(m_close);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addLayout(buttons);

    for (int i = 0; i <= 6; ++i)
        m_check[i]->setChecked(ReadPrintCheck(i, 1) == 1);
    m_check[7]->setChecked(ReadPrintCheck(7, 0) == 1);
    if (gPrintScaleMethod == 0) {
        m_check[7]->setChecked(false);
        m_check[7]->setEnabled(false);
    }
    const QSize hint = sizeHint();
    setFixedSize(std::max(hint.width(), 6555 / 15), std::max(hint.height(), 2265 / 15));
}

void FrmSPPrint_PrintDlg::Check1_Click(int index)
{
    if (!isVisible())
        return;
    const bool on = m_check[index]->isChecked();
    SavePrintSetting(QStringLiteral("CheckBox_%1").arg(index), on ? QStringLiteral("1") : QStringLiteral("0"));
    applyOption(index, on);
}

void FrmSPPrint_PrintDlg::Option1_Click(int index)
{
    const bool pages = index == 3;
    m_text[0]->setEnabled(pages);
    m_text[1]->setEnabled(pages);
    if (!pages)
        return;
    // An arrow key checks the option first and gives it the focus afterwards: the box takes
    // the focus once that key is done.
    auto toFirstBox = [this] {
        if (m_option[3]->isChecked() && m_text[0]->isEnabled()) {
            m_text[0]->setFocus(Qt::OtherFocusReason);
            m_text[0]->selectAll();
        }
    };
    toFirstBox();
    QTimer::singleShot(0, this, toFirstBox);
}

bool FrmSPPrint_PrintDlg::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyRelease)
        for (QLineEdit *t : m_text)
            if (o == t && !readsAsNumber(t->text()))
                t->setText(QStringLiteral("1"));
    return QDialog::eventFilter(o, e);
}

bool FrmSPPrint_PrintDlg::PrintSpread()
{
    if (!gPrintSpread)
        return false;
    if (m_option[0]->isChecked()) {
        gPrintProps.PrintType = 0;
    } else if (m_option[1]->isChecked()) {
        const QRect b = gPrintSpread->SelectedBlock();
        if (b.isEmpty()) {
            gPrintProps.PrintType = 0;
        } else {
            gPrintProps.Col = b.left();
            gPrintProps.Col2 = b.right();
            gPrintProps.Row = b.top();
            gPrintProps.Row2 = b.bottom();
            gPrintProps.PrintType = 1;
        }
    } else if (m_option[2]->isChecked()) {
        gPrintProps.PrintType = 2;
    } else {
        bool ok1 = false, ok2 = false;
        const int from = m_text[0]->text().trimmed().toInt(&ok1);
        const int to = m_text[1]->text().trimmed().toInt(&ok2);
        if (!ok1 || !ok2 || from < 1 || to < 1 || from > 32767 || to > 32767) {
            MsgWarn(QStringLiteral("페이지 번호는 1에서 32767 사이의 정수로 입력하십시오."));
            return false;
        }
        gPrintProps.PrintPageStart = from;
        gPrintProps.PrintPageEnd = to;
        gPrintProps.PrintType = 3;
    }
    const QString replaced = PrintFileToConfirm();
    if (!replaced.isEmpty()
        && MsgYesNo(QStringLiteral("'%1' 파일이 이미 있습니다.\r\n이 파일을 인쇄한 내용으로 바꾸시겠습니까?")
                        .arg(QDir::toNativeSeparators(replaced)))
            != vbYes)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString err;
    QPrinter *printer = PrinterForPrint(&err);
    const bool ok = printer && PrintSheet(*gPrintSpread, gPrintProps, *printer, &err);
    QApplication::restoreOverrideCursor();
    if (!ok)
        MsgWarn(err);
    return ok;
}

void FrmSPPrint_PrintDlg::Command2_Click()
{
    if (!PrintSpread())
        return;
    hide();
    if (QDialog *preview = OpenPrintWindow(PrintWindow::Preview))
        preview->done(QDialog::Accepted);
    done(QDialog::Accepted);
}

void FrmSPPrint_PrintDlg::Command4_Click()
{
    // The printer dialog lists the printers and reads their settings through the print service
    // while it is open: with a service that does not answer it offers the file only.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PrintServiceForQt qt;
    PreparePrinterChoice();
    PrinterDialog dlg(&PrintPrinter(), this);
    // Qt's printer dialog starts on a queue whatever the printer holds: a file chosen for this
    // window is put back, in the printer and in the dialog's file name box, so that it shows
    // chosen when the dialog opens.
    const QString file = ChosenPrintFile();
    if (!file.isEmpty()) {
        PreparePrinterChoice();
        if (auto *name = dlg.findChild<QLineEdit *>(QStringLiteral("filename")))
            name->setText(file);
    }
    QApplication::restoreOverrideCursor();
    if (dlg.exec() == QDialog::Accepted)
        NotePrinterChoice();
}
