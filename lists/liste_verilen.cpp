/*
 * Sets up the shared list window for returned slips, with its own title, caption, two sort choices
 * and date column. The change command opens the return window. A global pointer holds the most
 * recently built window while it is alive.
 */
#include "lists/liste_verilen.h"

#include "desk/emanet_ver.h"

using deposit_lists::ListKind;

TFrm_Verilen* Frm_Verilen = nullptr;

TFrm_Verilen::TFrm_Verilen(QWidget* parent)
    : TFrm_Liste({ListKind::Returned,
                  QStringLiteral("Geri Verilen Emanet Listesi"),
                  QStringLiteral("Verilen"),
                  2,
                  QColor(255, 255, 0),
                  {QStringLiteral("Sıralama:Tarih"), QStringLiteral("Sıralama:Fiş No")},
                  102,
                  QStringLiteral("VERIS_TARIH"),
                  false,
                  false,
                  false},
                 parent) {
    setObjectName(QStringLiteral("Frm_Verilen"));
    // The newest window replaces any earlier one here.
    Frm_Verilen = this;
}

TFrm_Verilen::~TFrm_Verilen() {
    // The pointer is cleared only while it still names this window, so a newer window's pointer
    // survives.
    if (Frm_Verilen == this) Frm_Verilen = nullptr;
}

void TFrm_Verilen::execute(QWidget* parent) {
    runModal(new TFrm_Verilen(parent));
}

void TFrm_Verilen::openChangeWindow() {
    // The return window, on a slip handed back earlier (the fresh-return flag is not set).
    TFrm_Emanet_Ver::execute(this);
}
