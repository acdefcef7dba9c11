#pragma once

#include "data/customers.h"
#include "platform/dataset/dataset.h"

#include <QDialog>

#include <optional>

class DatasetModel;
class QLabel;
class QPushButton;

namespace grid {
class GridView;
}

// The previous-customer picker: lists every name and identity number recorded on stored slips,
// narrowed by a search row, and returns the pair the operator picks. The intake window opens it
// from "Kişi Seç" and stores the pair on its slip.
//
// Use:
//     if (std::optional<Customer> picked = TFrm_CariSec::execute(this)) { ... store *picked ... }
class TFrm_CariSec : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_CariSec(QWidget* parent = nullptr);
    ~TFrm_CariSec() override;

    // Creates the window over `parent` (freed when it closes), shows it modally and returns the
    // pair picked with "<< Seçili Kişiyi Seç" or a double click, which is an empty pair when no
    // row was shown; nothing when the window was closed with "Kapat".
    static std::optional<Customer> execute(QWidget* parent);

    Dataset Tbl_Liste;       // the distinct pairs, on Tr_List
    grid::GridView* cxGrid2; // "Adı Soyadı", "T.C. No", with the search row under the titles
    QLabel* lb_Adet;         // the footer: the number of rows shown ("200+" while more can be read)
    QPushButton* cxButton1;  // "<< Seçili Kişiyi Seç"
    QPushButton* cxButton2;  // "Kapat"

    // "<< Seçili Kişiyi Seç" and a double click in the grid: takes the focused pair and closes.
    void cxButton1Click();
    // A change of the search row: narrows the list at once (through the server on a long list).
    void cxGrid2FilterChanged();

    // What the visit picked so far.
    const std::optional<Customer>& picked() const { return m_picked; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCount();
    void placeFooter();

    DatasetModel* m_model;
    std::optional<Customer> m_picked;
};

// The open picker, or null.
extern TFrm_CariSec* Frm_CariSec;
