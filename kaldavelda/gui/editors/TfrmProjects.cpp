/*
 * Builds the project list, where a project is chosen by OK or by a double-click on a row, and the
 * dialog result tells the caller whether a project was chosen. The plan's navigator has no delete;
 * the constructor puts its own "-" button into the navigator, and that button hands deletion to
 * TRunOperations together with the current project's ID. Only the description is edited in the
 * window.
 */
#include "editors/TfrmProjects.h"

#include "database/TDataset.h"
#include "operations/TRunOperations.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTableView>

EditorPlan TfrmProjects::Description()
{
    // NavDelete is masked out of the standard set so that the only delete is the one the
    // constructor adds.
    return EditorPlan{
        .name = QStringLiteral("TfrmProjects"),
        .title = QStringLiteral("Projects"),
        .open = {QStringLiteral("Projects")},
        .tables = {TTablePlan{
            .table = QStringLiteral("Projects"),
            .grid = {{"PROJECTID", "ID"}, {"DESCRIPTION", "Description"}, {"MODIFICATIONDATE", "Last modified"}},
            .gridHint = QStringLiteral("Double click to select project"),
            .fields = {AsciiText("DESCRIPTION", "Description:")},
            .navigator = NavStandard & ~NavDelete,
            .insertFocus = QStringLiteral("DESCRIPTION"),
            .comments = true}},
    };
}

TfrmProjects::TfrmProjects(const TEditorContext& context, TRunOperations& runs, QWidget* parent)
    : EditorWindow(context, Description(), parent), m_runs(runs)
{
    // The navigator's delete goes through the run operations, which take the
    // project's run files along.
    auto* nav = findChild<QWidget*>(QStringLiteral("nav_Projects"));
    // The button is parented to the navigator so that it appears with the navigator's own buttons.
    auto* del = new QPushButton(QStringLiteral("-"), nav);
    del->setObjectName(QStringLiteral("nav_Projects_delete"));
    // With autoDefault off, pressing Enter in the dialog does not trigger a delete.
    del->setAutoDefault(false);
    // Right after "+", where every navigator has its "-".
    auto* layout = static_cast<QBoxLayout*>(nav->layout());
    // The delete button goes one place after the insert button. For example, if "+" is at index 2,
    // "-" is inserted at 3 and later buttons shift right.
    layout->insertWidget(layout->indexOf(nav->findChild<QWidget*>(QStringLiteral("nav_Projects_insert"))) + 1, del);
    connect(del, &QPushButton::clicked, this, [this] { Guard([this] { DeleteProjectClick(); }); });
    AddButton(QStringLiteral("btnOK"), QStringLiteral("OK"), [this] { btnOKClick(); });
    QTableView* grid = Grid(QStringLiteral("Projects"));
    // A double-click on a row does the same as OK.
    connect(grid, &QTableView::doubleClicked, this, [this] { Guard([this] { btnOKClick(); }); });
}

void TfrmProjects::btnOKClick()
{
    // The dialog is marked accepted only if close() succeeded. If closing is refused, the result
    // stays unchanged.
    if (close())
        setResult(QDialog::Accepted);
}

void TfrmProjects::DeleteProjectClick()
{
    TDataset& projects = Master();
    // While a project is being edited or inserted, "-" cancels that edit instead of deleting
    // anything.
    if (projects.IsEditing()) {
        projects.Cancel();
        return;
    }
    // With no projects there is no ID to delete.
    if (projects.IsEmpty())
        return;
    // The ID is read from the current row and narrowed to qint32 for the run operations.
    m_runs.DeleteProject(qint32(projects.Integer(QStringLiteral("PROJECTID"))));
}
