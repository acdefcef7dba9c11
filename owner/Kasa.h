#pragma once

// "Kasa Hesabı": each operator's till over a date range (today when opened): slips taken in and
// handed back, fees, amounts received, what is still owed and the difference.

#include "data/history.h"
#include "owner/daterange.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace owner {
class DatasetGrid;
}
namespace ui {
class DateTimeEdit;
}

class TFrm_Kasa : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_Kasa(QWidget* parent = nullptr);
    ~TFrm_Kasa() override;

    // Opens the window modally for users with the administrator right; it frees itself on closing.
    static void execute(QWidget* parent);

    ui::DateTimeEdit* ed_Baslangic;
    ui::DateTimeEdit* ed_Bitis;
    owner::DateRange m_range;
    QPushButton* btn_Listele;
    QPushButton* btn_Yazdir;
    QPushButton* btn_Excel;
    QPushButton* btn_Tasarla;
    QPushButton* btn_Kapat;
    QLabel* lbl_Aciklama;
    owner::DatasetGrid* grid() const { return m_grid; }
    history::CashUp& cashUp() { return m_cashUp; }

    void listele();

    static QString reportTemplateName() { return QStringLiteral("Kasa.fr3"); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    history::CashUp m_cashUp;
    owner::DatasetGrid* m_grid;
    bool m_shown = false;
};
