/*
 * A dialog for choosing what a run writes as detailed output. Double-clicking a variable toggles
 * its print flag, and four buttons apply bulk changes. A side area edits either the run's depth
 * type with its intended depths or, in the vertical profile category, the output dates.
 * FormActivate loads the selection and binds the depth type combo to the run row. CategoryChanged
 * and DepthTypeChanged then swap and enable the side controls. On closing, done copies the
 * dictionary's flags into the run's print-variables row and takes the two detail tables out of
 * editing.
 */
#include "TfrmDetailedOutputOptions2.h"

#include "DatasetModel.h"
#include "Format.h"
#include "ScreenFit.h"
#include "TFieldBinder.h"
#include "connection/TConnectSequence.h"
#include "datamodule/TdmVelda.h"
#include "output/TPrintSelection.h"
#include "WidgetNames.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

using PrintSelection::TBulk;

TfrmDetailedOutputOptions2::TfrmDetailedOutputOptions2(TdmVelda& dm, IUserInterface& ui, TErrorHandler errorHandler,
                                                       QWidget* parent)
    : TOutputSelectionWindow(dm, ui, std::move(errorHandler), PrintSelection::kSelectedForPrint,
                             QStringLiteral("Output"), parent)
{
    setObjectName(QStringLiteral("frmDetailedOutputOptions2"));
    setWindowTitle(Format("%s - Detailed Output Options", {ProductVersionText()}));
    setProperty("helpContext", 900);
    m_variablesGrid->setToolTip(QStringLiteral("Double click to select for detailed output"));

    // Depths and profile dates take the same place; the category decides which shows.
    m_depthsLabel = Named(new QLabel(QStringLiteral("Depths:"), this), "lblDepths");
    m_depthType = Named(new QComboBox(this), "cbxOutputDepthType");
    m_depthPanel = Named(new QWidget(this), "pnlDepths");
    m_datePanel = Named(new QWidget(this), "pnlDates");
    struct TDetail {
        QWidget* panel;
        const char* table;
        const char* column;
        const char* title;
        const char* grid;
        const char* edit;
        const char* label;
    };
    // One entry per detail table: the depths have no extra label, and the dates get a label that
    // states the date format. In each, grid, edit and navigator all work on the same single
    // column.
    for (const TDetail& d : {TDetail{m_depthPanel, "RunPrintOutputDepths", "OUTPUTDEPTH", "Intended depths (m)",
                                     "grdDepths", "edtOutputDepth", nullptr},
                             TDetail{m_datePanel, "RunPrintVertProfDates", "OUTPUTDATE", "Output dates", "grdDates",
                                     "edtOutputDate", "Output date (dd/mm/yyyy)"}}) {
        auto* layout = new QVBoxLayout(d.panel);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* grid = Named(new QTableView(d.panel), d.grid);
        auto* model = new DatasetModel(Table(d.table), {{QLatin1String(d.column), QLatin1String(d.title), false}}, this);
        model->SetErrorHandler(m_errorHandler);
        model->AttachView(grid);
        grid->horizontalHeader()->setStretchLastSection(true);
        layout->addWidget(grid);
        if (d.label)
            layout->addWidget(new QLabel(QLatin1String(d.label), d.panel));
        auto* edit = Named(new QLineEdit(d.panel), d.edit);
        auto* binder = new TFieldBinder(Table(d.table), m_errorHandler, this);
        binder->BindEdit(edit, QLatin1String(d.column));
        layout->addWidget(edit);
        // The navigator name is chosen by comparing the table name, which gives "navDepths" for
        // the depth table and "navDates" otherwise.
        layout->addWidget(Navigator(d.table == QLatin1String("RunPrintOutputDepths") ? "navDepths" : "navDates", d.table));
    }
    // Only the depth panel is enabled or disabled by the depth type; the date panel is unaffected.
    m_depthControls = m_depthPanel;
    m_runBinder = new TFieldBinder(Table("Runs"), m_errorHandler, this);

    auto* buttons = new QHBoxLayout;
    // The bulk kind travels as an int in the lambda capture and is turned back into a TBulk in
    // SetForPrint.
    for (const auto& [name, caption, bulk] : {std::tuple{"btnSetDefaults", "Set Defaults", TBulk::Defaults},
                                              std::tuple{"btnSetAll", "Set All Variables", TBulk::All},
                                              std::tuple{"btnClearAll", "Clear All Variables", TBulk::Clear},
                                              std::tuple{"btnAddZolvar", "Add ZOLVAR Variables", TBulk::AddZolvar}}) {
        auto* b = Named(new QPushButton(QLatin1String(caption), this), name);
        const int code = int(bulk);
        connect(b, &QPushButton::clicked, this, [this, code] { Guard([this, code] { SetForPrint(code); }); });
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* close = Named(new QPushButton(QStringLiteral("&Close"), this), "btnClose");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);

    auto* side = new QVBoxLayout;
    side->addWidget(m_depthsLabel);
    side->addWidget(m_depthType);
    side->addWidget(m_depthPanel);
    side->addWidget(m_datePanel);
    auto* grids = new QHBoxLayout;
    grids->addWidget(m_categoriesGrid, 1);
    grids->addWidget(m_variablesGrid, 3);
    grids->addLayout(side, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grids);
    layout->addLayout(buttons);
    layout->addWidget(m_status);
    resize(FittingWindowSize(*this, {1100, 650}));
}

QWidget* TfrmDetailedOutputOptions2::Navigator(const char* name, const char* table)
{
    TDataset& dataset = Table(table);
    return NavigatorBar(this, name, {{"insert", "+"}, {"delete", "-"}, {"post", "Post"}, {"cancel", "Cancel"}},
                        [&dataset](const QString& action) { NavigatorAction(dataset, action); }, m_errorHandler);
}

