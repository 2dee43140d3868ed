/*
 * Lists the graph templates by name. When Graph... is clicked, it reads the template on the
 * current row from the database and passes it to the graphs window given to the constructor, which
 * draws with it. Without another parent, the dialog becomes a child of that graphs window. It uses
 * the same XYGraphTemplates dataset that the data module hands to the template editor, and opens
 * or refreshes it once, at construction.
 */
#include "TfrmGraphUsingTemplate.h"

#include "DatasetModel.h"
#include "Format.h"
#include "TOutputSelectionWindow.h"
#include "TfrmDetailedOutputGraphs2.h"
#include "connection/TConnectSequence.h"
#include "datamodule/TdmVelda.h"
#include "output/TGraphRun.h"
#include "WidgetNames.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmGraphUsingTemplate::TfrmGraphUsingTemplate(TdmVelda& dm, TErrorHandler errorHandler,
                                               TfrmDetailedOutputGraphs2& graphs, QWidget* parent)
    : QDialog(parent ? parent : &graphs), m_dm(dm), m_errorHandler(std::move(errorHandler)), m_graphs(graphs)
{
    setObjectName(QStringLiteral("frmGraphUsingTemplate"));
    setWindowTitle(Format("%s - Use Template With Graph", {ProductVersionText()}));
    setProperty("helpContext", 917);
    TDataset& templates = dm.Table(QStringLiteral("XYGraphTemplates"));
    // A failure to open the table is passed to the handler, and construction goes on.
    GuardedCall([&] { templates.OpenOrRefresh(); }, m_errorHandler);
    m_grid = Named(new QTableView(this), "grdTemplates");
    auto* model = new DatasetModel(templates, {{QStringLiteral("NAME"), QStringLiteral("Name"), true}}, this);
    model->SetErrorHandler(m_errorHandler);
    model->AttachView(m_grid);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only and selects one row at a time. It only chooses which template the
    // button uses, through the dataset's current row.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto* graph = Named(new QPushButton(QStringLiteral("Graph..."), this), "btnGraph");
    auto* close = Named(new QPushButton(QStringLiteral("&Close"), this), "btnClose");
    connect(graph, &QPushButton::clicked, this, [this] { GuardedCall([this] { btnGraphClick(); }, m_errorHandler); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(graph);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(420, 320);
}

void TfrmGraphUsingTemplate::btnGraphClick()
{
    const TDataset& templates = m_dm.Table(QStringLiteral("XYGraphTemplates"));
    // With no templates there is nothing to read, so the click does nothing.
    if (templates.IsEmpty())
        return;
    // Only the GRAPHTEMPLATECODE of the current row is taken from the dataset.
    // TGraphRun::ReadTemplate reads the rest of the template from the database by that code.
    m_graphs.ShowGraph(TGraphRun::ReadTemplate(m_dm.Database(),
                                               templates.Text(QStringLiteral("GRAPHTEMPLATECODE"))));
}
