/*
 * Builds four scheme editors: applications, irrigations, tillages and depositions. Each has a
 * coded master table made by SchemeTable, with dated rows as its detail. The application window
 * places its absolute and relative rows on two tabs. It also shows or relabels the application
 * parameter field according to the application type, both when the type changes and in
 * UpdateRules. The irrigation window shows or hides its detail panel, the save-first note and the
 * Copy button according to the scheme's state and irrigation type. All four windows list their
 * detail tables ahead of the master in closePostOrder.
 */
#include "editors/TfrmSchemes.h"

#include "database/TDataset.h"
#include "datamodule/TdmVelda.h"
#include "editors/ManagementSchemeRules.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These names are shared by the plan, the tabs, the copy buttons and the parameter logic.
const QString kAbsolute = QStringLiteral("ApplicationsAbsolute");
const QString kRelative = QStringLiteral("ApplicationsRelative");

// A scheme table with its code and description, as all four windows have it.
TTablePlan SchemeTable(const char* table, const char* codeColumn, const char* codeTitle, unsigned navigator = NavStandard,
                       QList<TFieldPlan> more = {})
{
    // Every scheme starts with its code and description, and any extra fields come after them. The
    // grid always shows the code and the description, and focus on insert goes to the code.
    QList<TFieldPlan> fields{Code(codeColumn, "Code:"), AsciiText("DESCRIPTION", "Description:")};
    fields << more;
    return TTablePlan{.table = QString::fromLatin1(table),
                      .grid = {{QString::fromLatin1(codeColumn), QString::fromLatin1(codeTitle)},
                               {QStringLiteral("DESCRIPTION"), QStringLiteral("Description")}},
                      .fields = fields,
                      .navigator = navigator,
                      .insertFocus = QString::fromLatin1(codeColumn),
                      .comments = true};
}

// The label of a field inside its edit group.
QLabel* FieldLabel(QWidget* editGroup, QWidget* field)
{
    // A label belongs to a field when its buddy is that widget. If the group has no such label,
    // the function returns null.
    for (QLabel* label : editGroup->findChildren<QLabel*>())
        if (label->buddy() == field)
            return label;
    return nullptr;
}

} // namespace

// ---- application schemes -----------------------------------------------------------------

EditorPlan TfrmApplicationSchemes::Description()
{
    // Dosage, type and parameter are appended to each kind. An absolute application first has a
    // fixed date. A relative application first has a period around a crop event and a crop number.
    const QList<TFieldPlan> common{Real("DOSAGE", "Dosage (kg ha-1):"),
                                   Lookup("APPLICATIONTYPECODE", "Application type:", "ApplicationTypes",
                                          "APPLICATIONTYPECODE", "NAME"),
                                   Real("APPLICATIONPARAMETER", "Application parameter:")};
    QList<TFieldPlan> absolute{Date("MDATE", "Date (dd/mm/yyyy):")};
    absolute << common;
    QList<TFieldPlan> relative{Int("DATERELATIVE", "Period (days) before\nor after event:"),
                               Lookup("CROPEVENTCODE", "Crop event:", "CropEvents", "CROPEVENTCODE", "NAME"),
                               Int("CROPCALENDARSEQNO", "Crop number:")};
    relative << common;
    // The copy plan copies a scheme together with both kinds of applications.
    return EditorPlan{
        .name = QStringLiteral("TfrmApplicationSchemes"),
        .title = QStringLiteral("Application Schemes"),
        .open = {QStringLiteral("ApplicationSchemes"), kAbsolute, kRelative, QStringLiteral("ApplicationTypes"),
                 QStringLiteral("CropEvents")},
        .tables = {SchemeTable("ApplicationSchemes", "APPLICATIONSCHEMECODE", "Code")},
        .details = {TTablePlan{.table = kAbsolute,
                               .group = QStringLiteral(" Browse Absolute Applications "),
                               .grid = {{"MDATE", "Date"},
                                        {"APPLICATIONTYPECODE", "Type"},
                                        {"DOSAGE", "Dosage"},
                                        {"APPLICATIONPARAMETER", "Application Parameter"}},
                               .fields = absolute,
                               .editGroup = QStringLiteral(" Edit Absolute Application "),
                               .insertFocus = QStringLiteral("APPLICATIONTYPECODE"),
                               .comments = true},
                    TTablePlan{.table = kRelative,
                               .group = QStringLiteral(" Browse Relative Applications "),
                               .grid = {{"CROPEVENTCODE", "Crop Event"},
                                        {"DATERELATIVE", "Period"},
                                        {"CROPCALENDARSEQNO", "Crop No."},
                                        {"DOSAGE", "Dosage"},
                                        {"APPLICATIONPARAMETER", "Application Parameter"}},
                               .fields = relative,
                               .editGroup = QStringLiteral(" Edit Relative Application "),
                               .insertFocus = QStringLiteral("APPLICATIONTYPECODE"),
                               .comments = true}},
        .saveFirst = QStringLiteral("Applications will only be shown after you have saved your changes"),
        .placeholderNO = true,
        .copy = TCopyPlan{.codeColumn = QStringLiteral("APPLICATIONSCHEMECODE"),
                          .nameColumn = QStringLiteral("DESCRIPTION"),
                          .details = {{kAbsolute}, {kRelative}}},
        .closePostOrder = {kAbsolute, kRelative, QStringLiteral("ApplicationSchemes")},
    };
}

