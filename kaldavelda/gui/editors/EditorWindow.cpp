/*
 * Builds a modal editor dialog from an EditorPlan. For each table it makes a group with an
 * optional DatasetModel grid, navigator bars and an edit group of fields bound by TFieldBinder.
 * Master tables, a details panel and paged tables all sit in a scrolling body above a fixed button
 * row. Dataset signals of every table used rerun UpdateFrameworkRules, which enables navigator
 * buttons, applies the "NO" placeholder rule and then calls the window's own UpdateRules. Each
 * non-spontaneous show, and each return from a child dialog, runs Activate, which opens or
 * refreshes the plan's tables. Every way of closing passes through closeEvent, whose PostPending
 * saves or drops pending edits and keeps the window open on failure. CommentsDialog edits one
 * record's COMMENTS column.
 */
#include "editors/EditorWindow.h"

#include "AsciiTyping.h"
#include "DatasetModel.h"
#include "Format.h"
#include "HelpGuide.h"
#include "TFieldBinder.h"
#include "WidgetNames.h"
#include "connection/TConnectSequence.h"
#include "datamodule/TdmVelda.h"
#include "ScreenFit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The length of the COMMENTS column that CommentsDialog trims its text to.
constexpr int kCommentsLength = 250;

// Maps one TNavButton bit to the suffix of the button's objectName and to its caption.
struct TNavDef {
    unsigned button;
    const char* name;
    const char* caption;
};
// The bar shows its buttons in this order, whatever order the bits are given in.
constexpr TNavDef kNavButtons[] = {
    {NavFirst, "first", "|<"}, {NavPrior, "prior", "<"},  {NavNext, "next", ">"},        {NavLast, "last", ">|"},
    {NavInsert, "insert", "+"}, {NavDelete, "delete", "-"}, {NavPost, "post", "Post"}, {NavCancel, "cancel", "Cancel"},
};

bool AsciiOnly(TFieldKind kind) { return kind == TFieldKind::Code || kind == TFieldKind::AsciiText; }

} // namespace

// Trimmed and upper-cased before comparing, so " no " counts as the placeholder code as well as
// "NO".
bool IsPlaceholderCode(const QString& code) { return UpperAscii(code.trimmed()) == QLatin1String("NO"); }

