#pragma once
#include <QString>

class QWidget;

// The folder in which the open-file dialog starts; "" at start, not stored.
extern QString gLastOpenDir;

// Full path of the chosen file, or "" when cancelled. The filter is in the
// "description|patterns|description|patterns" form; "" offers pictures.
QString ShowOpenDialog(QWidget *parent, const QString &title, const QString &fileName, const QString &filter);
// The chosen colour as a Windows colour value (0x00BBGGRR), or -1 when cancelled.
long ShowColorDialog(QWidget *parent, const QString &title, long colour);
// "Pictures (*.bmp;*.jpg)|*.bmp;*.jpg" as the file dialog reads it: "Pictures (*.bmp *.jpg)".
QString DialogFilter(const QString &filter);
