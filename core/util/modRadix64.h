#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Base64 with the standard alphabet and "=" padding, never any line break.
QString Base64Encode(const QByteArray &data);
// Text whose every character stands for one byte; nothing when a character has no one-byte code.
std::optional<QString> Base64EncodeText(const QString &text);
// Nothing when the text holds a character outside the alphabet and "=".
std::optional<QByteArray> Base64Decode(const QString &text);
