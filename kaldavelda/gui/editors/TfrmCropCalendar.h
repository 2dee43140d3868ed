#pragma once
// The crop data of the scenarios: crop calendars with the crops they grow, the
// development stages of a crop in a calendar, the crops, and their root densities.
#include "editors/EditorWindow.h"

class TfrmCropCalendar : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmCropCalendar(const TEditorContext& context, QWidget* parent = nullptr);
    static EditorPlan Description();

    void btnCropClick();
    void btnStagesClick();

protected:
    void AfterActivate() override;

private:
    void PostCalendarAndCrop();
};

class TfrmStages : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmStages(const TEditorContext& context, QWidget* parent = nullptr)
        : EditorWindow(context, Description(), parent)
    {
    }
    static EditorPlan Description();
};

class TfrmCrops : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmCrops(const TEditorContext& context, QWidget* parent = nullptr);
    static EditorPlan Description();

    void btnRootDensityClick();
};

class TfrmRootDensity : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmRootDensity(const TEditorContext& context, QWidget* parent = nullptr)
        : EditorWindow(context, Description(), parent)
    {
    }
    static EditorPlan Description();
};
