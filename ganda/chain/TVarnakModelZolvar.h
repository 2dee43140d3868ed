#pragma once
// Zolvar in Ganda's chain: writes the surface-water input, and runs the engine on
// the hand-over file that the upstream model (Velda) left in its folder.
#include "TVarnakModel.h"
#include "GandaModelFiles.h"

class TVarnakModelZolvar : public TVarnakModel {
public:
    TVarnakModelZolvar(const TVarnakModelSetting& setting, IKIMOClient& kimo, IUserInterface& ui);

    // False, with "scenario not found" in the error message, when the scenario is gone.
    bool WriteInput() override;
    // Needs the upstream hand-over file ("File not found <path>" otherwise); the
    // run script copies it next to the input before the engine starts. On exit
    // code 0 reads the summary and error files; success needs "zolvar.ok".
    bool Execute() override;

    // <absolute assessment folder>/<UpstreamName>/<assessment ID>.e2z
    QString HandOverFile() const;

protected:
    void Initialize() override;
    QString InputExtension() const override { return kZolvarInputExtension; }
    QString MarkerFileName() const override { return QStringLiteral("zolvar.ok"); }
};
