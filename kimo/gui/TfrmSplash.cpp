/*
 * Shows a boxed splash window with the application title at double the font size, in bold, and the
 * version below it. Each show records the time, and Finish then waits until at least
 * MinimumMilliseconds have passed since that show, using the injected sleeper and clock. The short
 * constructor supplies the plug-in's sleeper and the system clock.
 */
#include "TfrmSplash.h"

#include "KimoPlugin.h"

#include "Sleeper.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const IClock& SystemClock()
{
    // One static clock for all splashes, alive until the program ends, so the reference held in
    // m_clock stays valid.
    static const TSystemClock clock;
    return clock;
}
} // namespace

TfrmSplash::TfrmSplash(const QString& applicationTitle, const QString& versionText, ISleeper& sleeper,
                       const IClock& clock, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen), m_sleeper(sleeper), m_clock(clock)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(applicationTitle);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* title = new QLabel(applicationTitle, frame);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(versionText, frame);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setAlignment(Qt::AlignCenter);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(40, 30, 40, 30);
    frameLayout->addWidget(title);
    frameLayout->addWidget(version);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
}

TfrmSplash::TfrmSplash(const QString& applicationTitle, const QString& versionText, QWidget* parent)
    : TfrmSplash(applicationTitle, versionText, KimoSleeper(), SystemClock(), parent)
{
}

void TfrmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every show resets the start time.
    m_activated = m_clock.Now();
}

void TfrmSplash::Finish()
{
    // Paints at once so the splash is drawn before any sleep.
    repaint();
    // A splash that was never shown has no start time and does not wait.
    if (!m_activated.isValid())
        return;
    const qint64 passed = m_activated.msecsTo(m_clock.Now());
    if (passed < MinimumMilliseconds)
        m_sleeper.Sleep(int(MinimumMilliseconds - std::max<qint64>(passed, 0)));
}
