/*
 * Watches key presses across the whole application on behalf of one window. An unmodified Enter or
 * Return (Shift allowed) on that window's focused widget either clicks a push button or is resent
 * to the same widget as Tab or Backtab, so Qt's usual focus chain does the moving. The filter is a
 * child of the window. The window and the excluded widgets are held through QPointer, so a
 * destroyed one reads as null.
 */
#include "platform/ui/enterastab.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

namespace ui {

EnterAsTab::EnterAsTab(QWidget* window) : QObject(window), m_window(window) {
    // Installed on the application, not the window, because key presses are delivered to the
    // focused child rather than to its window.
    qApp->installEventFilter(this);
}

EnterAsTab* EnterAsTab::install(QWidget* window) {
    return new EnterAsTab(window);
}

void EnterAsTab::exclude(QWidget* widget) {
    m_excluded.append(widget);
}

bool EnterAsTab::isExcluded(QWidget* widget) const {
    // Walks from the focused widget up to the window, so excluding a container covers everything
    // inside it; a destroyed excluded entry is null and matches nothing.
    for (QWidget* w = widget; w && w != m_window; w = w->parentWidget()) {
        for (const auto& excluded : m_excluded)
            if (excluded == w) return true;
        if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
            qobject_cast<QAbstractItemView*>(w))
            return true;
    }
    return false;
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !m_window) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Shift and the keypad flag are ignored here; Ctrl+Enter or Alt+Enter passes through
    // untouched.
    const auto modifiers = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (modifiers != Qt::NoModifier) return false;

    auto* widget = qobject_cast<QWidget*>(watched);
    // Key presses reach the focused widget first; only that delivery is handled, and only in
    // this window (a drop-down list or calendar popup is a window of its own).
    if (!widget || widget != QApplication::focusWidget() || widget->window() != m_window) return false;
    if (isExcluded(widget)) return false;

    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (button && !qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button)) {
        // A disabled button still swallows the key, so focus does not move off it.
        if (button->isEnabled()) button->click();
        return true;
    }

    const bool back = key->modifiers().testFlag(Qt::ShiftModifier);
    QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                  back ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(widget, &tab);
    return true;
}

} // namespace ui
