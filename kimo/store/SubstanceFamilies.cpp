/*
 * Row classes and lists for the substances and metabolites tables, plus one helper on attribute
 * defaults. A substance item fills new rows with defaults from the attribute definitions when
 * those are loaded, checks required fields, numeric ranges of the relevant attributes and code
 * uniqueness before saving, and owns a lazily made list of the metabolite links whose parent it
 * is. Metabolite links are checked for a positive fraction, uniqueness and transformation loops,
 * the loop check walking the stored links downward. Copying a substance with its links stores the
 * copy and all links in one transaction and restores the in-memory lists on failure.
 */
#include "SubstanceFamilies.h"

#include "DACErrors.h"
#include "Format.h"
#include "TAttributeInfo.h"
#include "TDACSaver.h"
#include "TDACTransactionScope.h"

#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>

using S = SubstancesTable;
using M = MetabolitesTable;

// A braced GUID is 38 characters, the most CheckGUID accepts; upper-casing gives all new GUIDs one
// letter case.
QString NewSubstanceGUID()
{
    // Qt writes the hexadecimal digits in lower case.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QDateTime KimoNow()
{
    // Creation and modification times are both stamped with this, so they carry no milliseconds.
    return ToWholeSeconds(QDateTime::currentDateTime());
}

namespace {

// Indexes the table's field list by column number; col must lie in 0..ColCount-1.
QString ColumnSpelling(int col) { return QString::fromLatin1(S::fields[std::size_t(col)].spelling); }

// Attribute columns the save check leaves alone whatever their value.
bool IsNeverRangeChecked(int col)
{
    // These columns are skipped before the option switch in CheckAttributeRanges, so no option
    // setting brings them back.
    switch (col) {
    case S::SubSource:
    case S::KclayEql:
    case S::KfeQl0:
    case S::KoxEql:
    case S::KSandEql:
    case S::KSiltEql:
    case S::OptDT50:
    case S::PhDT50Ref:
    case S::DT50Max:
    case S::DT50Min:
    case S::FacDT50Clay:
    case S::FactDT50Om:
    case S::FactDT50Ph:
    case S::FraClayDT50Ref:
    case S::CntOmDT50Ref:
    case S::OptCntLiqTraRef:
    case S::OptTraBip: return true;
    default: return false;
    }
}

} // namespace

// --- SUBSTANCES ----------------------------------------------------------------------------

TdciSubstances::TdciSubstances(TDACDatabaseClass* owner) : TdciT(owner) {}

TdciSubstances::~TdciSubstances() = default;

bool TdciSubstances::IsLocked() const
{
    TDACDatabaseClassItem::IsLocked();
    return get<S::Locked>();
}

TdciSubstances::Values TdciSubstances::NewValues()
{
    // Starts from the base defaults, then sets the fixed columns: fresh GUID, placeholder code and
    // name, unlocked, both timestamps equal.
    Values values = TdciT::NewValues();
    values[S::SubstanceGuid] = NewSubstanceGUID();
    values[S::SubstanceCode] = QStringLiteral("NEW");
    values[S::Name] = QStringLiteral("Name xxx");
    values[S::Locked] = false;
    const QDateTime now = KimoNow();
    values[S::CreationDate] = now;
    values[S::LastModified] = now;
    // Without loaded attribute definitions the attribute columns keep the base defaults.
    if (TAttributeInfo::SingletonExists()) {
        const TAttributeInfo& info = TAttributeInfo::GetSingleton();
        for (int col = KIMO_FIXED_SUBSTANCE_COLUMNS; col < S::ColCount; ++col) {
            const TdciAttributes& attribute = info.RequireAttribute(ColumnSpelling(col));
            // Float columns take the stored default as is, integer and boolean columns its
            // converted form; other column types keep the base value.
            switch (S::fields[std::size_t(col)].type) {
            case DacType::Float: values[std::size_t(col)] = attribute.get<AttributesTable::DefaultValue>(); break;
            case DacType::Integer: values[std::size_t(col)] = attribute.DefaultValueAsInteger(); break;
            case DacType::Boolean: values[std::size_t(col)] = attribute.DefaultValueAsBoolean(); break;
            default: break;
            }
        }
    }
    return values;
}

void TdciSubstances::CheckSave()
{
    // Base checks run first; then each required field raises its own message, so only the first
    // problem is reported.
    TDACDatabaseClassItem::CheckSave();
    if (get<S::SubstanceGuid>().trimmed().isEmpty())
        throw EDACStateValueError(QStringLiteral("SubstanceGUID cannot be empty"));
    if (IsNullDateTime(get<S::CreationDate>()))
        throw EDACStateValueError(QStringLiteral("CreationDate cannot be empty"));
    if (IsNullDateTime(get<S::LastModified>()))
        throw EDACStateValueError(QStringLiteral("LastModified cannot be empty"));
    const QString code = get<S::SubstanceCode>();
    if (code.trimmed().isEmpty())
        throw EDACStateValueError(QStringLiteral("SubstanceCode cannot be empty"));
    // Length is measured after trimming, but the space test below looks at the untrimmed code, so
    // " AB" passes this line and still fails on the space.
    if (code.trimmed().size() > 5)
        throw EDACStateValueError(QStringLiteral("SubstanceCode cannot exceed 5 characters"));
    if (code.contains(QLatin1Char(' ')))
        throw EDACStateValueError(QStringLiteral("SubstanceCode cannot contain spaces"));
    if (get<S::Name>().trimmed().isEmpty())
        throw EDACStateValueError(QStringLiteral("Name cannot be empty"));

    // Ranges are checked before the uniqueness query is built, so an out-of-range value raises
    // first.
    CheckAttributeRanges();

    TDACSaver& saver = Saver();
    saver.ClearValues();
    // Only the code is given to the saver, so uniqueness is judged on SubstanceCode alone, with
    // stored and current values for the item's state.
    saver.AddDacValue(TrsdSubstances::Name(S::SubstanceCode), StoredValues()[S::SubstanceCode],
                      CurrentValues()[S::SubstanceCode]);
    if (!saver.IsUnique(TableName(), ItemState()))
        throw EDACStateValueError(
            Format(QStringLiteral("The substance with substance code \"%s\" cannot be saved because\ra substance "
                                  "with this code is already in the database."),
                   {code}));
}

void TdciSubstances::CheckAttributeRanges() const
{
    if (!TAttributeInfo::SingletonExists())
        return;
    const TAttributeInfo& info = TAttributeInfo::GetSingleton();
    // Read once: the sorption option chooses among KsorEql (1), the KomEqlAcid group (2) and
    // KomEql (3); the canopy option between DT50DspCrp (1) and the DT50PenCrp group (2).
    const qint32 sorption = get<S::OptCofFreCode>();
    const qint32 canopy = get<S::OptDspCrp>();
    for (int col = KIMO_FIXED_SUBSTANCE_COLUMNS; col < S::ColCount; ++col) {
        if (IsNeverRangeChecked(col))
            continue;
        // Attributes of an option other than the chosen one are not looked at.
        switch (col) {
        case S::KsorEql:
            if (sorption != 1)
                continue;
            break;
        case S::KomEqlAcid:
        case S::KomEqlBase:
        case S::PhCorrection:
        case S::PKA:
            if (sorption != 2)
                continue;
            break;
        case S::KomEql:
            if (sorption != 3)
                continue;
            break;
        // CntLiqTraRef is checked only while its option flag is false.
        case S::CntLiqTraRef:
            if (get<S::OptCntLiqTraRef>())
                continue;
            break;
        case S::DT50DspCrp:
            if (canopy != 1)
                continue;
            break;
        case S::DT50PenCrp:
        case S::DT50TraCrp:
        case S::DT50VolCrp:
            if (canopy != 2)
                continue;
            break;
        default: break;
        }
        // Null markers and values that are neither floating nor integer are skipped; an integer 4
        // is checked as 4.0.
        const DacValue& value = CurrentValues()[std::size_t(col)];
        double number = 0;
        if (const auto* f = std::get_if<double>(&value)) {
            if (IsNullFloat(*f))
                continue;
            number = *f;
        } else if (const auto* i = std::get_if<qint32>(&value)) {
            if (IsNullInteger(*i))
                continue;
            number = double(*i);
        } else {
            continue;
        }
        info.CheckRange(*this, info.RequireAttribute(ColumnSpelling(col)), number);
    }
}

TdcMetabolites& TdciSubstances::GetMetabolites()
{
    // The state check comes before the list is made, so a row in a state that forbids details
    // never gets a link list.
    CheckItemStateForDetails();
    // Made once and kept; its filter and default parent are fixed to the GUID at that moment, so a
    // later GUID change does not reach an existing list.
    if (!m_metabolites) {
        m_metabolites = std::make_unique<TdcMetabolites>();
        if (Owner())
            m_metabolites->SetDatabase(&Owner()->Database());
        m_metabolites->SetParentFilter(get<S::SubstanceGuid>());
        m_metabolites->SetDefaultParentGUID(get<S::SubstanceGuid>());
    }
    // Recomputed on every call, so the list follows the current lock of the owner and of this
    // substance.
    m_metabolites->SetLocked((Owner() && Owner()->Locked()) || IsLocked());
    return *m_metabolites;
}

TdciSubstances* TdciSubstances::Copy(bool save, bool withMetabolites)
{
    // Linked copies are only made when the copy is saved, since they are stored in the same
    // transaction as it.
    DAC_ASSERT(save || !withMetabolites, Msg("Copy", QStringLiteral("Metabolites are only copied with a saved copy")));
    CheckItemStateForRead();
    auto* list = dynamic_cast<TdcSubstances*>(Owner());
    DAC_ASSERT(list, Msg("Copy", QStringLiteral("A substance is copied into its own list")));

    // Source values are taken before Insert, and the item current right after Insert is taken as
    // the new row.
    const Values source = CurrentValues();
    list->Insert();
    TdciSubstances* copy = list->Item();

    TdcMetabolites* sourceLinks = nullptr;
    bool sourceWasLocked = false;
    bool sourceWasOpen = false;
    // Whatever fails, the new objects leave their lists and the source's link list
    // is left as it was found.
    auto undo = [&] {
        // Links are dropped from the end so earlier indices stay valid; only inserted ones go,
        // leaving the original links.
        if (sourceLinks) {
            for (int i = sourceLinks->Count() - 1; i >= 0; --i)
                if (sourceLinks->ItemAt(i)->ItemState() == isInserted)
                    sourceLinks->DropItem(i);
            sourceLinks->SetLocked(sourceWasLocked);
            if (!sourceWasOpen && sourceLinks->IsOpen())
                sourceLinks->Close();
        }
        for (int i = list->Count() - 1; i >= 0; --i)
            if (list->ItemAt(i) == copy) {
                list->DropItem(i);
                break;
            }
    };

    try {
        // Copies only the attribute columns; the fixed columns are set below or keep the new row's
        // defaults, such as its fresh GUID.
        for (int col = KIMO_FIXED_SUBSTANCE_COLUMNS; col < S::ColCount; ++col)
            copy->setValue(col, source[std::size_t(col)]);
        copy->set<S::Locked>(false);
        copy->set<S::SubstanceCode>(QStringLiteral("COPY"));
        // A source named Abc gives a copy named Abc_copy with code COPY.
        copy->set<S::Name>(std::get<QString>(source[S::Name]) + QStringLiteral("_copy"));
        const QDateTime now = KimoNow();
        copy->set<S::CreationDate>(now);
        copy->set<S::LastModified>(now);
        // An unsaved copy is returned still inserted in the list, with no links.
        if (!save)
            return copy;
        if (!withMetabolites) {
            copy->Save();
            return copy;
        }

        // New links take their identifiers from the ID table, which keeps its own
        // transaction: make them all before the one that stores the copy.
        sourceLinks = &GetMetabolites();
        sourceWasLocked = sourceLinks->Locked();
        sourceWasOpen = sourceLinks->IsOpen();
        // Unlocked and opened for the copy loop; both settings are put back after commit or by
        // undo.
        sourceLinks->SetLocked(false);
        if (!sourceWasOpen)
            sourceLinks->Open();
        TdcMetabolites& copyLinks = copy->GetMetabolites();
        if (!copyLinks.IsOpen())
            copyLinks.Open();
        const int count = sourceLinks->Count();
        // count is read before the loop, so only the original links are copied even though each
        // Copy inserts into the source list.
        for (int i = 0; i < count; ++i) {
            TdciMetabolites* link = sourceLinks->ItemAt(i)->Copy(false, false);
            link->set<M::ParentGuid>(copy->get<S::SubstanceGuid>());
            // The new link sits at the source list's current index after Copy, and is moved from
            // there into the copy's list.
            copyLinks.AddItem(sourceLinks->TakeItem(sourceLinks->GetObjectListIndex()));
        }

        // The copy and every link are saved in one transaction; a throw before Commit leaves it
        // uncommitted, and undo then clears the lists.
        TDACTransactionScope transaction(list->Database());
        copy->Save();
        for (int i = 0; i < copyLinks.Count(); ++i)
            copyLinks.ItemAt(i)->Save();
        transaction.Commit();

        sourceLinks->SetLocked(sourceWasLocked);
        if (!sourceWasOpen)
            sourceLinks->Close();
        for (int i = 0; i < list->Count(); ++i)
            if (list->ItemAt(i) == copy)
                list->SetObjectListIndex(i);
        return copy;
    } catch (...) {
        undo();
        throw;
    }
}

void TdciSubstances::UpdateLastModified()
{
    // Rows neither edited nor inserted keep their timestamp.
    if (ItemState() == isEdited || ItemState() == isInserted)
        set<S::LastModified>(KimoNow());
}

bool TdciSubstances::IsRelevantIn(const Values& row, int column)
{
    // A null option is the null integer and matches no option value.
    const auto option = [&row](int col) { return std::get<qint32>(row[std::size_t(col)]); };
    const auto flag = [&row](int col) { return std::get<bool>(row[std::size_t(col)]); };
    // Example: with OptDspCrp 3, DT50PenCrp and DT50TraCrp are relevant while DT50VolCrp and
    // DT50DspCrp are not; columns without an option rule are always relevant.
    switch (column) {
    case S::CntLiqTraRef: return !flag(S::OptCntLiqTraRef);
    case S::DT50TraBip: return flag(S::OptTraBip);
    case S::KsorEql: return option(S::OptCofFreCode) == 1;
    case S::KomEqlAcid:
    case S::KomEqlBase:
    case S::PhCorrection:
    case S::PKA: return option(S::OptCofFreCode) == 2;
    case S::KomEql: return option(S::OptCofFreCode) == 3;
    case S::DT50DspCrp: return option(S::OptDspCrp) == 1;
    case S::DT50PenCrp:
    case S::DT50TraCrp: return option(S::OptDspCrp) == 2 || option(S::OptDspCrp) == 3;
    case S::DT50VolCrp: return option(S::OptDspCrp) == 2;
    default: return true;
    }
}

bool TdciSubstances::IsRelevant(int column) const { return IsRelevantIn(Row(), column); }

bool TdciSubstances::IsRelevant(const QString& attributeName) const
{
    // Names are compared as the columns are spelled, letter case included.
    for (int col = 0; col < S::ColCount; ++col)
        if (attributeName == QLatin1String(S::fields[std::size_t(col)].spelling))
            return IsRelevant(col);
    // A name matching no column counts as relevant.
    return true;
}

bool TdcSubstances::NoTransformationCycle(const QString& parentGUID, const QString& metaboliteGUID) const
{
    DAC_ASSERT(!parentGUID.trimmed().isEmpty(), Msg("NoTransformationCycle", QStringLiteral("Empty parent GUID")));
    DAC_ASSERT(!metaboliteGUID.trimmed().isEmpty(),
               Msg("NoTransformationCycle", QStringLiteral("Empty metabolite GUID")));
    // A substance formed from itself is the shortest loop of all.
    if (parentGUID == metaboliteGUID)
        return false;
    // Walk down from the metabolite; every substance is visited once, so links
    // stored by other means cannot keep the walk going for ever.
    QSet<QString> visited;
    QStringList pending{metaboliteGUID};
    while (!pending.isEmpty()) {
        // Taking from the end makes the walk depth first; the order does not change the answer.
        const QString current = pending.takeLast();
        if (visited.contains(current))
            continue;
        visited.insert(current);
        for (const QString& formed : TdcMetabolites::MetaboliteGUIDs(Database(), current)) {
            // Example: stored links A forms B and B forms C; saving C forms A walks from A to B,
            // then finds C, the parent, and refuses.
            if (formed == parentGUID)
                return false;
            pending << formed;
        }
    }
    return true;
}

QStringList TdcSubstances::GUIDsByCode(TDACDatabase& database)
{
    struct Row {
        QString guid;
        QString code;
    };
    std::vector<Row> rows;
    {
        TrsSubstances recordSet(&database, {TrsdSubstances::Name(S::SubstanceGuid),
                                            TrsdSubstances::Name(S::SubstanceCode)});
        recordSet.Open();
        const QString guidField = TrsdSubstances::Name(S::SubstanceGuid);
        const QString codeField = TrsdSubstances::Name(S::SubstanceCode);
        while (!recordSet.Eof()) {
            rows.push_back({recordSet.AsString(guidField), recordSet.AsString(codeField)});
            recordSet.Next();
        }
        recordSet.Close();
    }
    // Stable and case-insensitive: codes ab and AB keep their read order, and both come before
    // abc.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.code.compare(b.code, Qt::CaseInsensitive) < 0;
    });
    QStringList guids;
    guids.reserve(qsizetype(rows.size()));
    for (const Row& row : rows)
        guids << row.guid;
    return guids;
}

