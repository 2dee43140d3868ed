/*
 * Caps window sizes to a fixed limit and to the screen, and wraps content in a scroll area.
 */
#include "ScreenFit.h"

#include <QScreen>
#include <QScrollArea>
#include <QWidget>

QSize FittingWindowSize(const QWidget& window, QSize wanted)
{
    QSize limit = kDefaultWindowLimit;
    // Without a screen only the fixed limit holds; for example, 1600x500 becomes 1350x500.
    if (const QScreen* screen = window.screen())
        limit = limit.boundedTo(screen->availableSize());
    return wanted.boundedTo(limit);
}

QScrollArea* ScrollingArea(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(content->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}
