/*
 * Builds the fixed-size exit-backup dialog: a background picture stretched to the dialog's size
 * and four picture buttons in one row along the bottom. Each button stores its own index as the
 * result and accepts the dialog, so any other way of closing leaves the default result. Each time
 * the dialog is shown, it is centred on the primary screen's available area and the exit button
 * gets the focus.
 */
#include "core/forms/frmMsgBackUp.h"
#include "core/forms/modFrmCtrl.h"
#include "core/util/modCompileEnv.h"
#include "core/util/modTwips.h"
#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

QString frmMsgBackUp::ButtonLabel(int index)
{
    switch (index) {
    case 0: return QStringLiteral("서버 백업 후 종료");
    case 1: return QStringLiteral("디스크 백업 후 종료");
    case 2: return QStringLiteral("백업 없이 종료");
    default: return QStringLiteral("취소");
    }
}

frmMsgBackUp::frmMsgBackUp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMsgBackUp"));
    setWindowTitle(QStringLiteral("데이터 백업"));
    SetTitleButtons(this, TitleClose, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // The size is set before the background is scaled, because the picture is stretched to size()
    // and would otherwise fit a different size.
    setFixedSize(TwipsToPxX(6405), TwipsToPxY(3600));
    setWindowIcon(ProgramIcon());

    const QPixmap bg = ProgramPicture(QStringLiteral("backupbg.png"));
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, QBrush(bg.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    setPalette(pal);
    setAutoFillBackground(true);

    static const char *const pictures[4] = {"bk_server.png", "bk_disk.png", "bk_exit.png", "bk_cancel.png"};
    // Left edges in twips: each button is 1560 twips wide, so the four stand side by side with a
    // small gap between them.
    static const int lefts[4] = {60, 1635, 3210, 4800};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("cmdResult_%1").arg(i));
        b->setGeometry(TwipsToPxX(lefts[i]), TwipsToPxY(2745), TwipsToPxX(1560), TwipsToPxY(795));
        b->setIcon(QIcon(ProgramPicture(QLatin1String(pictures[i]))));
        b->setIconSize(b->size() - QSize(6, 6));
        b->setAccessibleName(ButtonLabel(i));
        b->setToolTip(ButtonLabel(i));
        b->setAutoDefault(true);
        // i is captured by value, so each button reports its own index in ButtonLabel's order.
        connect(b, &QPushButton::clicked, this, [this, i] {
            m_result = i;
            accept();
        });
        cmdResult[i] = b;
    }
    cmdResult[1]->setDefault(true);
    // Exit first, then cancel, server backup, disk backup.
    InitFormFocus(this, {cmdResult[2], cmdResult[3], cmdResult[0], cmdResult[1]}, cmdResult[2]);
}

void frmMsgBackUp::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // The dialog is centred on the available area: for an area of 1920x1040 at 0,0 and a
        // 427x240 dialog, it moves to 747,400.
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
    // This runs after the base show handling and after the focus filter, so exit has the focus on
    // every show.
    cmdResult[2]->setFocus();
}
