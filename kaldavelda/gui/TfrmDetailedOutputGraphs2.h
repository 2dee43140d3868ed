#pragma once
// User-defined graphs of a calculated run: the user picks variables the run wrote,
// depths, a substance and a profile date; the window writes the viewer's command
// file and starts the viewer, or has the batch exporter write the series to a file.
#include "TOutputSelectionWindow.h"
#include "output/TGraphPrograms.h"
#include "output/TXYSetFile.h"

#include <memory>
#include <optional>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QWidget;
class TGraphRun;
struct TGraphModes;
class TProcessRunner;

class TfrmDetailedOutputGraphs2 : public TOutputSelectionWindow {
    Q_OBJECT
public:
    TfrmDetailedOutputGraphs2(TdmVelda& dm, IUserInterface& ui, TErrorHandler errorHandler, const QString& runDirectory,
                              const TGraphPrograms& programs, QWidget* parent = nullptr);
    ~TfrmDetailedOutputGraphs2() override;

    // The one window open, for the template chooser; null when none is.
    static TfrmDetailedOutputGraphs2* Current();

    // Writes the command file for the current choice; returns its path.
    QString CreateXYSetFile(const std::optional<TGraphTemplate>& graphTemplate);
    // Writes the command file and starts the viewer on it.
    void ShowGraph(const std::optional<TGraphTemplate>& graphTemplate);

    void btnGraphClick();
    void btnExportClick();
    void btnGraphUsingTemplateClick();
    void btnClearAllClick();
    void EvaluateState();

    // How the template chooser is shown (modally by default; tests replace it).
    std::function<void(TfrmDetailedOutputGraphs2&)> ShowTemplateChooser;

protected:
    void FormActivate() override;
    void VariableDoubleClicked() override;
    void VariableChanged() override;
    void done(int result) override;

private:
    void FillLists();
    void ClearGraphSelection();
    // What the variables chosen for the graph so far have in common.
    TGraphModes SelectedGraphModes() const;
    void SingleCheck(QListWidget* list, QListWidgetItem* changed);

    QString m_runDirectory;
    TGraphPrograms m_programs;
    std::unique_ptr<TGraphRun> m_run;
    QListWidget* m_depths = nullptr;
    QListWidget* m_substances = nullptr;
    QListWidget* m_dates = nullptr;
    // Further runs of the project whose same series join the graph, each labelled
    // by its run.
    QListWidget* m_compareRuns = nullptr;
    QWidget* m_depthPanel = nullptr;
    QWidget* m_substancePanel = nullptr;
    QWidget* m_datePanel = nullptr;
    QWidget* m_comparePanel = nullptr;
    QPushButton* m_graph = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_graphUsingTemplate = nullptr;
    QPushButton* m_clearAll = nullptr;
};
