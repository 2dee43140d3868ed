#pragma once
// The columns of RUNS that run control reads and writes, and the texts stored in
// them. Declared once here so the calculation, the run operations, the window and
// kvbatch cannot drift apart on a spelling.
namespace RunColumn {
inline constexpr char RunId[] = "RUNID";
inline constexpr char ProjectId[] = "PROJECTID";
inline constexpr char Name[] = "NAME";
inline constexpr char SelectedForExecution[] = "SELECTEDFOREXECUTION";
inline constexpr char ResultsSummary[] = "RESULTSSUMMARY";
inline constexpr char ResultsDetailed[] = "RESULTSDETAILED";
inline constexpr char ResultsReport[] = "RESULTSREPORT";
inline constexpr char ModelErrorText[] = "MODELERRORTEXT";
inline constexpr char DisableResults[] = "DISABLERESULTS";
inline constexpr char IsRestrictedRun[] = "ISRESTRICTEDRUN";
} // namespace RunColumn

namespace ResultState {
inline constexpr char Available[] = "Available";
inline constexpr char NotAvailable[] = "NotAvailable";
inline constexpr char Error[] = "Error";
} // namespace ResultState

// SELECTEDFOREXECUTION: "Yes" when chosen, a single blank when not.
namespace Selection {
inline constexpr char Selected[] = "Yes";
inline constexpr char NotSelected[] = " ";
} // namespace Selection
