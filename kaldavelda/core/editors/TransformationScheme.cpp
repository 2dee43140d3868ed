/*
 * Builds the metabolite pick-list query, turns a SubstanceTransformations dataset into plain rows,
 * and checks those rows when the editor window is about to close. TransformationRows feeds
 * TransformationSchemeMayClose, which asks the user through IUserInterface and returns whether
 * closing may go on.
 */
#include "editors/TransformationScheme.h"

#include "Format.h"
#include "UserInterface.h"
#include "database/TDataset.h"

QString MetaboliteListSql(const QString& substanceCode)
{
    // The same quoted literal serves both tests, and Upper makes the comparison ignore letter
    // case: a code of "no" is excluded, and an IsParent of "No" counts as a metabolite.
    const QString no = QuotedSQL(QStringLiteral("NO"));
    return QStringLiteral("select SubstanceCode,Name from  Substances where Upper(SubstanceCode) <> ") + no +
           QStringLiteral(" and   SubstanceCode <> ") + QuotedSQL(substanceCode) +
           QStringLiteral(" and   Upper(IsParent) = ") + no;
}

QList<TTransformationRow> TransformationRows(const TDataset& transformations)
{
    const int in = transformations.FieldIndex(QStringLiteral("SUBSTANCECODEIN"));
    const int out = transformations.FieldIndex(QStringLiteral("SUBSTANCECODEOUT"));
    const int fraction = transformations.FieldIndex(QStringLiteral("FRAPRTDAU"));
    QList<TTransformationRow> rows;
    for (int row = 0; row < transformations.RowCount(); ++row)
        rows.append({transformations.RowValue(row, in).toString(), transformations.RowValue(row, out).toString(),
                     transformations.RowValue(row, fraction).toDouble()});
    return rows;
}

namespace {

// An error the user may pass over: true when the window may close.
bool IgnoredError(IUserInterface& ui, const QString& text)
{
    return ui.Message(TMsgKind::Error, text, TButtons::CancelIgnore) == TAnswer::Ignore;
}

} // namespace

bool TransformationSchemeMayClose(IUserInterface& ui, const QList<TTransformationRow>& rows)
{
    // Self-transformation is checked over all rows before any fraction, so it is reported first
    // even when a later row also has a fraction of zero or less.
    for (const auto& row : rows)
        if (row.codeIn == row.codeOut)
            return IgnoredError(ui, QStringLiteral("Input and output substance cannot be the same"));
    double sum = 0.0;
    for (const auto& row : rows) {
        if (row.fraction <= 0.0)
            return IgnoredError(ui, QStringLiteral("Fraction transformed less or equal zero."));
        if (row.fraction > 1.0)
            ui.ShowWarning(QStringLiteral("Fraction transformed greater than one; this seldom occurs."));
        sum += row.fraction;
    }
    // With the 1e-9 tolerance a sum of 1.0000000005 passes silently, while 1.001 draws the
    // warning; in both cases the window may still close.
    if (sum > 1.0 + kFractionSumTolerance)
        ui.ShowWarning(QStringLiteral("Sum of fractions greater than one; this seldom occurs."));
    return true;
}
