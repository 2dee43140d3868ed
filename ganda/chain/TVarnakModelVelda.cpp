/*
 * Velda's steps: WriteInput loads the assessment's paddy data and writes the input with the
 * scenario files; Execute runs the engine, reads its output into the assessment and, on success,
 * stores the scenario's hydrology files in the shared cache.
 */
#include "TVarnakModelVelda.h"

#include "GandaFamilies.h"
#include "KIMOClient.h"
#include "ProcessRunner.h"
#include "VeldaPaddyInput.h"

TVarnakModelVelda::TVarnakModelVelda(const TVarnakModelSetting& setting, IKIMOClient& kimo, IUserInterface& ui)
    : TVarnakModel(setting, kimo, ui)
{
    // Called here, not in the base constructor, where the pure virtual Initialize cannot reach
    // this override.
    Initialize();
}

void TVarnakModelVelda::Initialize() { SetNames(kVeldaModelName, QStringLiteral("varurodeda")); }

bool TVarnakModelVelda::WriteInput()
{
    const std::optional<TPaddyAssessmentData> data = LoadPaddyAssessmentData(AssessmentDatabase(), *CurrentAssessment());
    if (!data) {
        SetErrorMessageAndSave(QStringLiteral("scenario not found"));
        return false;
    }
    // Stored so Execute files the cache under the same scenario caption.
    SetUpstreamName(data->Scenario.Caption);
    WriteVeldaPaddyInput(*data, ModelDirectory(), ProjectsDirectory(), Kimo(), BooleanTrue());
    return true;
}

bool TVarnakModelVelda::Execute()
{
    // exec replaces the shell with the engine, so the exit code or signal RunScript sees is the
    // engine's own.
    const QString script = WriteRunScript(
        {QStringLiteral("#!/bin/sh"), QStringLiteral("exec ") + ShellQuoted(ExecutablePath()) + QLatin1Char(' ')
                                          + ShellQuoted(InputFile())});
    if (!RunScript(script))
        return false;
    // Read before the marker check, so errors and summary reach the assessment even when the run
    // fails there.
    ReadErrors();
    ReadSummary();
    if (!MarkerExists())
        return false;
    StoreVeldaPaddyCache(UpstreamName(), ModelDirectory(), ProjectsDirectory());
    return true;
}
