/*
 * Edits substances through a master grid and five tab pages that all bind to the one Substances
 * table, plus a child window for the substance's transformation scheme. Each sorption option has
 * its own field group. The constructor renames those group boxes by walking up from each option's
 * first field, and ShowOptions then shows only the group that OPTCOFFRECODE selects. ShowOptions
 * also enables the liquid-content and crop-process fields that their option fields allow; it runs
 * on every field change, on page entry and from UpdateRules. TfrmMetaboliteEditor2 edits
 * SubstanceTransformations rows and binds a hand-made combo box, filled from MetaboliteListSql, to
 * SUBSTANCECODEOUT. Closing it posts pending edits and must pass TransformationSchemeMayClose.
 */
#include "editors/TfrmSubstances.h"

#include "Format.h"
#include "WidgetNames.h"
#include "database/ScenarioDatabase.h"
#include "database/TDataset.h"
#include "datamodule/TdmVelda.h"
#include "editors/SubstanceRules.h"
#include "editors/TransformationScheme.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>

namespace {

const QString kSubstances = QStringLiteral("Substances");
const QString kTransformations = QStringLiteral("SubstanceTransformations");
// Index of the "Freundlich sorption" page, the second entry of .pages in Description(); it must
// follow any reordering of the pages.
constexpr int kSorptionPage = 1;

// One group of substance fields on a page.
TTablePlan Group(const char* title, QList<TFieldPlan> fields)
{
    // Every group edits the current Substances row, with no navigator of its own; the master grid
    // moves between rows.
    return TTablePlan{.table = kSubstances, .group = QString::fromLatin1(title), .fields = fields, .navigator = NavNone};
}

TPagePlan Page(const char* title, const char* name, QList<TTablePlan> groups)
{
    return TPagePlan{.title = QString::fromLatin1(title), .name = QString::fromLatin1(name), .tables = groups};
}

// The table group a field sits in.
QGroupBox* GroupOf(QWidget* field)
{
    // Walks up from the field through its parents to the first widget whose object name starts
    // with "grp_". qobject_cast yields null if that widget is not a QGroupBox, and a null field
    // ends the loop at once with null.
    for (QWidget* w = field; w; w = w->parentWidget())
        if (w->objectName().startsWith(QLatin1String("grp_")))
            return qobject_cast<QGroupBox*>(w);
    return nullptr;
}

// The first field of each sorption option's group.
struct TSorptionField {
    TSorptionGroup group;
    const char* column;
};
// Locates each option group by one field inside it: KOMEQL in the pH-independent group, KOMEQLACID
// in the pH-dependent group and KSOREQL in the user-defined Kf group. The other sorption groups
// are never hidden by ShowOptions.
constexpr TSorptionField kSorptionFields[] = {
    {TSorptionGroup::PhIndependent, "KOMEQL"},
    {TSorptionGroup::PhDependent, "KOMEQLACID"},
    {TSorptionGroup::UserDefined, "KSOREQL"},
};

} // namespace

// ---- substances -------------------------------------------------------------------------------

