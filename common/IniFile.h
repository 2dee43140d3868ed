#pragma once
// A plain INI reader and writer. Values are taken exactly as written between the
// first "=" and the end of the line (trimmed): backslashes, commas and semicolons
// stay as they are, which the settings files of the suite depend on.
// Section and key names are matched ignoring letter case.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TIniFile {
public:
    TIniFile() = default;

    // Reads the file; a missing file gives an empty object and Exists() false.
    // An unreadable file raises EInOutError.
    static TIniFile Load(const QString& path);
    static TIniFile Parse(const QString& text);

    bool Exists() const { return m_exists; }
    bool HasSection(const QString& section) const;
    bool HasKey(const QString& section, const QString& key) const;
    std::optional<QString> Value(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;
    // Lines that are neither blank, comment, section header nor key=value.
    const QStringList& JunkLines() const { return m_junk; }
    // Keys given more than once in one section (as written the second time); the
    // last value is the one kept.
    const QStringList& RepeatedKeys() const { return m_repeated; }

    void AddSection(const QString& section);
    void SetValue(const QString& section, const QString& key, const QString& value);
    bool RemoveKey(const QString& section, const QString& key);
    QString ToText() const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    const Section* Find(const QString& section) const;
    Section* Find(const QString& section);

    std::vector<Section> m_sections;
    QStringList m_junk;
    QStringList m_repeated;
    bool m_exists = false;
};
