/*
 * Converts between twips and pixels at the primary screen's logical DPI. It falls back to 96 DPI
 * when there is no screen or the screen reports zero, and at 96 DPI one pixel is 15 twips.
 */
#include "core/util/modTwips.h"
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

static double dpi(bool x)
{
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const double d = x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
        if (d > 0)
            return d;
    }
    return 96.0;
}

double TwipsPerPixelX() { return 1440.0 / dpi(true); }
double TwipsPerPixelY() { return 1440.0 / dpi(false); }
// Rounds to the nearest pixel: 2500 twips at 96 DPI is 2500 / 15 = 166.67, which gives 167.
int TwipsToPxX(double twips) { return int(std::lround(twips / TwipsPerPixelX())); }
int TwipsToPxY(double twips) { return int(std::lround(twips / TwipsPerPixelY())); }
int PxToTwipsX(int px) { return int(std::lround(px * TwipsPerPixelX())); }
int PxToTwipsY(int px) { return int(std::lround(px * TwipsPerPixelY())); }

QFont DesignFont(const QString &family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}
