#pragma once
// What the metabolites window says and asks, as data: the three compartment pages
// and the warnings after a save, kept apart from the widgets so the rules can be
// read (and tested) in one place.
#include <QList>
#include <QString>
#include <QStringList>

#include <span>

struct TCompartmentPage {
    qint32 compartmentID;
    const char* tabText;
    const char* browseCaption;
    const char* editCaption;
    const char* itemName; // the connector's name, in its questions
    const char* suffix;   // ends the page's control names ("grdMetabolites" + suffix)
};

// Soil, water and sediment, in page order.
std::span<const TCompartmentPage> MetaboliteCompartmentPages();

// The warnings after a link was saved: its own fraction above 1, and the sum of
// the compartment's fractions above 1 when it holds more than one link. Fractions
// without a value count for nothing.
QStringList MetaboliteSaveWarnings(double savedFraction, const QList<double>& compartmentFractions);

// The note after a link was copied; `metaboliteLabel` is the label of the
// metabolite field.
QString MetaboliteCopyNote(const QString& metaboliteLabel);

inline const QString KIMO_METABOLITE_LABEL = QStringLiteral("Metabolite:");
inline const QString KIMO_FRACTION_LABEL = QStringLiteral("Fraction transformed:");
// Said when the window would lose the focus with unsaved changes.
inline const QString KIMO_METABOLITES_UNSAVED =
    QStringLiteral("Changes have not been saved to this item of MetabolitesSoil, save or cancel first.");
