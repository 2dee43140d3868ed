/*
 * Provides the base dialog of the output selection windows. The constructor reads the run id from
 * the current Runs record and sets up two row-selecting, read-only grids and a status bar; the
 * first show calls the subclass's FormActivate once. LoadSelection opens or refreshes the print
 * tables, loads the run's selection into the dictionary and refreshes it. On its first call only,
 * it attaches dataset models to both grids and connects scrolling of the categories and of the
 * dictionary to the subclass hooks. The free navigator helpers turn a button's action name into a
 * call on a table.
 */
#include "TOutputSelectionWindow.h"

#include "DatasetModel.h"
#include "Format.h"
#include "datamodule/TdmVelda.h"
#include "output/TPrintSelection.h"
#include "WidgetNames.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

TOutputSelectionWindow::TOutputSelectionWindow(TdmVelda& dm, IUserInterface& ui, TErrorHandler errorHandler,
                                               const char* selectedColumn, const QString& selectedTitle, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_ui(ui), m_errorHandler(std::move(errorHandler)),
      m_selectedColumn(QLatin1String(selectedColumn)), m_selectedTitle(selectedTitle)
{
    // The run id comes from whatever record Runs is on when the window is built; moving Runs
    // afterwards does not change it.
    m_runId = qint32(Table("Runs").Integer(QStringLiteral("RUNID")));
    m_categoriesGrid = Named(new QTableView(this), "grdCategories");
    m_variablesGrid = Named(new QTableView(this), "grdVariables");
    m_status = Named(new QStatusBar(this), "sbStatus");
    // Both grids select one whole row at a time and never edit in place; a selection changes only
    // through SetCurrentSelected.
    for (QTableView* grid : {m_categoriesGrid, m_variablesGrid}) {
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->hide();
    }
    m_categoriesGrid->horizontalHeader()->setStretchLastSection(true);
    // A double-click anywhere in the variables grid runs the subclass hook inside the guard, so
    // its exceptions reach the error handler instead of the event loop.
    connect(m_variablesGrid, &QTableView::doubleClicked, this, [this] { Guard([this] { VariableDoubleClicked(); }); });
}

TDataset& TOutputSelectionWindow::Table(const char* name) const { return m_dm.Table(QLatin1String(name)); }

TDataset& TOutputSelectionWindow::Dictionary() const { return Table("RunPrintVariablesDictionary"); }

void TOutputSelectionWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the window is shown; the flag limits FormActivate to the
    // first one.
    if (m_activated)
        return;
    m_activated = true;
    Guard([this] { FormActivate(); });
}

void TOutputSelectionWindow::Status(const QString& text)
{
    m_status->showMessage(text);
    // Events are processed right after the message is set, so the text is painted before the next
    // long step of LoadSelection starts.
    m_ui.ProcessEvents();
}

