/*
 * The held list window: it fills the shared list design with the held kind, layout file "Alinan",
 * chooser selector 1, a cyan command bar, the expected-return date, no in/out column and no red
 * rows, and keeps the intake and return commands; it registers itself as the open window while
 * alive.
 */
#include "lists/liste_alinan.h"

#include "desk/emanet_al.h"

using deposit_lists::ListKind;

TFrm_Alinanlar* Frm_Alinanlar = nullptr;

TFrm_Alinanlar::TFrm_Alinanlar(QWidget* parent)
    : TFrm_Liste({ListKind::Held,
                  QStringLiteral("Alınan Emanet Listesi"),
                  QStringLiteral("Alinan"),
                  1,
                  QColor(0, 255, 255),
                  {QStringLiteral("Sıralama:Tarih"), QStringLiteral("Sıralama:Fiş No")},
                  102,
                  QStringLiteral("TAHMINI_TESLIM"),
                  false,
                  false,
                  true},
                 parent) {
    setObjectName(QStringLiteral("Frm_Alinanlar"));
    Frm_Alinanlar = this;
}

TFrm_Alinanlar::~TFrm_Alinanlar() {
    // Clears the global only if it still names this window, so a later window's registration
    // survives.
    if (Frm_Alinanlar == this) Frm_Alinanlar = nullptr;
}

void TFrm_Alinanlar::execute(QWidget* parent) {
    runModal(new TFrm_Alinanlar(parent));
}

void TFrm_Alinanlar::executeOverdue(QWidget* parent) {
    auto* window = new TFrm_Alinanlar(parent);
    // Must come before showing, since the first show sets the current-month range only when not
    // narrowed.
    window->narrowToOverdue();
    runModal(window);
}

void TFrm_Alinanlar::openChangeWindow() {
    // The intake window in change mode (any new-slip flag but 1).
    emanet_al::newSlip = 2;
    TFrm_Emanet_Al::execute(this);
}
