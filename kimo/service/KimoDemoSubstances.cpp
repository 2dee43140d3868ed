/*
 * Adds the three demonstration substances and their metabolite links to the user's database.
 * kDemoValues and kDemoLinks describe them, with index 0, 1 and 2 standing for DEMO, MET1 and
 * MET2. InstallDemoSubstances finds existing substances by code, inserts the missing rows and
 * links through TdcSubstances and TdcMetabolites, and saves them in one transaction on the
 * TDACDatabaseConnection singleton's database. RunKimoDemoSubstances wraps this for the command
 * line: it starts the plug-in with KimoCreate, installs, and finishes with KimoDestroy.
 */
#include "KimoDemoSubstances.h"

#include "DACErrors.h"
#include "Format.h"
#include "KimoPlugin.h"
#include "SubstanceFamilies.h"
#include "TDACDatabaseConnection.h"
#include "TDACTransactionScope.h"

#include <QSqlQuery>

#include <array>
#include <memory>
#include <vector>

using S = SubstancesTable;
using M = MetabolitesTable;

namespace {

// Sizes every values array in kDemoValues and bounds every index in kDemoLinks.
constexpr int kDemoCount = 3;

// `attribute` is a column name as TdciSubstances::ColumnIndex looks it up.
struct TDemoValue {
    const char* attribute;
    std::array<const char*, kDemoCount> values; // DEMO, MET1, MET2
};

// The values beyond the attribute defaults, in the database's spelling of numbers.
// Sorption of MET2 is given as Kom, which every host accepts.
const TDemoValue kDemoValues[] = {
    {"SubstanceCode", {"DEMO", "MET1", "MET2"}}, // identifies them: keep it first
    {"Name", {"Demonstration parent", "Demonstration metabolite 1", "Demonstration metabolite 2"}},
    {"MolMass", {"300", "200", "150"}},
    {"PreVapRef", {"1E-5", "1E-6", "1E-7"}},
    {"SlbWatRef", {"100", "500", "1000"}},
    {"OptCofFreCode", {"3", "3", "3"}},
    {"KomEql", {"35", "20", "10"}},
    {"KomSed", {"35", "20", "10"}},
    {"KomSus", {"35", "20", "10"}},
    {"CofDesRat", {"0.01", "0", "0"}},
    {"FacSorNeqEql", {"0.5", "0", "0"}},
    {"DT50Ref", {"30", "60", "100"}},
    {"CntLiqTraRef", {"1", "1", "1"}},
    {"CntLiqTraMea", {"0.25", "0.25", "0.25"}},
    {"DT50SedRef", {"60", "120", "200"}},
    {"DT50WatRef", {"15", "30", "50"}},
    {"DT50AnaRef", {"90", "180", "300"}},
    {"DT50WatLayRef", {"15", "30", "50"}},
    {"DT50TraBip", {"300", "600", "1000"}},
    {"DT50PenCrp", {"1000000", "1000000", "1000000"}},
    {"DT50TraCrp", {"1000000", "1000000", "1000000"}},
    {"DT50VolCrp", {"1000000", "1000000", "1000000"}},
};

// `parent` and `metabolite` are indices into the value arrays (0 DEMO, 1 MET1, 2 MET2); `fraction`
// is stored as FraPrtDau.
struct TDemoLink {
    int parent;
    int metabolite;
    double fraction;
};
// Formation fractions in mol/mol, in the soil compartment.
const TDemoLink kDemoLinks[] = {{0, 1, 0.35}, {1, 2, 0.5}};

DacValue ParseValue(int column, const QString& text)
{
    switch (TdciSubstances::ColumnType(column)) {
    case DacType::Text:
        return text;
    case DacType::Integer:
        return qint32(text.toInt());
    case DacType::Float:
        return text.toDouble();
    case DacType::Boolean:
        return IsYes(text);
    case DacType::DateTime:
        break;
    }
    throw DacError(Format(QStringLiteral("No demonstration value for the column %s"),
                          {TdciSubstances::ColumnName(column)}));
}

TDACDatabase& Database() { return TDACDatabaseConnection::GetSingleton().GetDatabase(); }

} // namespace

