#pragma once
// Every window at its default size on a 1366x768 laptop screen, and the windows
// met on the way through a program's doors, for the window tests of the three
// programs. With KV_SCREENSHOT_DIR set, each window is also photographed there
// (scripts/screenshots.sh runs these tests on a virtual X display).
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;
class QPushButton;

// The screen the default sizes are held to, less a title bar and a desktop panel.
inline constexpr QSize kLaptopScreen{1366, 768};
inline constexpr QSize kWindowLimit{1366, 768 - 68};

// Shows `window` (when it is not yet shown), checks that its default size and its
// least size fit the limit, and takes its picture; `name` names the picture and
// the failure.
void ExpectFitsTheScreen(QWidget& window, const QString& name);

// Handles the modal windows a program opens through its doors: each new one is
// checked, its own doors (`Doors`) are opened one after the other, and then it is
// closed (`Close`). Windows seen before are closed straight away.
class TWindowWalker {
public:
    TWindowWalker();
    // The buttons of `window` that open further windows, in the order to try them.
    std::function<QList<QPushButton*>(QWidget* window)> Doors;
    // Ends the window (reject by default); a test may choose instead (OK with an option).
    std::function<void(QWidget* window)> Close;
    // Names (objectName, or the caption of a window without one) of the windows met.
    const QStringList& Seen() const { return m_seen; }
    // True when no modal window is being walked.
    bool Idle() const { return m_busy == 0; }

private:
    void Walk(QWidget* window);
    void Next(QPointer<QWidget> window, QList<QPointer<QPushButton>> doors);

    QTimer m_timer;
    QSet<QWidget*> m_handled;
    QStringList m_seen;
    int m_busy = 0;
};

// The buttons of a window whose caption ends with "..." (the doors by convention),
// without those whose objectName holds one of `except`.
QList<QPushButton*> EllipsisButtons(QWidget* window, const QStringList& except);
