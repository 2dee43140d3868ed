#pragma once
// Cuts a line of an engine file into fields. The summary file's report markers,
// the detailed output's depth header and the output-variable lists are all read
// this way, so the rule lives in one place.
#include <QChar>
#include <QString>
#include <QStringList>

class TLineFields {
public:
    static constexpr int MaxFields = 255;

    // With a blank as separator, runs of blanks count as one and leading blanks are
    // skipped; with any other separator every separator ends a field.
    explicit TLineFields(QChar separator = QLatin1Char(' '));

    // The separator as configured by users: one character, or "^" plus a letter
    // for a control character ("^I" is a tab). Raises EConvertError otherwise.
    static QChar SeparatorFromText(const QString& text);

    void Split(const QString& line);
    int Count() const { return int(m_fields.size()); }
    // Field n counted from 1; empty text beyond the last field.
    QString Field(int n) const;
    const QStringList& Fields() const { return m_fields; }

private:
    QChar m_separator;
    QStringList m_fields;
};

// The fields of one line with the default (blank) separator.
QStringList SplitLineFields(const QString& line);
