/*
 * Reads the model versions, attributes and per-model rows once, at construction, and answers
 * attribute questions from in-memory indexes built over them. Attributes are indexed by trimmed,
 * upper-cased name and by ID, and each SUBSTANCES attribute column is mapped to the ID of the
 * attribute with its name. Selecting model versions, by code and version, by a list of such pairs
 * or by ID, adds them to a selection. Each selection adds to the union of required attribute IDs
 * and refreshes the per-column required flags, which stay set until ClearSelection. IsRequired,
 * IsValueExcluded and GetModelCaptions answer for the current selection; RequiredForText and the
 * range checks do not depend on it.
 */
#include "TAttributeInfo.h"

#include "DACErrors.h"
#include "Format.h"
#include "ListText.h"

#include <algorithm>

using A = AttributesTable;
using MV = ModelVersionsTable;
using APM = AttributesPerModelTable;

TAttributeInfo::TAttributeInfo()
{
    m_modelVersions.Open();
    m_attributes.Open();
    m_perModel.Open();

    for (int i = 0; i < m_attributes.Count(); ++i) {
        const TdciAttributes* attribute = m_attributes.ItemAt(i);
        // Both indexes hold positions in m_attributes, so they stay valid only while that list
        // keeps the order it had when opened here.
        m_attributeIndexByName.insert(UpperAscii(attribute->get<A::Name>().trimmed()), i);
        m_attributeIndexByID.insert(attribute->get<A::AttributeId>(), i);
    }
    // Fixed columns and attribute columns whose name has no ATTRIBUTES row both get -1. For
    // example, MolMass at index 6 gets the ID of the attribute named "MOLMASS".
    for (int col = 0; col < SubstancesTable::ColCount; ++col)
        m_columnAttributeIDs[std::size_t(col)] =
            col < KIMO_FIXED_SUBSTANCE_COLUMNS ? -1 : AttributeIDByName(TdciSubstances::ColumnName(col));
    for (int i = 0; i < m_perModel.Count(); ++i) {
        const TdciAttributesPerModel* row = m_perModel.ItemAt(i);
        // Per-model rows are keyed by the pair of model version ID and attribute ID, and the value
        // is the row's exclude-values text.
        m_perModelRows.insert({row->get<APM::ModelVersionId>(), row->get<APM::AttributeId>()},
                              row->get<APM::ExcludeValues>());
    }
}

TAttributeInfo::~TAttributeInfo() = default;

QString TAttributeInfo::Msg(const char* operation, const QString& text) const
{
    return DacObjectMessage(ClassName(), QString::fromLatin1(operation), text);
}

// --- selection -----------------------------------------------------------------------

void TAttributeInfo::ClearSelection()
{
    m_selectedIDs.clear();
    m_selectedCodes.clear();
    m_selectedVersions.clear();
    m_selectedCaptions.clear();
    m_requiredIDs.clear();
    // Every flag goes back to false, fixed columns included; Select writes only attribute columns,
    // so fixed columns stay false.
    m_requiredColumns.fill(false);
}

// The selection accumulates. Selecting the same version twice appends its code, version and
// caption again, but leaves the required set unchanged.
void TAttributeInfo::Select(const TdciModelVersions& version)
{
    const qint32 id = version.get<MV::ModelVersionId>();
    m_selectedIDs << id;
    m_selectedCodes << UpperAscii(version.get<MV::ModelCode>().trimmed());
    m_selectedVersions << version.get<MV::ModelVersion>();
    m_selectedCaptions << version.get<MV::ModelCaption>();
    // An attribute is required by a version exactly when a per-model row pairs them, whatever that
    // row's exclude text says.
    for (auto it = m_perModelRows.cbegin(); it != m_perModelRows.cend(); ++it)
        if (it.key().first == id)
            m_requiredIDs.insert(it.key().second);
    // The flags are recomputed from the whole union, so a column flagged for an earlier version
    // stays flagged.
    for (int col = KIMO_FIXED_SUBSTANCE_COLUMNS; col < SubstancesTable::ColCount; ++col)
        m_requiredColumns[std::size_t(col)] = m_requiredIDs.contains(m_columnAttributeIDs[std::size_t(col)]);
}

