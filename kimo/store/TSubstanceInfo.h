#pragma once
// What the plug-in tells its hosts about a substance: the info list (NAME=VALUE
// texts of the fixed columns and the attributes, the two completeness flags and
// the checksum), completeness of a substance and of its metabolites, the checksum
// over the values that count for the host's model versions, and the HTML report
// of what is missing or not allowed.
//
// Hosts store checksums with their results and compare them later, and they read
// info lists by name: the texts made here must never change form.
//
// Hosts ask one substance at a time, often for every substance in a row (a list
// of substances with their info lists). Each question read straight from the
// database costs a few statements; after a run of questions against an unchanged
// database the whole store is read once and kept in memory (shared by every
// TSubstanceInfo of the process) until anything writes to a database
// (TDACDatabase::WriteGeneration).
#include "SubstanceFamilies.h"

#include <QChar>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class TAttributeInfo;

// The text of a float in info lists and checksums: the general format with up to
// 15 significant digits and `separator` as decimal separator, which is always
// present (20 -> "20.", 1E-5 -> "1.E-5"), so it never reads as an integer.
QString InfoFloatText(double value, QChar separator);

// The names of the three items after the attributes, and of a metabolite's fraction.
inline const QString KIMO_INFO_INCOMPLETE = QStringLiteral("INCOMPLETE");
inline const QString KIMO_INFO_INCOMPLETE_METABS = QStringLiteral("INCOMPLETE_METABS");
inline const QString KIMO_INFO_CHECKSUM = QStringLiteral("CHECKSUM");
inline const QString KIMO_INFO_FRAPRTDAU = QStringLiteral("FRAPRTDAU");

class TSubstanceInfo {
public:
    using Row = TdciSubstances::Values;
    // One METABOLITES row as the questions need it.
    struct TLink {
        qint32 id;
        QString metabolite;
        qint32 compartment;
        double fraction;
    };
    // Where substances and links come from during one question.
    class TSource {
    public:
        virtual ~TSource() = default;
        // The substance's values, or none for an unknown GUID.
        virtual const Row* Substance(const QString& guid) = 0;
        // The links where `parent` is the parent, all compartments, oldest first.
        virtual const QList<TLink>& Links(const QString& parent) = 0;
    };

    // `decimalSeparator` is the host's; `shortDateFormat` writes the dates (Qt
    // date format, day and month as numbers by default).
    explicit TSubstanceInfo(QChar decimalSeparator, const QString& shortDateFormat = QStringLiteral("dd/MM/yyyy"));
    // The registry to ask; by default the TAttributeInfo singleton.
    TSubstanceInfo(const TAttributeInfo& attributeInfo, QChar decimalSeparator,
                   const QString& shortDateFormat = QStringLiteral("dd/MM/yyyy"));

    QChar DecimalSeparator() const { return m_separator; }

    // After how many questions against an unchanged database the whole store is
    // read at once (0: at the first; negative: never). Process-wide.
    static void SetSnapshotAfter(int questions);
    static int SnapshotAfter();
    // Whether the questions are answered from a snapshot of the store right now.
    static bool SnapshotInUse();

    // --- on a substance object (the editor's, possibly with unsaved changes) -----------
    // The text of one column's value: empty for null numbers and dates.
    QString ValueText(const TdciSubstances& substance, int column) const;
    // Required by a selected model version and relevant under the options.
    bool IsCounted(const TdciSubstances& substance, int column) const;
    bool IsComplete(const TdciSubstances& substance) const;
    QString Checksum(const TdciSubstances& substance) const;
    // The text the checksum is taken over ("" when nothing counts).
    QString ChecksumText(const TdciSubstances& substance) const;
    QStringList InfoList(const TdciSubstances& substance, bool requiredOnly) const;

    // --- by GUID (the host's questions) -------------------------------------------------
    // Empty for an unknown GUID.
    QStringList GetSubstanceInfoListByGUID(const QString& guid, bool requiredOnly) const;
    // An unknown GUID raises the locate error of the substance list.
    bool SubstanceComplete(const QString& guid) const;
    // Every metabolite, at any depth and in any compartment, is complete.
    bool MetabolitesComplete(const QString& guid) const;
    // The metabolite's info list and FRAPRTDAU=fraction, when exactly one link of
    // that parent, metabolite and compartment (1 to 3) exists; else empty.
    QStringList GetMetaboliteInfoListByGUID(const QString& parentGUID, const QString& metaboliteGUID,
                                            qint32 compartmentID, bool requiredOnly) const;
    // Empty for an unknown GUID or when nothing counts.
    QString GetSubstanceChecksumByGUID(const QString& guid) const;

    // --- the error report -----------------------------------------------------------------
    // The HTML body listing, for the substance and all its metabolites, the options
    // the host's models do not allow and the values missing; empty when there is
    // nothing to say or no model version is selected. Names and descriptions are
    // escaped.
    QString SubstanceErrorReport(const QString& guid) const;
    // Hands a non-empty report to `show` (the errors window) and says whether it did.
    bool ShowSubstanceErrorMessages(const QString& guid, const std::function<void(const QString& html)>& show) const;

private:
    using ColumnFlags = std::array<bool, SubstancesTable::ColCount>;
    ColumnFlags RequiredColumns() const;
    QString ValueText(const Row& row, int column) const;
    bool IsCounted(const Row& row, int column, const ColumnFlags& required) const;
    bool IsComplete(const Row& row, const ColumnFlags& required) const;
    QString ChecksumText(const Row& row, const ColumnFlags& required) const;
    QString Checksum(const Row& row, const ColumnFlags& required) const;
    QStringList InfoList(TSource& source, const Row& row, bool requiredOnly, const ColumnFlags& required) const;
    bool SubstanceComplete(TSource& source, const QString& guid, const ColumnFlags& required) const;
    bool MetabolitesComplete(TSource& source, const QString& guid, QSet<QString>& visited,
                             const ColumnFlags& required) const;
    const TAttributeInfo& Info() const;

    const TAttributeInfo* m_info = nullptr;
    QChar m_separator;
    QString m_shortDateFormat;
};
