#pragma once
// Soil profiles with their horizons and the horizons' non-default depth factors,
// and the windows of the building blocks, the relative diffusion coefficient and
// the depth factors.
#include "editors/EditorWindow.h"

class TfrmSoilProfiles : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmSoilProfiles(const TEditorContext& context, QWidget* parent = nullptr);
    static EditorPlan Description();

    void btnBuildingBlockClick();
    void btnTortuosityClick();
    void btnEditDepthFactorsClick();

private:
    void PostProfileAndHorizon();
};

class TfrmSoilBuildingBlocks : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmSoilBuildingBlocks(const TEditorContext& context, QWidget* parent = nullptr);
    static EditorPlan Description();
};

class TfrmDepthDependentSubstProperties : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmDepthDependentSubstProperties(const TEditorContext& context, QWidget* parent = nullptr);
    static EditorPlan Description();

protected:
    void AfterActivate() override;
};

// The three parameter rows of a profile's relative diffusion coefficient, one page
// each; the page of the profile's chosen option opens.
class TfrmTortuosity : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmTortuosity(const TEditorContext& context, QWidget* parent = nullptr);
    static EditorPlan Description();
    // The page of an option (any letter case); -1 when it has none.
    static int PageOfOption(const QString& tortNameCode);

protected:
    void AfterActivate() override;
};
