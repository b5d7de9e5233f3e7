/*
 * Shows the page setup as a modal dialog: orientation, four margins in inches, the preview zoom
 * and a button that opens the header and footer editor. The constructor loads every control from
 * gPrintProps and gPrintZoomType, showing margins stored in twips as inches (twips / 1440).
 * OkClick turns the boxes back into a candidate copy of the properties and test-lays it out
 * against gPrintSpread. Only if that layout succeeds does it commit the zoom and properties and
 * save them as print settings, so Cancel or a refused layout leaves the global state as it was.
 */
#include "grid/print/FrmSPPrint_PageSetup.h"
#include "core/forms/modFrmCtrl.h"
#include "core/forms/NoComposition.h"
#include "core/util/modMsgBox.h"
#include "grid/print/FrmSPPrint_HeaderFooter.h"
#include "grid/print/PrintSource.h"
#include "grid/print/modSpreadPrint.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Draws a 32x32 page icon, wide for landscape and tall for portrait, ruled every 4 pixels; e.g.
// the portrait page spans y 3..29, so lines fall at y 7, 11, 15, 19 and 23 (each below bottom - 2
// = 27).
QIcon orientationPicture(bool landscape)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QRectF page = landscape ? QRectF(3, 8, 26, 18) : QRectF(8, 3, 18, 26);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(page);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    for (double y = page.top() + 4; y < page.bottom() - 2; y += 4)
        p.drawLine(QPointF(page.left() + 3, y), QPointF(page.right() - 3, y));
    p.end();
    return QIcon(pm);
}
}

FrmSPPrint_PageSetup::FrmSPPrint_PageSetup(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Setup"));
    SetTitleButtons(this, TitleClose | TitleMinimise, Qt::Dialog);
    InitFormFocus(this);
    TrackPrintWindow(PrintWindow::PageSetup, this);

    auto *orient = new QGroupBox(QStringLiteral("출력 방향 - 페이지 맞춤시 적용안됨"), this);
    auto *ol = new QHBoxLayout(orient);
    m_orient[0] = new QRadioButton(QStringLiteral("세로"), orient);
    m_orient[1] = new QRadioButton(QStringLiteral("가로"), orient);
    for (int i = 0; i < 2; ++i) {
        m_orient[i]->setIcon(orientationPicture(i == 1));
        m_orient[i]->setIconSize(QSize(32, 32));
        ol->addWidget(m_orient[i]);
    }
    m_orient[0]->setChecked(true);

    auto *margins = new QGroupBox(QStringLiteral("여백 설정 (inch) - 페이지 맞춤시 적용안됨"), this);
    auto *ml = new QGridLayout(margins);
    const char *const labels[4] = {"Left:", "Right:", "Top:", "Bottom:"};
    for (int i = 0; i < 4; ++i) {
        m_margin[i] = new QLineEdit(margins);
        // One digit, a point and two digits, with '_' shown for unfilled places, so margins run
        // 0.00 to 9.99 inches.
        m_margin[i]->setInputMask(QStringLiteral("0.00;_"));
        m_margin[i]->setMaxLength(4);
        NoComposition::Attach(m_margin[i]);
        m_margin[i]->setMaximumWidth(60);
        // Focus leaving a box is caught in eventFilter, which fills its blanks.
        m_margin[i]->installEventFilter(this);
        SelectAllOnFocus(m_margin[i]);
        // Two boxes per row: Left and Right in row 0, Top and Bottom in row 1, each label in the
        // column just left of its box.
        ml->addWidget(new QLabel(QLatin1String(labels[i]), margins), i / 2, (i % 2) * 2);
        ml->addWidget(m_margin[i], i / 2, (i % 2) * 2 + 1);
    }

    auto *hf = new QGroupBox(QStringLiteral("머릿말/꼬릿말 설정"), this);
    auto *hl = new QHBoxLayout(hf);
    m_headerFooter = new QPushButton(QStringLiteral("머릿말/꼬릿말 변경"), hf);
    hl->addWidget(m_headerFooter);
    // The editor runs modally on the stack; nothing it returns is read here.
    connect(m_headerFooter, &QPushButton::clicked, this, [this] {
        FrmSPPrint_HeaderFooter dlg(this);
        dlg.exec();
    });

    auto *zoom = new QGroupBox(QStringLiteral("미리보기 확대 설정"), this);
    auto *zl = new QHBoxLayout(zoom);
    zl->addWidget(new QLabel(QStringLiteral("Zoom:"), zoom));
    m_zoom = new QComboBox(zoom);
    m_zoom->setEditable(false);
    zl->addWidget(m_zoom, 1);

    m_ok[0] = new QPushButton(QStringLiteral("OK"), this);
    m_ok[1] = new QPushButton(QStringLiteral("Cancel"), this);
    m_ok[0]->setDefault(true);
    connect(m_ok[0], &QPushButton::clicked, this, [this] { OkClick(); });
    connect(m_ok[1], &QPushButton::clicked, this, &QDialog::reject);
    auto *bl = new QHBoxLayout;
    bl->addStretch(1);
    bl->addWidget(m_ok[0]);
    bl->addWidget(m_ok[1]);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(orient);
    lay->addWidget(margins);
    lay->addWidget(hf);
    lay->addWidget(zoom);
    lay->addLayout(bl);
    // The sizes are divided by 15, e.g. 4455 / 15 = 297 pixels wide, and the size hint wins when
    // it is larger.
    resize(std::max(sizeHint().width(), 4455 / 15), std::max(sizeHint().height(), 4860 / 15));

    // Load: from the grid's print properties and the zoom index.
    if (gPrintProps.PrintScalingMethod != 0) {
        for (QRadioButton *b : m_orient)
            b->setEnabled(false);
        for (QLineEdit *e : m_margin)
            e->setEnabled(false);
    }
    const int twips[4] = {gPrintProps.PrintMarginLeft, gPrintProps.PrintMarginRight, gPrintProps.PrintMarginTop,
                          gPrintProps.PrintMarginBottom};
    for (int i = 0; i < 4; ++i)
        m_margin[i]->setText(QLocale::c().toString(twips[i] / 1440.0, 'f', 2));
    // Orientation 2 selects the second (landscape) button; every other value selects portrait.
    m_orient[gPrintProps.PrintOrientation == 2 ? 1 : 0]->setChecked(true);
    m_zoom->addItems(PreviewZoomTexts());
    // A stored zoom index outside the list is clamped to its first or last entry.
    m_zoom->setCurrentIndex(std::clamp(gPrintZoomType, 0, kPreviewZoomCount - 1));
}