bool TAttributeInfo::SetModelVersion(const QString& modelCode, qint32 version, bool raise)
{
    // The model code is trimmed and upper-cased, as each candidate's code is, so " pearl" matches
    // "PEARL". The version must be equal, and the first match in list order is selected.
    const QString code = UpperAscii(modelCode.trimmed());
    DAC_ASSERT(!code.isEmpty(), Msg("SetModelVersion", QStringLiteral("Empty model code")));
    for (int i = 0; i < m_modelVersions.Count(); ++i) {
        const TdciModelVersions* candidate = m_modelVersions.ItemAt(i);
        if (UpperAscii(candidate->get<MV::ModelCode>().trimmed()) == code &&
            candidate->get<MV::ModelVersion>() == version) {
            Select(*candidate);
            return true;
        }
    }
    // With raise false, an unknown code and version pair only returns false and nothing is
    // selected.
    if (raise)
        throw DacError(Format(QStringLiteral("Error in %s.%s : The model %s with version %s is not supported by "
                                             "this version of %s"),
                              {ClassName(), "SetModelVersion", code, QString::number(version), m_applicationTitle}));
    return false;
}

// Pairs are selected one by one without clearing the earlier selection, so when a later pair
// fails, the pairs before it stay selected.
bool TAttributeInfo::SetModelVersions(const QString& listText)
{
    DAC_ASSERT(!listText.trimmed().isEmpty(), Msg("SetModelVersions", QStringLiteral("Empty list of model versions")));
    const QStringList items = ListTextSplit(listText);
    DAC_ASSERT(items.size() % 2 == 0,
               Msg("SetModelVersions",
                   Format(QStringLiteral("Model versions must come in pairs of code and version (%d items)"),
                          {int(items.size())})));
    for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
        bool ok = false;
        // The version is trimmed before conversion: " 5" gives 5, while "5a" throws EConvertError,
        // and the pairs already handled stay selected.
        const qint32 version = items[i + 1].trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(Format(QStringLiteral("'%s' is not a valid integer value"), {items[i + 1]}));
        // Passing false means an unknown pair ends the loop with false instead of an exception.
        if (!SetModelVersion(items[i], version, false))
            return false;
    }
    return true;
}

bool TAttributeInfo::SelectModelVersionByID(qint32 id, bool raise)
{
    for (int i = 0; i < m_modelVersions.Count(); ++i) {
        const TdciModelVersions* candidate = m_modelVersions.ItemAt(i);
        if (candidate->get<MV::ModelVersionId>() == id) {
            Select(*candidate);
            return true;
        }
    }
    if (raise)
        throw DacError(DacObjectMessage(m_modelVersions.className(), QStringLiteral("LocateByItemID"),
                                        Format(QStringLiteral("Could not locate ItemID=\"%d\""), {id})));
    return false;
}

// The captions come in selection order; the result is empty when nothing is selected.
QString TAttributeInfo::GetModelCaptions() const { return m_selectedCaptions.join(QStringLiteral(", ")); }

// --- attributes -------------------------------------------------------------------------

int TAttributeInfo::AttributeIndex(const QString& name) const
{
    // The name is normalised the same way as the index keys; -1 means no attribute has that name.
    return m_attributeIndexByName.value(UpperAscii(name.trimmed()), -1);
}

qint32 TAttributeInfo::AttributeIDByName(const QString& name) const
{
    const int index = AttributeIndex(name);
    return index < 0 ? -1 : m_attributes.ItemAt(index)->get<A::AttributeId>();
}

const TdciAttributes* TAttributeInfo::AttributeByID(qint32 id) const
{
    const int index = m_attributeIndexByID.value(id, -1);
    return index < 0 ? nullptr : m_attributes.ItemAt(index);
}

const TdciAttributes* TAttributeInfo::AttributeByName(const QString& name) const
{
    const int index = AttributeIndex(name);
    return index < 0 ? nullptr : m_attributes.ItemAt(index);
}

const TdciAttributes& TAttributeInfo::RequireAttribute(const QString& name) const
{
    const TdciAttributes* attribute = AttributeByName(name);
    DAC_ASSERT(attribute, Format(QStringLiteral("Attribute %s not defined in Attributes table"), {name}));
    return *attribute;
}

const QString* TAttributeInfo::PerModelRow(qint32 modelVersionID, qint32 attributeID) const
{
    const auto it = m_perModelRows.constFind({modelVersionID, attributeID});
    return it == m_perModelRows.cend() ? nullptr : &it.value();
}

bool TAttributeInfo::IsRequired(const QString& name) const
{
    // Asserts that the attribute exists, then checks it against the union of the selected
    // versions.
    return m_requiredIDs.contains(RequireAttribute(name).get<A::AttributeId>());
}

