#pragma once

// Pictures of windows for a person to look at, taken by the tests' screenshot programs (run
// under xvfb-run).

#include <QCoreApplication>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace screenshot {

// Saves `window` as it is drawn once the pending events are done, as /tmp/NAME.png.
inline void grab(QWidget* window, const QString& name) {
    QCoreApplication::processEvents();
    window->grab().save(QStringLiteral("/tmp/%1.png").arg(name));
}

} // namespace screenshot
