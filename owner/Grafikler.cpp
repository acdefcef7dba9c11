/*
 * Shows four charts in a 2×2 grid, each with its own save button, above a date-range row. goster
 * reads the per-day and per-hour figures for the range in one call, plus the counts currently held
 * by kind. It then clears each chart and builds new series and axes for it. A save button asks for
 * a file name and writes that chart as a PDF page or a PNG image. The first show fills empty date
 * editors with the last thirty days and draws.
 */
#include "owner/Grafikler.h"

#include "data/business.h"
#include "data/datamodul.h"
#include "owner/ownergrid.h"
#include "platform/ui/datetimeedit.h"
#include "platform/ui/errorbox.h"
#include "shell/rights.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// Indexed by the Chart enum: PerDay, Received, HeldByKind, BusyHours. There must be exactly
// ChartCount titles.
const char* const kTitles[] = {"Günlük Alınan ve Teslim Edilen Emanetler", "Günlük Alınan Ücret",
                               "Şu An Emanetteki Eşyalar (Cinsine Göre)", "Haftanın Yoğun Saatleri"};

QValueAxis* countAxis(qint64 largest, const QString& title) {
    auto* axis = new QValueAxis;
    // The upper end is at least 1, so with no data (largest 0) the axis still spans 0..1 rather
    // than collapsing.
    axis->setRange(0, std::max<qint64>(largest, 1));
    axis->applyNiceNumbers(); // whole steps, so that the labels are the counts they stand for
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTitleText(title);
    return axis;
}

} // namespace

TFrm_Grafikler::TFrm_Grafikler(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Grafikler"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    resize(1200, 800);
    auto* root = new QVBoxLayout(this);
    auto* filter = new QHBoxLayout;
    btn_Goster = new QPushButton(QStringLiteral("Göster"), this);
    btn_Kapat = new QPushButton(QStringLiteral("Kapat"), this);
    m_range = owner::addDateRange(filter, this);
    ed_Baslangic = m_range.first;
    ed_Bitis = m_range.last;
    filter->addWidget(btn_Goster);
    filter->addStretch(1);
    filter->addWidget(btn_Kapat);
    root->addLayout(filter);

    auto* charts = new QGridLayout;
    for (int i = 0; i < ChartCount; ++i) {
        auto* box = new QVBoxLayout;
        views[i] = new QChartView(new QChart, this);
        views[i]->setRenderHint(QPainter::Antialiasing);
        views[i]->setAccessibleName(QString::fromUtf8(kTitles[i]));
        views[i]->chart()->setTitle(QString::fromUtf8(kTitles[i]));
        saveButtons[i] = new QPushButton(QStringLiteral("Kaydet (PNG/PDF)"), this);
        saveButtons[i]->setAccessibleName(QStringLiteral("Kaydet: %1").arg(QString::fromUtf8(kTitles[i])));
        box->addWidget(views[i], 1);
        box->addWidget(saveButtons[i], 0, Qt::AlignRight);
        // i / 2 picks the row and i % 2 the column: 0 goes to (0,0), 1 to (0,1), 2 to (1,0) and 3
        // to (1,1).
        charts->addLayout(box, i / 2, i % 2);
        // The chart index is captured by value, so each button saves its own chart.
        const auto chart = static_cast<Chart>(i);
        connect(saveButtons[i], &QPushButton::clicked, this,
                [this, chart] { ui::runCommand(this, [this, chart] { askAndSave(chart); }); });
    }
    root->addLayout(charts, 1);
    for (QPushButton* b : {btn_Goster, btn_Kapat})
        b->setAutoDefault(false);
    connect(btn_Goster, &QPushButton::clicked, this, [this] { ui::runCommand(this, [this] { goster(); }); });
    connect(btn_Kapat, &QPushButton::clicked, this, &QDialog::close);
}

TFrm_Grafikler::~TFrm_Grafikler() = default;

