#include "grid/print/PrintWaitBox.h"
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString megabytes(qint64 bytes)
{
    return QLocale::c().toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}
}

PrintWaitBox::PrintWaitBox(const QString &printer, qint64 total, QWidget *parent)
    : QDialog(parent), m_printer(printer), m_total(total)
{
    setWindowTitle(QStringLiteral("인쇄"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    QString what;
    if (total > 0)
        what = QStringLiteral("프린터 '%1'에 인쇄 작업을 보내고 있습니다.").arg(printer);
    else if (!printer.isEmpty())
        what = QStringLiteral("프린터 '%1'에 대해 인쇄 서비스의 답을 기다리고 있습니다.").arg(printer);
    else
        what = QStringLiteral("인쇄 서비스의 답을 기다리고 있습니다.");
    m_what = new QLabel(what, this);
    m_amount = new QLabel(this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, total > 0 ? 1000 : 0);
    m_bar->setTextVisible(false);
    m_amount->setVisible(total > 0);
    m_cancel = new QPushButton(QStringLiteral("취소"), this);
    m_cancel->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &PrintWaitBox::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_what);
    lay->addWidget(m_amount);
    lay->addWidget(m_bar);
    lay->addLayout(buttons);
    SetSent(0);
    setMinimumWidth(360);
}

void PrintWaitBox::SetSent(qint64 bytes)
{
    if (m_total <= 0)
        return;
    bytes = std::min(bytes, m_total);
    m_amount->setText(QStringLiteral("%1 / %2 보냄").arg(megabytes(bytes), megabytes(m_total)));
    m_bar->setValue(int(bytes * 1000 / m_total));
}

void PrintWaitBox::SetAwaitingAnswer()
{
    if (m_cancelled || m_total <= 0)
        return;
    m_what->setText(QStringLiteral("프린터 '%1'에 인쇄 작업을 모두 보냈습니다. 인쇄 서비스의 답을 기다리고 있습니다.").arg(m_printer));
    m_bar->setValue(m_bar->maximum());
}

void PrintWaitBox::SetMaking(const QString &what, int page, int pages)
{
    if (!m_cancelled)
        m_what->setText(what);
    m_amount->setVisible(true);
    m_amount->setText(QStringLiteral("%1 / %2 쪽").arg(page).arg(pages));
    m_bar->setRange(0, std::max(1, pages));
    m_bar->setValue(page);
}

QString PrintWaitBox::Text() const
{
    return m_amount->isVisibleTo(this) ? m_what->text() + QLatin1Char('\n') + m_amount->text() : m_what->text();
}

void PrintWaitBox::reject()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_cancel->setEnabled(false);
    m_what->setText(m_what->text() + QStringLiteral("\n취소하는 중입니다…"));
}

void PrintWaitBox::closeEvent(QCloseEvent *e)
{
    reject();
    e->ignore();
}