EditorPlan TfrmSubstances::Description()
{
    // One master table backs the grid and every page; the open list adds the transformation table
    // and the two option lookups. A copy also duplicates the substance's transformation rows,
    // matched on SUBSTANCECODEIN. Because every copy gets the same fixed code, the information
    // text asks for a rename. On close, transformations are posted before substances.
    return EditorPlan{
        .name = QStringLiteral("TfrmSubstances"),
        .title = QStringLiteral("Substances"),
        .open = {kSubstances, kTransformations, QStringLiteral("OptCofFres"), QStringLiteral("OptDspCrps")},
        .tables = {TTablePlan{.table = kSubstances,
                              .grid = {{"SUBSTANCECODE", "Code"}, {"NAME", "Name"}, {"ISPARENT", "Parent"},
                                       {"MOLMAS", "Molar Mass"}},
                              .insertFocus = QStringLiteral("SUBSTANCECODE")}},
        .pages = {Page(" General ", "tsGeneral",
                       {TTablePlan{.table = kSubstances,
                                   .fields = {Code("SUBSTANCECODE", "Code:"), AsciiText("NAME", "Name:"),
                                              YesNo("ISPARENT", "Parent"), Real("MOLMAS", "Molar mass (g mol-1):"),
                                              Real("PREVAPREF", "Saturated vapour pressure (Pa):"),
                                              Real("TEMREFVAP", "measured at (C):"),
                                              Real("MOLENTVAP", "Molar enthalpy of vaporisation (kJ mol-1):"),
                                              Real("SLBWATREF", "Solubility in water (mg L-1):"),
                                              Real("TEMREFSLB", "measured at (C): "),
                                              Real("MOLENTSLB", "Molar enthalpy of dissolution (kJ mol-1):")},
                                   .navigator = NavNone,
                                   .comments = true}}),
                  Page("  Freundlich sorption ", "tsSorption",
                       {Group(" Equilibrium sorption ",
                              {Lookup("OPTCOFFRECODE", "Option:", "OptCofFres", "OPTCOFFRECODE", "NAME"),
                               Real("MOLENTSOR", "Molar enthalpy of sorption (kJ mol-1):"),
                               Real("TEMREFSOR", "measured at (C):")}),
                        Group(" pH - independent ",
                              {Real("KOMEQL", "Kom (coef. for sorption on org. matter) (L kg-1):")}),
                        Group(" pH - dependent ",
                              {Real("KOMEQLACID", "Kom - acid (L kg-1):"), Real("KOMEQLBASE", "Kom - base (L kg-1):"),
                               Real("PKA", "pKa (-):"), Real("PHCORRECTION", "pH correction (-):")}),
                        Group(" Kf User Defined ", {Real("KSOREQL", "Kf (Coef. for sorption) (L kg-1):")}),
                        Group(" Equilibrium sorption  ",
                              {Real("CONLIQREF", "Reference concentration in liquid phase (mg L-1):"),
                               Real("EXPFRE", "Freundlich sorption exponent (-):")}),
                        Group(" Non-equilibrium sorption ",
                              {Real("COFDESRAT", "Desorption rate coefficient (d-1):"),
                               Real("FACSORNEQEQL", "Factor relating CofFreNeq and CofFreEql (-):")})}),
                  Page("Transformation", "tsTransformation",
                       {Group("", {Real("DT50REF", "Half-life (d):"), Real("TEMREFTRA", "measured at (C):"),
                                   Real("MOLENTTRA", "Molar activation energy (kJ mol-1):"),
                                   YesNo("OPTCNTLIQTRAREF", "Optimum moisture conditions (pF 2 or wetter):"),
                                   Real("CNTLIQTRAREF", "Liquid content in incubation experiment (kg kg-1):"),
                                   Real("EXPLIQTRA", "Exponent for the effect of liquid (-):")})}),
                  Page(" Diffusion ", "tsDiffusion",
                       {Group("", {Real("TEMREFDIF", "Reference temperature for diffusion (C):"),
                                   Real("COFDIFWATREF", "Reference diffusion coefficient in water (m2 d-1):"),
                                   Real("COFDIFAIRREF", "Reference diffusion coefficient in air (m2 d-1):")})}),
                  Page("Crop", "tsCrop",
                       {Group(" Canopy processes ",
                              {Real("FACWASCRP", "Wash-off factor (m-1):"),
                               Lookup("OPTDSPCRP", "Canopy process option:", "OptDspCrps", "OPTDSPCRP")}),
                        Group(" Lumped ", {Real("DT50DSPCRP", "Half-life at crop surface (d):")}),
                        Group(" Specified ",
                              {Real("DT50PENCRP", "Half-life due to:\n- Penetration (d):"),
                               Real("DT50VOLCRP", "- Volatilization (d):"),
                               Real("DT50TRACRP", "- Transformation (d):")}),
                        Group(" Root processes ", {Real("FACUPT", "Coefficient for uptake by plant (-):")})})},
        .placeholderNO = true,
        .copy = TCopyPlan{.codeColumn = QStringLiteral("SUBSTANCECODE"),
                          .nameColumn = QStringLiteral("NAME"),
                          // The code holds five characters: "copy_" and any code would not fit.
                          .fixedCode = QStringLiteral("copy"),
                          .details = {{.table = kTransformations, .keyColumn = QStringLiteral("SUBSTANCECODEIN")}},
                          .information = QStringLiteral(
                              "It is a good idea to rename your Substance, otherwise future copying will fail.")},
        .closePostOrder = {kTransformations, kSubstances},
    };
}