// The codes are refreshed before the lookup is bound, so the combo offers the current codes.
// Assigning AfterUserChange replaces the handler from any earlier activation. The direct
// DepthTypeChanged call sets the initial enabled state and also posts any pending run edit.
void TfrmDetailedOutputOptions2::FormActivate()
{
    LoadSelection(false, {QStringLiteral("RunPrintOutputDepths"), QStringLiteral("RunPrintVertProfDates")},
                  QStringLiteral("IsCompound"), false);
    TDataset& codes = m_dm.Table(QStringLiteral("OptOutputDepthTypeCodes"));
    codes.OpenOrRefresh();
    m_runBinder->BindLookup(m_depthType, QStringLiteral("OPTOUTPUTDEPTHTYPECODE"), codes,
                            QStringLiteral("OPTOUTPUTDEPTHTYPECODE"));
    m_runBinder->AfterUserChange = [this](const QString&, const QVariant&) { DepthTypeChanged(); };
    DepthTypeChanged();
    CategoryChanged();
    CountSelected();
}

void TfrmDetailedOutputOptions2::DepthTypeChanged()
{
    // Only "Other" takes the depths given here; the run row is saved at once.
    m_depthControls->setEnabled(m_depthType->currentText() == QLatin1String("Other"));
    TDataset& runs = Table("Runs");
    // Posting happens only when the run row is in edit, so an unchanged row is left alone.
    if (runs.IsEditing()) {
        TPromptsOff quiet(m_dm);
        runs.Post();
    }
}

// Example: a row whose category code equals the vertical profile category shows only the date
// panel. Any other code shows the depth label, the type combo and the depth panel.
void TfrmDetailedOutputOptions2::CategoryChanged()
{
    const bool profiles = Table("RunPrintCategories").Text(QStringLiteral("CATEGORYCODE")) ==
                          QLatin1String(PrintSelection::kVerticalProfileCategory);
    m_datePanel->setVisible(profiles);
    m_depthPanel->setVisible(!profiles);
    m_depthType->setVisible(!profiles);
    m_depthsLabel->setVisible(!profiles);
}

void TfrmDetailedOutputOptions2::VariableDoubleClicked()
{
    TDataset& dictionary = Dictionary();
    if (dictionary.IsEmpty())
        return;
    const bool selected = IsYes(dictionary.Text(QLatin1String(PrintSelection::kSelectedForPrint)));
    // Ordinary variables toggle one at a time.
    if (dictionary.Text(QStringLiteral("CATEGORYCODE")) != QLatin1String(PrintSelection::kVerticalProfileCategory)) {
        SetCurrentSelected(PrintSelection::kSelectedForPrint, !selected);
    } else {
        if (m_ui.Message(TMsgKind::Information,
                         QStringLiteral("Switching a \"Velda Vertical Profiles\" variable on/off switches them ALL on/off."),
                         TButtons::OKCancel) != TAnswer::OK)
            return;
        {
            TKeepPosition keep(dictionary);
            // Every dictionary row is set to the opposite of the clicked row's former state, not
            // toggled one by one, so mixed states become uniform. TKeepPosition puts the cursor
            // back on the clicked row afterwards.
            for (dictionary.First(); !dictionary.Eof(); dictionary.Next())
                SetCurrentSelected(PrintSelection::kSelectedForPrint, !selected);
        }
        TDataset& dates = Table("RunPrintVertProfDates");
        // When profiles are being switched on with no dates yet, the run's TIMEND becomes the
        // first date. A null TIMEND stops this with an internal error before any row is inserted.
        if (!selected && dates.IsEmpty()) {
            const QVariant end = Table("Runs").Value(QStringLiteral("TIMEND"));
            Check(!end.isNull(), QStringLiteral("Internal error"));
            dates.Insert();
            dates.SetValue(QStringLiteral("OUTPUTDATE"), end);
            TPromptsOff quiet(m_dm);
            dates.Post();
            m_ui.ShowInformation(QStringLiteral("No output dates for Vertical Profiles added yet, added the last day of "
                                                "simulation of this run."));
        }
    }
    CountSelected();
}

void TfrmDetailedOutputOptions2::SetForPrint(int bulk)
{
    PrintSelection::SetForPrint(m_dm.Database(), TBulk(bulk));
    // The bulk change is made in the database, so the dictionary is refreshed before the count is
    // taken again.
    Dictionary().Refresh();
    CountSelected();
}

void TfrmDetailedOutputOptions2::CountSelected()
{
    Status(QStringLiteral("Counting number of selected variables for graph..."));
    // Counts the variables flagged for print, replacing the status line set just before.
    Status(Format("Number of selected variables: %d",
                  {PrintSelection::CountSelected(m_dm.Database(), PrintSelection::kSelectedForPrint)}));
}

void TfrmDetailedOutputOptions2::done(int result)
{
    // The print-variables row is refreshed before editing, and each column named in the map is set
    // from the dictionary's selection. The row is then posted, and each detail table is brought
    // back to browse mode so no depth or date edit is left pending when the window closes.
    Guard([this] {
        Status(QStringLiteral("Updating list of selected variables for output..."));
        TDataset& variables = Table("RunPrintVariables");
        variables.Refresh();
        const QVariantMap values = PrintSelection::RunColumnsFromDictionary(m_dm.Database());
        variables.Edit();
        for (auto it = values.begin(); it != values.end(); ++it)
            variables.SetValue(it.key(), it.value());
        TPromptsOff quiet(m_dm);
        variables.Post();
        for (const char* table : {"RunPrintOutputDepths", "RunPrintVertProfDates"})
            Table(table).CheckBrowseMode();
    });
    // The base done runs after the guarded work.
    TOutputSelectionWindow::done(result);
}
