#include "grid/print/PrintWaitBox.h"
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace {
QString megabytes(qint64 bytes)
{
    return QLocale::c().toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}
}

PrintWaitBox::PrintWaitBox(const QString &printer, qint64 total, QWidget *parent)
    : QProgressDialog(parent), m_printer(printer), m_total(total)
{
    setWindowTitle(QStringLiteral("인쇄"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    // Shown and taken down by its owner alone, never by a value reached or a time passed.
    setAutoReset(false);
    setAutoClose(false);
    // The bar is set directly: the dialog's own setValue would run the events of the whole
    // program from within the owner's wait.
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, total > 0 ? 1000 : 0);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    setBar(m_bar);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    setLabel(m_label);
    m_cancel = new QPushButton(QStringLiteral("취소"), this);
    m_cancel->setDefault(true);
    setCancelButton(m_cancel);
    // 취소 only asks the owner to end the wait: the box stays up, saying so, until it has.
    disconnect(this, &QProgressDialog::canceled, this, nullptr);
    connect(this, &QProgressDialog::canceled, this, &PrintWaitBox::cancelPressed);
    if (total > 0)
        m_what = QStringLiteral("프린터 '%1'에 인쇄 작업을 보내고 있습니다.").arg(printer);
    else if (!printer.isEmpty())
        m_what = QStringLiteral("프린터 '%1'에 대해 인쇄 서비스의 답을 기다리고 있습니다.").arg(printer);
    else
        m_what = QStringLiteral("인쇄 서비스의 답을 기다리고 있습니다.");
    setMinimumWidth(360);
    SetSent(0);
    showText();
}

void PrintWaitBox::SetSent(qint64 bytes)
{
    if (m_total <= 0)
        return;
    bytes = std::clamp<qint64>(bytes, 0, m_total);
    m_amount = QStringLiteral("%1 / %2 보냄").arg(megabytes(bytes), megabytes(m_total));
    m_bar->setValue(int(bytes * 1000 / m_total));
    showText();
}

void PrintWaitBox::SetAwaitingAnswer()
{
    if (m_cancelled || m_total <= 0)
        return;
    m_what = QStringLiteral("프린터 '%1'에 인쇄 작업을 모두 보냈습니다.\n인쇄 서비스의 답을 기다리고 있습니다.").arg(m_printer);
    m_bar->setValue(m_bar->maximum());
    showText();
}

void PrintWaitBox::SetMaking(const QString &what, int page, int pages)
{
    if (!m_cancelled)
        m_what = what;
    m_amount = QStringLiteral("%1 / %2 쪽").arg(page).arg(pages);
    m_bar->setRange(0, std::max(1, pages));
    m_bar->setValue(page);
    showText();
}

QString PrintWaitBox::Text() const
{
    return m_amount.isEmpty() ? m_what : m_what + QLatin1Char('\n') + m_amount;
}

void PrintWaitBox::showText()
{
    QString text = Text();
    if (m_cancelled)
        text += QStringLiteral("\n취소하는 중입니다…");
    // The dialog grows to the text it is given (never shrinks while it is up).
    if (text != labelText())
        setLabelText(text);
}

void PrintWaitBox::cancelPressed()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_cancel->setEnabled(false);
    showText();
}

void PrintWaitBox::reject() { cancelPressed(); }

void PrintWaitBox::closeEvent(QCloseEvent *e)
{
    cancelPressed();
    e->ignore();
}
