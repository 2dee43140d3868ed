/*
 * Zolvar's steps: WriteInput writes the surface-water input from the assessment's paddy data;
 * Execute checks that the upstream hand-over file exists, has the run script copy it beside the
 * input, runs the engine and reads its summary and error files. UpstreamName must be set before
 * Execute, since HandOverFile is built from it.
 */
#include "TVarnakModelZolvar.h"

#include "Format.h"
#include "GandaFamilies.h"
#include "KIMOClient.h"
#include "ProcessRunner.h"
#include "ZolvarInput.h"

#include <QFileInfo>

TVarnakModelZolvar::TVarnakModelZolvar(const TVarnakModelSetting& setting, IKIMOClient& kimo, IUserInterface& ui)
    : TVarnakModel(setting, kimo, ui)
{
    // As in Velda, called from the derived constructor so the override is reached.
    Initialize();
}

void TVarnakModelZolvar::Initialize() { SetNames(kZolvarModelName, QStringLiteral("Devaravuvuv")); }

bool TVarnakModelZolvar::WriteInput()
{
    const std::optional<TPaddyAssessmentData> data = LoadPaddyAssessmentData(AssessmentDatabase(), *CurrentAssessment());
    if (!data) {
        SetErrorMessageAndSave(QStringLiteral("scenario not found"));
        return false;
    }
    WriteZolvarInput(*data, ModelDirectory(), Kimo());
    return true;
}

QString TVarnakModelZolvar::HandOverFile() const
{
    // Absolute because the script runs with the model folder as its working folder; e.g. input
    // "12.zvr" and upstream Velda give <absolute assessment folder>/Velda/12.e2z.
    return QFileInfo(AssessmentDirectory()).absoluteFilePath() + QLatin1Char('/') + UpstreamName() + QLatin1Char('/')
           + QFileInfo(InputFile()).completeBaseName() + QStringLiteral(".e2z");
}

bool TVarnakModelZolvar::Execute()
{
    const QString handOver = HandOverFile();
    // Checked before any script is written, so the missing path lands in the assessment's error
    // message rather than as a failed copy.
    if (!QFileInfo(handOver).isFile()) {
        SetErrorMessageAndSave(Format(QStringLiteral("File not found %s"), {handOver}));
        return false;
    }
    // The copy is <ID>.e2z in Zolvar's own folder, next to its input.
    const QString localCopy = AssessmentFile(QStringLiteral(".e2z"));
    // Without "|| exit 1" a failed copy would still start the engine on no input.
    const QString script = WriteRunScript(
        {QStringLiteral("#!/bin/sh"),
         QStringLiteral("cp -- ") + ShellQuoted(handOver) + QLatin1Char(' ') + ShellQuoted(localCopy)
             + QStringLiteral(" || exit 1"),
         QStringLiteral("exec ") + ShellQuoted(ExecutablePath()) + QLatin1Char(' ') + ShellQuoted(InputFile())});
    if (!RunScript(script))
        return false;
    // Summary before errors here; success still needs the marker.
    ReadSummary();
    ReadErrors();
    return MarkerExists();
}
