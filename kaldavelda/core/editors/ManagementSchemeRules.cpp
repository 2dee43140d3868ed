/*
 * Answers the management-scheme windows from fixed tables: an application type code is matched in
 * any letter case against the parameter rules, an irrigation type against the codes that take no
 * dates, and a table name against the column a row copy moves by one day. IrrigationPanel combines
 * the scheme's dataset state with the no-dates test. CopyApplicationRow works on the module's
 * shared table object of that name, inserting with prompts on and posting with them off.
 */
#include "editors/ManagementSchemeRules.h"

#include "Errors.h"
#include "datamodule/TdmVelda.h"

namespace {

struct TParameterRule {
    const char* typeCode;
    bool visible;
    const char* label;
};

// A type code missing here gives no field at all, so the window keeps its last state; the two
// hidden entries have an empty label, which leaves the label as it was.
const TParameterRule kParameterRules[] = {
    {"APPCRPLAI", false, ""},
    {"APPSOLSUR", false, ""},
    {"APPSOLINJ", true, "Depth (m):"},
    {"APPSOLTIL", true, "Depth (m):"},
    {"APPCRPUSR", true, "Fraction intercepted(-):"},
};

// Compared after trimming, so " no " counts as "NO".
const char* const kTypesWithoutDates[] = {"NO", "SPRINKLER_AUTO", "SURFACE_AUTO", "SPRINKLER_WEEKLY"};

// The column a row copy moves by one day, per application table.
struct TRowShift {
    const char* table;
    const char* column;
    bool isDate;
};

const TRowShift kRowShifts[] = {
    {"APPLICATIONSABSOLUTE", "MDATE", true},
    {"APPLICATIONSRELATIVE", "DATERELATIVE", false},
};

// Any table other than these two throws EAssertion before CopyApplicationRow touches data.
const TRowShift& RowShift(const QString& table)
{
    for (const auto& shift : kRowShifts)
        if (table.compare(QLatin1String(shift.table), Qt::CaseInsensitive) == 0)
            return shift;
    throw EAssertion(QStringLiteral("CopyApplicationRow: %1 is not an application table").arg(table));
}

} // namespace

std::optional<TParameterField> ApplicationParameterField(const QString& applicationTypeCode)
{
    for (const auto& rule : kParameterRules)
        if (applicationTypeCode.compare(QLatin1String(rule.typeCode), Qt::CaseInsensitive) == 0)
            return TParameterField{rule.visible, QString::fromLatin1(rule.label)};
    return std::nullopt;
}

bool IrrigationTypeHasNoDates(const QString& irrigationTypeCode)
{
    for (const char* code : kTypesWithoutDates)
        if (irrigationTypeCode.trimmed().compare(QLatin1String(code), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TIrrigationPanel IrrigationPanel(TDatasetState state, const QString& irrigationTypeCode)
{
    switch (state) {
    case TDatasetState::Edit:
    case TDatasetState::Insert:
        // Edit and Insert hide the irrigations and disable Copy for every type, until the changes
        // are saved.
        return {false, false, {QStringLiteral("Irrigations will only be shown after"),
                               QStringLiteral("you have saved your changes")}};
    case TDatasetState::Browse:
        if (IrrigationTypeHasNoDates(irrigationTypeCode))
            return {false, false, {QStringLiteral("This irrigation scheme can have "), QStringLiteral("no irrigations")}};
        return {true, true, {}};
    // Inactive leaves the switch and reaches the throw below.
    case TDatasetState::Inactive: break;
    }
    throw EKaldaError(QStringLiteral("Internal error"));
}

void CopyApplicationRow(TdmVelda& dm, const QString& table)
{
    const TRowShift& shift = RowShift(table);
    TDataset& rows = dm.Table(table);
    // Pending edits are posted first, so the values copied are those of the stored current row.
    rows.CheckBrowseMode();
    // An empty table has no current row, so nothing is inserted.
    if (rows.IsEmpty())
        return;
    QVariantMap values = rows.CurrentValues();
    const QString column = QString::fromLatin1(shift.column);
    // For a relative row, DATERELATIVE 10 becomes 11 in the copy.
    if (shift.isDate)
        values[column] = rows.Date(column).addDays(1);
    else
        values[column] = rows.Integer(column) + 1;
    // The copy is never predefined, even when copied from a locked row.
    values[QStringLiteral("LOCKED")] = QStringLiteral("No");
    // The insert runs with prompts on, so that rows of a predefined scheme are refused.
    rows.InsertWith(values);
    {
        // Only the post is silent; the scope ends before Refresh, so prompts are on again even
        // when Post throws.
        TPromptsOff promptsOff(dm);
        rows.Post();
    }
    rows.Refresh();
}
