#include "core/util/modAreaPart.h"
#include "core/db/modMDB_Func.h"
#include "platform/AppLook.h"
#include <QComboBox>

QString AreaPartNames[11];

QComboBox *MakeAreaPartCombo(QWidget *parent, const QFont &font)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("cmbAreaPart"));
    combo->setEditable(false);
    combo->setFont(font);
    // A palette, not a style sheet: a style sheet colours the highlighted row of the opened list too.
    AppLook::SetListBackColour(combo, QColor(255, 255, 128));
    return combo;
}

int AreaPartCode(const QComboBox *combo, int none)
{
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : none;
}

void LoadAreaPartNames()
{
    for (QString &s : AreaPartNames)
        s.clear();
    Recordset rs;
    const QString sql = QStringLiteral("SELECT code, name FROM office WHERE code < 10 AND hidden = 0");
    if (OpenRecordset(rs, sql) < 0)
        throw DbError(DbErr::ObjectNotFound, QStringLiteral("사업장 목록을 읽을 수 없습니다."));
    for (; !rs.EOF_(); rs.MoveNext()) {
        const long long code = rs.Fields(0).toLongLong();
        if (code < 0 || code > 9)
            continue;
        AreaPartNames[code] = rs.Fields(1).toString();
    }
    CloseRs(rs);
}

void FillAreaPartCombo(QComboBox *combo, int index)
{
    combo->clear();
    for (int c = 0; c <= 9; ++c)
        if (!AreaPartNames[c].isEmpty())
            combo->addItem(QString::number(c) + " " + AreaPartNames[c], c);
    if (index < combo->count()) {
        combo->setCurrentIndex(index);
        // Choosing here counts as the user's choice.
        emit combo->activated(index);
    } else {
        combo->setCurrentIndex(-1);
    }
}

QString GetNextCarCode(long office, const QString &previous)
{
    QString sql = QStringLiteral("SELECT MIN(code) FROM car WHERE part = ? AND hidden = 0");
    QVariantList p{qlonglong(office)};
    if (!previous.isEmpty()) {
        // The column's own order (letters without case), as MIN and the vehicle lists use it:
        // with two orders the walk would skip codes that sort differently in them.
        sql += QStringLiteral(" AND code > ?");
        p << previous;
    }
    return GetSqlValue(sql, p).toString();
}
