#pragma once

#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

namespace ui {

// The standard error box: stop icon, the application title as caption, the error's text.
void showError(QWidget* parent, const QString& text);

// The text of an error for the box. The program's errors carry UTF-8 text in what().
QString errorText(const std::exception& error);

// Runs one command of a window. An exception ends that command only: it is shown in the standard
// error box (through the message hook) and the window stays usable. Returns whether the command
// ran to its end. A command started while a message box over the window is open is not run
// (see boxOpenOver) and counts as not done. Every handler that may meet an error runs its work through this
// guard, since an exception must never travel through Qt's event loop.
bool runCommand(QWidget* parent, const std::function<void()>& command);

// Writes a settings file of a window that is closing: `write` stores it and throws when it
// cannot. A file that cannot be written is said once in the program's run, with a warning that
// names it; later failures of the same file for the same reason pass in silence, and the window
// closes all the same.
void storeSettings(QWidget* parent, const QString& path, const std::function<void()>& write);

} // namespace ui