TfrmApplicationSchemes::TfrmApplicationSchemes(const TEditorContext& context, QWidget* parent)
    : EditorWindow(context, Description(), parent)
{
    AddTableButton(kAbsolute, QStringLiteral("btnCopyAbsolute"), QStringLiteral("Copy"),
                   [this] { btnCopyAbsoluteClick(); });
    AddTableButton(kRelative, QStringLiteral("btnCopyRelative"), QStringLiteral("Copy"),
                   [this] { btnCopyRelativeClick(); });
    // One page per kind of application, inside the panel that hides while the scheme is edited.
    QGroupBox* absolute = TableGroup(kAbsolute);
    // The tab widget goes into the same panel that holds the two groups. addTab reparents each
    // group into its tab, so the groups leave the panel's layout.
    QWidget* panel = absolute->parentWidget();
    m_applicationPages = new QTabWidget(panel);
    m_applicationPages->setObjectName(QStringLiteral("pgcApplications"));
    m_applicationPages->addTab(absolute, QStringLiteral("Absolute applications"));
    m_applicationPages->addTab(TableGroup(kRelative), QStringLiteral("Relative applications"));
    panel->layout()->addWidget(m_applicationPages);
    // Switching tabs posts a pending relative-application edit.
    connect(m_applicationPages, &QTabWidget::currentChanged, this, [this] { Guard([this] { PageChanged(); }); });
    for (const QString& table : {kAbsolute, kRelative})
        connect(&Table(table), &TDataset::fieldChanged, this, [this, table](const QString& column) {
            // Only a change of type can change whether the parameter field applies and what its
            // label says.
            if (column == QLatin1String("APPLICATIONTYPECODE"))
                Guard([this, table] { ShowParameter(table); });
        });
}

void TfrmApplicationSchemes::PageChanged()
{
    // Only the relative table is posted, whichever tab is left or entered.
    PostIfEditing(Table(kRelative));
}

void TfrmApplicationSchemes::ShowParameter(const QString& table)
{
    const TDataset& rows = Table(table);
    // An inactive table has no type to read.
    if (!rows.Active())
        return;
    // When ApplicationParameterField returns nothing for this type, the field and its label are
    // left exactly as they are.
    const auto parameter = ApplicationParameterField(rows.Text(QStringLiteral("APPLICATIONTYPECODE")));
    if (!parameter)
        return;
    QGroupBox* edit = EditGroup(table);
    // Every widget named edt_APPLICATIONPARAMETER in this table's edit group is handled, together
    // with its label.
    for (auto* field : edit->findChildren<QWidget*>(QStringLiteral("edt_APPLICATIONPARAMETER"))) {
        QLabel* label = FieldLabel(edit, field);
        field->setVisible(parameter->visible);
        if (label) {
            label->setVisible(parameter->visible);
            // An empty label in the rule keeps the label's current text.
            if (!parameter->label.isEmpty())
                label->setText(parameter->label);
        }
    }
}

// Both tables are refreshed, so each edit group matches its current row's type.
void TfrmApplicationSchemes::UpdateRules()
{
    ShowParameter(kAbsolute);
    ShowParameter(kRelative);
}

void TfrmApplicationSchemes::btnCopyAbsoluteClick()
{
    // Index 0 is the absolute tab, because it was added first. Switching to it shows the row being
    // copied.
    m_applicationPages->setCurrentIndex(0);
    CopyApplicationRow(DM(), kAbsolute);
}

void TfrmApplicationSchemes::btnCopyRelativeClick()
{
    // Index 1 is the relative tab.
    m_applicationPages->setCurrentIndex(1);
    CopyApplicationRow(DM(), kRelative);
}

// ---- irrigation schemes ------------------------------------------------------------------

EditorPlan TfrmIrrigationSchemes::Description()
{
    // With only first and last on the scheme's navigator, schemes cannot be inserted, deleted or
    // posted from that navigator. The copy plan copies a scheme together with its irrigations.
    return EditorPlan{
        .name = QStringLiteral("TfrmIrrigationSchemes"),
        .title = QStringLiteral("Irrigation Schemes"),
        .open = {QStringLiteral("IrrigationSchemes"), QStringLiteral("Irrigations"), QStringLiteral("IrrigationTypes")},
        // A new scheme comes only from "Copy", and none is deleted here.
        .tables = {SchemeTable("IrrigationSchemes", "IRRIGATIONSCHEMECODE", "Irr. Scheme Code", NavFirst | NavLast,
                               {Lookup("IRRIGATIONTYPECODE", "Irrigation type:", "IrrigationTypes",
                                       "IRRIGATIONTYPECODE", "NAME")})},
        .details = {TTablePlan{.table = QStringLiteral("Irrigations"),
                               .group = QStringLiteral(" Irrigations "),
                               .grid = {{"MDATE", "Date"}, {"AMOUNT", "Amount"}},
                               .fields = {Date("MDATE", "Date (dd/mm/yyyy):"), Real("AMOUNT", "Amount (mm):")},
                               .comments = true}},
        .copy = TCopyPlan{.codeColumn = QStringLiteral("IRRIGATIONSCHEMECODE"),
                          .nameColumn = QStringLiteral("DESCRIPTION"),
                          .details = {{QStringLiteral("Irrigations")}}},
        .closePostOrder = {QStringLiteral("Irrigations"), QStringLiteral("IrrigationSchemes")},
    };
}

