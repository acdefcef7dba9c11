#pragma once

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

// The barcode lookup window: the first step of handing a deposit back. The operator scans the
// barcode of the depositor's slip or label; the window finds the slip by its BARKOD, marks it
// handed back now (VERIS_TARIH = now, TESLIMAT = 1, posted inside Tr_Edit, not committed) and
// closes. Tbl_Emanet_Fis is then left open on the marked slip, in edit state, with its lines in
// Tbl_Emanet_Fis_Satir, ready for the return window; the return window's "Kaydet" makes the
// return permanent and its "İptal" rolls it back.
//
// Use:
//     if (TFrm_BarkodOku::execute(this)) { ... open the return window on the marked slip ... }
// or read BarkodBulundu after execute() has returned.
class TFrm_BarkodOku : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_BarkodOku(QWidget* parent = nullptr);
    ~TFrm_BarkodOku() override;

    // Creates the window over `parent` (owned by the application, freed when it closes), shows
    // it modally and returns when it has closed: true when a slip was found and marked, which
    // is also what BarkodBulundu then says. A `scanned` code (read by a scanner before the
    // window opened) is entered and looked up as soon as the window shows.
    static bool execute(QWidget* parent, const QString& scanned = QString());

    QGroupBox* cxGroupBox1; // " Barkod Okutunuz "
    QLineEdit* Ed_Barkod;   // the barcode typed or scanned; Enter runs the lookup
    QPushButton* cxButton2; // "Kapat"

    // Enter in Ed_Barkod: looks the barcode up and, when a slip is found, marks it and closes.
    // A slip handed back already is marked as well (the return window corrects it), but first a
    // warning says when it was handed back. A barcode that several held slips carry opens none
    // and names them. Does nothing while the field is empty.
    void Ed_BarkodEnter();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void lookUp(const QString& barcode);

    QString m_scanned;
    void slipNotMarkable();
};

// The open barcode lookup window, or null.
extern TFrm_BarkodOku* Frm_BarkodOku;

// The barcode-found flag: 0 each time the lookup window is shown, 1 once a slip has been found
// and marked. The main window reads it after the window has closed.
extern int BarkodBulundu;
