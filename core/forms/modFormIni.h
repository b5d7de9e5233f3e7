#pragma once
#include <QString>

class QWidget;

// What the settings files need of a grid. The grid control of the grid services implements
// it; LoadFormIni finds every grid on a window through it.
class ISpreadSettings
{
public:
    virtual ~ISpreadSettings() = default;
    virtual QString SpreadName() const = 0;      // the grid's name on its window ("spList")
    virtual int SpreadMaxCols() const = 0;
    virtual double SpreadColWidth(int col) const = 0;   // in the grid's own width unit
    virtual void SetSpreadColWidth(int col, double width) = 0;
    virtual void SetSpreadFontSize(int row, double points) = 0; // row -1: every cell, 0: the header row
    virtual void SetSpreadRowHeight(int row, double height) = 0; // row -1: every row, 0: the header row
    virtual bool SpreadVisible() const = 0;
};

// FormIni/<window name><suffix>.ini under the program folder.
QString FormIniPath(const QString &stem);
void LoadFormIni(QWidget *window, bool posOnly = false, const QString &suffix = QString());
void LoadSpreadIni(ISpreadSettings *grid, const QString &path);
void SaveFormIni(QWidget *window, const QString &suffix = QString());
void SaveSpreadColWidth(QWidget *window, ISpreadSettings *grid, long col, const QString &suffix = QString());
void SaveSpreadIni_Gn(QWidget *window, ISpreadSettings *grid, const QString &key, const QString &value,
                      const QString &suffix = QString());
void DelFormIni(const QString &stem);

// The window's geometry in twips as the settings keep it: a child window of the main window
// relative to the main window's client area.
struct FormGeometry { double left, top, width, height; };
FormGeometry CurrentFormGeometry(QWidget *window);
// Reads a value as the profile service does: at most 9 characters, trimmed.
QString ReadIniValue(const QString &path, const QString &section, const QString &key);
