#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Business windows by name. main() registers a factory for each window of the business
// subsystems, so the main window opens them without including them.
namespace FormRegistry {
using Factory = std::function<QWidget *()>;
void Register(const QString &name, Factory factory);
bool IsRegistered(const QString &name);
// A new instance, or nullptr when no window of that name is registered.
QWidget *Create(const QString &name);
}
