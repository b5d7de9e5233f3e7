#pragma once
#include "platform/SafeFile.h"
#include <QString>
#include <QStringList>
#include <QVector>

// A small INI file with the semantics of Windows profile files: sections and keys compare
// without case, values are plain text (no quoting, no escapes), the first of duplicate
// keys wins, and a missing file reads as empty.
class ProfileIni
{
public:
    explicit ProfileIni(const QString &path);

    QString path() const { return m_path; }
    bool exists() const;
    QString value(const QString &section, const QString &key, const QString &def = QString()) const;
    bool contains(const QString &section, const QString &key) const;
    QStringList keys(const QString &section) const;
    QStringList sections() const;
    // Each change writes the file at once, as the profile functions do. A failed write
    // leaves the file as it was and is told by the result and lastFailure().
    bool setValue(const QString &section, const QString &key, const QString &value);
    SafeFile::Failure lastFailure() const { return m_failure; }

private:
    struct Entry { QString key; QString value; };
    struct Section { QString name; QVector<Entry> entries; };
    void load();
    bool save();
    int findSection(const QString &name) const;

    QString m_path;
    QVector<Section> m_sections;
    SafeFile::Failure m_failure;
};