EditorWindow::EditorWindow(const TEditorContext& context, EditorPlan plan, QWidget* parent)
    : QDialog(parent), m_context(context), m_plan(std::move(plan))
{
    // With no runner supplied, child dialogs run modally through exec(). A context can supply a
    // different runner.
    if (!m_context.execChild)
        m_context.execChild = [](QDialog& d) { return d.exec(); };
    setObjectName(m_plan.name);
    if (m_plan.helpContext > 0)
        setProperty("helpContext", m_plan.helpContext);
    setWindowTitle(ProductVersionText() + QStringLiteral(" - ") + m_plan.title);
    setModal(true);
    // Everything but the button row scrolls: a window of many fields still opens
    // on a small screen with "&Close" in sight, and keeps its size when panels
    // come and go with the record's state.
    m_body = Named(new QWidget(this), QStringLiteral("pnlBody"));
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* outer = new QVBoxLayout(this);
    // The body gets all the stretch. The button row, added after it outside the scroll area, keeps
    // its natural height.
    outer->addWidget(ScrollingArea(m_body, this), 1);
    for (const TTablePlan& t : std::as_const(m_plan.tables))
        layout->addWidget(BuildTable(t, m_body));
    if (!m_plan.details.isEmpty()) {
        // The label is hidden until the master record is being edited or inserted.
        // MasterStateChanged and Activate then swap it with the details panel.
        m_saveFirst = Named(new QLabel(m_plan.saveFirst, m_body), QStringLiteral("lblSaveFirst"));
        m_saveFirst->setWordWrap(true);
        m_saveFirst->hide();
        layout->addWidget(m_saveFirst);
        m_details = Named(new QWidget(m_body), QStringLiteral("pnlDetails"));
        auto* details = new QVBoxLayout(m_details);
        details->setContentsMargins(0, 0, 0, 0);
        for (const TTablePlan& t : std::as_const(m_plan.details))
            details->addWidget(BuildTable(t, m_details));
        layout->addWidget(m_details, 1);
    }
    if (!m_plan.pages.isEmpty()) {
        m_pages = Named(new QTabWidget(m_body), QStringLiteral("pgcPages"));
        for (const TPagePlan& p : std::as_const(m_plan.pages)) {
            auto* page = Named(new QWidget, p.name);
            auto* pageLayout = new QVBoxLayout(page);
            if (!p.note.isEmpty())
                pageLayout->addWidget(Named(new QLabel(p.note, page), QStringLiteral("lblNote_") + p.name));
            for (const TTablePlan& t : p.tables)
                pageLayout->addWidget(BuildTable(t, page));
            // The stretch keeps a page's tables at the top when the page is taller than they need.
            pageLayout->addStretch();
            m_pages->addTab(page, p.title);
        }
        layout->addWidget(m_pages, 1);
    }
    m_buttons = Named(new QWidget(this), QStringLiteral("pnlButtons"));
    auto* buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    if (m_plan.copy) {
        m_copy = Named(new QPushButton(QStringLiteral("Copy"), m_buttons), QStringLiteral("btnCopy"));
        // Not the dialog's default button: Enter in a field would copy the record.
        m_copy->setAutoDefault(false);
        connect(m_copy, &QPushButton::clicked, this, [this] { Guard([this] { btnCopyClick(); }); });
        buttons->addWidget(m_copy);
    }
    {
        auto* help = Named(new QPushButton(QStringLiteral("&Help"), m_buttons), QStringLiteral("btnHelp"));
        help->setAutoDefault(false);
        help->setToolTip(m_plan.help);
        connect(help, &QPushButton::clicked, this, [this] { Guard([this] { ShowHelp(this); }); });
        buttons->addWidget(help);
    }
    auto* close = Named(new QPushButton(QStringLiteral("&Close"), m_buttons), QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    // Goes through close(), so "&Close" passes closeEvent's PostPending like every other way out.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(close);
    outer->addWidget(m_buttons);

    // Connected once here: hooking on every activation would add the rules again.
    QStringList tables;
    for (const TTablePlan& t : std::as_const(m_plan.tables))
        tables << t.table;
    for (const TTablePlan& t : std::as_const(m_plan.details))
        tables << t.table;
    for (const TPagePlan& p : std::as_const(m_plan.pages))
        for (const TTablePlan& t : p.tables)
            tables << t.table;
    // A table named in several places gets only one connection per signal.
    tables.removeDuplicates();
    for (const QString& name : std::as_const(tables))
        for (auto signal : {&TDataset::stateChanged, &TDataset::afterScroll, &TDataset::afterPost,
                            &TDataset::afterCancel, &TDataset::afterDelete, &TDataset::afterOpen, &TDataset::rowsChanged})
            connect(&Table(name), signal, this, [this] { Guard([this] { UpdateFrameworkRules(); }); });
    // The state hook is connected only when both masters and details exist, because
    // MasterStateChanged uses m_details and m_saveFirst, which are created only when there are
    // details.
    if (!m_plan.tables.isEmpty() && !m_plan.details.isEmpty())
        connect(&Master(), &TDataset::stateChanged, this, [this] { Guard([this] { MasterStateChanged(); }); });
}

EditorWindow::~EditorWindow() = default;

TDataset& EditorWindow::Table(const QString& name) const { return m_context.dm.Table(name); }

TDataset& EditorWindow::Master() const
{
    // Check fails with a message naming the window when the plan has no tables, instead of reading
    // past an empty list.
    Check(!m_plan.tables.isEmpty(), m_plan.name + QStringLiteral(": no master table"));
    return Table(m_plan.tables.first().table);
}

void EditorWindow::Guard(const std::function<void()>& work) const { GuardedCall(work, m_context.errorHandler); }

QWidget* EditorWindow::BuildTable(const TTablePlan& plan, QWidget* parent)
{
    TTableWidgets widgets;
    widgets.group = Named(new QGroupBox(plan.group, parent), QStringLiteral("grp_") + plan.table);
    auto* layout = new QVBoxLayout(widgets.group);
    TDataset& table = Table(plan.table);
    if (!plan.note.isEmpty())
        layout->addWidget(Named(new QLabel(plan.note, widgets.group), QStringLiteral("lblNote_") + plan.table));
    if (!plan.grid.isEmpty()) {
        QList<DatasetModel::TColumn> columns;
        for (const TGridColumn& c : plan.grid)
            columns.append({c.column, c.title, !plan.gridEditable});
        widgets.grid = Named(new QTableView(widgets.group), QStringLiteral("grd_") + plan.table);
        widgets.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        widgets.grid->setSelectionMode(QAbstractItemView::SingleSelection);
        if (!plan.gridEditable)
            widgets.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        widgets.grid->setToolTip(plan.gridHint);
        widgets.grid->horizontalHeader()->setStretchLastSection(true);
        widgets.grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        widgets.grid->setMinimumHeight(110);
        widgets.model = new DatasetModel(table, columns, widgets.grid);
        widgets.model->SetErrorHandler(m_context.errorHandler);
        // The model is set read-only as well as the view, so edits cannot reach the dataset
        // through the model either.
        widgets.model->SetReadOnly(!plan.gridEditable);
        widgets.model->AttachView(widgets.grid);
        layout->addWidget(widgets.grid, 1);
    }
    if (plan.navigator != NavNone)
        layout->addWidget(BuildNavigator(plan, widgets.group));
    // The second bar is a copy of the plan with only the navigator bits changed. It is renamed
    // nav2_<Table> after BuildNavigator names it nav_<Table>. Its buttons join the same table's
    // list in m_navButtons, so they follow the same enable rules.
    if (plan.secondNavigator != NavNone) {
        TTablePlan second = plan;
        second.navigator = plan.secondNavigator;
        QWidget* bar = BuildNavigator(second, widgets.group);
        bar->setObjectName(QStringLiteral("nav2_") + plan.table);
        layout->addWidget(bar);
    }
    // The binder is made even when the plan has no fields. Its parent is the table's group, which
    // owns it.
    widgets.binder = new TFieldBinder(table, m_context.errorHandler, widgets.group);
    if (!plan.fields.isEmpty()) {
        widgets.edit = Named(new QGroupBox(plan.editGroup, widgets.group), QStringLiteral("grpEdit_") + plan.table);
        auto* editLayout = new QVBoxLayout(widgets.edit);
        auto* form = new QFormLayout;
        editLayout->addLayout(form);
        QString currentGroup;
        int groups = 0;
        for (const TFieldPlan& field : plan.fields) {
            // A change of group title starts a new form layout. Example: fields titled "", "A",
            // "A", "", "A" give a form in the edit group, box grpFields_T_1 holding two fields,
            // another plain form, then box grpFields_T_2.
            if (field.group != currentGroup) {
                currentGroup = field.group;
                QWidget* box = widgets.edit;
                if (!currentGroup.isEmpty())
                    box = Named(new QGroupBox(currentGroup, widgets.edit),
                                QStringLiteral("grpFields_%1_%2").arg(plan.table).arg(++groups));
                // A new form is made even when going back to no title, so fields keep the plan's
                // order between the group boxes.
                form = new QFormLayout;
                if (box == widgets.edit) {
                    editLayout->addLayout(form);
                } else {
                    box->setLayout(form);
                    editLayout->addWidget(box);
                }
            }
            QWidget* w = BuildField(field, *widgets.binder, widgets.edit);
            // Keyed per table and in upper case. Insert focus looks the field up here, so the same
            // column name in two tables does not clash.
            m_tableFields[plan.table].insert(field.column.toUpper(), w);
            // Each field sits in its own row widget named row_<COLUMN>, so AddButtonBeside can put
            // buttons to its right.
            auto* row = new QWidget(widgets.edit);
            row->setObjectName(QStringLiteral("row_") + field.column);
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->addWidget(w, 1);
            // A check box carries its own caption, so its form label is left empty.
            if (field.kind == TFieldKind::YesNo) {
                form->addRow(QString(), row);
            } else {
                auto* label = new QLabel(field.label, widgets.edit);
                label->setBuddy(w);
                w->setAccessibleName(field.label);
                form->addRow(label, row);
            }
        }
        layout->addWidget(widgets.edit);
    }
    if (plan.comments) {
        auto* comments = Named(new QPushButton(QStringLiteral("Comments..."), widgets.group),
                               QStringLiteral("btnComments_") + plan.table);
        comments->setAutoDefault(false);
        const QString name = plan.table;
        // The table name is captured by value, so the lambda does not refer to the plan after
        // BuildTable returns.
        connect(comments, &QPushButton::clicked, this, [this, name] { Guard([this, name] { EditComments(name); }); });
        layout->addWidget(comments, 0, Qt::AlignLeft);
    }
    // Stored under the table's name. Grid, EditGroup, TableGroup and PostPending find the widgets
    // there.
    m_widgets.insert(plan.table, widgets);
    return widgets.group;
}

QWidget* EditorWindow::BuildNavigator(const TTablePlan& plan, QWidget* parent)
{
    auto* bar = Named(new QWidget(parent), QStringLiteral("nav_") + plan.table);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const TNavDef& def : kNavButtons) {
        // Only the buttons whose bit is set in the plan's navigator mask are made.
        if (!(plan.navigator & def.button))
            continue;
        auto* b = Named(new QPushButton(QLatin1String(def.caption), bar),
                        QStringLiteral("nav_%1_%2").arg(plan.table, QLatin1String(def.name)));
        b->setAutoDefault(false);
        // UpdateFrameworkRules reads this property to decide which rule enables the button.
        b->setProperty("navButton", def.button);
        const unsigned button = def.button;
        // The plan is captured by value, so the click works on the lambda's own copy. The rules
        // are updated even when the action throws, so the buttons show the dataset's state after a
        // failure too.
        connect(b, &QPushButton::clicked, this, [this, plan, button] {
            Guard([this, &plan, button] { NavigatorAction(plan, button); });
            Guard([this] { UpdateFrameworkRules(); });
        });
        layout->addWidget(b);
        m_navButtons[plan.table] << b;
    }
    layout->addStretch();
    return bar;
}

