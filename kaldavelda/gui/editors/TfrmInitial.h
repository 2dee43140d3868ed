#pragma once
// Run-level editors: the initial contents of the parent pesticide (two grids edited
// in place) and the initial groundwater level.
#include "editors/EditorWindow.h"

class TfrmInitial : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmInitial(const TEditorContext& context, QWidget* parent = nullptr);
    static EditorPlan Description();
};

class TfrmInitialGroundWater : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmInitialGroundWater(const TEditorContext& context, QWidget* parent = nullptr);
    static EditorPlan Description();
};
