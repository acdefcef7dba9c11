#pragma once

namespace ui {

// Switches Caps Lock on when it is wholly off (neither locked nor held down), as the counter's
// operators type names and codes in capitals. Works on X11; on other platforms (offscreen,
// Wayland) it does nothing. Returns whether Caps Lock is on afterwards.
bool switchCapsLockOn();

} // namespace ui
