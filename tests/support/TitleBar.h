#pragma once
// Where a part of a child window's title bar is (the caption, a title button), in the frame's
// coordinates, as the frame's style lays it out.
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

inline QRect titleBarPart(QMdiSubWindow *sub, QStyle::SubControl part)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    opt.text = sub->windowTitle();
    opt.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
    return sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, part, sub);
}
