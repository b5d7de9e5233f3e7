/*
 * Builds the quick period dialog as a fixed grid of buttons around two date boxes and turns each
 * click into box changes through DateRules. A preset computes a period from today, writes it into
 * both boxes and confirms at once. A shift reads both boxes, moves the period and leaves the
 * dialog open. Confirming copies both box texts into Text1 and Text2 and sets OK; 닫기, the close
 * box and an outside click reject and leave those values as setText1 and setText2 left them.
 */
#include "controls/FrmEasyDate.h"
#include "core/forms/modFrmCtrl.h"
#include "core/forms/OutsideClick.h"
#include "controls/DateBox.h"
#include "controls/DateRules.h"
#include "controls/VXCommon.h"
#include "core/util/modTwips.h"
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using namespace DateRules;

namespace {
// Tops of the seven rows and lefts of the four preset columns. The row index also places the row
// labels and, two to a row, the shift buttons.
const int kRowTop[7] = {630, 1035, 1440, 1845, 2250, 2655, 3060};
const int kColLeft[4] = {495, 1575, 2655, 3735};
} // namespace

FrmEasyDate::FrmEasyDate(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    SetTitleButtons(this, TitleClose);
    setObjectName(QStringLiteral("FrmEasyDate"));
    // Modal, but to no window of the program: a click outside closes it (OutsideClick).
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("기간 간편설정"));
    setFixedSize(Tw(5910), TwY(3510));
    // Today is read once here: the boxes start on it and the bold quarter and half-year presets
    // are chosen from it, while each later preset click reads today again.
    const QDate T = Today();

    QFont boxFont(QStringLiteral("굴림체"));
    boxFont.setPointSizeF(9.75);
    // Box 0 is the start and box 1 the end of the period.
    for (int i = 0; i < 2; ++i) {
        m_box[i] = new DateBox(true, this);
        m_box[i]->setObjectName(QStringLiteral("meDate%1").arg(i));
        m_box[i]->setFont(boxFont);
        m_box[i]->setGeometry(RectTw(i == 0 ? 90 : 1935, 90, 1800, 390));
        m_box[i]->setBoxText(Format(T));
    }
    cmdOK = new QPushButton(QStringLiteral("확인(&O)"), this);
    cmdOK->setGeometry(RectTw(3780, 75, 1005, 420));
    connect(cmdOK, &QPushButton::clicked, this, &FrmEasyDate::confirm);

    static const char *const rowLabels[7] = {"일", "주", "월", "년", "분기", "반기", "최근"};
    QFont labelFont(QStringLiteral("굴림"));
    labelFont.setPointSize(9);
    labelFont.setBold(true);
    for (int r = 0; r < 7; ++r) {
        auto *l = new QLabel(QString::fromUtf8(rowLabels[r]), this);
        l->setFont(labelFont);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(RectTw(45, kRowTop[r], 420, 375));
    }
    QFont presetFont(QStringLiteral("굴림체"));
    presetFont.setPointSize(9);
    for (int i = 0; i < PresetCount; ++i) {
        auto *b = new QPushButton(PresetCaption(i), this);
        b->setObjectName(QStringLiteral("cmdTermCng%1").arg(i));
        b->setFont(presetFont);
        QRect g;
        // Presets 0..19 fill five rows of four, so preset i sits in row i / 4 and column i % 4
        // (preset 13 in row 3, column 1). Presets 20 and 21 share row 5 at double width, 22..25
        // take the four columns of row 6, and 26 sits right of them in the column the left shift
        // buttons use.
        if (i < 20)
            g = RectTw(kColLeft[i % 4], kRowTop[i / 4], 1050, 375);
        else if (i == 20)
            g = RectTw(495, kRowTop[5], 2130, 375);
        else if (i == 21)
            g = RectTw(2655, kRowTop[5], 2130, 375);
        else if (i < 26)
            g = RectTw(kColLeft[i - 22], kRowTop[6], 1050, 375);
        else
            g = RectTw(4815, kRowTop[6], 1050, 375);
        b->setGeometry(g);
        connect(b, &QPushButton::clicked, this, [this, i] { TermChange(i); });
        m_preset[i] = b;
    }
    const QColor colours[3] = {QColor(0, 255, 0), QColor(255, 255, 0), QColor(0, 255, 255)};
    // Presets 2, 10 and 14 get their own button colour; they are also among the bold ones below.
    const int coloured[3] = {2, 10, 14};
    for (int k = 0; k < 3; ++k) {
        QPalette pal = m_preset[coloured[k]]->palette();
        pal.setColor(QPalette::Button, colours[k]);
        m_preset[coloured[k]]->setPalette(pal);
    }
    // The last two entries depend on the day and may repeat an earlier one; each entry only sets
    // bold, so a repeat changes nothing.
    QList<int> bold{2, 6, 10, 14, BoldQuarterPreset(T), BoldHalfPreset(T)};
    for (int i : bold) {
        QFont f = m_preset[i]->font();
        f.setBold(true);
        m_preset[i]->setFont(f);
    }
    for (int j = 0; j < ShiftCount; ++j) {
        // Shift j sits in row j / 2, even j as ◀ on the left and odd j as ▶ on the right.
        auto *b = new QPushButton(j % 2 == 0 ? QStringLiteral("◀") : QStringLiteral("▶"), this);
        b->setObjectName(QStringLiteral("cmdMvDate%1").arg(j));
        b->setGeometry(RectTw(j % 2 == 0 ? 4815 : 5355, kRowTop[j / 2], 510, 375));
        connect(b, &QPushButton::clicked, this, [this, j] { MoveDate(j); });
        m_shift[j] = b;
    }
    cmdClose = new QPushButton(QStringLiteral("닫기(&C)"), this);
    cmdClose->setGeometry(RectTw(4815, 75, 1050, 420));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in a box moves on; no button is the default.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    InitFormFocus(this, {}, m_box[0]->box());
}

