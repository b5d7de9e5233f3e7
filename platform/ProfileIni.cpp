/*
 * Reads the whole file into ordered sections and entries at construction and answers every lookup
 * from memory. Each setValue changes memory and then rewrites the whole file through SafeFile.
 * Comments, blank lines and spacing are not kept: save writes only headers and key=value lines, in
 * UTF-8 with CRLF endings.
 */
#include "platform/ProfileIni.h"
#include "platform/SafeFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

ProfileIni::ProfileIni(const QString &path) : m_path(path) { load(); }

bool ProfileIni::exists() const { return QFileInfo::exists(m_path); }

void ProfileIni::load()
{
    m_sections.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // The bytes are taken as UTF-8 whatever encoding the file has.
    const QString text = QString::fromUtf8(f.readAll());
    // -1 means no header seen yet; key lines before the first header are skipped below.
    int cur = -1;
    for (QString line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(';'))
            continue;
        if (t.startsWith('[')) {
            const int close = t.indexOf(']');
            // "[ A ] x" gives "A"; a header with no ']' takes the rest of the line, and "[]" gives
            // an empty name.
            const QString name = (close > 0 ? t.mid(1, close - 1) : t.mid(1)).trimmed();
            // A repeated header, in any case, adds its keys to the first section of that name.
            cur = findSection(name);
            if (cur < 0) {
                m_sections.push_back({name, {}});
                cur = m_sections.size() - 1;
            }
            continue;
        }
        if (cur < 0)
            continue;
        const int eq = t.indexOf('=');
        // Lines without '=' are skipped, and so are lines starting with '=', which would have an
        // empty key.
        if (eq <= 0)
            continue;
        const QString key = t.left(eq).trimmed();
        // A key already in the section, in any case, is ignored, so the first of duplicate keys
        // wins.
        bool dup = false;
        for (const Entry &e : m_sections[cur].entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) { dup = true; break; }
        if (!dup)
            m_sections[cur].entries.push_back({key, t.mid(eq + 1).trimmed()});
    }
}

bool ProfileIni::save()
{
    // The result is not checked here; a folder that cannot be made fails the write below instead.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QByteArray out;
    for (const Section &s : m_sections) {
        out += '[' + s.name.toUtf8() + "]\r\n";
        for (const Entry &e : s.entries)
            out += e.key.toUtf8() + '=' + e.value.toUtf8() + "\r\n";
    }
    SafeFile::Failure f;
    if (SafeFile::Write(m_path, out, &f)) {
        m_failure = {};
        return true;
    }
    // The failure is kept until the next save; a successful save clears it.
    m_failure = f;
    return false;
}

int ProfileIni::findSection(const QString &name) const
{
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString ProfileIni::value(const QString &section, const QString &key, const QString &def) const
{
    const int s = findSection(section);
    if (s < 0)
        return def;
    for (const Entry &e : m_sections[s].entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0)
            return e.value;
    return def;
}

bool ProfileIni::contains(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    if (s < 0)
        return false;
    for (const Entry &e : m_sections[s].entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList ProfileIni::keys(const QString &section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s >= 0)
        for (const Entry &e : m_sections[s].entries)
            out << e.key;
    return out;
}

QStringList ProfileIni::sections() const
{
    QStringList out;
    for (const Section &s : m_sections)
        out << s.name;
    return out;
}

bool ProfileIni::setValue(const QString &section, const QString &key, const QString &value)
{
    // Values are one line in a profile file.
    QString v = value;
    // "a\r\nb" becomes "a  b", so a value can never add lines to the file.
    v.replace('\r', ' ').replace('\n', ' ');
    int s = findSection(section);
    if (s < 0) {
        // A new section or key keeps the caller's spelling; an existing one keeps the file's
        // spelling.
        m_sections.push_back({section, {}});
        s = m_sections.size() - 1;
    }
    bool found = false;
    for (Entry &e : m_sections[s].entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) { e.value = v; found = true; break; }
    if (!found)
        m_sections[s].entries.push_back({key, v});
    // The in-memory change stays even when the write fails, so later reads in this object return
    // the new value.
    return save();
}

