#pragma once

#include <QDialog>

// Shows `window`, which frees itself on closing, modally and returns what `result` reads from it
// when the visit ends (taken before the window is freed).
namespace desk {

template <class Window, class Result> Result visit(Window* window, const Result& (Window::*result)() const) {
    Result found{};
    QObject::connect(window, &QDialog::finished, window, [&] { found = (window->*result)(); });
    window->exec();
    return found;
}

} // namespace desk
