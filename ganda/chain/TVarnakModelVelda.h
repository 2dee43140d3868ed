#pragma once
// Velda in Ganda's chain: writes the paddy input from the scenario's template,
// runs the leaching engine, and after a successful run keeps the per-scenario
// hydrology files for later assessments of that scenario.
#include "TVarnakModel.h"
#include "GandaModelFiles.h"

class TVarnakModelVelda : public TVarnakModel {
public:
    TVarnakModelVelda(const TVarnakModelSetting& setting, IKIMOClient& kimo, IUserInterface& ui);

    // False, with "scenario not found" in the error message, when the scenario is
    // gone; UpstreamName becomes the scenario caption.
    bool WriteInput() override;
    // Runs the engine; on exit code 0 reads the error and summary files. Success
    // needs "velda.ok"; only then the hydrology files go to the cache, so a failed
    // run never leaves its files for every later assessment of the scenario.
    bool Execute() override;

protected:
    void Initialize() override;
    QString InputExtension() const override { return kVeldaInputExtension; }
    QString MarkerFileName() const override { return QStringLiteral("velda.ok"); }
};
