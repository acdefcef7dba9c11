// bench_lists: the all-deposits list window on one month of the benchmark database, step by
// step against its floor: listing the month (the window's "Listele" with every row read into the
// grid) against the raw fetch of the same statement; typing into the search row against a plain
// pass over the same texts in memory; the .xls export against a CSV write of the same cells.

#include "bench/benchdb.h"
#include "bench/benchrun.h"
#include "bench/rawfb.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/datamodul_rapor.h"
#include "lists/liste_emanet.h"
#include "platform/grid/filterheader.h"
#include "platform/grid/gridexport.h"
#include "platform/grid/gridview.h"
#include "platform/text/formats.h"
#include "platform/text/textfold.h"
#include "platform/ui/datetimeedit.h"
#include "shell/folders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using benchrun::say;

// The best wall and the best CPU time of the runs: the window, the data module and the embedded
// engine all run in this thread, so the CPU time is the step's own work without the waits other
// programs cause.
benchrun::Sample best(const std::vector<benchrun::Sample>& v) {
    benchrun::Sample b = v.front();
    for (const benchrun::Sample& s : v) {
        b.wall = std::min(b.wall, s.wall);
        b.cpu = std::min(b.cpu, s.cpu);
    }
    return b;
}

int usage() {
    std::fputs("Usage: bench_lists FOLDER [--slips N] [--runs N] [--month YYYY-MM]\n", stderr);
    return 2;
}

