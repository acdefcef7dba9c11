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
// ran to its end. Every handler that may meet an error runs its work through this guard, since
// an exception must never travel through Qt's event loop.
bool runCommand(QWidget* parent, const std::function<void()>& command);

} // namespace ui
