#pragma once
// The navigator panel and the grid's pop-up menu the editor's windows share: flat
// buttons with their hints, enabled as the connector's action status says, and
// the four pop-up entries. Every button and entry runs its work through one guard
// that shows failures in a message box.
#include "TDACGUIConnector.h"
#include "TfrmFindInGrid.h"

#include <QWidget>

#include <functional>
#include <map>

class QLineEdit;
class QToolButton;

enum class TNavButton { Delete, Insert, Save, Cancel, First, Last, Copy, Metabolites };

class TKimoNavigator : public QWidget {
public:
    using TWork = std::function<void()>;

    // `suffix` ends the buttons' object names ("btnSave" + suffix).
    TKimoNavigator(IUserInterface& ui, const QString& suffix, QWidget* parent = nullptr);

    // Adds a button in the order of the calls.
    void AddButton(TNavButton kind, TWork work);
    QToolButton* Button(TNavButton kind) const;
    // Enables the buttons as the status says; the metabolites button with a saved
    // row, or with changes it will offer to save first.
    void ShowActionStatus(const TActionStatus& status);

    // The grid's pop-up menu: clipboard copies and find through the connector,
    // `refresh` for the last entry.
    void AttachPopupMenu(TDACGUIConnector& connector, TWork refresh);

    // Runs `work`, showing what it raises.
    void Guard(const TWork& work) const;

private:
    IUserInterface& m_ui;
    QString m_suffix;
    std::map<TNavButton, QToolButton*> m_buttons;
};

// An empty field shows "<no value given>" once left and is emptied when entered
// again; neither counts as a change.
void InstallNoValueFiller(QLineEdit* edit);

// A real as the editor's fields and grids show it: "<no value given>" when it has none.
QString FloatFieldText(double value, QChar decimalSeparator);
