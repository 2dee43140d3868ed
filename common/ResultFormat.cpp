/*
 * Renders command results as plain text, CSV or JSON. TakeFormatOption picks the format from the
 * arguments. TResultWriter then receives each record with its ready-made text line and does one of
 * four things: passes the line through, writes CSV rows under one header, streams one compact JSON
 * object per line, or holds the records until Finish prints them as one indented array, wrapped in
 * the envelope from SetEnvelope when that set a key. Held JSON appears only when Finish runs after
 * the last Record. ErrorLine and MessageLine give single lines in the chosen format.
 */
#include "ResultFormat.h"

#include "Errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace {

QJsonValue JsonValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QJsonValue::Null;
    // Whole-number types become 64-bit integers, and any type not listed falls back to its
    // toString text.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // JSON has no NaN or infinity.
        return std::isfinite(d) ? QJsonValue(d) : QJsonValue::Null;
    }
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(value.toStringList());
    default:
        return value.toString();
    }
}

QJsonObject JsonObject(const TResultRecord& record)
{
    QJsonObject object;
    // A repeated name keeps its last value, since insert replaces it, and QJsonObject keeps its
    // keys sorted, not in record order.
    for (const auto& [name, value] : record)
        object.insert(name, JsonValue(value));
    return object;
}

QString CsvValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Doubles use the shortest text that reads back exactly, and since such text holds no comma or
    // quote it needs no CSV quoting.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return CsvField(value.toString());
}

QString Compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

TResultFormat TakeFormatOption(QStringList& args)
{
    for (int i = 0; i < args.size(); ++i) {
        QString value;
        if (args[i] == QLatin1String("--format")) {
            if (i + 1 >= args.size())
                throw EKaldaError(QStringLiteral("--format needs text, json or csv."));
            // "--format json" and "--format=json" are both accepted, and the option with its value
            // is taken out of args. Only the first occurrence is taken out; any later one stays in
            // args.
            value = args.takeAt(i + 1);
        } else if (args[i].startsWith(QLatin1String("--format="))) {
            value = args[i].mid(9);
        } else {
            continue;
        }
        args.removeAt(i);
        if (value == QLatin1String("text"))
            return TResultFormat::Text;
        if (value == QLatin1String("json"))
            return TResultFormat::Json;
        if (value == QLatin1String("csv"))
            return TResultFormat::Csv;
        throw EKaldaError(QStringLiteral("\"%1\" is not a format; use text, json or csv.").arg(value));
    }
    return TResultFormat::Text;
}

QString CsvField(const QString& text)
{
    // The field is quoted only when it holds a comma, quote or line break, with inner quotes
    // doubled.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString CsvLine(const QList<QVariant>& values)
{
    QStringList fields;
    for (const QVariant& value : values)
        fields << CsvValue(value);
    return fields.join(QLatin1Char(','));
}

QString JsonObjectText(const TResultRecord& record) { return Compact(JsonObject(record)); }

QVariant NumberOrText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    bool ok = false;
    // Integers are tried first, so "12" stays a whole number. Text that is no number, or that
    // parses to a non-finite double, is returned untrimmed; blank text gives an invalid QVariant,
    // which renders as null or an empty cell.
    const qlonglong whole = trimmed.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = trimmed.toDouble(&ok);
    if (ok && std::isfinite(real))
        return real;
    return text;
}

TResultWriter::TResultWriter(TResultFormat format, TSink out, bool stream)
    : m_format(format), m_out(std::move(out)), m_stream(stream)
{
}

void TResultWriter::SetEnvelope(const TResultRecord& fields, const QString& key)
{
    m_envelope = fields;
    m_envelopeKey = key;
}

void TResultWriter::Header(const TResultRecord& record)
{
    // The header is written only once. When no columns are set, the field names of the first
    // record become the columns, so later records lose any extra fields and get empty cells for
    // missing ones.
    if (m_headerWritten)
        return;
    m_headerWritten = true;
    if (m_columns.isEmpty())
        for (const auto& field : record)
            m_columns << field.first;
    QList<QVariant> names;
    for (const QString& column : m_columns)
        names << column;
    m_out(CsvLine(names));
}

void TResultWriter::Record(const TResultRecord& record, const QString& textLine)
{
    switch (m_format) {
    case TResultFormat::Text:
        m_out(textLine);
        break;
    case TResultFormat::Csv: {
        Header(record);
        QList<QVariant> values;
        for (const QString& column : m_columns) {
            QVariant value;
            // When a name repeats in a record, its last value wins.
            for (const auto& field : record)
                if (field.first == column)
                    value = field.second;
            values << value;
        }
        m_out(CsvLine(values));
        break;
    }
    case TResultFormat::Json:
        if (m_stream)
            m_out(JsonObjectText(record));
        else
            m_held << record;
        break;
    }
}

void TResultWriter::Finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_format == TResultFormat::Csv && !m_columns.isEmpty())
        Header({});
    // Text, CSV and streamed JSON were written record by record; only held JSON is left.
    if (m_format != TResultFormat::Json || m_stream)
        return;
    QJsonArray array;
    for (const TResultRecord& record : m_held)
        array.append(JsonObject(record));
    // Without an envelope key the output is a bare array. With a key, the envelope fields form an
    // object and the array goes under that key, replacing any envelope field of the same name.
    // trimmed drops the trailing newline toJson adds.
    if (m_envelopeKey.isEmpty()) {
        m_out(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)).trimmed());
        return;
    }
    QJsonObject object = JsonObject(m_envelope);
    object.insert(m_envelopeKey, array);
    m_out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)).trimmed());
}

QString ErrorLine(TResultFormat format, const QString& message, int exitCode)
{
    if (format != TResultFormat::Json)
        return QStringLiteral("Error: ") + message;
    // In JSON the error is one compact object such as {"error":"...","exitCode":2} on a single
    // line; other formats get the plain "Error: " prefix.
    return JsonObjectText({{QStringLiteral("error"), message}, {QStringLiteral("exitCode"), exitCode}});
}

QString MessageLine(TResultFormat format, const QString& message)
{
    if (format != TResultFormat::Json)
        return message;
    return JsonObjectText({{QStringLiteral("message"), message}});
}