QWidget* EditorWindow::BuildField(const TFieldPlan& field, TFieldBinder& binder, QWidget* parent)
{
    const QString name = QStringLiteral("edt_") + field.column;
    QWidget* widget = nullptr;
    switch (field.kind) {
    case TFieldKind::YesNo: {
        auto* box = Named(new QCheckBox(field.label, parent), name);
        binder.BindYesNo(box, field.column);
        widget = box;
        break;
    }
    case TFieldKind::Lookup:
    case TFieldKind::DateInYear: {
        auto* combo = Named(new QComboBox(parent), name);
        // The lookup's table is fetched from the data module by name.
        binder.BindLookup(combo, field.column, Table(field.lookupTable), field.lookupColumn, field.displayColumn);
        widget = combo;
        break;
    }
    case TFieldKind::Memo: {
        auto* memo = Named(new QPlainTextEdit(parent), name);
        binder.BindMemo(memo, field.column);
        widget = memo;
        break;
    }
    case TFieldKind::ReadOnly: {
        auto* edit = Named(new QLineEdit(parent), name);
        edit->setReadOnly(true);
        binder.BindReadOnly(edit, field.column);
        widget = edit;
        break;
    }
    default: {
        auto* edit = Named(new QLineEdit(parent), name);
        // Code and AsciiText fields drop characters above code 127 as they are typed.
        if (AsciiOnly(field.kind))
            connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) { DropNonAsciiTyped(edit, text); });
        binder.BindEdit(edit, field.column);
        widget = edit;
        break;
    }
    }
    // Indexed by the upper-cased column across all tables. When two tables have the same column,
    // the field built later is the one FieldWidget returns.
    m_fields.insert(field.column.toUpper(), widget);
    return widget;
}

