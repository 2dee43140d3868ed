#include "TOutputSelectionWindow.h"

#include "DatasetModel.h"
#include "Format.h"
#include "datamodule/TdmVelda.h"
#include "output/TPrintSelection.h"

#include <QHeaderView>
#include <QStatusBar>
#include <QTableView>

TOutputSelectionWindow::TOutputSelectionWindow(TdmVelda& dm, IUserInterface& ui, TErrorHandler errorHandler,
                                               const char* selectedColumn, const QString& selectedTitle, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_ui(ui), m_errorHandler(std::move(errorHandler)),
      m_selectedColumn(QLatin1String(selectedColumn)), m_selectedTitle(selectedTitle)
{
    m_runId = qint32(Table("Runs").Integer(QStringLiteral("RUNID")));
    m_categoriesGrid = NamedControl(new QTableView(this), "grdCategories");
    m_variablesGrid = NamedControl(new QTableView(this), "grdVariables");
    m_status = NamedControl(new QStatusBar(this), "sbStatus");
    for (QTableView* grid : {m_categoriesGrid, m_variablesGrid}) {
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->hide();
    }
    m_categoriesGrid->horizontalHeader()->setStretchLastSection(true);
    connect(m_variablesGrid, &QTableView::doubleClicked, this, [this] { Guard([this] { VariableDoubleClicked(); }); });
}

TDataset& TOutputSelectionWindow::Table(const char* name) const { return m_dm.Table(QLatin1String(name)); }

TDataset& TOutputSelectionWindow::Dictionary() const { return Table("RunPrintVariablesDictionary"); }

void TOutputSelectionWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    Guard([this] { FormActivate(); });
}

void TOutputSelectionWindow::Status(const QString& text)
{
    m_status->showMessage(text);
    m_ui.ProcessEvents();
}

void TOutputSelectionWindow::LoadSelection(bool graphsWindow, const QStringList& extraTables,
                                           const QString& compoundTitle, bool withProfileColumn)
{
    TBusyCursor busy(m_ui);
    const bool cumulative = IsYes(Table("Runs").Text(QStringLiteral("PRINTCUMULATIVES")));
    for (const QString& name : QStringList{QStringLiteral("RunPrintCategories"), QStringLiteral("RunPrintVariables"),
                                           QStringLiteral("RunPrintVariablesDictionary")} +
                                   extraTables) {
        Status(QStringLiteral("Activating table ") + name + QStringLiteral("..."));
        m_dm.Table(name).OpenOrRefresh();
    }
    Status(QStringLiteral("Updating list of selected variables for output..."));
    PrintSelection::LoadIntoDictionary(m_dm.Database(), m_runId, graphsWindow);
    Status(QStringLiteral("Activating variable dictionary..."));
    Dictionary().Refresh();

    if (!m_categoriesModel) {
        m_categoriesModel = new DatasetModel(Table("RunPrintCategories"), {{QStringLiteral("DESCRIPTION"), QStringLiteral("Description"), true}}, this);
        m_categoriesModel->SetErrorHandler(m_errorHandler);
        m_categoriesModel->AttachView(m_categoriesGrid);
        connect(&Table("RunPrintCategories"), &TDataset::afterScroll, this, [this] { Guard([this] { CategoryChanged(); }); });
        QList<DatasetModel::TColumn> columns{
            {m_selectedColumn, m_selectedTitle, true},
            cumulative ? DatasetModel::TColumn{QStringLiteral("DESCRIPTIONCUMULATIVE"), QStringLiteral("Description Cumulative"), true}
                       : DatasetModel::TColumn{QStringLiteral("DESCRIPTIONNORMAL"), QStringLiteral("Description Normal"), true},
            {QStringLiteral("HASDEPTH"), QStringLiteral("HasDepth"), true},
            {QStringLiteral("ISCOMPOUND"), compoundTitle, true}};
        if (withProfileColumn)
            columns << DatasetModel::TColumn{QStringLiteral("ISVERTPROFVARIABLE"), QStringLiteral("IsVertProfilevar"), true};
        m_variablesModel = new DatasetModel(Dictionary(), columns, this);
        m_variablesModel->SetErrorHandler(m_errorHandler);
        m_variablesModel->AttachView(m_variablesGrid);
        m_variablesGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        connect(&Dictionary(), &TDataset::afterScroll, this, [this] { Guard([this] { VariableChanged(); }); });
    }
}

void TOutputSelectionWindow::SetCurrentSelected(const char* column, bool selected)
{
    TDataset& dictionary = Dictionary();
    dictionary.Edit();
    dictionary.SetValue(QLatin1String(column),
                        selected ? QStringLiteral("Yes") : QLatin1String(PrintSelection::kNotSelected));
    dictionary.Post();
}
