#pragma once
// The user-interface service on real Qt dialogs.
#include "UserInterface.h"

class QWidget;

// Whether the application object shows its windows to a person: false without a
// GUI application, and on the offscreen and minimal platforms, where a modal box
// would wait for an answer nobody can give.
bool HasInteractiveDisplay();

class TQtUserInterface : public IUserInterface {
public:
    explicit TQtUserInterface(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    // Whether the save dialog asks before an existing file is chosen (by default
    // it does).
    void SetConfirmOverwrite(bool confirm) { m_confirmOverwrite = confirm; }

    TAnswer Message(TMsgKind kind, const QString& text, TButtons buttons) override;
    QString OpenFileName(const QString& title, const QString& directory, const QString& filter) override;
    QString SaveFileName(const QString& title, const QString& directory, const QString& filter) override;
    QString DirectoryName(const QString& title, const QString& directory) override;
    void BeginBusy() override;
    void EndBusy() override;
    void ProcessEvents() override;

private:
    QWidget* m_parent;
    bool m_confirmOverwrite = true;
};
