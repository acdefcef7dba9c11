/*
 * Asks the X server directly for the core keyboard's modifier state. When Caps Lock is neither
 * locked nor held, it locks the Lock modifier and reads the state back to report the result.
 */
#include "platform/ui/capslock.h"

#include <QGuiApplication>

#ifdef EMANET_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace ui {

bool switchCapsLockOn() {
#ifdef EMANET_HAVE_X11
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    bool on = false;
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) == Success) {
        on = (state.locked_mods | state.base_mods) & LockMask;
        if (!on) {
            // Locking the Lock modifier is what a press and release of Caps Lock does.
            XkbLockModifiers(display, XkbUseCoreKbd, LockMask, LockMask);
            // Flushes the request and waits for the server, so that the second read sees the new
            // lock.
            XSync(display, False);
            on = XkbGetState(display, XkbUseCoreKbd, &state) == Success && (state.locked_mods & LockMask);
        }
    }
    XCloseDisplay(display);
    return on;
#else
    return false;
#endif
}

} // namespace ui
