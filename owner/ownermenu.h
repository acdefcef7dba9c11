#pragma once

// The owner's commands on the main window's command bar: one button with the menu of the
// history, the cash-up and the charts windows.

class QToolBar;
class QToolButton;
class QWidget;

namespace owner {

// Adds the "Yönetim" button with its menu to `bar`; the windows open over `parent`.
QToolButton* addOwnerButton(QToolBar* bar, QWidget* parent);

} // namespace owner
