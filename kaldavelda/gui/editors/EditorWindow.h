#pragma once
// The common behaviour of the scenario editor windows, built from an EditorPlan
// (see EditorPlan.h for the parts and their control names):
// - the caption "<application title> - <title>";
// - on activation (the first show, and again after every child window this window
//   opened has closed) the busy cursor and the tables of the plan opened or
//   refreshed through the data module;
// - per table a grid, a record navigator (its post saves without the question,
//   insert moves the focus to the code field), an edit group bound to the current
//   record, and "Comments...";
// - detail panels hidden while the master is edited or inserted, with the label
//   telling that they come back after saving;
// - the placeholder record "NO" shown but not editable;
// - "Copy" of the master with its details, in one transaction;
// - on close, pending edits posted with the usual question (Cancel keeps the window).
// Windows add their own rules in a subclass through the hooks below.
#include "SlotGuard.h"
#include "editors/EditorPlan.h"

#include <QDialog>
#include <QMap>

#include <functional>
#include <memory>

class DatasetModel;
class IUserInterface;
class QAbstractItemView;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class TDataset;
class TFieldBinder;
class TdmVelda;

// What an editor window needs from the program around it.
struct TEditorContext {
    TdmVelda& dm;
    IUserInterface& ui;
    TErrorHandler errorHandler;
    // Shows a child window modally (exec by default; tests record and show it).
    std::function<int(QDialog&)> execChild;
};

class EditorWindow : public QDialog {
    Q_OBJECT
public:
    EditorWindow(const TEditorContext& context, EditorPlan plan, QWidget* parent = nullptr);
    ~EditorWindow() override;

    const EditorPlan& Plan() const { return m_plan; }
    TdmVelda& DM() const { return m_context.dm; }
    IUserInterface& UI() const { return m_context.ui; }
    const TEditorContext& Context() const { return m_context; }
    TDataset& Table(const QString& name) const;
    TDataset& Master() const;

    // Opens or refreshes the plan's tables and re-evaluates every rule.
    void Activate();
    // "Copy" on the master.
    void btnCopyClick();
    // Posts the pending edits in closing order; false (the window stays) when the
    // user cancelled the question or a post was refused.
    bool PostPending();
    // Runs another editor modally, then activates this one again.
    int OpenChild(QDialog& child);

    // The widget that edits a column (edt_<COLUMN>), or nullptr.
    QWidget* FieldWidget(const QString& column) const;
    QTabWidget* Pages() const { return m_pages; }
    QSize sizeHint() const override;

protected:
    // Runs `work` through the program's error handler.
    void Guard(const std::function<void()>& work) const;
    // A button after the field of `column`, inside its edit group.
    QPushButton* AddButtonBeside(const QString& column, const QString& name, const QString& caption,
                                 std::function<void()> work);
    // A button in the window's button row (left of "&Close").
    QPushButton* AddButton(const QString& name, const QString& caption, std::function<void()> work);
    // A button in a table's group.
    QPushButton* AddTableButton(const QString& table, const QString& name, const QString& caption,
                                std::function<void()> work);
    QGroupBox* TableGroup(const QString& table) const;
    QGroupBox* EditGroup(const QString& table) const;
    QTableView* Grid(const QString& table) const;
    // Saves the record being edited, as the navigator's post does; nothing otherwise.
    static void PostIfEditing(TDataset& table);

    // Hooks for a window's own rules.
    virtual void AfterActivate() {}
    // Any state change, scroll, post or cancel of the window's tables.
    virtual void UpdateRules() {}
    // Before the window closes (after the pending edits were posted).
    virtual void BeforeClose() {}

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct TTableWidgets {
        QGroupBox* group = nullptr;
        QGroupBox* edit = nullptr;
        QTableView* grid = nullptr;
        DatasetModel* model = nullptr;
        TFieldBinder* binder = nullptr;
    };
    QWidget* BuildTable(const TTablePlan& plan, QWidget* parent);
    QWidget* BuildNavigator(const TTablePlan& plan, QWidget* parent);
    QWidget* BuildField(const TFieldPlan& field, TFieldBinder& binder, QWidget* parent);
    void NavigatorAction(const TTablePlan& plan, unsigned button);
    void EditComments(const QString& table);
    void UpdateFrameworkRules();
    void MasterStateChanged();

    TEditorContext m_context;
    EditorPlan m_plan;
    QMap<QString, TTableWidgets> m_widgets; // by table name
    QMap<QString, QWidget*> m_fields;       // by upper-case column
    // By table, then upper-case column: two tables of a window may share a column name.
    QMap<QString, QMap<QString, QWidget*>> m_tableFields;
    QMap<QString, QList<QPushButton*>> m_navButtons;
    QWidget* m_details = nullptr;
    QLabel* m_saveFirst = nullptr;
    QTabWidget* m_pages = nullptr;
    QPushButton* m_copy = nullptr;
    QWidget* m_buttons = nullptr;
    QWidget* m_body = nullptr;
    bool m_closing = false;
    bool m_defaultSized = false;
};

// The comments of one record: a memo bound to its COMMENTS column, at most 250
// characters, posted with the record (not here).
class CommentsDialog : public QDialog {
public:
    CommentsDialog(TDataset& table, const TErrorHandler& errorHandler, QWidget* parent = nullptr);
};

// Texts of the placeholder rule: a record with code "NO" in any letter case.
bool IsPlaceholderCode(const QString& code);
