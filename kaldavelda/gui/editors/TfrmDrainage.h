#pragma once
// The drainage levels of the current location.
#include "editors/EditorWindow.h"

class TfrmDrainage : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmDrainage(const TEditorContext& context, QWidget* parent = nullptr);
    static EditorPlan Description();

protected:
    void AfterActivate() override;
    void UpdateRules() override;
};
