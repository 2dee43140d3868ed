#pragma once
// The transformation scheme of a substance as its editor checks it: which
// metabolites may be chosen, and whether the scheme as stored may be left.
#include <QList>
#include <QString>

class IUserInterface;
class TDataset;

// The substances a substance may transform into: every metabolite (not a parent),
// other than the placeholder "NO" and the substance itself, as (SUBSTANCECODE, NAME).
QString MetaboliteListSql(const QString& substanceCode);

struct TTransformationRow {
    QString codeIn;
    QString codeOut;
    double fraction = 0.0;
};

// The rows of a SubstanceTransformations table object, in their order.
QList<TTransformationRow> TransformationRows(const TDataset& transformations);

// Sums of fractions this close above one are rounding, not a mistake.
inline constexpr double kFractionSumTolerance = 1e-9;

// Checks the scheme before its window closes and tells the user what is odd: a
// substance transforming into itself, or a fraction of zero or less, asks Cancel or
// Ignore (Cancel keeps the window open, and nothing further is checked); a fraction
// above one, and a sum of fractions above one, are warnings. True when the window
// may close.
bool TransformationSchemeMayClose(IUserInterface& ui, const QList<TTransformationRow>& rows);
