/*
 * Declares four editor windows built on EditorWindow. The tillage and deposition windows hand
 * their static Description() plan straight to the base constructor and add nothing else. The
 * application and irrigation windows also override UpdateRules and keep private helpers of their
 * own.
 */
#pragma once
// The management schemes a run refers to: application, irrigation, tillage and
// deposition schemes, each a scheme with its dated events.
#include "editors/EditorWindow.h"

class QLabel;
class QTabWidget;

class TfrmApplicationSchemes : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmApplicationSchemes(const TEditorContext& context, QWidget* parent = nullptr);
    static EditorPlan Description();

    void btnCopyAbsoluteClick();
    void btnCopyRelativeClick();

protected:
    void UpdateRules() override;

private:
    void ShowParameter(const QString& table);
    void PageChanged();

    // Starts as null, so any helper that uses the application pages must run only after it has
    // been assigned.
    QTabWidget* m_applicationPages = nullptr;
};

class TfrmIrrigationSchemes : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmIrrigationSchemes(const TEditorContext& context, QWidget* parent = nullptr);
    static EditorPlan Description();

protected:
    void UpdateRules() override;

private:
    void ShowPanel();
};

class TfrmTillageSchemes : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmTillageSchemes(const TEditorContext& context, QWidget* parent = nullptr)
        : EditorWindow(context, Description(), parent)
    {
    }
    static EditorPlan Description();
};

class TfrmDepositions : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmDepositions(const TEditorContext& context, QWidget* parent = nullptr)
        : EditorWindow(context, Description(), parent)
    {
    }
    static EditorPlan Description();
};
