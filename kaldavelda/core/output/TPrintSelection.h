#pragma once
// The choice of detailed output of a run lives in its RunPrintVariables row (one
// "Yes"/"No" column per engine variable); while the options or graphs window is
// open it is worked on in the dictionary's columns SELECTEDFORPRINT and
// SELECTEDFORGRAPH ("Yes" or a single blank).
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace PrintSelection {

inline constexpr char kSelectedForPrint[] = "SELECTEDFORPRINT";
inline constexpr char kSelectedForGraph[] = "SELECTEDFORGRAPH";
inline constexpr char kVerticalProfileCategory[] = "VeldaVerticalProfiles";
// The blank the working columns hold for "not selected".
inline constexpr char kNotSelected[] = " ";

// The variable columns of RunPrintVariables (every column but RUNID), in table order.
QStringList VariableColumns(const QSqlDatabase& db);

// Marks in SELECTEDFORPRINT what the run writes. The graphs window's statements
// carry a blank before WHERE; the effect is the same.
void LoadIntoDictionary(const QSqlDatabase& db, qint32 runId, bool graphsWindow);

// What the run's row becomes: per variable column "Yes" when the dictionary marks it
// for output, "No" otherwise (also when the dictionary does not know the column).
QVariantMap RunColumnsFromDictionary(const QSqlDatabase& db);

// Rows of the dictionary whose column (SELECTEDFORPRINT or SELECTEDFORGRAPH) is "Yes".
int CountSelected(const QSqlDatabase& db, const char* column);

// The options window's four buttons.
enum class TBulk { Defaults, All, Clear, AddZolvar };
void SetForPrint(const QSqlDatabase& db, TBulk bulk);

// Graph choices only among what the run writes.
void DeselectGraphOfUnprinted(const QSqlDatabase& db);
void ClearGraphSelection(const QSqlDatabase& db);

} // namespace PrintSelection
