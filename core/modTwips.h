#pragma once

// Window positions and sizes in twips (1/1440 inch) at the screen's logical resolution.
double TwipsPerPixelX();
double TwipsPerPixelY();
int TwipsToPxX(double twips);
int TwipsToPxY(double twips);
int PxToTwipsX(int px);
int PxToTwipsY(int px);
