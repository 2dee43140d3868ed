/*
 * Holds the three compartment pages and the warning rules checked after a save, each rule a
 * predicate paired with its text, tried in table order. The metabolites window reads the pages by
 * index and shows each warning that applies.
 */
#include "TfrmMetabolitesRules.h"

#include "DACValues.h"
#include "Format.h"
#include "SubstanceTables.h"

#include <functional>

namespace {

// Order is page order: index 0 soil, 1 water, 2 sediment. The fields are the compartment ID, tab
// text, browse caption, edit caption, connector item name and control-name suffix.
const TCompartmentPage kPages[] = {
    {KIMO_COMPARTMENT_SOIL_ID, "Metabolites in soil compartment", " Browse metabolites formed in soil compartment",
     " Edit metabolites formed in soil compartment ", "Metabolite in soil compartment item", "Soil"},
    {KIMO_COMPARTMENT_WATER_ID, "Metabolites in water compartment", " Browse metabolites formed in water compartment",
     " Edit metabolites formed in water compartment ", "Metabolite in water compartment item", "Water"},
    {KIMO_COMPARTMENT_SEDIMENT_ID, "Metabolites in sediment compartment",
     " Browse metabolites formed in sediment compartment", " Edit metabolites formed in sediment compartment ",
     "Metabolite in sediment compartment item", "Sediment"},
};

struct TSaveWarning {
    // Receives the saved fraction, all of the compartment's fractions, and the sum of the ones
    // that have a value.
    std::function<bool(double saved, const QList<double>& fractions, double sum)> applies;
    const char* text;
};

// For example, fractions {0.6, 0.7} with 0.6 saved give only the second warning, because the sum
// is 1.3 but 0.6 is not above 1.
const TSaveWarning kSaveWarnings[] = {
    {[](double saved, const QList<double>&, double) { return !IsNullFloat(saved) && saved > 1.0; },
     "Fraction transformed larger than 1, this seldom occurs."},
    {[](double, const QList<double>& fractions, double sum) { return fractions.size() > 1 && sum > 1.0; },
     "Sum of fraction transformed of all metabolites of the substance is larger than 1, this seldom occurs."},
};

} // namespace

std::span<const TCompartmentPage> MetaboliteCompartmentPages() { return kPages; }

QStringList MetaboliteSaveWarnings(double savedFraction, const QList<double>& compartmentFractions)
{
    double sum = 0.0;
    for (double fraction : compartmentFractions)
        if (!IsNullFloat(fraction))
            sum += fraction;
    QStringList warnings;
    for (const TSaveWarning& warning : kSaveWarnings)
        if (warning.applies(savedFraction, compartmentFractions, sum))
            warnings << QString::fromLatin1(warning.text);
    return warnings;
}

QString MetaboliteCopyNote(const QString& metaboliteLabel)
{
    // The line breaks in the note are carriage returns; the label fills the %s.
    return Format(QStringLiteral("A copy is made but not yet saved to the database.\r\rPlease fill in a %s that has "
                                 "not yet\rbeen used in this transformation scheme."),
                  {metaboliteLabel});
}