TfrmSubstances::TfrmSubstances(const TEditorContext& context, QWidget* parent)
    : EditorWindow(context, Description(), parent)
{
    AddButton(QStringLiteral("btnTransformationScheme"), QStringLiteral("Transformation Scheme..."),
              [this] { btnTransformationSchemeClick(); });
    // Renames each option's group box to SorptionGroupName so ShowOptions can find it with
    // findChild. If the field or its group is not found, that group keeps its name and ShowOptions
    // never hides or shows it.
    for (const auto& option : kSorptionFields)
        if (QGroupBox* group = GroupOf(FieldWidget(QLatin1String(option.column))))
            group->setObjectName(SorptionGroupName(option.group));
    connect(Pages(), &QTabWidget::currentChanged, this, [this](int index) { Guard([this, index] { PageEntered(index); }); });
    // Any field change on the substance reruns ShowOptions without reporting errors, so an invalid
    // option is silent while typing.
    connect(&Master(), &TDataset::fieldChanged, this, [this] { Guard([this] { ShowOptions(false); }); });
    // Reacts only to the switch into Insert; other state changes leave the page and focus alone.
    connect(&Master(), &TDataset::stateChanged, this, [this] {
        // A new substance starts on the general page, with its code.
        if (Master().State() == TDatasetState::Insert) {
            Pages()->setCurrentIndex(0);
            if (QWidget* code = FieldWidget(QStringLiteral("SUBSTANCECODE")))
                code->setFocus();
        }
    });
}

// Clears the filter only when one is set, so an unfiltered table is not touched.
void TfrmSubstances::AfterActivate()
{
    // Other windows filter the shared table to one kind of substance; here all are edited.
    if (!Master().Filter().isEmpty())
        Master().ClearFilter();
    Pages()->setCurrentIndex(0);
}

// Only entering the sorption page reports an invalid sorption option; other pages update silently.
void TfrmSubstances::PageEntered(int index) { ShowOptions(index == kSorptionPage); }

void TfrmSubstances::UpdateRules()
{
    // The pages and the scheme button hide when there is no active row, no rows at all, or a
    // placeholder substance code.
    const bool placeholder = !Master().Active() || Master().IsEmpty() ||
                             IsPlaceholderCode(Master().Text(QStringLiteral("SUBSTANCECODE")));
    Pages()->setVisible(!placeholder);
    if (auto* scheme = findChild<QPushButton*>(QStringLiteral("btnTransformationScheme")))
        scheme->setVisible(!placeholder);
    if (!placeholder)
        ShowOptions(false);
}

// Hides all three option groups first, then shows only the one SorptionGroup picks. If
// SorptionGroup throws EKaldaError, all three stay hidden and the message appears only when report
// is true; other exceptions pass through. Liquid content and each crop-process field are then
// enabled only where their option allows.
void TfrmSubstances::ShowOptions(bool report)
{
    if (!Master().Active() || Master().IsEmpty())
        return;
    for (const auto& option : kSorptionFields)
        if (auto* group = findChild<QGroupBox*>(SorptionGroupName(option.group)))
            group->hide();
    try {
        const TSorptionGroup shown = SorptionGroup(Master().Text(QStringLiteral("OPTCOFFRECODE")));
        if (auto* group = findChild<QGroupBox*>(SorptionGroupName(shown)))
            group->show();
    } catch (const EKaldaError& error) {
        if (report)
            UI().ShowError(error.Message());
    }
    if (QWidget* liquid = FieldWidget(QStringLiteral("CNTLIQTRAREF")))
        liquid->setEnabled(LiquidContentEnabled(Master().Text(QStringLiteral("OPTCNTLIQTRAREF"))));
    const QStringList enabled = EnabledCropProcessColumns(Master().Text(QStringLiteral("OPTDSPCRP")));
    for (const QString& column : CropProcessColumns())
        if (QWidget* field = FieldWidget(column))
            field->setEnabled(enabled.contains(column));
}

void TfrmSubstances::btnTransformationSchemeClick()
{
    // If the pending edits cannot be posted, EAbort stops the click before any window opens.
    if (!PostPending())
        throw EAbort();
    // With no substance there is no scheme to edit, so nothing opens.
    if (Master().IsEmpty())
        return;
    TfrmMetaboliteEditor2 window(Context(), this);
    OpenChild(window);
}

// ---- transformation scheme ------------------------------------------------------------------

EditorPlan TfrmMetaboliteEditor2::Description()
{
    // The master is SubstanceTransformations; the Substances table appears read-only as the
    // substance the rows belong to. Only the transformation rows are posted on close.
    return EditorPlan{
        .name = QStringLiteral("TfrmMetaboliteEditor2"),
        .title = QStringLiteral("Transformation Scheme Editor"),
        .open = {kTransformations},
        .tables = {TTablePlan{.table = kTransformations,
                              .group = QStringLiteral(" Browse metabolites  "),
                              .grid = {{"FRAPRTDAU", "Fraction transformed"}, {"SUBSTANCECODEOUT", "To substance"}},
                              .fields = {Real("FRAPRTDAU", "Fraction transformed:")},
                              .editGroup = QStringLiteral(" Edit metabolite "),
                              .insertFocus = QStringLiteral("FRAPRTDAU")},
                   TTablePlan{.table = kSubstances,
                              .group = QStringLiteral("Transforms into"),
                              .fields = {ReadOnly("SUBSTANCECODE", "Substance Code:"),
                                         ReadOnly("NAME", "Substance Name:"), ReadOnly("ISPARENT", "Is Parent ?:")},
                              .editGroup = QStringLiteral(" Substance "),
                              .navigator = NavNone}},
        .closePostOrder = {kTransformations},
    };
}

