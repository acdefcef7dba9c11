#pragma once

#include "definitions/defdialog.h"

class QPushButton;
namespace definitions {
class DefinitionGrid;
}

// The deposit kinds window: the kinds the counter accepts, edited in place in a grid. Every add,
// change and delete is written at once inside Tr_Tanim and stays uncommitted until "Kaydet"
// stores it all or "İptal" undoes it all; both close the window.
class TFrm_Cinsi : public definitions::DefinitionDialog {
    Q_OBJECT

public:
    explicit TFrm_Cinsi(QWidget* parent = nullptr);
    ~TFrm_Cinsi() override;

    // Creates the window over `parent`, opens the kinds and shows it modally.
    static void execute(QWidget* parent);

    definitions::DefinitionGrid* cxGrid1; // "Emanet Cinsi", sorted by the hidden "Kodu"
    QPushButton* cxButton3;               // "Kayıt Ekle"
    QPushButton* cxButton4;               // "Kayıt Sil"
    QPushButton* cxButton1;               // "Kaydet"
    QPushButton* cxButton2;               // "İptal"

    void cxButton3Click(); // add
    void cxButton4Click(); // delete, after the in-use guard and two questions
    void cxButton1Click(); // store and close
    void cxButton2Click(); // undo and close
};

// The open kinds window, or null.
extern TFrm_Cinsi* Frm_Cinsi;
