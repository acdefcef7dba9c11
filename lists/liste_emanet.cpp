/*
 * Sets up the shared list window for every deposit slip, from the all-deposits list kind, a title,
 * a caption, sort choices and a column name. The change command opens the intake window. A global
 * pointer holds the most recently built window while it is alive.
 */
#include "lists/liste_emanet.h"

#include "desk/emanet_al.h"

using deposit_lists::ListKind;

TFrm_Emanetler* Frm_Emanetler = nullptr;

TFrm_Emanetler::TFrm_Emanetler(QWidget* parent)
    : TFrm_Liste({ListKind::All,
                  QStringLiteral("Emanet Raporu"),
                  QStringLiteral("Emanetler"),
                  3,
                  QColor(0, 255, 0),
                  {QStringLiteral("Sıralama:Alış Tarih"), QStringLiteral("Sıralama:Fiş No"),
                   QStringLiteral("Sıralama:Geri Alış Tarih")},
                  134,
                  QStringLiteral("TAHMINI_TESLIM"),
                  true,
                  true,
                  true},
                 parent) {
    setObjectName(QStringLiteral("Frm_Emanetler"));
    // The newest window replaces any earlier one in the global pointer.
    Frm_Emanetler = this;
}

TFrm_Emanetler::~TFrm_Emanetler() {
    // The pointer is cleared only if it still names this window, so closing an older window does
    // not wipe the pointer to a newer one.
    if (Frm_Emanetler == this) Frm_Emanetler = nullptr;
}

void TFrm_Emanetler::execute(QWidget* parent) {
    runModal(new TFrm_Emanetler(parent));
}

// The intake window opens over this list, so it is modal to the list rather than to the main
// window.
void TFrm_Emanetler::openChangeWindow() {
    // The intake window in change mode; the new-slip flag is left as it is.
    TFrm_Emanet_Al::execute(this);
}
