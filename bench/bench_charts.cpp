// bench_charts: the charts window on the benchmark database. Opening it (the database's
// aggregates for the range and the four charts drawn) for a month, a year and the four years of
// the generated slips; the two reads it makes (the days and hours of the range, the items held
// now by kind) on their own beside it.

#include "bench/benchrun.h"
#include "data/business.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/datamodul_rapor.h"
#include "owner/Grafikler.h"
#include "platform/text/formats.h"
#include "platform/ui/datetimeedit.h"
#include "shell/folders.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using benchrun::say;

QString bestAndMedian(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return QStringLiteral("best %1 ms, median %2 ms")
        .arg(v.front(), 0, 'f', 0)
        .arg(v[v.size() / 2], 0, 'f', 0);
}

int usage() {
    std::fputs("Usage: bench_charts FOLDER [--slips N] [--runs N]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    benchrun::likeTheProgram();
    QApplication app(argc, argv);
    txt::installApplicationFormats();

    QString folder;
    qint64 slips = 1000000;
    int runs = 5;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--slips") && hasValue)
            slips = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--runs") && hasValue)
            runs = std::max(1, args[++i].toInt());
        else if (!args[i].startsWith(QLatin1String("--")) && folder.isEmpty())
            folder = args[i];
        else
            return usage();
    }
    if (folder.isEmpty() || slips < 1000) return usage();

    try {
        const QString path = benchrun::databaseIn(folder, slips);
        QTemporaryDir program;
        folders::setProgramFolder(program.path());

        TFrm_DataModule_Firma firma;
        TFrm_DataModule dm;
        TFrm_DataModule_Rapor report;
        dm.IBDatabase.setDatabaseName(path);
        dm.IBDatabase.open();

        struct Range {
            const char* name;
            QDate from, to;
        };
        const Range ranges[] = {{"a month (03.2023)", QDate(2023, 3, 1), QDate(2023, 3, 31)},
                                {"a year (2023)", QDate(2023, 1, 1), QDate(2023, 12, 31)},
                                {"four years (2021-2024)", QDate(2021, 1, 1), QDate(2024, 12, 31)}};
        say(QStringLiteral("Charts window on %1 slips, %2 runs after a warm-up").arg(slips).arg(runs));
        for (const Range& r : ranges) {
            std::vector<double> opening, days, held;
            for (int run = 0; run <= runs; ++run) {
                // Opening: the window made, shown, the figures read and every chart painted.
                const double o = benchrun::wallMs([&] {
                    TFrm_Grafikler window;
                    window.resize(1280, 800);
                    window.ed_Baslangic->setValue(QDateTime(r.from, QTime(0, 0)));
                    window.ed_Bitis->setValue(QDateTime(r.to, QTime(0, 0)));
                    window.show(); // reads the figures of the range and draws them
                    window.repaint();
                    QCoreApplication::processEvents();
                });
                fb::Transaction& tr = dm.Tr_List;
                const double d = benchrun::wallMs([&] { business::range(tr, r.from, r.to); });
                const double h = benchrun::wallMs([&] { business::heldByKind(tr); });
                if (run == 0) continue;
                opening.push_back(o);
                days.push_back(d);
                held.push_back(h);
            }
            say(QStringLiteral("%1:").arg(QLatin1String(r.name)));
            say(QStringLiteral("  opening the window  %1").arg(bestAndMedian(opening)));
            say(QStringLiteral("  days and hours      %1").arg(bestAndMedian(days)));
            say(QStringLiteral("  held now by kind    %1").arg(bestAndMedian(held)));
        }
        dm.IBDatabase.close();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_charts: %s\n", e.what());
        return 1;
    }
}
