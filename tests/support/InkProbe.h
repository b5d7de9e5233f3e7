#pragma once
// Reads what a widget really drew: the pixels of a region that stand out from its most common
// colour (its background) are the ink of its text.
#include "platform/AppLook.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QStyleOptionComboBox>
#include <QToolTip>
#include <QWidget>

struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1, count = 0;
    QColor background;
    QColor strongest; // the ink pixel that stands out most
    bool any() const { return count > 0; }
    int width() const { return any() ? right - left + 1 : 0; }
    bool touches(int column) const { return any() && left <= column && column <= right; }
    int height() const { return any() ? bottom - top + 1 : 0; }
};

inline QImage drawnImage(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline Ink inkIn(const QImage &img, QRect region, double minContrast = 1.8)
{
    Ink ink;
    region &= img.rect();
    QHash<QRgb, int> freq;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            ++freq[img.pixel(x, y)];
    int best = 0;
    for (auto it = freq.cbegin(); it != freq.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            ink.background = QColor(it.key());
        }
    double top = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c(img.pixel(x, y));
            const double k = AppLook::Contrast(c, ink.background);
            if (k < minContrast)
                continue;
            ++ink.count;
            ink.left = ink.left < 0 ? x : qMin(ink.left, x);
            ink.right = qMax(ink.right, x);
            ink.top = ink.top < 0 ? y : qMin(ink.top, y);
            ink.bottom = qMax(ink.bottom, y);
            if (k > top) {
                top = k;
                ink.strongest = c;
            }
        }
    return ink;
}

// The darkest pixel of a region: the core of a dark caption on a light button.
inline QColor darkestIn(const QImage &img, const QRect &region)
{
    const QRect r = region & img.rect();
    QColor best(Qt::white);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c(img.pixel(x, y));
            if (qGray(c.rgb()) < qGray(best.rgb()))
                best = c;
        }
    return best;
}

// Two colours within `tolerance` in each channel.
inline bool sameColour(const QColor &a, const QColor &b, int tolerance = 24)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

// Whether any ink pixel is clearly red (a red caption).
inline bool hasRedInk(const QImage &img, const QRect &region)
{
    const QRect r = region & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c(img.pixel(x, y));
            if (c.red() > 170 && c.green() < 110 && c.blue() < 110)
                return true;
        }
    return false;
}

// The ink of a caption drawn whole by a plain label wide enough for it, in `font` scaled by `scale`.
inline Ink referenceInk(const QString &caption, QFont font, double scale = 1.0)
{
    font.setPointSizeF(font.pointSizeF() * scale);
    QLabel l(caption);
    l.setFont(font);
    l.setFixedSize(QFontMetrics(font).horizontalAdvance(caption) + 20, QFontMetrics(font).height() + 8);
    l.show();
    return inkIn(drawnImage(&l), l.rect());
}

// Whether `ink` is the whole caption, maybe smaller, and not a part of it or a part put in dots:
// as much ink as the caption drawn whole at the width it shows. `why` tells what was seen.
inline bool wholeCaption(const Ink &ink, const QString &caption, const QFont &font, QString *why)
{
    const Ink whole = referenceInk(caption, font);
    const double scale = double(ink.width()) / qMax(1, whole.width());
    const Ink same = referenceInk(caption, font, scale);
    *why = QString("ink %1 px %2 wide; the whole caption at %3 of its size: %4 px")
               .arg(ink.count).arg(ink.width()).arg(scale).arg(same.count);
    return ink.any() && scale >= 0.45 && qAbs(ink.count - same.count) <= same.count / 4;
}

// The closed drop-down list as drawn: the ink in its text field and the tip it shows when the
// pointer rests on it (empty for none).
struct ClosedCombo {
    Ink ink;
    QRect field;
    QString tip;
};

inline ClosedCombo closedCombo(QComboBox *c)
{
    ClosedCombo seen;
    QStyleOptionComboBox o;
    o.initFrom(c);
    o.frame = c->hasFrame();
    o.subControls = QStyle::SC_All;
    // The style draws the chosen row one pixel inside the field, clipped there.
    seen.field = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c).adjusted(1, 0, -1, 0);
    seen.ink = inkIn(drawnImage(c), seen.field);
    QToolTip::hideText();
    const QPoint at = seen.field.center();
    QHelpEvent help(QEvent::ToolTip, at, c->mapToGlobal(at));
    QCoreApplication::sendEvent(c, &help);
    seen.tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return seen;
}

// The tip a control shows when the pointer rests on it at `at` (empty for none).
inline QString tipOf(QWidget *w, QPoint at)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &help);
    const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return tip;
}

// The least size a caption is drawn in, in points: smaller letters cannot be read.
constexpr double kReadablePoints = 7.5;

// Whether a one-line caption, as drawn (`ink`) with the tip its control shows (`tip`), reads:
// either the whole caption at the readable size or larger, without a tip; or, where it cannot
// be drawn whole at that size, the caption's start at that size put in dots, the whole caption
// as the tip. `elided` tells which was seen, `why` what was measured.
inline bool readableCaption(const Ink &ink, const QString &tip, const QString &caption, const QFont &font,
                            bool *elided, QString *why)
{
    const double points = font.pointSizeF();
    const double least = qMin(points, kReadablePoints);
    const Ink whole = referenceInk(caption, font);
    const Ink smallest = referenceInk(caption, font, least / points);
    // Letters at least as high as at the readable size, in less room than the whole caption takes
    // at that size: a part of it.
    *elided = ink.width() < smallest.width() - 2;
    QString w;
    const bool all = wholeCaption(ink, caption, font, &w);
    *why = QString("%1; %2 px wide, %3 px at %4 pt; letters %5 px high, %6 px at %7 pt, %8 px at %9 pt; tip \"%10\"")
               .arg(w).arg(ink.width()).arg(smallest.width()).arg(least).arg(ink.height()).arg(whole.height())
               .arg(points).arg(smallest.height()).arg(least).arg(tip);
    if (!ink.any() || ink.height() < smallest.height() - 1)
        return false;
    return *elided ? tip == caption : all && tip.isEmpty();
}