// If the query fails or yields no row, DacError is raised rather than the database being reported
// empty.
bool SubstancesDatabaseEmpty()
{
    QSqlQuery query(Database().SqlDatabase());
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM SUBSTANCES")) || !query.next())
        throw DacError(QStringLiteral("The substances could not be counted"));
    return query.value(0).toLongLong() == 0;
}

int InstallDemoSubstances()
{
    // The row of kDemoValues that holds SubstanceCode, which is why that row must stay first.
    const int codeRow = 0;
    TdcSubstances substances;
    substances.Open();
    std::array<QString, kDemoCount> guids;
    std::array<bool, kDemoCount> present{};
    // Codes match case-insensitively, so "demo" counts as DEMO; when several substances carry one
    // code, the GUID of the last one found is kept.
    for (int i = 0; i < substances.Count(); ++i)
        for (int d = 0; d < kDemoCount; ++d)
            if (substances.ItemAt(i)->get<S::SubstanceCode>().compare(
                    QString::fromLatin1(kDemoValues[codeRow].values[std::size_t(d)]), Qt::CaseInsensitive) == 0) {
                guids[std::size_t(d)] = substances.ItemAt(i)->get<S::SubstanceGuid>();
                present[std::size_t(d)] = true;
            }

    std::vector<TdciSubstances*> added;
    for (int d = 0; d < kDemoCount; ++d) {
        if (present[std::size_t(d)])
            continue;
        substances.Insert();
        TdciSubstances* item = substances.Item();
        for (const TDemoValue& row : kDemoValues) {
            const int column = TdciSubstances::ColumnIndex(QString::fromLatin1(row.attribute));
            item->setValue(column, ParseValue(column, QString::fromUtf8(row.values[std::size_t(d)])));
        }
        // The new item's GUID is recorded so that the links below can point at it.
        guids[std::size_t(d)] = item->get<S::SubstanceGuid>();
        added.push_back(item);
    }

    // Link identifiers come from the ID table in a transaction of its own: take
    // them before the one that stores everything.
    TdcMetabolites links;
    // Links inserted through this collection get the soil compartment.
    links.SetDefaultCompartmentID(KIMO_COMPARTMENT_SOIL_ID);
    links.Open();
    std::vector<TdciMetabolites*> newLinks;
    // A link is skipped only when both of its ends already existed. For example, if DEMO existed
    // but MET1 is new, the link from 0 to 1 is added using DEMO's existing GUID.
    for (const TDemoLink& link : kDemoLinks) {
        if (present[std::size_t(link.parent)] && present[std::size_t(link.metabolite)])
            continue;
        links.Insert();
        TdciMetabolites* item = links.Item();
        item->set<M::ParentGuid>(guids[std::size_t(link.parent)]);
        item->set<M::MetaboliteGuid>(guids[std::size_t(link.metabolite)]);
        item->set<M::FraPrtDau>(link.fraction);
        newLinks.push_back(item);
    }

    // Every substance is saved before any link. If a Save throws, Commit is never reached.
    TDACTransactionScope transaction(Database());
    for (TdciSubstances* item : added)
        item->Save();
    for (TdciMetabolites* item : newLinks)
        item->Save();
    transaction.Commit();
    // Counts added substances only, not links.
    return int(added.size());
}

int RunKimoDemoSubstances(QString& report, QString& errors)
{
    // Stays 1 unless the whole sequence succeeds.
    int code = 1;
    try {
        QString failure;
        // Passes "." as the decimal separator, as a host passes one to Create.
        if (KimoCreate(QStringLiteral("."), failure)) {
            const int added = InstallDemoSubstances();
            report = Format(QStringLiteral("%d demonstration substance(s) added.\n"), {added});
            code = 0;
        } else {
            // KimoCreate can refuse with an empty failure text (the database did not connect), so
            // a generic line stands in for it.
            errors = (failure.isEmpty() ? QStringLiteral("The substances database could not be opened.") : failure) +
                     QLatin1Char('\n');
        }
    } catch (const std::exception& error) {
        // Only std::exception is caught; its what() text becomes the error line.
        errors = QString::fromUtf8(error.what()) + QLatin1Char('\n');
    }
    // Reached after success, after a refused start and after a caught exception, freeing whichever
    // singletons KimoCreate had already made.
    KimoDestroy();
    return code;
}
