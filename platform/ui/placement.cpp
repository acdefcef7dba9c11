/*
 * Centres a window's frame on its parent's top-level frame or, with no parent, on its screen's
 * available area; an invalid target rectangle leaves the window where it is.
 */
#include "platform/ui/placement.h"

#include <QScreen>
#include <QWidget>

namespace ui {

void centreOverParent(QWidget* window) {
    const QWidget* parent = window->parentWidget();
    const QRect over = parent ? parent->window()->frameGeometry()
                              : (window->screen() ? window->screen()->availableGeometry() : QRect());
    if (!over.isValid()) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(over.center());
    window->move(frame.topLeft());
}

} // namespace ui
