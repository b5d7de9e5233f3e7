#include "grid/SpreadSheet.h"
#include <QtTest>

using namespace Spread;

class TstSpreadSheet : public QObject
{
    Q_OBJECT
private slots:
    void smoke()
    {
        SpreadSheet s;
        s.SetMaxCols(3);
        s.SetMaxRows(3);
        s.SetCol(2); s.SetRow(-1); s.SetCellType(CellTypeNumber); s.SetTypeNumberDecPlaces(0);
        s.SetTypeNumberShowSep(true);
        QVERIFY(s.SetText(2, 1, QStringLiteral("1200")));
        QCOMPARE(s.CellText(2, 1), QStringLiteral("1200"));
        QCOMPARE(s.DisplayText(2, 1), QStringLiteral("1,200"));
        QVERIFY(!s.SetText(2, 2, QStringLiteral("12a")));
        s.SetCol(3); s.SetRow(-1); s.SetFormula(QStringLiteral("RC2*2"));
        QCOMPARE(s.CellText(3, 1), QStringLiteral("2400"));
        s.SetText(2, 1, QStringLiteral("5"));
        QCOMPARE(s.CellText(3, 1), QStringLiteral("10"));
        s.SetCol(1); s.SetRow(3); s.SetFormula(QStringLiteral("SUM(R1C3:R2C3)"));
        QCOMPARE(s.CellText(1, 3), QStringLiteral("10"));
        s.SetText(2, 2, QStringLiteral("7"));
        QCOMPARE(s.CellText(1, 3), QStringLiteral("24"));
        QCOMPARE(s.Formula(), QStringLiteral("SUM(R1C3:R2C3)"));
        s.InsertRows(2, 1);
        QCOMPARE(s.FormulaAt(1, 4), QStringLiteral("SUM(R1C3:R3C3)"));
        QCOMPARE(s.CellText(1, 4), QStringLiteral("24"));
    }
};

QTEST_MAIN(TstSpreadSheet)
#include "tst_spreadsheet.moc"
