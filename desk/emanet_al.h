#pragma once

#include "desk/slip_form.h"

#include <QDateTime>

#include <optional>

class QComboBox;
class QMenu;

// The intake window: records one deposit slip (header, items, notes, photograph), gives a new
// slip its number and barcode, and ends by storing the whole slip ("Kaydet") or dropping every
// change since it opened ("İptal"). It opens on the slip on which Tbl_Emanet_Fis stands, in edit
// state; the caller has inserted and posted a new slip (new-slip flag 1) or put an existing one
// into edit state (change mode).
class TFrm_Emanet_Al : public TFrm_Slip_Form {
    Q_OBJECT

public:
    explicit TFrm_Emanet_Al(QWidget* parent = nullptr);
    ~TFrm_Emanet_Al() override;

    // Creates the window over `parent`, shows it modally and returns when it has closed; the
    // window frees itself on closing.
    static void execute(QWidget* parent);

    // The caller's part of a new deposit: opens the slip, its lines and the kinds, inserts a slip
    // with ALIS_TARIH now and TESLIMAT 0, posts it (uncommitted, in Tr_Edit), puts it back into
    // edit state and sets the new-slip flag.
    static void prepareNewSlip();

    // Header controls of this window only.
    QComboBox* cxImageComboBox1; // unit of the expected-return period
    QLineEdit* cxTextEdit1;      // count of the expected-return period (digits only)
    QPushButton* cxButton1;      // "Kişi Seç"
    QPushButton* cxButton10;     // "Otomatik Barkod Oluştur"

    // Items tab.
    desk::DeskGrid* cxGrid3; // the kinds
    QPushButton* bt_ekle;    // "Emanet Ekle >>"
    QPushButton* bt_sil;     // "<< Emanet Sil"

    // Photo tab.
    QPushButton* cxButton4; // "Resim Çek "

    // Bottom bar: btn_yazdir1 "Fiş Yazdır", btn_yazdir "Fiş Ön İzleme", btn_tasarla "Çıktı Tasarla"
    // (with the design menu), and:
    QPushButton* cxButton3; // "Barkod Yazdır", the design menu as its context menu
    QMenu* pm_tasarla;
    QAction* FiktTasarla1;     // "Fiş Çıktı Tasarla"
    QAction* BarkodktTasarla1; // "Barkod Çıktı Tasarla"

    // Commands.
    void FormShow();
    void bt_ekleClick();
    void bt_silClick();
    void cxTextEdit1PropertiesChange();
    void cxButton10Click();
    void cxButton1Click();
    void cxButton4Click();
    void cxButton7Click(); // "Kaydet"
    void cxButton2Click(); // "İptal"

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resetFlags() override;

private:
    void buildLayout();
    // The count typed for the expected return; nothing while it is empty. Text that is no
    // whole number is refused.
    std::optional<int> typedPeriod() const;
    // The photo name the slip is to carry (named after company and slip; empty when the picture
    // was removed), nothing when the picture is unchanged.
    std::optional<QString> photoName() const;
    // A changed photograph written to the pictures folder under photoName().
    void storePhoto();

    bool m_shown = false;
};

// The open intake window, or null.
extern TFrm_Emanet_Al* Frm_Emanet_Al;

namespace emanet_al {

// New-slip flag: 1 when the caller has just created the slip; anything else is change mode.
// The window resets it to 0 when it closes.
extern int newSlip;
// Photo-changed flag: 1 once a picture has been put into the photo area; reset on closing.
extern int photoChanged;

// The expected return time: `count` units of `unit` (0 hours, 1 days, 2 weeks, 3 months) after
// `base`; a month step ending beyond the target month's last day stops on that day. An invalid
// base counts as 30.12.1899 00:00. An invalid (negative) unit gives an invalid time.
QDateTime expectedReturn(const QDateTime& base, int count, int unit);

// A new slip barcode: "869", nine digits from 0 to 8 and the EAN-13 check digit.
QString newSlipBarcode();

} // namespace emanet_al
