#pragma once
// Reader of the engines' plain-text input files, shared by the Velda and Zolvar
// stand-ins. It knows the line syntax only (comments, tables, "value key" lines);
// what the values mean is the engine's business.
//
// Lines end in CR LF (a bare LF is accepted). Texts are UTF-8, but the parsing
// looks at bytes and never fails on odd ones.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct TInputParameter {
    QString Key;   // as written in the file, e.g. "DT50Ref_PARENT"
    QString Value; // the text before the key, trimmed
    int Line = 0;
};

struct TInputTableRow {
    int Line = 0;
    QStringList Words; // split at runs of blanks
};

struct TInputTable {
    QString Name; // the words after "table", blanks collapsed: "FraPrtDau (mol.mol-1)"
    int Line = 0;
    std::vector<TInputTableRow> Rows;
    bool Closed = false; // an end_table line was found
};

// Which words count as keys: whole keys ("TimStart") and stems that take a suffix
// after an underscore ("DT50Ref" matches "DT50Ref_PARENT"). Case is ignored.
struct TInputKeys {
    QStringList Keys;
    QStringList Stems;
    // Zolvar's generated lines carry "! comment" tails.
    bool StripBangComments = false;
};

class TEngineInput {
public:
    void Parse(const QByteArray& content, const TInputKeys& keys);

    // The first line with this key (ignoring case).
    const TInputParameter* Parameter(const QString& key) const;
    QString Value(const QString& key) const;
    bool Has(const QString& key) const { return Parameter(key) != nullptr; }
    // Every parameter whose key is stem + "_" + something, in file order.
    std::vector<const TInputParameter*> ParametersWithStem(const QString& stem) const;
    const std::vector<TInputParameter>& Parameters() const { return m_parameters; }

    // A table by its name ignoring case; the unit in parentheses may be left out
    // ("OutputDepths" finds "OutputDepths (m)").
    const TInputTable* Table(const QString& name) const;
    const std::vector<TInputTable>& Tables() const { return m_tables; }

    // "* NAME = value" lines of the run characterization.
    QString Characterization(const QString& name) const;
    bool HasCharacterization(const QString& name) const;

    int LineCount() const { return m_lineCount; }

private:
    std::vector<TInputParameter> m_parameters;
    std::vector<TInputTable> m_tables;
    std::vector<std::pair<QString, QString>> m_characterization;
    int m_lineCount = 0;
};

// The lines of a text file: split at LF, a trailing CR removed.
std::vector<QByteArray> SplitInputLines(const QByteArray& content);
// Words of a line separated by runs of blanks or tabs.
QStringList InputWords(const QString& line);

// "05-Mar-1990" (month in any case); nothing when the text is no such date.
std::optional<QDate> ParseEngineDate(const QString& text);
// "05-Mar": month and day; nothing when malformed.
std::optional<std::pair<int, int>> ParseDayMonth(const QString& text);
// A real in C notation ("1.0", "-3", "1E-5", "1.5d0" as written by older tools);
// nothing when the text is not a number.
std::optional<double> ParseReal(const QString& text);
