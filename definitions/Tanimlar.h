#pragma once

#include "definitions/defdialog.h"

class FieldBinder;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The working settings window: the company-wide working time unit and the slip number counter,
// the one row of TANIMLAR. A change is written inside Tr_Tanim (the first change inserts the row
// when the table is empty) and "Kaydet" stores it or "İptal" undoes it; both close the window.
class TFrm_Tanimlar : public definitions::DefinitionDialog {
    Q_OBJECT

public:
    explicit TFrm_Tanimlar(QWidget* parent = nullptr);
    ~TFrm_Tanimlar() override;

    // Opens the settings row, shows the window modally and closes the row after it.
    static void execute(QWidget* parent);

    QLabel* cxLabel1;              // "Genel Ayarlar :"
    QComboBox* cxDBImageComboBox1; // "Çalışma Şekli:" -> CALISMA_TURU
    QLineEdit* cxDBTextEdit1;      // "Emanet Fiş No :" -> FIS_NO
    QPushButton* cxButton1;        // "Kaydet"
    QPushButton* cxButton2;        // "İptal"

    void cxButton1Click();
    void cxButton2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    FieldBinder* m_binder;
};

// The open settings window, or null.
extern TFrm_Tanimlar* Frm_Tanimlar;