// --- METABOLITES ---------------------------------------------------------------------------

TdciMetabolites::Values TdciMetabolites::NewValues()
{
    Values values = TdciT::NewValues();
    // Defaults come from the owning list only when the item belongs to a metabolite list;
    // otherwise the base values stay.
    if (const auto* list = dynamic_cast<const TdcMetabolites*>(Owner())) {
        values[M::ParentGuid] = list->DefaultParentGUID();
        values[M::CompartmentId] = list->DefaultCompartmentID();
    }
    return values;
}

void TdciMetabolites::CheckSave()
{
    TDACDatabaseClassItem::CheckSave();
    if (get<M::MetaboliteGuid>().trimmed().isEmpty())
        throw EDACStateValueError(QStringLiteral("No metabolite choosen"));
    const double fraction = get<M::FraPrtDau>();
    if (IsNullFloat(fraction))
        throw EDACStateValueError(QStringLiteral("Fraction transformed cannot be empty"));
    // Written as a negation so a NaN fraction is refused too; zero and negative fractions fail.
    if (!(fraction > 0))
        throw EDACStateValueError(QStringLiteral("Fraction transformed must be larger than zero"));

    // A separate substance list on the same database serves only the loop check, whose walk reads
    // stored links only.
    TdcSubstances substances;
    substances.SetDatabase(&Database());
    if (!substances.NoTransformationCycle(get<M::ParentGuid>(), get<M::MetaboliteGuid>()))
        throw EDACStateValueError(QStringLiteral(
            "Saving this transformation cannot take place because a circular error would be introduced."));

    TDACSaver& saver = Saver();
    saver.ClearValues();
    // Uniqueness is over parent, metabolite and compartment together: the same pair may appear
    // once per compartment.
    for (int col : {int(M::ParentGuid), int(M::MetaboliteGuid), int(M::CompartmentId)})
        saver.AddDacValue(TrsdMetabolites::Name(col), StoredValues()[std::size_t(col)],
                          CurrentValues()[std::size_t(col)]);
    if (!saver.IsUnique(TableName(), ItemState()))
        throw EDACStateValueError(QStringLiteral("The metabolite cannot be saved to the database because\ranother "
                                                 "metabolite with this code is already in the database."));
}