bool FrmSPPrint_PageSetup::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut)
        for (int i = 0; i < 4; ++i)
            if (o == m_margin[i])
                ValidateMargin(i);
    return QDialog::eventFilter(o, e);
}

void FrmSPPrint_PageSetup::ValidateMargin(int i)
{
    QString t = m_margin[i]->displayText();
    // A partly typed box such as "1.__" becomes "1.00", so the text always parses as a number.
    t.replace(QLatin1Char('_'), QLatin1Char('0'));
    m_margin[i]->setText(t);
}

double FrmSPPrint_PageSetup::MarginValue(int i) const
{
    QString t = m_margin[i]->displayText();
    t.replace(QLatin1Char('_'), QLatin1Char('0'));
    // Reads the display text with blanks as zeros, so it works even before ValidateMargin has run.
    return QLocale::c().toDouble(t);
}

void FrmSPPrint_PageSetup::OkClick()
{
    for (int i = 0; i < 4; ++i)
        ValidateMargin(i);
    const int zoom = m_zoom->currentIndex();
    PrintProps next = gPrintProps;
    next.PrintMarginTop = InchesToTwips(MarginValue(2));
    next.PrintMarginBottom = InchesToTwips(MarginValue(3));
    next.PrintMarginLeft = InchesToTwips(MarginValue(0));
    next.PrintMarginRight = InchesToTwips(MarginValue(1));
    // Portrait is stored as 1 and landscape as 2, the same values the constructor reads.
    next.PrintOrientation = m_orient[0]->isChecked() ? 1 : 2;
    // Margins that leave no room for a row are refused before anything changes.
    if (gPrintSpread) {
        // The check lays out with PrintType 0, as the preview's Rebind does. The candidate then
        // gets the earlier PrintType back, so that value is never changed here.
        next.PrintType = 0;
        PrintRenderer check(*gPrintSpread, next, PaperTwips(PrintPrinter()));
        QString err;
        if (!check.Layout(&err)) {
            MsgWarn(err);
            // The dialog stays open with every global untouched, so the user can correct the
            // margins.
            return;
        }
        next.PrintType = gPrintProps.PrintType;
    }
    SetPreviewZoom(zoom);
    gPrintZoomType = zoom;
    gPrintProps = next;
    // Margins are stored as text built from the inch values, not the twips just computed.
    SavePrintSetting(QStringLiteral("PrintMarginTop"), MarginText(MarginValue(2)));
    SavePrintSetting(QStringLiteral("PrintMarginBottom"), MarginText(MarginValue(3)));
    SavePrintSetting(QStringLiteral("PrintMarginLeft"), MarginText(MarginValue(0)));
    SavePrintSetting(QStringLiteral("PrintMarginRight"), MarginText(MarginValue(1)));
    SavePrintSetting(QStringLiteral("PrintOrientation"), QString::number(gPrintProps.PrintOrientation));
    SavePrintSetting(QStringLiteral("PrintZoomType"), QString::number(zoom));
    accept();
}
