#pragma once

#include "data/catalogue_ops.h"
#include "definitions/cataloguewindow.h"

// The user window: the users of the system with their passwords and rights, listed on the
// first tab and edited in the record editor of the second. Saving re-reads the current user
// record, so that changed rights of the logged-in user apply at once. Saves and undos act on the
// whole catalogue transaction, which the company window shares; a deletion stays pending until
// the next commit of either window.
class TFrm_Kullanici : public definitions::CatalogueWindow {
    Q_OBJECT

public:
    explicit TFrm_Kullanici(QWidget* parent = nullptr);
    ~TFrm_Kullanici() override;

    // Creates the window over `parent`, opens the users and shows it modally; closes the users
    // after it.
    static void execute(QWidget* parent);

    QPushButton* cxButton1; // "Kullanıcı Ekle"
    QPushButton* cxButton2; // "Kullanıcı Değiştir"
    QPushButton* cxButton3; // "Kullanıcı Sil"

    void cxButton1Click(); // add
    void cxButton2Click(); // change
    void cxButton3Click(); // delete (pending until the next catalogue commit)
    void cxButton5Click(); // Kaydet
    void cxButton6Click(); // Vazgeç
    void cxButton4Click(); // Kapat

private:
    catalogue::UserEditing m_editing;
};

// The open user window, or null.
extern TFrm_Kullanici* Frm_Kullanici;