TfrmIrrigationSchemes::TfrmIrrigationSchemes(const TEditorContext& context, QWidget* parent)
    : EditorWindow(context, Description(), parent)
{
    // After the framework's own reaction to the scheme's state, which would show the panel again.
    connect(&Master(), &TDataset::stateChanged, this, [this] { Guard([this] { ShowPanel(); }); });
    // A change of the irrigation type can change what the panel shows, so field changes re-run the
    // panel rule as well as state changes.
    connect(&Master(), &TDataset::fieldChanged, this, [this] { Guard([this] { ShowPanel(); }); });
}

// Each rule pass applies the same panel logic.
void TfrmIrrigationSchemes::UpdateRules() { ShowPanel(); }

void TfrmIrrigationSchemes::ShowPanel()
{
    TDataset& schemes = Master();
    if (!schemes.Active())
        return;
    // IrrigationPanel decides from the scheme's state and irrigation type whether the irrigations
    // are shown, which note lines appear and whether Copy is allowed.
    const TIrrigationPanel panel = IrrigationPanel(schemes.State(), schemes.Text(QStringLiteral("IRRIGATIONTYPECODE")));
    if (auto* details = findChild<QWidget*>(QStringLiteral("pnlDetails")))
        details->setVisible(panel.irrigationsShown);
    if (auto* note = findChild<QLabel*>(QStringLiteral("lblSaveFirst"))) {
        // The note lines are joined one per line, and the label is hidden when there are none.
        note->setText(panel.note.join(QLatin1Char('\n')));
        note->setVisible(!panel.note.isEmpty());
    }
    // Copy also needs a current scheme to copy, so it stays disabled while the table is empty.
    if (auto* copy = findChild<QPushButton*>(QStringLiteral("btnCopy")))
        copy->setEnabled(panel.copyEnabled && !schemes.IsEmpty());
}

// ---- tillage and deposition schemes ---------------------------------------------------------

EditorPlan TfrmTillageSchemes::Description()
{
    // The tillage window has no extra scheme fields and no comments on its rows. Tillages appear
    // only after the scheme is saved, as the saveFirst note says.
    return EditorPlan{
        .name = QStringLiteral("TfrmTillageSchemes"),
        .title = QStringLiteral("Tillage Schemes"),
        .open = {QStringLiteral("TillageSchemes"), QStringLiteral("Tillages")},
        .tables = {SchemeTable("TillageSchemes", "TILLAGESCHEMECODE", "Code")},
        .details = {TTablePlan{.table = QStringLiteral("Tillages"),
                               .grid = {{"MDATE", "Date"}, {"DEPTH", "Depth (m)"}},
                               .fields = {Date("MDATE", "Date (dd/mm/yyyy):"), Real("DEPTH", "Depth (m):")}}},
        .saveFirst = QStringLiteral("Tillages will only be shown after you have saved your changes"),
        .placeholderNO = true,
        .codeColumn = QStringLiteral("TILLAGESCHEMECODE"),
        .closePostOrder = {QStringLiteral("Tillages"), QStringLiteral("TillageSchemes")},
    };
}

// This plan has the same shape as the tillage plan, with a deposition flux in place of a depth.
EditorPlan TfrmDepositions::Description()
{
    return EditorPlan{
        .name = QStringLiteral("TfrmDepositions"),
        .title = QStringLiteral("Deposition Schemes"),
        .open = {QStringLiteral("DepositionSchemes"), QStringLiteral("Depositions")},
        .tables = {SchemeTable("DepositionSchemes", "DEPOSITIONSCHEMECODE", "Code")},
        .details = {TTablePlan{.table = QStringLiteral("Depositions"),
                               .grid = {{"MDATE", "Date"}, {"FLMDEP", "Deposition Flux"}},
                               .fields = {Date("MDATE", "Date (dd/mm/yyyy):"),
                                          Real("FLMDEP", "Deposition flux (kg ha-1 d-1):")}}},
        .saveFirst = QStringLiteral("Depositions will only be shown after you have saved your changes"),
        .placeholderNO = true,
        .codeColumn = QStringLiteral("DEPOSITIONSCHEMECODE"),
        .closePostOrder = {QStringLiteral("Depositions"), QStringLiteral("DepositionSchemes")},
    };
}
