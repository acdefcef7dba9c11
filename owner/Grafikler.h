#pragma once

// "Grafikler": the business at a glance. Slips taken in and handed back and the amounts received
// per day over a range, the items held now by kind, and the busiest hours of the week. The
// database aggregates; the window only draws. Each chart can be saved as a PNG or PDF file.

#include "owner/daterange.h"
#include <QDialog>

#include <array>

class QChart;
class QChartView;
class QPushButton;

namespace ui {
class DateTimeEdit;
}

class TFrm_Grafikler : public QDialog {
    Q_OBJECT

public:
    enum Chart { PerDay, Received, HeldByKind, BusyHours, ChartCount };

    explicit TFrm_Grafikler(QWidget* parent = nullptr);
    ~TFrm_Grafikler() override;

    // Opens the window modally for users with the administrator right; it frees itself on closing.
    // It shows the last thirty days, or the range set in its date editors before it is shown.
    static void execute(QWidget* parent);

    ui::DateTimeEdit* ed_Baslangic;
    ui::DateTimeEdit* ed_Bitis;
    owner::DateRange m_range;
    QPushButton* btn_Goster;
    QPushButton* btn_Kapat;
    std::array<QChartView*, ChartCount> views{};
    std::array<QPushButton*, ChartCount> saveButtons{};

    // Reads the figures of the range and draws every chart again.
    void goster();
    // Writes one chart to `path`: a PDF for a name ending in ".pdf", a PNG otherwise.
    void saveChart(Chart chart, const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void askAndSave(Chart chart);

    bool m_shown = false;
};