void TFrm_Grafikler::goster() {
    // An empty start means 29 days before today, and an empty end means today. Counted
    // inclusively, that is thirty days.
    const QDate from =
        ed_Baslangic->isNull() ? QDate::currentDate().addDays(-29) : ed_Baslangic->value().date();
    const QDate to = ed_Bitis->isNull() ? QDate::currentDate() : ed_Bitis->value().date();
    fb::Transaction& tr = Frm_DataModule->Tr_List;
    const business::Range figures = business::range(tr, from, to);
    const std::vector<business::Day>& days = figures.days;
    const business::WeekHours& hours = figures.hours;
    // Held-by-kind ignores the date range; it counts what is held at the time of the call.
    const std::vector<business::KindCount> kinds = business::heldByKind(tr);

    // Per day: two lines over the dates.
    {
        QChart* chart = views[PerDay]->chart();
        // Old series and axes are cleared first so that pressing Göster again does not stack new
        // data on the old.
        chart->removeAllSeries();
        for (QAbstractAxis* axis : chart->axes())
            chart->removeAxis(axis);
        auto* intakes = new QLineSeries;
        intakes->setName(QStringLiteral("Alınan"));
        auto* returns = new QLineSeries;
        returns->setName(QStringLiteral("Teslim edilen"));
        qint64 largest = 0;
        for (const business::Day& d : days) {
            // Each point sits at noon of its day, in milliseconds since the epoch as the date axis
            // expects. This places it mid-way in the day within the 00:00–23:59 span of the axis.
            const qreal x = QDateTime(d.date, QTime(12, 0)).toMSecsSinceEpoch();
            intakes->append(x, d.intakes);
            returns->append(x, d.returns);
            // Both series share one y axis, so its height comes from the larger of the two counts
            // on any day.
            largest = std::max({largest, d.intakes, d.returns});
        }
        chart->addSeries(intakes);
        chart->addSeries(returns);
        auto* xAxis = new QDateTimeAxis;
        // Ranges of more than 62 days are labelled by month and year, shorter ones by day and
        // month. A 30-day range shows dd.MM.
        xAxis->setFormat(days.size() > 62 ? QStringLiteral("MM.yyyy") : QStringLiteral("dd.MM"));
        xAxis->setRange(QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59)));
        chart->addAxis(xAxis, Qt::AlignBottom);
        QValueAxis* yAxis = countAxis(largest, QStringLiteral("Fiş"));
        chart->addAxis(yAxis, Qt::AlignLeft);
        for (QLineSeries* s : {intakes, returns}) {
            s->attachAxis(xAxis);
            s->attachAxis(yAxis);
        }
    }
    // Amounts received per day: an area over the same dates.
    {
        QChart* chart = views[Received]->chart();
        chart->removeAllSeries();
        for (QAbstractAxis* axis : chart->axes())
            chart->removeAxis(axis);
        auto* upper = new QLineSeries;
        qreal largest = 0;
        for (const business::Day& d : days) {
            // Cents become whole currency units: 12550 cents plots as 125.5.
            const qreal amount = d.receivedCents / 100.0;
            upper->append(QDateTime(d.date, QTime(12, 0)).toMSecsSinceEpoch(), amount);
            largest = std::max(largest, amount);
        }
        auto* area = new QAreaSeries(upper);
        upper->setParent(area); // an area series does not own its line
        area->setName(QStringLiteral("Alınan ücret"));
        chart->addSeries(area);
        auto* xAxis = new QDateTimeAxis;
        xAxis->setFormat(days.size() > 62 ? QStringLiteral("MM.yyyy") : QStringLiteral("dd.MM"));
        xAxis->setRange(QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59)));
        chart->addAxis(xAxis, Qt::AlignBottom);
        auto* yAxis = new QValueAxis;
        // The upper end is at least 1, so a range with no income still gets a visible axis.
        yAxis->setRange(0, std::max<qreal>(largest, 1));
        yAxis->applyNiceNumbers();
        yAxis->setLabelFormat(QStringLiteral("%.0f"));
        yAxis->setTitleText(QStringLiteral("TL"));
        chart->addAxis(yAxis, Qt::AlignLeft);
        area->attachAxis(xAxis);
        area->attachAxis(yAxis);
        // There is only one series and the chart title names it, so the legend is hidden.
        chart->legend()->setVisible(false);
    }
    // Held now by kind: one bar per kind.
    {
        QChart* chart = views[HeldByKind]->chart();
        chart->removeAllSeries();
        for (QAbstractAxis* axis : chart->axes())
            chart->removeAxis(axis);
        auto* set = new QBarSet(QStringLiteral("Adet"));
        QStringList categories;
        qint64 largest = 0;
        for (const business::KindCount& k : kinds) {
            // A kind with an empty name still gets a category label, so bars and categories stay
            // in step.
            categories << (k.kind.isEmpty() ? QStringLiteral("(silinmiş cins)") : k.kind);
            set->append(k.items);
            largest = std::max(largest, k.items);
        }
        auto* series = new QBarSeries;
        series->append(set);
        series->setLabelsVisible(true);
        chart->addSeries(series);
        auto* xAxis = new QBarCategoryAxis;
        xAxis->append(categories);
        chart->addAxis(xAxis, Qt::AlignBottom);
        QValueAxis* yAxis = countAxis(largest, QStringLiteral("Eşya"));
        chart->addAxis(yAxis, Qt::AlignLeft);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
        chart->legend()->setVisible(false);
    }
    // Busiest hours: one line per day of the week over the 24 hours.
    {
        QChart* chart = views[BusyHours]->chart();
        chart->removeAllSeries();
        for (QAbstractAxis* axis : chart->axes())
            chart->removeAxis(axis);
        // The Turkish locale supplies the short weekday names used as series names.
        const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
        auto* xAxis = new QValueAxis;
        xAxis->setRange(0, 23);
        xAxis->setTickCount(13);
        xAxis->setLabelFormat(QStringLiteral("%d"));
        xAxis->setTitleText(QStringLiteral("Saat"));
        chart->addAxis(xAxis, Qt::AlignBottom);
        qint64 largest = 0;
        // The y axis is scaled to the largest cell among all 7 × 24 weekday-and-hour counts.
        for (const auto& day : hours)
            for (qint64 n : day)
                largest = std::max(largest, n);
        QValueAxis* yAxis = countAxis(largest, QStringLiteral("Alınan + teslim edilen"));
        chart->addAxis(yAxis, Qt::AlignLeft);
        for (int weekday = 0; weekday < 7; ++weekday) {
            auto* series = new QLineSeries;
            // Row 0 is labelled with day 1, which is Monday in QLocale numbering, so the rows are
            // taken as Monday through Sunday.
            series->setName(turkish.dayName(weekday + 1, QLocale::ShortFormat));
            for (int hour = 0; hour < 24; ++hour)
                series->append(hour, hours[weekday][hour]);
            chart->addSeries(series);
            series->attachAxis(xAxis);
            series->attachAxis(yAxis);
        }
    }
}

