#pragma once
// Windows open at a size that fits a small laptop screen (1366x768, less a title
// bar and a desktop panel) and the screen they are on; what does not fit at that
// size scrolls.
#include <QSize>

class QScrollArea;
class QWidget;

// The most a window takes at its default size, without its frame and title bar.
inline constexpr QSize kDefaultWindowLimit{1350, 690};

// `wanted` held to kDefaultWindowLimit and to the available part of the screen
// of `window`.
QSize FittingWindowSize(const QWidget& window, QSize wanted);

// `content` in a frameless area that scrolls where `content` needs more room than
// the window gives it, and otherwise stretches it to the area's size.
QScrollArea* ScrollingArea(QWidget* content, QWidget* parent);