TdciMetabolites* TdciMetabolites::Copy(bool save, bool saveFlagForDetails)
{
    DAC_ASSERT(save || !saveFlagForDetails, Msg("Copy", QStringLiteral("Details are only saved with a saved copy")));
    CheckItemStateForRead();
    auto* list = dynamic_cast<TdcMetabolites*>(Owner());
    DAC_ASSERT(list, Msg("Copy", QStringLiteral("A metabolite is copied into its own list")));
    const Values source = CurrentValues();
    list->Insert();
    TdciMetabolites* copy = list->Item();
    try {
        // Every column except these four keeps the new row's default, MetaboliteId included.
        for (int col : {int(M::ParentGuid), int(M::MetaboliteGuid), int(M::CompartmentId), int(M::FraPrtDau)})
            copy->setValue(col, source[std::size_t(col)]);
        if (save)
            copy->Save();
    } catch (...) {
        list->DropItem(list->GetObjectListIndex());
        throw;
    }
    return copy;
}

void TdcMetabolites::Open()
{
    // Each filter is added only when set; a null compartment means all compartments.
    if (!m_parentFilter.isEmpty())
        FilterAdd(QStringLiteral("PARENTGUID=%s"), {SQLTextArg(m_parentFilter)});
    if (!IsNullInteger(m_compartmentFilter))
        FilterAdd(QStringLiteral("COMPARTMENTID=%d"), {m_compartmentFilter});
    OrderBy(TrsdMetabolites::Name(M::MetaboliteId));
    TdcT::Open();
}

