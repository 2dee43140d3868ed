#pragma once
// What the detailed output options window and the graphs window share: the run's
// print selection loaded into the dictionary's working columns, a grid of output
// categories with the variables of the current one, and a status bar that tells
// what is being done.
#include "SlotGuard.h"
#include "UserInterface.h"

#include <QDialog>

#include <utility>
#include <vector>

class DatasetModel;
class QStatusBar;
class QTableView;
class TDataset;
class TdmVelda;

class TOutputSelectionWindow : public QDialog {
    Q_OBJECT
public:
    qint32 RunId() const { return m_runId; }
    QTableView* VariablesGrid() const { return m_variablesGrid; }
    QStatusBar* StatusBar() const { return m_status; }

protected:
    // `selectedColumn` is the dictionary's working column the grid shows first.
    TOutputSelectionWindow(TdmVelda& dm, IUserInterface& ui, TErrorHandler errorHandler, const char* selectedColumn,
                           const QString& selectedTitle, QWidget* parent);

    // Steps 1 to 4 of opening: the description column, the tables (the window's own
    // extra tables after the dictionary), the run's selection, the category view.
    void LoadSelection(bool graphsWindow, const QStringList& extraTables, const QString& compoundTitle,
                       bool withProfileColumn);
    void Status(const QString& text);
    void Guard(const std::function<void()>& work) const { GuardedCall(work, m_errorHandler); }
    void showEvent(QShowEvent* event) override;
    virtual void FormActivate() = 0;
    virtual void VariableDoubleClicked() = 0;
    virtual void CategoryChanged() {}
    virtual void VariableChanged() {}

    TDataset& Table(const char* name) const;
    TDataset& Dictionary() const;
    // Sets the working column of the current dictionary row and posts it.
    void SetCurrentSelected(const char* column, bool selected);

    TdmVelda& m_dm;
    IUserInterface& m_ui;
    TErrorHandler m_errorHandler;
    qint32 m_runId = 0;
    QString m_selectedColumn;
    QString m_selectedTitle;
    QTableView* m_categoriesGrid = nullptr;
    QTableView* m_variablesGrid = nullptr;
    DatasetModel* m_categoriesModel = nullptr;
    DatasetModel* m_variablesModel = nullptr;
    QStatusBar* m_status = nullptr;
    bool m_activated = false;
};

// A row of navigator buttons (action, caption), named "<name>_<action>", that hand
// their action to `act` inside the guard.
QWidget* NavigatorBar(QWidget* parent, const char* name, const std::vector<std::pair<const char*, const char*>>& buttons,
                      std::function<void(const QString& action)> act, TErrorHandler errorHandler);
// Carries out "first", "last", "insert", "delete", "post" or "cancel" on the table.
void NavigatorAction(TDataset& table, const QString& action);
