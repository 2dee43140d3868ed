#pragma once
// The four text files of the editor's status page: attributes, attributes
// required per model version, model versions, and every substance's info list.
// Texts put between double quotes have their inner double quotes doubled, so a
// caption or description with a quote or a line break still reads back as one
// field.
#include <QString>
#include <QStringList>

class TAttributeInfo;
class TSubstanceInfo;

// `text` between double quotes, inner double quotes doubled.
QString CsvQuoted(const QString& text);

// "Attributes.csv": one line per attribute after the header.
QString AttributesExportText(const TAttributeInfo& info);
// "AttributesRequired.csv": attributes by model versions, "x" where required.
QString RequiredAttributesExportText(const TAttributeInfo& info);
// "ModelVersions.csv": the flag as `trueText` / `falseText` (the database's).
QString ModelVersionsExportText(const TAttributeInfo& info, const QString& trueText, const QString& falseText);
// "Substances.csv": per GUID a separator line, its full info list, an empty line.
QString SubstancesExportText(const TSubstanceInfo& substanceInfo, const QStringList& guids);

// The default file names the save dialogs offer.
inline const QString KIMO_EXPORT_ATTRIBUTES = QStringLiteral("Attributes.csv");
inline const QString KIMO_EXPORT_REQUIRED = QStringLiteral("AttributesRequired.csv");
inline const QString KIMO_EXPORT_MODELVERSIONS = QStringLiteral("ModelVersions.csv");
inline const QString KIMO_EXPORT_SUBSTANCES = QStringLiteral("Substances.csv");
