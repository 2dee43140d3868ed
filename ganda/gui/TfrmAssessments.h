#pragma once
// Ganda's main window: the assessments of the current project in a grid with
// their editor beside it. Double-clicking an assessment selects it for the
// calculation, "Calculate" runs the selected ones through the model chain, and
// the menus lead to projects, application schemes, scenarios and the substances
// of the plug-in.
//
// Making the window makes the program's services (TGandaServices); they end with it.
#include "GandaFamilies.h"
#include "TGandaServices.h"
#include "TKIMOLists.h"

#include <QMainWindow>

#include <memory>

class DacGrid;
class IShellOpener;
class IUserInterface;
class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDACGUIConnector;
class TNavigator;
class TfrmProjects;

class TfrmAssessments : public QMainWindow {
public:
    TfrmAssessments(IUserInterface& ui, const TGandaStartOptions& options, QWidget* parent = nullptr);
    ~TfrmAssessments() override;

    bool Calculating() const { return m_calculating; }
    // The current project's ID; empty without a project.
    const QString& CurrentProjectID() const { return m_projectID; }
    TfrmProjects* ProjectsWindow() const { return m_frmProjects; }
    TDACGUIConnector& Connector() const { return *m_connector; }
    TGandaServices& Services() const { return *m_services; }

    // The handlers, as the buttons and menu items call them.
    void btnCalculateClick();
    void btnProjectsClick();
    void EditSubstancesClick();
    void EditApplicationSchemesClick();
    void ScenariosClick();

    // Assessment page.
    DacGrid* grdAssessments;
    QTabWidget* pgcEdit;
    QLineEdit* edtCaption;
    QLineEdit* edtDescription;
    QComboBox* cbxScenario;
    QComboBox* cbxSubstance;
    QPushButton* btnSubstances;
    QComboBox* cbxApplicationScheme;
    QPushButton* btnApplicationSchemes;
    QPushButton* btnScenarioInfo;
    QPushButton* btnComments;
    // Status page.
    QCheckBox* cbSelected;
    QPlainTextEdit* memErrorMessage;
    QDateTimeEdit* dtpCreationDate;
    QDateTimeEdit* dtpModificationDate;
    QCheckBox* cbValidResults;
    QPushButton* btnViewResults;
    // Buttons.
    TNavigator* navigator;
    QPushButton* btnCalculate;
    QPushButton* btnProjects;
    QPushButton* btnAssessmentReport;
    QPushButton* btnHelp;
    QAction* mnuContinueOnError;
    QAction* mnuAbout;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void BindConnector();
    void FirstActivation();
    void UpdateCaption();
    void UpdateSelectionActions();

    TdciProjects* Project() const;
    TdciAssessments* Selected() const;
    // A new list of the current project's assessments, shown with `selectID`
    // selected (the first when it is not there).
    void LoadAssessments(QString selectID);
    // The grid shown afresh from the list as it is.
    void RestartGrid(QString selectID);
    void FetchSubstances();
    void FillScenarios();
    void FillSchemes();
    void FillSubstances();
    QString SubstanceCode(const QString& guid) const;
    void Interchange(int direction, TDACDatabaseClassItem* item);

    // Asks whether valid results may go when what they depend on changed; false
    // keeps the editor as it is.
    bool ConfirmInputsChange();
    // Saves the selected assessment's changes, asking first when `ask`.
    bool SavePending(bool ask);
    // The same before another window edits what assessments refer to, with that
    // window's own save question.
    bool SaveBeforeEditing();
    void DeleteAssessment();
    void CopyAssessment();
    void ToggleSelected();
    void ShowComments();
    void ShowScenarioInfo();
    void WriteInputFiles();
    void AssessmentReportClick();
    void SummaryFilesClick();
    void ErrorFilesClick();
    void ViewResultsClick();
    // The results window on the selected assessment's files (a TResultsMode).
    void ShowResults(int mode);
    IShellOpener& ShellOpener();
    void ShowAbout();

    IUserInterface& m_ui;
    TGandaStartOptions m_options;
    std::unique_ptr<IShellOpener> m_desktopOpener;
    // First in, last out: every list below is freed before the services end.
    std::unique_ptr<TGandaServices> m_services;
    TfrmProjects* m_frmProjects = nullptr;
    std::unique_ptr<TdcAssessments> m_assessments;
    TdcScenarios m_scenarios;
    TdcApplicationSchemes m_schemes;
    TKIMOGuidList m_substances;
    TDACGUIConnector* m_connector = nullptr;
    QGroupBox* m_browseGroup = nullptr;
    QWidget* m_buttonPanel = nullptr;
    QString m_projectID;
    QString m_selectAfterReload;
    bool m_activated = false;
    bool m_calculating = false;
};
