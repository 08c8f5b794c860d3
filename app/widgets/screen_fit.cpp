// Windows within the screen's available area.
#include "screen_fit.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vsq::app {

void keepOnScreen(QWidget* window)
{
    // Falls back to the primary screen when the window has none yet.
    const QScreen* screen = window->screen() ? window->screen() : QApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame the window manager draws around it, if any (none before the first show).
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    // The frame's thickness on each side; these margins are zero while the window has no frame.
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    const QRect room = area.marginsRemoved(margins);
    QRect placed = inner;
    // The size is capped to the room but never shrunk below minimumSize, so a window whose minimum
    // is larger than the room stays larger.
    placed.setSize(placed.size().boundedTo(room.size()).expandedTo(window->minimumSize()));
    // std::max keeps the upper bound at or above the lower one when the window is wider than the
    // room, so the clamp is valid and the window sits at the left edge. The same applies to the
    // top below.
    placed.moveLeft(std::clamp(placed.left(), room.left(),
                               std::max(room.left(), room.right() - placed.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), room.top(),
                              std::max(room.top(), room.bottom() - placed.height() + 1)));
    // Geometry is set only when something changed.
    if (placed != inner)
        window->setGeometry(placed);
}

} // namespace vsq::app
