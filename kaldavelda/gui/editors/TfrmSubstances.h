#pragma once
// The substances of the scenarios and, per substance, the metabolites it
// transforms into.
#include "editors/EditorWindow.h"

class QComboBox;

class TfrmSubstances : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmSubstances(const TEditorContext& context, QWidget* parent = nullptr);
    static EditorPlan Description();

    void btnTransformationSchemeClick();

protected:
    void AfterActivate() override;
    void UpdateRules() override;

private:
    void PageEntered(int index);
    // The option groups and fields that apply; `report` tells an unknown sorption option.
    void ShowOptions(bool report);
};

class TfrmMetaboliteEditor2 : public EditorWindow {
    Q_OBJECT
public:
    explicit TfrmMetaboliteEditor2(const TEditorContext& context, QWidget* parent = nullptr);
    static EditorPlan Description();

protected:
    void AfterActivate() override;
    void UpdateRules() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FillMetabolites();
    void ShowMetabolite();
    void ChooseMetabolite(int index);

    QComboBox* m_toSubstance = nullptr;
};
