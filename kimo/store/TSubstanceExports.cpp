/*
 * Builds the text of each export from the registry's lists and from substance info lists. Every
 * line is a comma-joined row ending in a line feed. Model versions and attributes are walked in
 * list order through two small collectors, so the exports share one row and column order. The
 * required-attributes grid looks up each pair of model version and attribute among the per-model
 * rows the registry holds.
 */
#include "TSubstanceExports.h"

#include "DACValues.h"
#include "Format.h"
#include "TAttributeInfo.h"
#include "TSubstanceInfo.h"

using A = AttributesTable;
using MV = ModelVersionsTable;

namespace {

const QString kLineEnd = QStringLiteral("\n");

// Joins the fields unchanged. Callers quote text fields with CsvQuoted first, and numbers go in as
// display text.
QString Line(const QStringList& fields) { return fields.join(QLatin1Char(',')) + kLineEnd; }

// Collects the model versions in list order, which fixes the column order of the
// required-attributes grid.
QList<const TdciModelVersions*> Versions(const TAttributeInfo& info)
{
    QList<const TdciModelVersions*> versions;
    for (int i = 0; i < info.ModelVersions().Count(); ++i)
        versions << info.ModelVersions().ItemAt(i);
    return versions;
}

QList<const TdciAttributes*> Attributes(const TAttributeInfo& info)
{
    QList<const TdciAttributes*> attributes;
    for (int i = 0; i < info.Attributes().Count(); ++i)
        attributes << info.Attributes().ItemAt(i);
    return attributes;
}

} // namespace

// Example: He said "hi" becomes "He said ""hi""", so a reader that splits on commas outside quotes
// keeps the field whole.
QString CsvQuoted(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString AttributesExportText(const TAttributeInfo& info)
{
    QString text = QStringLiteral("AttributeID,Name,UnitText,Caption,Description,MinValue,MaxValue,DefaultValue,"
                                  "DataType") +
                   kLineEnd;
    // Numbers go through the display converters unquoted, and DataType is written as it stands.
    for (const TdciAttributes* attribute : Attributes(info))
        text += Line({DacIntegerToDisplay(attribute->get<A::AttributeId>()), CsvQuoted(attribute->get<A::Name>()),
                      CsvQuoted(attribute->get<A::UnitText>()), CsvQuoted(attribute->get<A::Caption>()),
                      CsvQuoted(attribute->get<A::Description>()), DacFloatToDisplay(attribute->get<A::MinValue>()),
                      DacFloatToDisplay(attribute->get<A::MaxValue>()),
                      DacFloatToDisplay(attribute->get<A::DefaultValue>()), attribute->get<A::DataType>()});
    return text;
}

QString RequiredAttributesExportText(const TAttributeInfo& info)
{
    const QList<const TdciModelVersions*> versions = Versions(info);
    QString text;
    // The header starts with an empty first cell, then one column per model version, then
    // UsedStatus. For example, code ABC, version 2 and identifier 7 give ",ABC-2(id=7)".
    for (const TdciModelVersions* version : versions)
        text += Format(QStringLiteral(",%s-%d(id=%d)"), {version->get<MV::ModelCode>(),
                                                         version->get<MV::ModelVersion>(),
                                                         version->get<MV::ModelVersionId>()});
    text += QStringLiteral(",UsedStatus") + kLineEnd;
    for (const TdciAttributes* attribute : Attributes(info)) {
        const qint32 attributeID = attribute->get<A::AttributeId>();
        text += Format(QStringLiteral("%s (id=%d)"), {attribute->get<A::Name>(), attributeID});
        bool requiredAnywhere = false;
        for (const TdciModelVersions* version : versions) {
            text += QLatin1Char(',');
            // A row exists only when the version requires the attribute, and no row leaves the
            // cell empty. A blank EXCLUDEVALUES gives "x"; otherwise the excluded values follow,
            // as in "x (Ex:3)".
            const QString* excluded = info.PerModelRow(version->get<MV::ModelVersionId>(), attributeID);
            if (!excluded)
                continue;
            requiredAnywhere = true;
            text += excluded->trimmed().isEmpty() ? QStringLiteral("x")
                                                  : QStringLiteral("x (Ex:") + *excluded + QLatin1Char(')');
        }
        // The UsedStatus cell is filled only for an attribute that no model version requires;
        // otherwise the line ends after the last version column.
        if (!requiredAnywhere)
            text += QStringLiteral(",NergensVerplicht");
        text += kLineEnd;
    }
    return text;
}

QString ModelVersionsExportText(const TAttributeInfo& info, const QString& trueText, const QString& falseText)
{
    QStringList header;
    // The header comes from the table's column names, while each row writes its fields in a fixed
    // order.
    for (int column = 0; column < ModelVersionsTable::ColCount; ++column)
        header << TdciModelVersions::ColumnName(column);
    QString text = Line(header);
    for (const TdciModelVersions* version : Versions(info))
        text += Line({DacIntegerToDisplay(version->get<MV::ModelVersionId>()), CsvQuoted(version->get<MV::ModelCode>()),
                      DacIntegerToDisplay(version->get<MV::ModelVersion>()),
                      CsvQuoted(version->get<MV::ModelCaption>()), CsvQuoted(version->get<MV::ModelNotes>()),
                      CsvQuoted(version->get<MV::ModelNotesShown>() ? trueText : falseText)});
    return text;
}

QString SubstancesExportText(const TSubstanceInfo& substanceInfo, const QStringList& guids)
{
    QString text;
    for (const QString& guid : guids) {
        text += QStringLiteral("//--------------------------------------------------") + kLineEnd;
        // A GUID with no substance yields an empty info list, which leaves just the separator line
        // and the empty line.
        for (const QString& entry : substanceInfo.GetSubstanceInfoListByGUID(guid, false))
            text += entry + kLineEnd;
        text += kLineEnd;
    }
    return text;
}