void TFrm_Grafikler::saveChart(Chart chart, const QString& path) {
    QChartView* view = views[chart];
    // The extension decides the format, ignoring case, so "grafik.PDF" is also written as a PDF.
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
        writer.setResolution(150);
        writer.setTitle(view->chart()->title());
        QPainter painter;
        // If the PDF cannot be opened for painting, a runtime_error naming the path is thrown and
        // nothing is written.
        if (!painter.begin(&writer))
            throw std::runtime_error(QStringLiteral("Dosya yazılamadı: %1").arg(path).toStdString());
        // The view is drawn into the painter's whole viewport, so the chart scales to fill the A4
        // landscape page at 150 dpi.
        view->render(&painter, QRectF(QPointF(0, 0), QSizeF(painter.viewport().size())));
        painter.end();
        return;
    }
    // A PNG is the view grabbed at its on-screen size. A failed save throws the same error as the
    // PDF path.
    if (!view->grab().save(path, "PNG"))
        throw std::runtime_error(QStringLiteral("Dosya yazılamadı: %1").arg(path).toStdString());
}

void TFrm_Grafikler::askAndSave(Chart chart) {
    QString path = owner::DatasetGrid::askSaveFileName(
        this, QStringLiteral("PNG resmi (*.png);;PDF belgesi (*.pdf)"), QStringLiteral("png"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    // A name without either extension gets ".png", so "rapor" is saved as "rapor.png".
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    saveChart(chart, path);
}

void TFrm_Grafikler::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    // The last thirty days, unless a range was given before the window was shown.
    const QDate today = QDate::currentDate();
    // Only empty editors get defaults, so a range set before the window was shown is kept. Both
    // dates start at midnight.
    if (ed_Baslangic->isNull()) ed_Baslangic->setValue(QDateTime(today.addDays(-29), QTime(0, 0)));
    if (ed_Bitis->isNull()) ed_Bitis->setValue(QDateTime(today, QTime(0, 0)));
    // goster reads the dates straight from the editors, so the defaults set above take effect in
    // this first drawing.
    ui::runCommand(this, [this] { goster(); });
}

void TFrm_Grafikler::execute(QWidget* parent) {
    // Without the administrator right the call returns and no window is created.
    if (!rights::check(parent, QStringLiteral("YONETICI"))) return;
    auto* window = new TFrm_Grafikler(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}