// Column names match regardless of case, because both the key and the lookup are upper-cased.
QWidget* EditorWindow::FieldWidget(const QString& column) const { return m_fields.value(column.toUpper()); }

QGroupBox* EditorWindow::TableGroup(const QString& table) const { return m_widgets.value(table).group; }
QGroupBox* EditorWindow::EditGroup(const QString& table) const { return m_widgets.value(table).edit; }
QTableView* EditorWindow::Grid(const QString& table) const { return m_widgets.value(table).grid; }

QPushButton* EditorWindow::AddButtonBeside(const QString& column, const QString& name, const QString& caption,
                                           std::function<void()> work)
{
    QWidget* field = FieldWidget(column);
    Check(field != nullptr, m_plan.name + QStringLiteral(": no field ") + column);
    // Searches the field's parent for the field's row widget and falls back to the parent itself.
    // The button is appended at the right end of that widget's horizontal layout.
    QWidget* row = field->parentWidget()->findChild<QWidget*>(QStringLiteral("row_") + column);
    if (!row)
        row = field->parentWidget();
    auto* b = Named(new QPushButton(caption, row), name);
    b->setAutoDefault(false);
    b->setMaximumWidth(32);
    connect(b, &QPushButton::clicked, this, [this, work] { Guard(work); });
    static_cast<QHBoxLayout*>(row->layout())->addWidget(b);
    return b;
}

