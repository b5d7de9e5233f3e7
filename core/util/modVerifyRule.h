#pragma once
#include <QString>

// Telephone number split into dashed groups; local receives the part after the area code.
QString SplitTelNo(const QString &number, QString *local);
