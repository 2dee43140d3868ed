#pragma once
// A script that drives the editor's windows from inside a host process, for tests
// of a host that cannot reach the windows itself (a C program calling OpenUI) and
// for screenshots. Named by the environment variable KIMO_EDITOR_SCRIPT; without
// it the editor runs as usual.
//
// One command a line (blank lines and lines starting with # are skipped), always
// on the top modal window:
//   answer Yes|No|OK|Cancel        the next question gets this answer
//   dialog PATH                    the next file dialog returns PATH
//   select GRID TEXT               moves the grid to the first row with a cell TEXT
//   type CONTROL TEXT              types TEXT into a line edit, replacing its text
//   choose COMBO TEXT              picks the entry TEXT with the cursor keys
//   click BUTTON                   clicks a button (check boxes toggle)
//   page TABS TEXT                 shows the tab with this text
//   menu TEXT                      chooses the menu entry with this text
//   check LIST TEXT                ticks the entry TEXT of a check list
//   grab FILE                      saves a picture of the window
//   wait MS                        lets the windows run for MS milliseconds
//   waitfor FILE                   lets the windows run until FILE exists
//   close                          closes the window as Esc does
// Control names are the object names. "\r" in a text stands for a carriage return.
// The messages and questions, and every command that failed, are written to
// KIMO_EDITOR_SCRIPT_LOG (default: the script's name with ".log").
#include "UserInterface.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QWidget;

class TEditorScript : public QObject {
public:
    // None when KIMO_EDITOR_SCRIPT is not set; an unreadable script raises.
    static std::unique_ptr<TEditorScript> FromEnvironment();
    TEditorScript(const QStringList& lines, const QString& logPath);
    ~TEditorScript() override;

    // The windows' user interface while the script runs.
    IUserInterface& UserInterface() { return m_ui; }
    // Runs the commands once `window`'s event loop runs.
    void Start(QWidget* window);
    // Writes the log.
    void Finish();

private:
    void Step();
    void Run(const QString& line);
    QWidget* Target() const;
    template <class W>
    W* Find(const QString& name) const;

    TScriptedUserInterface m_ui;
    QStringList m_lines;
    QString m_logPath;
    QStringList m_log;
    int m_next = 0;
    QPointer<QWidget> m_window;
};
