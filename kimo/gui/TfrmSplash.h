#pragma once
// Shown while the stand-alone editor prepares its main window, and for at least
// two seconds in all, so it can be read.
#include <QDateTime>
#include <QWidget>

class IClock;
class ISleeper;

class TfrmSplash : public QWidget {
public:
    static constexpr int MinimumMilliseconds = 2000;

    // `versionText`: the product title with its four-part version.
    TfrmSplash(const QString& applicationTitle, const QString& versionText, ISleeper& sleeper, const IClock& clock,
               QWidget* parent = nullptr);
    // Waiting through the plug-in's sleeper, timed by the system clock.
    TfrmSplash(const QString& applicationTitle, const QString& versionText, QWidget* parent = nullptr);

    // Repaints, then waits for whatever is left of the minimum time since the
    // window was shown.
    void Finish();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ISleeper& m_sleeper;
    const IClock& m_clock;
    QDateTime m_activated;
};