bool TAttributeInfo::IsValueExcluded(const QString& name, const QString& value) const
{
    const qint32 attributeID = RequireAttribute(name).get<A::AttributeId>();
    // Excluded values are pooled over all selected versions. If one version excludes "2" and
    // another excludes "3", both count as excluded; with no selection, nothing is.
    QSet<QString> excluded;
    for (qint32 id : m_selectedIDs) {
        const QString* row = PerModelRow(id, attributeID);
        // A version with no row for the attribute, or with a blank exclude text, adds nothing.
        if (!row || row->trimmed().isEmpty())
            continue;
        for (const QString& part : ListTextSplit(*row))
            excluded.insert(part.toUpper());
    }
    // Both sides are upper-cased, so the comparison ignores case.
    return excluded.contains(value.toUpper());
}

QString TAttributeInfo::RequiredForText(const QString& name) const
{
    const TdciAttributes* attribute = AttributeByName(name);
    DAC_ASSERT(attribute, Format(QStringLiteral("Attribute \"%s\" not defined in Attributes table"), {name}));
    const qint32 attributeID = attribute->get<A::AttributeId>();

    // All model versions are used, not only the selected ones, ordered by ID; stable_sort keeps
    // the list order of equal IDs.
    QList<const TdciModelVersions*> versions;
    for (int i = 0; i < m_modelVersions.Count(); ++i)
        versions << m_modelVersions.ItemAt(i);
    std::stable_sort(versions.begin(), versions.end(), [](const TdciModelVersions* a, const TdciModelVersions* b) {
        return a->get<MV::ModelVersionId>() < b->get<MV::ModelVersionId>();
    });

    // Distinct codes, ignoring case, in the order each first appears by ID.
    QStringList codes;
    for (const TdciModelVersions* version : std::as_const(versions)) {
        const QString code = version->get<MV::ModelCode>();
        const bool known = std::any_of(codes.cbegin(), codes.cend(), [&code](const QString& c) {
            return c.compare(code, Qt::CaseInsensitive) == 0;
        });
        if (!known)
            codes << code;
    }

    // For each code, the captions of its versions that have a row for the attribute are joined by
    // ", ", and " and higher" is added after each group. With rows for "A 1" and "A 2" of code A
    // and "B 3" of code B, the text is "A 1, A 2 and higher, B 3 and higher". An attribute with no
    // rows gives empty text.
    QString text;
    for (const QString& code : std::as_const(codes)) {
        bool any = false;
        for (const TdciModelVersions* version : std::as_const(versions)) {
            if (version->get<MV::ModelCode>() != code || !PerModelRow(version->get<MV::ModelVersionId>(), attributeID))
                continue;
            if (!text.isEmpty())
                text += QStringLiteral(", ");
            text += version->get<MV::ModelCaption>();
            any = true;
        }
        if (any)
            text += QStringLiteral(" and higher");
    }
    return text;
}

const TAttributeInfo::TColumnFlags& TAttributeInfo::RequiredColumns() const
{
    // Before returning the flags, asserts that every attribute column has an ATTRIBUTES row of its
    // name; column -1 values are the only cases looked up again.
    for (int col = KIMO_FIXED_SUBSTANCE_COLUMNS; col < SubstancesTable::ColCount; ++col)
        if (m_columnAttributeIDs[std::size_t(col)] < 0)
            RequireAttribute(TdciSubstances::ColumnName(col));
    return m_requiredColumns;
}

bool TAttributeInfo::IsFixedInfoName(const QString& name)
{
    static const QSet<QString> fixed{QStringLiteral("SUBSTANCEGUID"), QStringLiteral("SUBSTANCECODE"),
                                     QStringLiteral("NAME"),          QStringLiteral("LOCKED"),
                                     QStringLiteral("CREATIONDATE"),  QStringLiteral("LASTMODIFIED"),
                                     QStringLiteral("INCOMPLETE"),    QStringLiteral("INCOMPLETE_METABS"),
                                     QStringLiteral("CHECKSUM")};
    // The check is case-insensitive. The set also holds INCOMPLETE, INCOMPLETE_METABS and
    // CHECKSUM, which are not SUBSTANCES columns.
    return fixed.contains(name.toUpper());
}

QString TAttributeInfo::RangeCheckLabel(const TdciAttributes& attribute) const
{
    const QString caption = attribute.get<A::Caption>();
    const QString description = attribute.get<A::Description>();
    // The description is added only when it differs exactly from the caption, as in "Molar mass
    // (mass of one mole)".
    if (description == caption)
        return caption;
    return Format(QStringLiteral("%s (%s)"), {caption, description});
}

void TAttributeInfo::CheckRange(const TDACDatabaseClassItem& item, const TdciAttributes& attribute,
                                double value) const
{
    // Hands the item the label, the unit text, and the attribute's maximum and minimum, with the
    // value to check.
    item.CheckRange(RangeCheckLabel(attribute), attribute.get<A::UnitText>(), true, attribute.get<A::MaxValue>(),
                    true, attribute.get<A::MinValue>(), value);
}
