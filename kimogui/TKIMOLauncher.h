#pragma once
// KIMO_GUI: opens the substance editor of the plug-in on its own. One editor per
// user: a second start brings the running editor to the front and ends.
#include <QString>

#include <cstdio>

class IUserInterface;

class TKIMOLauncher {
public:
    // The plug-in's number format for this program.
    static inline const QString kDecimalSeparator = QStringLiteral(",");

    // Errors of a failed start go to `errorStream`, and into a message box when
    // there is a screen to show it on.
    explicit TKIMOLauncher(IUserInterface& ui, std::FILE* errorStream = stderr);

    // The program's exit code: 0 when the editor was shown (here or in the running
    // instance) or the plug-in declined to start after telling the user itself;
    // 1 after a failure; 128 + the signal when SIGINT, SIGTERM or SIGHUP ended it
    // (TTerminationSignals::Block must have been called first thing in main).
    int Run();

private:
    void OpenEditor();
    void Report(const QString& message);

    IUserInterface& m_ui;
    std::FILE* m_errorStream;
};
