#pragma once

class QWidget;

namespace ui {

// Moves a top-level window so that its frame is centred on its parent's window, or on the
// available area of its screen when it has no parent. Call it once the window is shown, when
// its frame size is known.
void centreOverParent(QWidget* window);

} // namespace ui
