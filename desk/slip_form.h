#pragma once

#include <initializer_list>

// What the intake and the return window share: the slip's header editors, the two-row lines
// grid, the totals strip, the notes and photo tabs, the bottom bar's save and cancel buttons,
// the print-on-save box, the re-pricing pass and the save and cancel conventions of a slip.

#include "data/datamodul.h"
#include "desk/photo_area.h"
#include "platform/ui/datetimeedit.h"

#include <QDialog>
#include <QImage>
#include <QTableView>

#include <functional>

class Dataset;
class DatasetModel;
class FieldBinder;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTabWidget;

namespace desk {

// The slip dataset and its lines, as the desk windows use them.
Dataset& slip();
Dataset& lines();

// A date-time editor whose calendar carries the buttons "Temizle", "Şimdi" and "Bugün".
// `picked` is sent when the user chose a value in the calendar or with one of those buttons.
class DeskDateEdit : public ui::DateTimeEdit {
    Q_OBJECT
public:
    explicit DeskDateEdit(QWidget* parent = nullptr);

signals:
    void picked();
};

// A read-only grid of the desk: no header, whole rows selected; a double click or Enter asks
// for the grid's command.
class DeskGrid : public QTableView {
    Q_OBJECT
public:
    explicit DeskGrid(QWidget* parent = nullptr);

signals:
    void commandRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The lines of the slip, sorted by line ID, two rows per line: the kind's name in bold, then
// "Adet X Birim Fiyat = Tutar". Follows the current line of the lines dataset both ways.
class LinesGrid : public DeskGrid {
    Q_OBJECT
public:
    explicit LinesGrid(QWidget* parent = nullptr);
    // The dataset row shown at a grid row, and back.
    int datasetRow(int gridRow) const;
    int gridRow(int datasetRow) const;

private:
    void showCurrentLine();

    DatasetModel* m_model;
    QSortFilterProxyModel* m_sorted;
};

} // namespace desk

// The base of the two desk windows. It builds the controls both windows have; each window lays
// them out and adds its own.
class TFrm_Slip_Form : public QDialog {
    Q_OBJECT

public:
    ~TFrm_Slip_Form() override;

    // Header (bound to the slip).
    desk::DeskDateEdit* cxDBDateEdit1; // "Alış Tarih/Saat:" ALIS_TARIH
    desk::DeskDateEdit* cxDBDateEdit2; // "Geri Alış Tarih/Saat:" (TAHMINI_TESLIM or VERIS_TARIH)
    QLabel* cxDBLabel3;                // "Saat:"
    QLabel* cxDBLabel4;                // "Gün:"
    QLabel* cxDBLabel5;                // "Hafta:"
    QLabel* cxDBLabel6;                // "Ay:"
    QLineEdit* cxDBTextEdit2;          // "Fiş No:" EVRAK_NO
    QLineEdit* cxDBTextEdit3;          // "Adı/Ünvanı:" ADI_SOYADI
    QLineEdit* cxDBTextEdit4;          // "T.C. Kimlik No:" TC_NO
    QLineEdit* ed1;                    // "Barkod Kodu:" BARKOD
    QLineEdit* cxDBTextEdit8;          // "Raf:" RAF
    QLineEdit* cxDBTextEdit9;          // "Emanet Veren:" EMANET_VEREN
    QLineEdit* cxDBTextEdit10;         // "Emanet Alan:" EMANET_ALAN

    // Pages.
    QTabWidget* cxPageControl1;
    desk::LinesGrid* cxGrid1;  // the slip's lines
    QWidget* pnl_Toplam;       // the totals strip
    QLabel* lbl_ParcaAdet;     // "PARÇA ADET:" PARCA_ADET
    QLabel* lbl_Ucret;         // "ÜCRET:" TUTAR
    QLineEdit* cxDBTextEdit7;  // "ALINAN ÜCRET:" ALINAN_UCRET
    QLabel* lbl_Kalan;         // "KALAN:" KALAN_TUTAR
    QPlainTextEdit* cxDBMemo1; // notes, NOTLAR
    desk::PhotoArea* cxImage1; // the photograph
    QLineEdit* cxDBTextEdit11; // "Dosya Adı :" RESIM, read only

    // Bottom bar.
    QPushButton* btn_yazdir1;
    QPushButton* btn_yazdir;
    QPushButton* btn_tasarla;
    QPushButton* btn_Gecmis; // "Geçmiş": the slip's history
    QCheckBox* cb1;         // print on save
    QPushButton* cxButton7; // "Kaydet"
    QPushButton* cxButton2; // "İptal"

    // The captions of the header, each the buddy label of its editor.
    QLabel* captionOf(QWidget* editor) const;

protected:
    // `secondDateField` is TAHMINI_TESLIM (intake) or VERIS_TARIH (return); `durationFields`
    // the four fields shown under "Saat:", "Gün:", "Hafta:", "Ay:"; `printIni` the file of the
    // print-on-save box in Ayarlar.
    TFrm_Slip_Form(QWidget* parent, const QString& caption, const QSize& clientSize,
                   const QString& secondDateField, const QStringList& durationFields, const QString& printIni,
                   const QString& printCaption);

    // --- Layout helpers ----------------------------------------------------------------------
    QLabel* caption(QWidget* editor, const QString& text);
    QWidget* durationStrip();
    // The header both windows show: dates, durations, shelf and depositor on the left, slip
    // number, name, identity number, barcode and receiver on the right. `secondDate` holds the
    // second date editor (with the intake's count and unit beside it); `nameButton` and
    // `barcodeButton` stand beside their editors when given.
    QGridLayout* headerGrid(QLayout* firstDate, QLayout* secondDate, QWidget* nameButton,
                            QWidget* barcodeButton);
    QWidget* totalsStrip();
    // Lays the window out: the header, the tabs, and the bottom bar with the window's own
    // printing buttons, the print-on-save box, "Kaydet" and "İptal".
    void assembleWindow(QLayout* header, std::initializer_list<QPushButton*> printButtons);
    QWidget* notesPage();
    QWidget* photoPage(QWidget* besidePhoto);
    QPushButton* barButton(const QString& name, const QString& text);

    // --- Shared steps ------------------------------------------------------------------------
    // The window's key handling, installed last in the constructor: Enter moves to the next
    // control, and a barcode scanned while no editor has the focus is dropped (it would
    // otherwise press the focused button or act on a grid).
    void installKeyHandling();
    // Opening: the folder Resimler, the stored photograph, the print-on-save box, first tab.
    void openSlipForm();
    // Runs one command of the window inside the standard error guard: first what the operator
    // has typed into the editors is taken into the slip (text that is no value is refused with
    // a message naming the field, and nothing runs), then `operation`. The editors show the
    // slip once, at the end. Returns whether the command ran to its end.
    bool command(const std::function<void()>& operation);
    // "Kaydet": `prepare` gives what the window adds to the save (the photo name, printing
    // before the commit), after what was typed is taken; the slip is saved in one step and the
    // window closes. An error leaves the slip unsaved and the window open.
    void saveAndClose(const std::function<TFrm_DataModule::SlipSave()>& prepare);
    // "İptal": every change of the visit is dropped and the window closes.
    void cancelAndClose();
    // Closing steps the window adds (its flags); runs after the common ones.
    virtual void resetFlags() = 0;

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

    FieldBinder* m_binder;
    QString m_secondDateField;

private:
    void bindDate(desk::DeskDateEdit* editor, const QString& field);
    void showDates();
    void takeTypedInput();
    void closingSteps();

    QString m_printIni;
    bool m_closingDone = false;
};