QStringList TdcMetabolites::MetaboliteGUIDs(TDACDatabase& database, const QString& parentGUID, qint32 compartmentID)
{
    const QString metaboliteField = TrsdMetabolites::Name(M::MetaboliteGuid);
    TrsMetabolites recordSet(&database, {metaboliteField});
    recordSet.FilterAdd(QStringLiteral("PARENTGUID=%s"), {SQLTextArg(parentGUID)});
    // A null compartment leaves out the compartment filter, so links of every compartment are
    // returned.
    if (!IsNullInteger(compartmentID))
        recordSet.FilterAdd(QStringLiteral("COMPARTMENTID=%d"), {compartmentID});
    recordSet.OrderByAdd(TrsdMetabolites::Name(M::MetaboliteId));
    recordSet.Open();
    QStringList guids;
    while (!recordSet.Eof()) {
        guids << recordSet.AsString(metaboliteField);
        recordSet.Next();
    }
    recordSet.Close();
    return guids;
}

// --- ATTRIBUTES ----------------------------------------------------------------------------

qint32 TdciAttributes::DefaultValueAsInteger() const
{
    const double value = get<AttributesTable::DefaultValue>();
    // The null marker is a tiny denormal and rounds to 0 like any other.
    const double rounded = std::round(value);
    // std::round sends halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3; the accepted
    // range stops one above the lowest qint32.
    DAC_ASSERT(rounded >= std::numeric_limits<qint32>::min() + 1.0 && rounded <= std::numeric_limits<qint32>::max(),
               Msg("DefaultValueAsInteger", QStringLiteral("Default out of the integer range")));
    return qint32(rounded);
}
