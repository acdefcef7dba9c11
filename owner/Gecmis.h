#pragma once

// "Kim Ne Yaptı": the history of changes, narrowed by date range, operator and slip, with the
// check of its chain. The deposit database's history (slips, kinds, tariffs, settings) or the
// catalogue's (companies, users and their rights).

#include "data/history.h"
#include "owner/daterange.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace owner {
class DatasetGrid;
}
namespace ui {
class DateTimeEdit;
}

class TFrm_Gecmis : public QDialog {
    Q_OBJECT

public:
    enum class Source { Deposit, Catalogue };

    explicit TFrm_Gecmis(Source source = Source::Deposit, QWidget* parent = nullptr);
    ~TFrm_Gecmis() override;

    // Opens the window modally for users with the administrator right ("Yetkiniz Yok !" for
    // the others); the window frees itself when it closes.
    static void execute(QWidget* parent);
    // One slip's history over every date.
    static void executeForSlip(QWidget* parent, qint64 slipId, const QString& slipNumber);

    ui::DateTimeEdit* ed_Baslangic;
    ui::DateTimeEdit* ed_Bitis;
    owner::DateRange m_range;
    QComboBox* cb_Kaynak;    // deposit or catalogue history
    QComboBox* cb_Kullanici; // "(Tümü)" or one operator
    QLineEdit* ed_Fis;       // slip number or barcode
    QPushButton* btn_Listele;
    QPushButton* btn_Denetle;
    QPushButton* btn_Yazdir;
    QPushButton* btn_Excel;
    QPushButton* btn_Tasarla;
    QPushButton* btn_Kapat;
    owner::DatasetGrid* grid() const { return m_grid; }
    history::HistoryList& list() { return *m_list; }

    void listele();
    // Checks the chain of the history shown and says what it found.
    history::ChainCheck denetle();

    static QString reportTemplateName() { return QStringLiteral("Gecmis.fr3"); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void useSource(Source source);
    void fillOperators();

    Source m_source;
    std::optional<qint64> m_slipId;
    history::HistoryList* m_list = nullptr;
    owner::DatasetGrid* m_grid = nullptr;
    bool m_shown = false;
};