void TOutputSelectionWindow::LoadSelection(bool graphsWindow, const QStringList& extraTables,
                                           const QString& compoundTitle, bool withProfileColumn)
{
    TBusyCursor busy(m_ui);
    // The current run's PRINTCUMULATIVES flag decides which description column the variables grid
    // gets below.
    const bool cumulative = IsYes(Table("Runs").Text(QStringLiteral("PRINTCUMULATIVES")));
    // The three print tables are opened first and the window's extra tables after them, each
    // announced in the status bar.
    for (const QString& name : QStringList{QStringLiteral("RunPrintCategories"), QStringLiteral("RunPrintVariables"),
                                           QStringLiteral("RunPrintVariablesDictionary")} +
                                   extraTables) {
        Status(QStringLiteral("Activating table ") + name + QStringLiteral("..."));
        m_dm.Table(name).OpenOrRefresh();
    }
    Status(QStringLiteral("Updating list of selected variables for output..."));
    // The selection is written through the database rather than the dataset, so the dictionary is
    // refreshed afterwards to show it.
    PrintSelection::LoadIntoDictionary(m_dm.Database(), m_runId, graphsWindow);
    Status(QStringLiteral("Activating variable dictionary..."));
    Dictionary().Refresh();

    // Models and connections are made on the first call only. Later calls just reload the data, so
    // a different cumulative flag, compound title or profile column has no effect on them.
    if (m_categoriesModel)
        return;
    TDataset& categories = Table("RunPrintCategories");
    m_categoriesModel = new DatasetModel(categories, {{QStringLiteral("DESCRIPTION"), QStringLiteral("Description"), true}}, this);
    m_categoriesModel->SetErrorHandler(m_errorHandler);
    m_categoriesModel->AttachView(m_categoriesGrid);
    connect(&categories, &TDataset::afterScroll, this, [this] { Guard([this] { CategoryChanged(); }); });

    const DatasetModel::TColumn description =
        cumulative ? DatasetModel::TColumn{QStringLiteral("DESCRIPTIONCUMULATIVE"), QStringLiteral("Description Cumulative"), true}
                   : DatasetModel::TColumn{QStringLiteral("DESCRIPTIONNORMAL"), QStringLiteral("Description Normal"), true};
    // The column order matters: index 0 is the selected column and index 1 is the description,
    // which is the section stretched below.
    QList<DatasetModel::TColumn> columns{{m_selectedColumn, m_selectedTitle, true},
                                         description,
                                         {QStringLiteral("HASDEPTH"), QStringLiteral("HasDepth"), true},
                                         {QStringLiteral("ISCOMPOUND"), compoundTitle, true}};
    if (withProfileColumn)
        columns << DatasetModel::TColumn{QStringLiteral("ISVERTPROFVARIABLE"), QStringLiteral("IsVertProfilevar"), true};
    m_variablesModel = new DatasetModel(Dictionary(), columns, this);
    m_variablesModel->SetErrorHandler(m_errorHandler);
    m_variablesModel->AttachView(m_variablesGrid);
    // The flag columns as wide as their titles ("IsVertProfilevar" is wider than
    // its values); the description takes the rest.
    m_variablesGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_variablesGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    connect(&Dictionary(), &TDataset::afterScroll, this, [this] { Guard([this] { VariableChanged(); }); });
}

void TOutputSelectionWindow::SetCurrentSelected(const char* column, bool selected)
{
    TDataset& dictionary = Dictionary();
    // Edit, set and post happen in one step, so the row is saved at once; "not selected" is
    // written as PrintSelection::kNotSelected, not as an empty value.
    dictionary.Edit();
    dictionary.SetValue(QLatin1String(column),
                        selected ? QStringLiteral("Yes") : QLatin1String(PrintSelection::kNotSelected));
    dictionary.Post();
}

QWidget* NavigatorBar(QWidget* parent, const char* name, const std::vector<std::pair<const char*, const char*>>& buttons,
                      std::function<void(const QString& action)> act, TErrorHandler errorHandler)
{
    auto* navigator = Named(new QWidget(parent), name);
    auto* layout = new QHBoxLayout(navigator);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto& [action, caption] : buttons) {
        auto* button = new QPushButton(QLatin1String(caption), navigator);
        // Example: a bar named "nav" with the action "post" gets a button named "nav_post".
        button->setObjectName(QLatin1String(name) + QLatin1Char('_') + QLatin1String(action));
        const QString text = QLatin1String(action);
        QObject::connect(button, &QPushButton::clicked, navigator,
                         [act, text, errorHandler] { GuardedCall([&] { act(text); }, errorHandler); });
        layout->addWidget(button);
    }
    return navigator;
}

void NavigatorAction(TDataset& table, const QString& action)
{
    // A name-to-member table: the action must match a name exactly, including case.
    const std::pair<const char*, void (TDataset::*)()> actions[] = {
        {"first", &TDataset::First}, {"last", &TDataset::Last},  {"insert", &TDataset::Insert},
        {"delete", &TDataset::Delete}, {"post", &TDataset::Post}, {"cancel", &TDataset::Cancel}};
    for (const auto& [name, work] : actions)
        if (action == QLatin1String(name))
            return (table.*work)();
    // Any other action throws instead of being ignored.
    throw EAssertion(QStringLiteral("Internal error"));
}
