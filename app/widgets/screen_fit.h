// Windows kept on the screen: a window larger than the screen's free area (without panels and
// task bars) is made to fit it, and one that lies partly off it is moved back onto it.
#pragma once

class QWidget;

namespace vsq::app {

// Applies to a top-level window, shown or about to be shown.
void keepOnScreen(QWidget* window);

} // namespace vsq::app
