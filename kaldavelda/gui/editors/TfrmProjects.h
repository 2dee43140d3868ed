#pragma once
// The projects: the main window goes on with the project under the cursor when
// this window closes.
#include "editors/EditorWindow.h"

class TRunOperations;

class TfrmProjects : public EditorWindow {
    Q_OBJECT
public:
    TfrmProjects(const TEditorContext& context, TRunOperations& runs, QWidget* parent = nullptr);
    static EditorPlan Description();

    void btnOKClick();
    // A project goes with all its runs and their files.
    void DeleteProjectClick();

private:
    TRunOperations& m_runs;
};
