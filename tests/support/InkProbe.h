#pragma once
// Reads what a widget really drew: the pixels of a region that stand out from its most common
// colour (its background) are the ink of its text.
#include "platform/AppLook.h"
#include <QHash>
#include <QImage>
#include <QRect>
#include <QWidget>

struct Ink {
    int left = -1, right = -1, count = 0;
    QColor background;
    QColor strongest; // the ink pixel that stands out most
    bool any() const { return count > 0; }
    int width() const { return any() ? right - left + 1 : 0; }
    bool touches(int column) const { return any() && left <= column && column <= right; }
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
            if (k > top) {
                top = k;
                ink.strongest = c;
            }
        }
    return ink;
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
