#pragma once
// The attribute registry of the substances plug-in: which attributes the host's
// model versions require, which option values they exclude, and the caption,
// unit, bounds and default of every attribute. It reads the model versions, the
// attributes and the attributes per model version once, when it is created;
// later changes to those tables are seen only by a new registry.
#include "SubstanceFamilies.h"

#include "Singleton.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>

class TAttributeInfo : public TSingleton<TAttributeInfo> {
    friend class TSingleton<TAttributeInfo>;

public:
    static QString ClassName() { return QStringLiteral("TAttributeInfo"); }
    ~TAttributeInfo() override;

    // The product named in "not supported by this version of %s".
    void SetApplicationTitle(const QString& title) { m_applicationTitle = title; }
    const QString& ApplicationTitle() const { return m_applicationTitle; }

    // --- the selection of host model versions --------------------------------------
    void ClearSelection();
    // Appends the model version with this code (blanks and letter case ignored)
    // and version. Not found: false, or an error with `raise`.
    bool SetModelVersion(const QString& modelCode, qint32 version, bool raise);
    // Pairs of code and version as list text ("MODEL=VELDA/SHELL=GANDA;1"), added
    // to the selection (which is not cleared first) up to the first pair that is not
    // found. True when every pair was found.
    bool SetModelVersions(const QString& listText);
    // Appends the model version with this identifier. Unknown: false, or the
    // locate error with `raise`.
    bool SelectModelVersionByID(qint32 id, bool raise);
    bool IsModelVersionSelected(qint32 id) const { return m_selectedIDs.contains(id); }
    int SelectedCount() const { return int(m_selectedIDs.size()); }
    bool AnySelected() const { return !m_selectedIDs.isEmpty(); }
    // The captions of the selection joined with ", ", in selection order.
    QString GetModelCaptions() const;
    const QList<qint32>& SelectedModelVersionIDs() const { return m_selectedIDs; }
    const QStringList& SelectedModelCodes() const { return m_selectedCodes; }
    const QList<qint32>& SelectedModelVersions() const { return m_selectedVersions; }
    const QStringList& SelectedModelCaptions() const { return m_selectedCaptions; }

    // --- attributes (names trimmed, letter case ignored) ----------------------------------
    qint32 AttributeIDByName(const QString& name) const; // -1 when unknown
    const TdciAttributes* AttributeByID(qint32 id) const;
    const TdciAttributes* AttributeByName(const QString& name) const;
    // As AttributeByName, asserting "Attribute %s not defined in Attributes table".
    const TdciAttributes& RequireAttribute(const QString& name) const;

    // Whether a selected model version requires the attribute (false without a
    // selection).
    bool IsRequired(const QString& name) const;
    // Whether the value text is among the option values the selected model versions
    // exclude for the attribute (letter case ignored).
    bool IsValueExcluded(const QString& name, const QString& value) const;
    // The captions of every model version that requires the attribute, grouped by
    // model code with " and higher" after each group ("" when none does).
    QString RequiredForText(const QString& name) const;
    // The EXCLUDEVALUES of the model version's row for the attribute; none when
    // the version does not require the attribute.
    const QString* PerModelRow(qint32 modelVersionID, qint32 attributeID) const;
    // The six fixed columns and the three flag names of an info list.
    static bool IsFixedInfoName(const QString& name);
    // IsRequired for every column of SUBSTANCES at once (false for the fixed
    // columns), kept in step with the selection: info lists ask it per substance.
    using TColumnFlags = std::array<bool, SubstancesTable::ColCount>;
    const TColumnFlags& RequiredColumns() const;

    // The label of range-check messages: the caption, or "caption (description)"
    // when the description says something else.
    QString RangeCheckLabel(const TdciAttributes& attribute) const;
    // Raises EDACStateValueError (through the item's CheckRange) when a value lies
    // outside the attribute's inclusive bounds; a null bound is not checked.
    void CheckRange(const TDACDatabaseClassItem& item, const TdciAttributes& attribute, double value) const;

    // The lists as read at creation. The editor writes MODELNOTESSHOWN through the
    // model versions; the other two are read-only.
    TdcModelVersions& ModelVersions() { return m_modelVersions; }
    const TdcModelVersions& ModelVersions() const { return m_modelVersions; }
    const TdcAttributes& Attributes() const { return m_attributes; }
    const TdcAttributesPerModel& AttributesPerModel() const { return m_perModel; }

private:
    TAttributeInfo();
    QString Msg(const char* operation, const QString& text) const;
    void Select(const TdciModelVersions& version);
    int AttributeIndex(const QString& name) const;

    QString m_applicationTitle = QStringLiteral("KIMO");
    TdcModelVersions m_modelVersions;
    TdcAttributes m_attributes;
    TdcAttributesPerModel m_perModel;

    QHash<QString, int> m_attributeIndexByName; // upper-case name -> list index
    QHash<qint32, int> m_attributeIndexByID;
    // (model version, attribute) -> EXCLUDEVALUES of that row
    QHash<QPair<qint32, qint32>, QString> m_perModelRows;

    QList<qint32> m_selectedIDs;
    QStringList m_selectedCodes;
    QList<qint32> m_selectedVersions;
    QStringList m_selectedCaptions;
    // Attributes required by the selection, kept in step with it.
    QSet<qint32> m_requiredIDs;
    // The attribute of each SUBSTANCES column (-1: fixed column or no such attribute).
    std::array<qint32, SubstancesTable::ColCount> m_columnAttributeIDs{};
    TColumnFlags m_requiredColumns{};
};
