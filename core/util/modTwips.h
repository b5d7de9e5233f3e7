#pragma once
#include <QFont>
#include <QRect>
#include <QString>

// Window positions and sizes in twips (1/1440 inch) at the screen's logical resolution.
double TwipsPerPixelX();
double TwipsPerPixelY();
int TwipsToPxX(double twips);
int TwipsToPxY(double twips);
int PxToTwipsX(int px);
int PxToTwipsY(int px);

// A design rectangle in twips, in pixels.
inline QRect RectTw(int left, int top, int width, int height)
{
    return QRect(TwipsToPxX(left), TwipsToPxY(top), TwipsToPxX(width), TwipsToPxY(height));
}

// Places a control at its design position (and size, when given) in twips; returns it.
template <typename W> W *PlaceTw(W *w, int left, int top, int width = 0, int height = 0)
{
    if (width > 0)
        w->setGeometry(RectTw(left, top, width, height));
    else
        w->move(TwipsToPxX(left), TwipsToPxY(top));
    return w;
}

// A font of the design: family, size in points, bold.
QFont DesignFont(const QString &family, double points, bool bold = false);