// Example: "2024-2-5" is stored in the member as given but shown as "2024-02-05" in the box. Text
// that ParseDate refuses leaves both unchanged.
void FrmEasyDate::setBox(int i, const QString &text, QString *member)
{
    QDate d;
    if (!ParseDate(text, &d))
        return;
    *member = text;
    m_box[i]->setBoxText(Format(d));
}

void FrmEasyDate::setText1(const QString &sText1) { setBox(0, sText1, &m_text1); }
void FrmEasyDate::setText2(const QString &sText2) { setBox(1, sText2, &m_text2); }

void FrmEasyDate::TermChange(int i)
{
    // When Preset gives no period, nothing changes and the dialog stays open.
    const auto p = Preset(i, Today());
    if (!p)
        return;
    m_box[0]->setBoxText(Format(p->start));
    m_box[1]->setBoxText(Format(p->end));
    confirm();
}

void FrmEasyDate::MoveDate(int j)
{
    QDate s, e;
    // Both boxes must hold a real day, so a blank or half-typed box makes the shift do nothing;
    // when Shift then gives no period, both boxes keep their dates.
    if (!m_box[0]->isValidDate() || !m_box[1]->isValidDate() || !ParseDate(m_box[0]->boxText(), &s)
        || !ParseDate(m_box[1]->boxText(), &e))
        return;
    const auto p = Shift(j, s, e);
    if (!p)
        return;
    m_box[0]->setBoxText(Format(p->start));
    m_box[1]->setBoxText(Format(p->end));
}

void FrmEasyDate::confirm()
{
    // Text1 and Text2 now hold the box texts, replacing what the setters stored. Only this path
    // sets OK, so a reject leaves it false.
    m_ok = true;
    m_text1 = m_box[0]->boxText();
    m_text2 = m_box[1]->boxText();
    accept();
}

FrmEasyDate::~FrmEasyDate() { OutsideClick::End(this); }

void FrmEasyDate::showEvent(QShowEvent *e)
{
    // A click outside closes the picker as 닫기 does, then goes on to what it clicked once
    // the period box has taken the focus back.
    OutsideClick::Begin(this, [this] { reject(); });
    QDialog::showEvent(e);
}

void FrmEasyDate::paintEvent(QPaintEvent *)
{
    // A grey line with a white one just below draws an etched rule between the top row and the
    // preset grid.
    QPainter p(this);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(Tw(90), TwY(540), Tw(5900), TwY(540));
    p.setPen(Qt::white);
    p.drawLine(Tw(90), TwY(555), Tw(5900), TwY(555));
}
