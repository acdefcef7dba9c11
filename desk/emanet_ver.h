#pragma once

#include "desk/slip_form.h"

// The return window: shows a deposit being handed back with the elapsed time and the fee the
// database computed, warns when it is overdue or money is due, takes the amount received, the
// return time, the receiving person and notes, and ends by storing the return ("Kaydet") or
// dropping it ("İptal"). It opens on the slip on which Tbl_Emanet_Fis stands, in edit state;
// the items of the slip cannot be changed here.
class TFrm_Emanet_Ver : public TFrm_Slip_Form {
    Q_OBJECT

public:
    explicit TFrm_Emanet_Ver(QWidget* parent = nullptr);
    ~TFrm_Emanet_Ver() override;

    // Creates the window over `parent`, shows it modally and returns when it has closed; the
    // window frees itself on closing.
    static void execute(QWidget* parent);

    // Commands. btn_yazdir1 "Yazdır", btn_yazdir "Ön İzleme", btn_tasarla "Çıktı Tasarla".
    void FormShow();
    // The warnings "Günü Geçmiş" and "Ücret Alınacak", when the window becomes active.
    void FormActivate();
    void cxButton7Click(); // "Kaydet"
    void cxButton2Click(); // "İptal"

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resetFlags() override;

private:
    void buildLayout();

    bool m_shown = false;
    bool m_warning = false;        // the warnings are being shown
    bool m_skipActivation = false; // the window comes back from one of its own message boxes
};

// The open return window, or null.
extern TFrm_Emanet_Ver* Frm_Emanet_Ver;

namespace emanet_ver {

// Fresh-return flag: 1 when the caller has just marked the slip as handed back; anything else
// is the change of a slip handed back earlier. Reset to 0 when the window closes.
extern int freshReturn;

} // namespace emanet_ver
