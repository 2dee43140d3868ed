/*
 * Holds windows to the laptop screen limit and walks the modal windows a program opens.
 * ExpectFitsTheScreen checks one shown window, and EllipsisButtons picks a window's doors.
 * TWindowWalker polls for the active modal window; for each new one it checks it, clicks its doors
 * one at a time and closes it. Every step of a walk waits for the event loop, so a door that opens
 * a modal window lets the timer fire inside that window's own loop, and nested windows are walked
 * before the outer walk goes on. m_busy counts walks begun and not yet ended, which is what Idle
 * reports.
 */
#include "WindowFit.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

void ExpectFitsTheScreen(QWidget& window, const QString& name)
{
    if (!window.isVisible())
        window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    QApplication::processEvents();
    // frameGeometry includes the title bar and borders, so the whole window must fit.
    const QSize size = window.frameGeometry().size();
    // The least size is the larger of the minimum size hint and any set minimum in each dimension,
    // so a window that cannot shrink to the limit fails even when its default size fits.
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    // The limit is 1366 by 700 pixels: the laptop screen less 68 pixels of height.
    EXPECT_LE(size.width(), kWindowLimit.width()) << name.toStdString() << " is " << size.width() << " wide";
    EXPECT_LE(size.height(), kWindowLimit.height()) << name.toStdString() << " is " << size.height() << " high";
    EXPECT_LE(least.width(), kWindowLimit.width()) << name.toStdString() << " needs " << least.width() << " wide";
    EXPECT_LE(least.height(), kWindowLimit.height()) << name.toStdString() << " needs " << least.height() << " high";
    const QString folder = qEnvironmentVariable("KV_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QTest::qWait(150); // a real display paints after the exposure
        // Named after the test program too: two programs have windows of one name.
        const QString program = QCoreApplication::applicationName().remove(QStringLiteral("_windows_tests"));
        EXPECT_TRUE(window.grab().save(QDir(folder).filePath(program + QLatin1Char('-') + name + QStringLiteral(".png"))));
    }
}

QList<QPushButton*> EllipsisButtons(QWidget* window, const QStringList& except)
{
    QList<QPushButton*> doors;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->text().endsWith(QLatin1String("...")) || !button->isVisible() || !button->isEnabled())
            continue;
        bool excluded = false;
        for (const QString& e : except)
            excluded = excluded || button->objectName().contains(e);
        // Buttons inside another top-level window, such as a child dialog, are left to that
        // window's own walk.
        if (!excluded && button->window() == window)
            doors << button;
    }
    return doors;
}

TWindowWalker::TWindowWalker()
{
    // With these defaults, a window has no doors and is checked and rejected or closed at once.
    Doors = [](QWidget*) { return QList<QPushButton*>(); };
    Close = [](QWidget* window) {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    };
    m_timer.setInterval(10);
    // Every 10 ms the active modal widget is looked at; one in m_handled is skipped until it has
    // been closed.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && !m_handled.contains(modal)) {
            m_handled.insert(modal);
            Walk(modal);
        }
    });
    m_timer.start();
}

// Each call raises m_busy; the matching decrement comes in Next, once the window is closed or has
// gone.
void TWindowWalker::Walk(QWidget* window)
{
    ++m_busy;
    const QString name = window->objectName().isEmpty() ? window->windowTitle() : window->objectName();
    // A name met before is not checked again; the window is only closed.
    if (m_seen.contains(name)) {
        Next(window, {});
        return;
    }
    m_seen << name;
    ExpectFitsTheScreen(*window, name);
    // Kept as QPointer, so a door deleted in the meantime is skipped rather than clicked.
    QList<QPointer<QPushButton>> doors;
    for (QPushButton* door : Doors(window))
        doors << door;
    // Later, from the event loop: a door opens a window that runs a loop of its own,
    // and the walker's timer must be free to fire in it.
    QTimer::singleShot(0, window, [this, w = QPointer<QWidget>(window), doors] { Next(w, doors); });
}

void TWindowWalker::Next(QPointer<QWidget> window, QList<QPointer<QPushButton>> doors)
{
    // The window was destroyed in the meantime, so the walk just ends.
    if (!window) {
        --m_busy;
        return;
    }
    if (doors.isEmpty()) {
        Close(window);
        // Close may delete the window, so only a window still alive is removed from m_handled; a
        // window reopened later can then be walked again.
        if (window)
            m_handled.remove(window);
        --m_busy;
        return;
    }
    QPointer<QPushButton> door = doors.takeFirst();
    // A door that an earlier door hid or disabled is passed over.
    if (door && door->isVisible() && door->isEnabled())
        door->click();
    // The remaining doors wait for the next turn of the event loop, after any window this click
    // opened has closed.
    QTimer::singleShot(0, window, [this, window, doors] { Next(window, doors); });
}
