#pragma once

#include "data/catalogue_ops.h"
#include "definitions/cataloguewindow.h"

class QLabel;

// The company window: the companies of the catalogue, listed on the first tab and edited in the
// record editor of the second. "Firma Ekle" posts an empty company at once; its "Kaydet" creates
// the company's deposit database in the data folder and records its data name. Saves and undos
// act on the whole catalogue transaction, which the user window shares.
class TFrm_Firma_Tanimlari : public definitions::CatalogueWindow {
    Q_OBJECT

public:
    explicit TFrm_Firma_Tanimlari(QWidget* parent = nullptr);
    ~TFrm_Firma_Tanimlari() override;

    // Creates the window over `parent`, opens the companies and shows it modally; closes the
    // companies after it.
    static void execute(QWidget* parent);

    QPushButton* cxButton1; // "Firma Ekle"
    QPushButton* cxButton2; // "Firma Değiştir"
    QLabel* cxLabel1;       // "Uyarı : Firma Kodunu boş bırakmayınız."

    void cxButton1Click(); // add
    void cxButton2Click(); // change
    void cxButton5Click(); // Kaydet
    void cxButton6Click(); // Vazgeç
    void cxButton4Click(); // Kapat

    catalogue::CompanyEditing& editing() { return m_editing; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    catalogue::CompanyEditing m_editing;
    QString m_dataFolder; // read from Db_Ayar.ini when the window shows
};

// The open company window, or null.
extern TFrm_Firma_Tanimlari* Frm_Firma_Tanimlari;
