#pragma once

// What the three deposit list windows share: the filter bar (date range, sort choice,
// "Listele", "Kapat"), the command bar, the grid over the list dataset with its search row,
// the grid layout kept per workstation, and the commands. Each window's unit keeps only its
// differences (TFrm_Emanetler, TFrm_Alinanlar, TFrm_Verilen).

#include "data/deposit_lists.h"

#include <QColor>
#include <QDialog>

#include <functional>
#include <memory>

class DatasetModel;
class QComboBox;
class QIdentityProxyModel;
class QLabel;
class QPushButton;

namespace grid {
class GridView;
}
namespace ui {
class DateTimeEdit;
}

// How one list window differs from the others.
struct ListDesign {
    deposit_lists::ListKind kind;
    QString caption;
    QString layoutFile;  // file name in the settings folder, e.g. "Emanetler"
    int chooserSelector; // which window the column chooser serves
    QColor commandBarColour;
    QStringList sortItems; // texts of the sort values 0, 1 (and 2)
    int sortWidth;
    QString returnDateField;      // shown as "Geri Alış Tarihi"
    bool inOutColumn;             // "Giriş/Çıkış", first place
    bool returnedInRed;           // the text of returned slips in red
    bool intakeAndReturnCommands; // "Emanet Al" and "Emanet Ver" on the command bar
};

class TFrm_Liste : public QDialog {
    Q_OBJECT

public:
    ~TFrm_Liste() override;

    const ListDesign& design() const { return m_design; }
    deposit_lists::DepositList& list() { return m_list; }
    Dataset& Tbl_Liste() { return m_list.Tbl_Liste; }
    Dataset* Ds_Liste() { return m_list.Ds_Liste; }

    // Filter bar.
    ui::DateTimeEdit* cxDBDateEdit1; // start of the range (ftarih)
    ui::DateTimeEdit* cxDBDateEdit2; // end of the range (etarih)
    QComboBox* cxDBImageComboBox1;   // sort choice (siralama)
    QPushButton* cxButton2;          // "Listele"
    QPushButton* cxButton5;          // "Kapat"
    // Command bar.
    QPushButton* cxButton1 = nullptr; // "Emanet Al"
    QPushButton* cxButton3 = nullptr; // "Emanet Ver"
    QPushButton* cxButton25;          // "Düzenle"
    QPushButton* cxButton4;           // "Sil"
    QPushButton* cxButton6;           // "Kayıt Ara"
    QPushButton* cxButton7;           // "Kolon Gizle/Göster"
    QPushButton* cxButton8;           // "Yazdır"
    QPushButton* cxButton26;          // "Excel'e Aktar"
    QPushButton* cxButton9;           // "Çıktı Tasarla"
    grid::GridView* cxGrid1;

    // The filter record as the editors hold it.
    deposit_lists::ListFilter Tbl_Sorgu() const;

    // Before the window is shown: it lists only the slips past their expected return (held
    // list), over every date until the operator gives a range; the caption says so.
    void narrowToOverdue();
    bool narrowedToOverdue() const { return m_overdueOnly; }

    // Commands.
    void cxButton2Click();  // "Listele"
    void cxButton1Click();  // "Emanet Al"
    void cxButton3Click();  // "Emanet Ver"
    void cxButton25Click(); // "Düzenle"
    void cxButton4Click();  // "Sil"
    void cxButton6Click();  // "Kayıt Ara"
    void cxButton7Click();  // "Kolon Gizle/Göster"
    void cxButton8Click();  // "Yazdır"
    void cxButton26Click(); // "Excel'e Aktar"
    void cxButton9Click();  // "Çıktı Tasarla"

    // The layout file of this window: program folder + "/Ayarlar/" + the design's file name.
    QString layoutPath() const;
    // The list report's template: program folder + "/Rapor/Rapor.fr3".
    static QString reportTemplatePath();

    // Where "Excel'e Aktar" asks for the file name; tests put an answer of their own in place.
    // An empty answer means the user cancelled.
    using FileNameProvider = std::function<QString(QWidget* parent)>;
    static void setSaveFileNameProvider(FileNameProvider provider);

    // Whether Shift is held down now (reading and writing the layout are skipped then). The
    // keyboard is asked unless a reader of its own is put in place (tests steer the key so);
    // an empty reader asks the keyboard again.
    static bool shiftHeld();
    using ShiftReader = std::function<bool()>;
    static void setShiftReader(ShiftReader reader);

protected:
    TFrm_Liste(const ListDesign& design, QWidget* parent);
    // Shows a window just created modally; it frees itself when it closes.
    static void runModal(TFrm_Liste* window);

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    // "Düzenle" after the slip has been put into edit state: opens the desk window of this list.
    virtual void openChangeWindow() = 0;

private:
    void buildLayout();
    void setUpGrid();
    void applySearch();
    struct SearchTexts;
    void forgetSearchTexts();
    void followCurrentRow();
    // Re-reads the list after a desk window closed.
    void rereadList();
    bool hasListRows() const;

    ListDesign m_design;
    deposit_lists::DepositList m_list;
    DatasetModel* m_datasetModel;
    QIdentityProxyModel* m_listModel;
    std::shared_ptr<SearchTexts> m_searchTexts;
    bool m_shown = false;
    bool m_closing = false;
    bool m_overdueOnly = false;
};
