#pragma once
// The scenario manager's main window: the runs of the current project, the pages
// that edit the current run, and the calculation of the selected runs.
#include "ShellOpener.h"
#include "Sleeper.h"
#include "SlotGuard.h"
#include "editors/EditorWindow.h"
#include "operations/TRunCalculator.h"
#include "UserInterface.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class DatasetModel;
class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QFormLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QWidget;
class TConnectSequence;
class TDataset;
class TFieldBinder;
class TRunOperations;
class TdmVelda;
struct TEditorContext;

class TfrmMain : public QMainWindow, public ICalculationHost {
    Q_OBJECT
public:
    TfrmMain(TdmVelda& dm, TConnectSequence& connection, IUserInterface& ui, const IClock& clock,
             const QString& engineFolder, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The application-wide error handler: database constraint violations become the
    // messages of the CONSTRAINTS table; everything else shows its own text.
    void HandleError(const std::exception& error);

    // How the multiple-run options are asked (the dialog by default; tests script it).
    std::function<bool(TMultipleRunOptions&)> MultipleRunOptionsProvider;
    // What "terminate the application" does (quits the event loop by default).
    std::function<void()> Terminate;
    // Where report pages are opened (the desktop's browser by default; tests record).
    IShellOpener* ShellOpener = nullptr;
    // The desktop's decimal separator, which the reports do not follow.
    std::function<QString()> SystemDecimalSeparator;
    // How the run windows (archive, move) are shown modally (exec by default).
    std::function<int(QDialog&)> ExecDialog;

    bool Calculating() const;

    // The actions, as the menus and buttons trigger them.
    void FormActivate();
    void CalculateSelectedRuns1Click();
    void ToggleSelection();
    void SelectAllRuns(bool select);
    void DeleteOutputOfSelectedRun();
    void OpenDatabaseClick();
    void btnReportsClick();
    void btnCopyClick();
    void ArchiveSelectedRun1Click();
    void MoveSelectedRun1Click();
    void btnRunsWizardClick();
    void RefreshResultStates();
    // The detailed output windows of the current run, and the graph templates.
    void DetailedOutputOptionsClick();
    void UserDefinedGraphsClick();
    void GraphTemplatesClick();
    // The scenario editors: the projects, the locations (on the run's location) and
    // the run's initial conditions.
    void ProjectsClick();
    void LocationsClick();
    void InitialConditionsForPesticidesClick();
    void InitialConditionsForGroundwaterClick();
    // How the graph viewer is started (detached, by default; tests record).
    std::function<bool(const QString&, const QStringList&, const QString&)> StartGraphViewer;
    void UpdateEnabling();
    QString CaptionText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // ICalculationHost
    bool AskMultipleRunOptions(TMultipleRunOptions& options) override;
    void ShowRunStatusPage() override;
    void EngineStarting(int index, int count, qint32 runId) override;
    void EngineFinished() override;
    void Beep() override;

    void BuildMenus();
    // Switches on a menu item the menus were built with switched off, to run `work`.
    void ConnectMenuItem(const QString& name, std::function<void()> work);
    void ConnectEditorWindows();
    // "..." after the run's choice `comboName`.
    void AddButtonBesideChoice(const QString& comboName, const QString& buttonName, std::function<void()> work);
    // The crop, substance and management-scheme editors, on the run's choices.
    void ConnectSchemeEditors();
    void OpenSchemeEditor(int index);
    // An editor of the current run's own rows; the run is read again after it closes.
    template <class W>
    void OpenRunEditor();
    TEditorContext EditorContext();
    // HandleError, for the windows this one opens.
    TErrorHandler ErrorHandler();
    QWidget* DetailedOutputOptionsButton(QWidget* page);
    void BuildPanels();
    QWidget* BuildScenarioPage();
    QWidget* BuildSimulationPage();
    QWidget* BuildOutputPage();
    QWidget* BuildHydrelPage();
    QWidget* BuildStatusPage();
    QLineEdit* AddEdit(QWidget* page, QFormLayout* form, const char* control, const char* caption, const char* field);
    void RefreshData();
    void UpdateRunOperationsEnabling(bool enabled);
    void StoreLastProject();
    void ViewRunFile(const QString& extension);
    void ViewInputFile();
    void OpenWebsite(const QString& suffix);
    void Guard(const std::function<void()>& work);
    void SetInputEnabled(bool enabled);
    TDataset& Runs() const;

    TdmVelda& m_dm;
    TConnectSequence& m_connection;
    IUserInterface& m_ui;
    const IClock& m_clock;
    QString m_engineFolder;
    bool m_calculating = false;
    bool m_wizardOpen = false;
    bool m_firstActivation = true;
    std::unique_ptr<TRunOperations> m_runs;
    std::unique_ptr<IShellOpener> m_desktopOpener;

    DatasetModel* m_runsModel = nullptr;
    TFieldBinder* m_binder = nullptr;
    QTableView* m_grid = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_topPanel = nullptr;
    QWidget* m_browsePanel = nullptr;
    QWidget* m_editPanel = nullptr;
    QLabel* m_progress = nullptr;
    QLineEdit* m_delTimPrn = nullptr;
    QLineEdit* m_preHeaWetDryMin = nullptr;
};