QPushButton* EditorWindow::AddButton(const QString& name, const QString& caption, std::function<void()> work)
{
    auto* b = Named(new QPushButton(caption, m_buttons), name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, work] { Guard(work); });
    // Index 0 is the stretch, so each added button goes just after it. Example: adding A and then
    // B gives stretch, B, A, Copy, Help, Close.
    static_cast<QHBoxLayout*>(m_buttons->layout())->insertWidget(1, b);
    return b;
}

QPushButton* EditorWindow::AddTableButton(const QString& table, const QString& name, const QString& caption,
                                          std::function<void()> work)
{
    QGroupBox* group = TableGroup(table);
    Check(group != nullptr, m_plan.name + QStringLiteral(": no table ") + table);
    auto* b = Named(new QPushButton(caption, group), name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, work] { Guard(work); });
    // Appended below the table's grid, navigators and fields, aligned to the left.
    static_cast<QBoxLayout*>(group->layout())->addWidget(b, 0, Qt::AlignLeft);
    return b;
}

void EditorWindow::NavigatorAction(const TTablePlan& plan, unsigned button)
{
    TDataset& table = Table(plan.table);
    TTableWidgets& widgets = m_widgets[plan.table];
    switch (button) {
    case NavFirst: table.First(); break;
    case NavPrior: table.Prior(); break;
    case NavNext: table.Next(); break;
    case NavLast: table.Last(); break;
    case NavInsert: {
        table.Insert();
        // Focus goes to insertFocus, else to the plan's first field, and if that column has no
        // field in this table, to the grid.
        QString focus = plan.insertFocus;
        if (focus.isEmpty() && !plan.fields.isEmpty())
            focus = plan.fields.first().column;
        if (QWidget* w = m_tableFields.value(plan.table).value(focus.toUpper()))
            w->setFocus();
        else if (widgets.grid)
            widgets.grid->setFocus();
        break;
    }
    case NavDelete:
        // Delete is skipped on an empty table, so pressing "-" there does nothing.
        if (!table.IsEmpty())
            table.Delete();
        break;
    case NavPost: {
        // The TPromptsOff guard on DM() lasts for the whole post.
        TPromptsOff silent(DM());
        PostIfEditing(table);
        break;
    }
    case NavCancel:
        if (table.IsEditing())
            table.Cancel();
        if (widgets.grid)
            widgets.grid->setFocus();
        break;
    default: break;
    }
    // Every button except insert ends with the grid focused, so the focus chosen after an insert
    // is kept.
    if (widgets.grid && button != NavInsert)
        widgets.grid->setFocus();
}

void EditorWindow::PostIfEditing(TDataset& table)
{
    // Post takes the controls' pending text into the record first.
    if (table.IsEditing())
        table.Post();
}

void EditorWindow::EditComments(const QString& name)
{
    TDataset& table = Table(name);
    // Without an open, non-empty table there is no record to comment on, so the dialog is not
    // opened.
    if (!table.Active() || table.IsEmpty())
        return;
    CommentsDialog dialog(table, m_context.errorHandler, this);
    m_context.execChild(dialog);
}

void EditorWindow::MasterStateChanged()
{
    // Editing or inserting the master hides its details and shows the "save first" text. Going
    // back to browse refreshes the open detail tables before they are shown again.
    switch (Master().State()) {
    case TDatasetState::Inactive:
        return;
    case TDatasetState::Edit:
    case TDatasetState::Insert:
        m_details->hide();
        m_saveFirst->show();
        return;
    case TDatasetState::Browse:
        for (const TTablePlan& t : std::as_const(m_plan.details))
            if (Table(t.table).Active())
                Table(t.table).Refresh();
        m_saveFirst->hide();
        m_details->show();
        return;
    }
    // Reached only for a state that none of the cases above returns from.
    UI().ShowError(QStringLiteral("Internal error"));
}

