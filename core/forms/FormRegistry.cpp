/*
 * Keeps a table from window names to factories; names are lower-cased both when registering and
 * when looking up, so any letter case finds the same window, and registering a name again replaces
 * its factory.
 */
#include "core/forms/FormRegistry.h"
#include <QMap>

namespace FormRegistry {
static QMap<QString, Factory> &table()
{
    static QMap<QString, Factory> t;
    return t;
}

void Register(const QString &name, Factory factory) { table()[name.toLower()] = std::move(factory); }
bool IsRegistered(const QString &name) { return table().contains(name.toLower()); }

QWidget *Create(const QString &name)
{
    auto it = table().constFind(name.toLower());
    return it == table().constEnd() ? nullptr : (*it)();
}

}