// A CSV file of the cells the grid shows, as the model gives them: the floor of an export.
void writeCsv(grid::GridView* view, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the CSV file");
    QTextStream out(&file);
    const QAbstractItemModel* model = view->model();
    const QHeaderView* header = view->horizontalHeader();
    std::vector<int> columns;
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            columns.push_back(header->logicalIndex(visual));
    for (int c : columns)
        out << view->columnCaption(c) << ';';
    out << '\n';
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int c : columns)
            out << model->index(row, c).data(Qt::EditRole).toString() << ';';
        out << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    benchrun::likeTheProgram();
    QApplication app(argc, argv);
    txt::installApplicationFormats();

    QString folder;
    qint64 slips = 1000000;
    int runs = 5;
    QDate month(2023, 3, 1);
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--slips") && hasValue)
            slips = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--runs") && hasValue)
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--month") && hasValue)
            month = QDate::fromString(args[++i] + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        else if (!args[i].startsWith(QLatin1String("--")) && folder.isEmpty())
            folder = args[i];
        else
            return usage();
    }
    if (folder.isEmpty() || slips < 1000 || !month.isValid()) return usage();

    try {
        const QString path = benchrun::databaseIn(folder, slips);
        QTemporaryDir program;
        folders::setProgramFolder(program.path());

        TFrm_DataModule_Firma firma;
        TFrm_DataModule dm;
        TFrm_DataModule_Rapor report;
        dm.IBDatabase.setDatabaseName(path);
        dm.IBDatabase.open();
        rawfb::Connection raw(path);

        auto* window = new TFrm_Emanetler;
        window->resize(1280, 800);
        window->show(); // lists the current month (empty in the generated database)
        window->cxDBDateEdit1->setValue(QDateTime(month, QTime(0, 0)));
        window->cxDBDateEdit2->setValue(QDateTime(month.addMonths(1).addDays(-1), QTime(23, 59, 59, 999)));
        const QString sql = deposit_lists::listStatement(deposit_lists::ListKind::All, window->Tbl_Sorgu());
        say(QStringLiteral("Statement: %1").arg(sql));

        QLineEdit* nameSearch = window->cxGrid1->filterHeader()->editor(2); // "Adı Soyadı"
        const QString typed = QStringLiteral("ay");
        const QString exportPath = QDir(program.path()).filePath(QStringLiteral("liste.xls"));
        const QString csvPath = QDir(program.path()).filePath(QStringLiteral("liste.csv"));

        std::vector<benchrun::Sample> listing, rawFetch, search, searchFloor, exporting, csv, figures;
        qint64 rows = 0, matching = 0;
        deposit_lists::HeldFigures held;
        for (int run = 0; run <= runs; ++run) {
            // 1. Listing the month, every row read into the grid.
            const benchrun::Sample l = benchrun::measure([&] {
                window->cxButton2->click();
                window->cxGrid1->fetchAll();
                QCoreApplication::processEvents();
            });
            rows = window->Tbl_Liste().rowCount();
            const benchrun::Sample r = benchrun::measure([&] { raw.fetchAll(sql); });

            // 2. Typing two letters into the search row of "Adı Soyadı", the window drawn after
            // each.
            nameSearch->setFocus();
            const benchrun::Sample s = benchrun::measure([&] {
                for (QChar letter : typed) {
                    QTest::keyClick(nameSearch, letter.toLatin1());
                    window->repaint();
                }
            });
            matching = window->Tbl_Liste().rowCount();
            // Its floor: the same texts already in memory, folded and searched once per letter,
            // and the window drawn once per letter.
            std::vector<QString> names;
            names.reserve(size_t(rows));
            window->cxGrid1->clearFilters();
            Dataset& d = window->Tbl_Liste();
            const int field = d.fieldIndex(QStringLiteral("ADI_SOYADI"));
            for (int row = 0; row < d.rowCount(); ++row)
                names.push_back(d.value(row, field).toString());
            const benchrun::Sample sf = benchrun::measure([&] {
                qint64 hits = 0;
                for (int letters = 1; letters <= typed.size(); ++letters) {
                    const QString wanted = txt::foldCase(typed.left(letters));
                    hits = 0;
                    for (const QString& n : names)
                        hits += txt::foldCase(n).contains(wanted);
                    window->repaint();
                }
                if (hits != matching) say(QStringLiteral("  (floor found %1 rows)").arg(hits));
            });

            // 3. Export of the whole month, against a CSV write of the same cells.
            const benchrun::Sample e = benchrun::measure([&] { grid::exportToXls(window->cxGrid1, exportPath); });
            const benchrun::Sample c = benchrun::measure([&] { writeCsv(window->cxGrid1, csvPath); });

            // 4. The main window's held and overdue figures, against listing the month.
            const benchrun::Sample h =
                benchrun::measure([&] { held = deposit_lists::heldFigures(dm, QDateTime::currentDateTime()); });
            if (run == 0) continue; // warm-up
            listing.push_back(l);
            rawFetch.push_back(r);
            search.push_back(s);
            searchFloor.push_back(sf);
            exporting.push_back(e);
            csv.push_back(c);
            figures.push_back(h);
        }
        say(QStringLiteral("Rows listed: %1; matching \"%2\" in Adı Soyadı: %3; best of %4 runs")
                .arg(rows)
                .arg(typed)
                .arg(matching)
                .arg(runs));
        say(QStringLiteral("  (best wall ms, in brackets best CPU ms of this thread; ratio of the walls, CPU ratio "
                           "in brackets)"));
        auto line = [](const char* step, benchrun::Sample ours, const char* floorName, benchrun::Sample floor) {
            say(QStringLiteral("  %1 %2 (%3) ms | %4 %5 (%6) ms | ratio %7 (%8)")
                    .arg(QLatin1String(step), -32)
                    .arg(ours.wall, 7, 'f', 1)
                    .arg(ours.cpu, 7, 'f', 1)
                    .arg(QLatin1String(floorName), -24)
                    .arg(floor.wall, 7, 'f', 1)
                    .arg(floor.cpu, 7, 'f', 1)
                    .arg(ours.wall / floor.wall, 0, 'f', 2)
                    .arg(ours.cpu / floor.cpu, 0, 'f', 2));
        };
        line("list the month (Listele + grid)", best(listing), "raw fetch", best(rawFetch));
        line("type into the search row", best(search), "text pass + redraw", best(searchFloor));
        line("export to .xls", best(exporting), "CSV write of same cells", best(csv));
        say(QStringLiteral("Held now: %1, overdue: %2").arg(held.held).arg(held.overdue));
        line("held and overdue figures", best(figures), "list the month", best(listing));
        delete window;
        dm.IBDatabase.close();
        folders::setProgramFolder({});
    } catch (const std::exception& e) {
        say(QStringLiteral("Error: %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }
    return 0;
}