void EditorWindow::UpdateFrameworkRules()
{
    for (auto it = m_navButtons.begin(); it != m_navButtons.end(); ++it) {
        const TDataset& t = Table(it.key());
        // Delete needs browse state. Insert falls through to the default rule, enabled whenever
        // the table is active.
        const bool browse = t.State() == TDatasetState::Browse;
        for (QPushButton* b : std::as_const(it.value())) {
            const unsigned button = b->property("navButton").toUInt();
            bool enabled = t.Active();
            // Moving away from a changed record saves it first, with the question.
            if (button & (NavFirst | NavPrior))
                enabled = t.Active() && t.RecNo() > 0;
            else if (button & (NavNext | NavLast))
                enabled = t.Active() && t.RecNo() < t.RowCount() - 1;
            else if (button == NavDelete)
                enabled = browse && !t.IsEmpty();
            else if (button & (NavPost | NavCancel))
                enabled = t.IsEditing();
            b->setEnabled(enabled);
        }
    }
    if (m_plan.placeholderNO && !m_plan.tables.isEmpty() && Master().Active()) {
        const TTablePlan& master = m_plan.tables.first();
        // The plan's own codeColumn wins, then the copy plan's. With neither, no record counts as
        // the placeholder.
        const QString codeColumn =
            !m_plan.codeColumn.isEmpty() ? m_plan.codeColumn : (m_plan.copy ? m_plan.copy->codeColumn : QString());
        const bool placeholder =
            !Master().IsEmpty() && !codeColumn.isEmpty() && IsPlaceholderCode(Master().Text(codeColumn));
        if (QGroupBox* edit = EditGroup(master.table))
            edit->setVisible(!placeholder);
        if (m_copy)
            m_copy->setVisible(!placeholder);
        if (m_details)
            m_details->setVisible(!placeholder && !Master().IsEditing());
    }
    if (m_copy)
        m_copy->setEnabled(!m_plan.tables.isEmpty() && Master().Active() && !Master().IsEmpty());
    // Called last, so a window's own rules can override what the framework has just set.
    UpdateRules();
}

void EditorWindow::Activate()
{
    {
        // The busy cursor lasts only while the tables open, not during AfterActivate.
        TBusyCursor busy(UI());
        for (const QString& name : std::as_const(m_plan.open))
            Table(name).OpenOrRefresh();
    }
    // Puts the details panel and the "save first" label back in step with the master's state after
    // the refresh.
    if (m_details && !m_plan.tables.isEmpty()) {
        m_saveFirst->setVisible(Master().IsEditing());
        m_details->setVisible(!Master().IsEditing());
    }
    AfterActivate();
    UpdateFrameworkRules();
}

QSize EditorWindow::sizeHint() const
{
    // What the contents ask for as if nothing scrolled; the first show holds it to
    // the screen.
    const QMargins margins = layout()->contentsMargins();
    // Example: body 600×900, buttons 300×30, scroll bar 16, margins 9, spacing 6. Width is
    // max(616, 300) + 18 = 634, and height is 900 + 6 + 30 + 18 = 954.
    const QSize body = m_body->sizeHint();
    const QSize buttons = m_buttons->sizeHint();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return QSize(std::max(body.width() + scrollBar, buttons.width()) + margins.left() + margins.right(),
                 body.height() + layout()->spacing() + buttons.height() + margins.top() + margins.bottom());
}

void EditorWindow::showEvent(QShowEvent* event)
{
    // Spontaneous shows come from the window system, for example restoring a minimised window.
    // Only the first show made by the program sizes the window.
    if (!m_defaultSized && !event->spontaneous()) {
        m_defaultSized = true;
        resize(FittingWindowSize(*this, sizeHint().expandedTo(minimumSizeHint())));
    }
    QDialog::showEvent(event);
    // Each show made by the program reopens or refreshes the plan's tables through Activate.
    if (!event->spontaneous())
        Guard([this] { Activate(); });
}

int EditorWindow::OpenChild(QDialog& child)
{
    // The child may have changed shared tables, so this window reactivates whatever the child
    // returned.
    const int result = m_context.execChild(child);
    Guard([this] { Activate(); });
    return result;
}

