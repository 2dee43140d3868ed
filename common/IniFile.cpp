/*
 * Holds an INI-style settings file in memory as ordered sections of key/value entries; section and
 * key lookups ignore letter case. Load reads a file and hands its text to Parse. Parse keeps
 * unplaceable lines in m_junk and keys seen twice in m_repeated. The setters edit sections in
 * place and ToText writes them out, without comments, blank lines or junk.
 */
#include "IniFile.h"

#include "Errors.h"

#include <QFile>

// A missing file yields a default-constructed TIniFile, and only a file that was read gets
// m_exists set. A file that exists but cannot be opened throws EInOutError.
TIniFile TIniFile::Load(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot read settings file \"%1\": %2").arg(path, file.errorString()));
    TIniFile ini = Parse(QString::fromUtf8(file.readAll()));
    ini.m_exists = true;
    return ini;
}

TIniFile TIniFile::Parse(const QString& text)
{
    TIniFile ini;
    ini.m_exists = true;
    Section* current = nullptr;
    // CRLF becomes LF before the split; every line is then trimmed.
    const QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A repeated header, in any letter case, continues the earlier section. current stays
            // valid because the section list only grows here, where current is set again.
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = ini.Find(name);
            if (!current) {
                ini.m_sections.push_back({name, {}});
                current = &ini.m_sections.back();
            }
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines with no '=', a leading '=', or key lines before the first header are kept
        // untrimmed in m_junk.
        if (eq <= 0 || !current) {
            ini.m_junk << raw;
            continue;
        }
        const QString key = line.left(eq).trimmed();
        // The split is at the first '=', so "path=a=b" gives key "path" and value "a=b".
        const QString value = line.mid(eq + 1).trimmed();
        bool replaced = false;
        for (Entry& e : current->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                e.value = value; // the last one wins, as on the original platform
                replaced = true;
            }
        // "a=1" then "A=2" in one section leaves a=2 and records "A" as repeated.
        if (replaced)
            ini.m_repeated << key;
        else
            current->entries.push_back({key, value});
    }
    return ini;
}

const TIniFile::Section* TIniFile::Find(const QString& section) const
{
    for (const Section& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

TIniFile::Section* TIniFile::Find(const QString& section)
{
    return const_cast<Section*>(static_cast<const TIniFile*>(this)->Find(section));
}

bool TIniFile::HasSection(const QString& section) const { return Find(section) != nullptr; }

bool TIniFile::HasKey(const QString& section, const QString& key) const { return Value(section, key).has_value(); }

std::optional<QString> TIniFile::Value(const QString& section, const QString& key) const
{
    if (const Section* s = Find(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return std::nullopt;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return Value(section, key).value_or(defaultValue);
}

QStringList TIniFile::Sections() const
{
    QStringList names;
    for (const Section& s : m_sections)
        names << s.name;
    return names;
}

QStringList TIniFile::Keys(const QString& section) const
{
    QStringList keys;
    if (const Section* s = Find(section))
        for (const Entry& e : s->entries)
            keys << e.key;
    return keys;
}

void TIniFile::AddSection(const QString& section)
{
    if (!Find(section))
        m_sections.push_back({section, {}});
}

void TIniFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    // ToText writes one line per entry, so a line break would split the value when it is parsed
    // again.
    Check(!value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')),
          QStringLiteral("A settings value cannot hold a line break"));
    AddSection(section);
    // AddSection has just ensured the section, so Find cannot return null here. An existing key
    // keeps its spelling; only its value changes.
    Section* s = Find(section);
    for (Entry& e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    s->entries.push_back({key, value});
}

bool TIniFile::RemoveKey(const QString& section, const QString& key)
{
    Section* s = Find(section);
    if (!s)
        return false;
    // Only the first match is removed; Parse and SetValue keep one entry per key.
    for (auto it = s->entries.begin(); it != s->entries.end(); ++it)
        if (it->key.compare(key, Qt::CaseInsensitive) == 0) {
            s->entries.erase(it);
            return true;
        }
    return false;
}

QString TIniFile::ToText() const
{
    QString text;
    for (const Section& s : m_sections) {
        // Each section ends with a blank line after its entries.
        text += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const Entry& e : s.entries)
            text += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text;
}
