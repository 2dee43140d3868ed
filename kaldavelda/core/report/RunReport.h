#pragma once
// The leaching report of one run: the Header and Leaching blocks of its summary
// file as a page of fixed-pitch text.
#include "TMirandoReport.h"

#include <QString>

class IShellOpener;
class IUserInterface;

inline constexpr char kNotAnOrbaRun[] = "Internal error: run is not a ORBA run.";
inline constexpr char kHeaderNotFound[] = "The report header was not found.";

// The report page of the summary file at `summaryPath` (not yet saved). Raises
// EKaldaError when the file has no project summary (the run did not come from the
// standard scenarios) or no header; a missing Leaching block is reported to the
// user and the page keeps the header.
TMirandoReport MakeRunReport(const QString& summaryPath, IUserInterface& ui);

// Makes the report of run `runId`, saves it in the private temporary folder and
// opens it in the browser.
void ShowRunReport(const QString& runDirectory, qint32 runId, IUserInterface& ui, IShellOpener& opener);
