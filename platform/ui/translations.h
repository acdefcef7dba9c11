#pragma once

class QApplication;

namespace ui {

// Loads Qt's own Turkish texts (qtbase_tr.qm from Qt's translations folder) into the
// application, so that the built-in texts of dialogs, editors and context menus are Turkish.
// Returns false when the file is not installed; the program then runs with Qt's English texts.
bool installTurkishTranslations(QApplication& app);

} // namespace ui