TfrmMetaboliteEditor2::TfrmMetaboliteEditor2(const TEditorContext& context, QWidget* parent)
    : EditorWindow(context, Description(), parent)
{
    // The choice is a name from a list query, not a column of a table object: bound by hand.
    QGroupBox* edit = EditGroup(kTransformations);
    m_toSubstance = Named(new QComboBox(edit), QStringLiteral("edt_SUBSTANCECODEOUT"));
    m_toSubstance->setAccessibleName(QStringLiteral("To substance"));
    auto* label = new QLabel(QStringLiteral("To substance"), edit);
    label->setBuddy(m_toSubstance);
    // The combo row is appended to the edit group's own layout, which must be a QBoxLayout; Check
    // fails with the given message otherwise.
    auto* rows = qobject_cast<QBoxLayout*>(edit->layout());
    Check(rows != nullptr, QStringLiteral("TfrmMetaboliteEditor2: the edit group has no rows"));
    auto* form = new QFormLayout;
    form->addRow(label, m_toSubstance);
    rows->addLayout(form);
    // activated fires only on a user's choice, not on setCurrentIndex, so syncing the combo from
    // the row never writes back to the row.
    connect(m_toSubstance, &QComboBox::activated, this,
            [this](int index) { Guard([this, index] { ChooseMetabolite(index); }); });
    // Any change to the row's data re-syncs the combo box with the stored SUBSTANCECODEOUT.
    connect(&Master(), &TDataset::rowDataChanged, this, [this] { Guard([this] { ShowMetabolite(); }); });
}

void TfrmMetaboliteEditor2::AfterActivate() { FillMetabolites(); }

void TfrmMetaboliteEditor2::UpdateRules() { ShowMetabolite(); }

void TfrmMetaboliteEditor2::FillMetabolites()
{
    const QString substance = Table(kSubstances).Text(QStringLiteral("SUBSTANCECODE"));
    // Blocks the combo's signals while it is cleared and refilled. Each query row adds its column
    // 1 as the shown text and its column 0 as the item data; ShowMetabolite then selects the
    // stored code.
    QSignalBlocker block(m_toSubstance);
    m_toSubstance->clear();
    QSqlQuery query = ExecSQL(DM().Database(), MetaboliteListSql(substance));
    while (query.next())
        m_toSubstance->addItem(query.value(1).toString(), query.value(0).toString());
    ShowMetabolite();
}

void TfrmMetaboliteEditor2::ShowMetabolite()
{
    const TDataset& rows = Master();
    // With no active row, or an empty table, the code is empty. Unless an item carries empty data,
    // the index stays -1 and the combo shows no selection.
    const QString code = rows.Active() && !rows.IsEmpty() ? rows.Text(QStringLiteral("SUBSTANCECODEOUT")) : QString();
    QSignalBlocker block(m_toSubstance);
    int index = m_toSubstance->findData(code);
    // The added item uses the code as both text and data and sits last, hence count() - 1. On the
    // next call findData finds it, so it is not added twice.
    if (index < 0 && !code.isEmpty()) {
        // A stored metabolite the list does not offer (the substance itself, a parent) is still shown.
        m_toSubstance->addItem(code, code);
        index = m_toSubstance->count() - 1;
    }
    m_toSubstance->setCurrentIndex(index);
}

void TfrmMetaboliteEditor2::ChooseMetabolite(int index)
{
    TDataset& rows = Master();
    try {
        // Puts the row into edit mode only when it is not already editing, then stores the chosen
        // item's code.
        if (!rows.IsEditing())
            rows.Edit();
        rows.SetValue(QStringLiteral("SUBSTANCECODEOUT"), m_toSubstance->itemData(index));
    } catch (...) {
        // On any failure the combo is reset to the stored value before the exception is rethrown,
        // so it never shows a choice the row did not take.
        ShowMetabolite();
        throw;
    }
}

void TfrmMetaboliteEditor2::closeEvent(QCloseEvent* event)
{
    // A failed post keeps the window open.
    if (!PostPending()) {
        event->ignore();
        return;
    }
    bool mayClose = false;
    // mayClose starts false, so a check that does not complete never lets the window close here.
    Guard([&] { mayClose = TransformationSchemeMayClose(UI(), TransformationRows(Master())); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    EditorWindow::closeEvent(event);
}
