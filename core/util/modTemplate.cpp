/*
 * Fills a search-mode combo with the four search-pattern items. A VXCombo is driven through its
 * methods, called by name through Qt's meta-object system; a QComboBox is driven directly. Any
 * other widget is left untouched.
 */
#include "core/util/modTemplate.h"
#include "core/util/modComboBox.h"
#include <QComboBox>
#include <QMetaObject>
#include <QStringList>
#include <QVariant>

static QStringList searchModes()
{
    return {QStringLiteral("*s*: 검색어를 포함"), QStringLiteral("s* : 검색어로 시작"),
            QStringLiteral("*s : 검색어로 끝남"), QStringLiteral("=  : 검색어와 일치")};
}

void FillSearchModeCombo(QWidget *combo, int index)
{
    if (!combo)
        return;
    const QStringList items = searchModes();
    // An index outside 0 to 3, such as 4 or -1, selects nothing (-1).
    const bool select = index >= 0 && index < items.size();
    // The two-column combo lives above the core; it is told by its class and called by name.
    if (combo->inherits("VXCombo")) {
        QMetaObject::invokeMethod(combo, "Clear");
        for (const QString &item : items)
            QMetaObject::invokeMethod(combo, "AddItem", Q_ARG(QString, item), Q_ARG(QVariant, QVariant()),
                                      Q_ARG(QString, QString()));
        QMetaObject::invokeMethod(combo, "setListIndex", Q_ARG(int, select ? index : -1));
        QMetaObject::invokeMethod(combo, "SetListSize", Q_ARG(int, 2500), Q_ARG(int, 2000));
        return;
    }
    auto *box = qobject_cast<QComboBox *>(combo);
    if (!box)
        return;
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(select ? index : -1);
    // Sizes the opened list in twips, matching the SetListSize call in the VXCombo branch.
    CmbSetSize(box, 2500, 2000);
}
