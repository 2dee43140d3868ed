#pragma once
// Results for other programs: the rows a command prints as text, JSON or CSV, through
// one writer so that every command quotes, names and numbers its fields the same way.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

enum class TResultFormat { Text, Json, Csv };

// Takes "--format text|json|csv" (or "--format=...") out of the arguments; Text when
// absent. Raises EKaldaError on a missing or unknown format.
TResultFormat TakeFormatOption(QStringList& arguments);

// One result row: field names with their values in the order they are written.
// Numbers (int, double) stay numbers in JSON; an invalid or null QVariant is null in
// JSON and an empty field in CSV.
using TResultRecord = QList<QPair<QString, QVariant>>;

// A CSV field, quoted when it holds a comma, a quote or a line break (RFC 4180).
QString CsvField(const QString& text);
// One CSV line of values (without the line end).
QString CsvLine(const QList<QVariant>& values);
// The record as one compact JSON object.
QString JsonObjectText(const TResultRecord& record);
// A number when the whole text reads as one (a result or an ID), null when it is
// blank, else the text.
QVariant NumberOrText(const QString& text);

class TResultWriter {
public:
    using TSink = std::function<void(const QString& text)>;

    // `stream`: in JSON each record goes out as one line as soon as it is known;
    // otherwise Finish writes one document, an array of the records (or the object
    // given to SetEnvelope around them).
    TResultWriter(TResultFormat format, TSink out, bool stream = false);


    // The CSV header; when not given, the first record's field names.
    void SetColumns(const QStringList& columns) { m_columns = columns; }
    // The JSON document becomes {fields..., "<key>": [records]} instead of the bare array.
    void SetEnvelope(const TResultRecord& fields, const QString& key);

    // `textLine` is what the text format prints for this record.
    void Record(const TResultRecord& record, const QString& textLine);
    // Writes what is still held: the JSON document, or a CSV header without rows.
    void Finish();

private:
    void Header(const TResultRecord& record);
    TResultFormat m_format;
    TSink m_out;
    bool m_stream;
    bool m_headerWritten = false;
    bool m_finished = false;
    QStringList m_columns;
    TResultRecord m_envelope;
    QString m_envelopeKey;
    QList<TResultRecord> m_held;
};

// Lines for standard error in the chosen format: in JSON one object per line
// ({"error": ..., "exitCode": n} for the failure that ends the program,
// {"message": ...} for anything else the program tells), otherwise the text itself.
QString ErrorLine(TResultFormat format, const QString& message, int exitCode);
QString MessageLine(TResultFormat format, const QString& message);