bool EditorWindow::PostPending()
{
    // When no order is given, details and paged tables are posted before the masters.
    QStringList order = m_plan.closePostOrder;
    if (order.isEmpty()) {
        for (const TTablePlan& t : std::as_const(m_plan.details))
            order << t.table;
        for (const TPagePlan& p : std::as_const(m_plan.pages))
            for (const TTablePlan& t : p.tables)
                order << t.table;
        for (const TTablePlan& t : std::as_const(m_plan.tables))
            order << t.table;
    }
    bool ok = true;
    GuardedCall(
        [&] {
            // This starts as false, so an exception anywhere below leaves the result false and
            // keeps the window open.
            ok = false;
            for (const TTableWidgets& widgets : std::as_const(m_widgets))
                if (widgets.model && !widgets.model->CommitOpenEditor())
                    return;
            for (const QString& name : std::as_const(order)) {
                TDataset& t = Table(name);
                if (!t.IsEditing())
                    continue;
                // Asks the bound controls to write their pending text first. A record that is
                // still unmodified afterwards is cancelled instead of posted.
                emit t.updateRecord();
                if (!t.Modified()) {
                    t.Cancel();
                    continue;
                }
                try {
                    t.Post();
                } catch (const EAbort&) {
                    // "No" to the save question drops the change: nothing is pending
                    // any more. Cancel, or a refused save, keeps the record in edit.
                    if (t.IsEditing())
                        throw;
                }
            }
            ok = true;
        },
        m_context.errorHandler);
    return ok;
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    // A pending edit that could not be saved or dropped keeps the window open.
    if (!PostPending()) {
        event->ignore();
        return;
    }
    // An error in BeforeClose is reported but does not stop the close.
    Guard([this] { BeforeClose(); });
    QDialog::closeEvent(event);
}

void EditorWindow::reject()
{
    // Escape and the window's close button both leave through closeEvent's checks.
    if (!m_closing) {
        m_closing = true;
        const bool closed = close();
        m_closing = false;
        // A refused close leaves the dialog open, with no rejection.
        if (!closed)
            return;
    }
    QDialog::reject();
}

void EditorWindow::btnCopyClick()
{
    Check(m_plan.copy.has_value(), m_plan.name + QStringLiteral(": no copy"));
    TBusyCursor busy(UI());
    // EAbort stops the copy when pending edits could not be saved.
    if (!PostPending())
        throw EAbort();
    // There is nothing to copy from an empty master.
    if (Master().IsEmpty())
        return;
    CopyRecord(DM(), m_plan.tables.first().table, *m_plan.copy);
    if (!m_plan.copy->information.isEmpty())
        UI().ShowInformation(m_plan.copy->information);
}

// ---- comments ----------------------------------------------------------------------

CommentsDialog::CommentsDialog(TDataset& table, const TErrorHandler& errorHandler, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmComments"));
    setWindowTitle(ProductVersionText() + QStringLiteral(" - Comment"));
    auto* layout = new QVBoxLayout(this);
    auto* memo = Named(new QPlainTextEdit(this), QStringLiteral("memComments"));
    // The column holds 250 characters of plain ASCII; the memo has no limit of its own.
    connect(memo, &QPlainTextEdit::textChanged, this, [memo] {
        // Keeps only characters below 128 and cuts the result to 250. Example: "abcdeé" with the
        // cursor at 6 becomes "abcde", and the cursor moves to 6 − 1 = 5.
        const QString text = memo->toPlainText();
        QString kept;
        for (QChar c : text)
            if (c.unicode() < 128)
                kept += c;
        kept.truncate(kCommentsLength);
        if (kept != text) {
            QTextCursor cursor = memo->textCursor();
            // The cursor moves back by the number of characters removed and is held within the
            // kept text. The line after setPosition keeps it at 0 or above.
            const int position = std::min<int>(cursor.position() - int(text.size() - kept.size()), int(kept.size()));
            // Emits textChanged again: the binder below then writes the trimmed text.
            memo->setPlainText(kept);
            cursor = memo->textCursor();
            cursor.setPosition(std::max(0, position));
            memo->setTextCursor(cursor);
        }
    });
    // The binder writes the memo's text to the record's COMMENTS column.
    auto* binder = new TFieldBinder(table, errorHandler, this);
    binder->BindMemo(memo, QStringLiteral("COMMENTS"));
    layout->addWidget(memo);
    auto* close = Named(new QPushButton(QStringLiteral("&Close"), this), QStringLiteral("btnClose"));
    // "&Close" only accepts the dialog. The text has already been written to the record through
    // the binder.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}
