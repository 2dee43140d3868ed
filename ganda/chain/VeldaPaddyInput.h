#pragma once
// Velda's input of a paddy assessment: the scenario's template with its marker
// lines expanded from the assessment, its application scheme and the substance
// data of the plug-in, plus the weather and ponding-depth files and the
// per-scenario hydrology cache.
#include "PaddyInputs.h"

class IKIMOClient;

// Writes `<AssessmentID>.vld`, `<stem>.met` and `<stem>.pnd` into
// `modelDirectory` and copies `<stem>.bfo` and `<stem>.swe` in from
// `cacheDirectory` when present there and absent here (stem: ScenarioFileStem).
// `booleanTrue` is the plug-in's word for true. Returns the full path of the
// input file. Raises EKaldaError (EInOutError, EConvertError, EKIMOException) with
// the text for the assessment's error message; nothing is written outside
// `modelDirectory`.
QString WriteVeldaPaddyInput(const TPaddyAssessmentData& data, const QString& modelDirectory,
                             const QString& cacheDirectory, IKIMOClient& plugin, const QString& booleanTrue);

// The template expansion alone (the lines of the input file).
QStringList ExpandVeldaPaddyTemplate(const TPaddyAssessmentData& data, IKIMOClient& plugin,
                                     const QString& booleanTrue);

// After a successful Velda run: copies `<stem>.bfo` and then `<stem>.swe` from
// `modelDirectory` to `cacheDirectory` where the cache has none yet. Raises
// EInOutError when a copy fails (no partial file is left in the cache).
void StoreVeldaPaddyCache(const QString& scenarioCaption, const QString& modelDirectory,
                          const QString& cacheDirectory);
