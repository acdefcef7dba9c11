#pragma once

#include "definitions/defdialog.h"

class QPushButton;
namespace definitions {
class DefinitionGrid;
}

// The tariff window: the fee rows of every deposit kind (kind, time unit, band, amount), edited
// in place in a grid. Every change is written at once inside Tr_Tanim and stays uncommitted until
// "Kaydet" stores it all or "Vazgeç" undoes it all; both close the window. The grid's own keys
// add (Insert) and delete (Ctrl+Delete) rows as the buttons do.
class TFrm_Tarife : public definitions::DefinitionDialog {
    Q_OBJECT

public:
    explicit TFrm_Tarife(QWidget* parent = nullptr);
    ~TFrm_Tarife() override;

    // Opens the tariffs and the kind lookup, shows the window modally and closes both after it.
    static void execute(QWidget* parent);

    definitions::DefinitionGrid* cxGrid2;
    QPushButton* cxButton3; // "Tarife &Ekle"
    QPushButton* cxButton4; // "Tarife &Sil"
    QPushButton* cxButton1; // "Kaydet"
    QPushButton* cxButton2; // "Vazgeç"

    void cxButton3Click(); // add
    void cxButton4Click(); // delete after a question
    void cxButton1Click(); // store and close
    void cxButton2Click(); // undo and close

private:
    // The grid's Ctrl+Delete: its own question, then the same deletion as "Tarife &Sil".
    void gridDelete();
};

// The open tariff window, or null.
extern TFrm_Tarife* Frm_Tarife;
