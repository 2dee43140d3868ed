#pragma once
// Locations: site, soil profile, weather station, lower boundary and drainage
// choices, with the windows of the profile, the lower boundary and the drainage
// levels one click away.
#include "editors/EditorWindow.h"

class TfrmLocations : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmLocations(const TEditorContext& context, QWidget* parent = nullptr);
    static EditorPlan Description();

    // Each posts the location's own edit before another window edits its parts.
    void btnSoilProfileClick();
    void btnLowerBoundaryClick();
    void btnDrainageClick();

protected:
    void UpdateRules() override;
};
