// bench_report: the list report over every slip of a deposit database (5,000 by default):
// reading the rows, laying out the report and writing the PDF, beside the time plain client
// calls need to read the same rows. The database is generated once into the folder given (or a
// temporary folder) and reused.

#include "bench/benchdb.h"
#include "bench/benchrun.h"
#include "bench/rawfb.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/datamodul_rapor.h"
#include "db/schema.h"
#include "platform/dataset/dataset.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using benchrun::median;
using benchrun::say;

// Exit code 2 marks wrong arguments; 1 is used for a missing template or a failure while running.
int usage() {
    std::fputs("Usage: bench_report [FOLDER] [--slips N] [--runs N]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // The platform must be set before QApplication is built, since the platform is chosen then; an
    // existing setting wins, so the report can still run on a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QString folder;
    qint64 slips = 5000;
    int runs = 5;
    const QStringList args = app.arguments().mid(1);
    // A value option needs a following argument. An unknown option, a value option at the end or a
    // second folder all end in the usage text. Runs stay at least one, so the medians always have
    // a sample.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--slips") && i + 1 < args.size())
            slips = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = qMax(1, args[++i].toInt());
        else if (!args[i].startsWith(QLatin1String("--")) && folder.isEmpty())
            folder = args[i];
        else
            return usage();
    }
    // The temporary folder is made even when a folder is given, because the PDF is always written
    // there and removed with it on exit. Without a folder the databases live there too, so they
    // are generated again on each start.
    QTemporaryDir temporary;
    if (folder.isEmpty()) folder = temporary.path();
    QDir().mkpath(folder);

    // The template is looked for next to the executable, under Rapor/.
    const QString templatePath = QCoreApplication::applicationDirPath() + QStringLiteral("/Rapor/Rapor.fr3");
    if (!QFileInfo(templatePath).isFile()) {
        say(QStringLiteral("The list report template is missing: %1").arg(templatePath));
        return 1;
    }

    try {
        // The slip count is part of the name, so databases of different sizes sit side by side,
        // e.g. RAPOR5000.FDB for the default; an existing file of that name is reused as it
        // stands.
        const QString deposit = QDir(folder).filePath(QStringLiteral("RAPOR%1.FDB").arg(slips));
        if (!QFileInfo::exists(deposit)) {
            say(QStringLiteral("Creating %1 with %2 slips...").arg(deposit).arg(slips));
            // The empty callback keeps the generation silent beyond the line above.
            benchdb::create(deposit, slips, [](const benchdb::Progress&) {});
        }
        const QString catalogue = QDir(folder).filePath(QStringLiteral("FIRMA.FDB"));
        // Whether the catalogue is new is remembered, so the single company row is inserted only
        // into a catalogue made by this run.
        const bool newCatalogue = !QFileInfo::exists(catalogue);
        if (newCatalogue) schema::createCatalogue(catalogue);

        TFrm_DataModule_Firma firma;
        TFrm_DataModule dm;
        TFrm_DataModule_Rapor reports;
        firma.IBDatabase.setDatabaseName(catalogue);
        firma.IBDatabase.open();
        if (newCatalogue) {
            fb::Statement insert(
                firma.IBTransaction,
                QStringLiteral("INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, ADRES_1, IL, DATA_YOL) "
                               "VALUES (1, 'MERKEZ', 'Merkez Emanet', 'Gar Meydanı 1', 'Ankara', 'DATA')"));
            insert.execute();
            // Commit retaining keeps the transaction open for the company table opened next.
            firma.IBTransaction.commitRetaining();
        }
        firma.Tbl_Firmalar.open();
        dm.IBDatabase.setDatabaseName(deposit);
        dm.IBDatabase.open();
        rawfb::Connection raw(deposit);

        // One statement for every reader, so the raw fetch, the dataset and the report all read
        // the same rows in slip number order.
        const QString sql = TFrm_DataModule::kSlipSelect + QStringLiteral(" order by evrak_no");
        const QString pdf = QDir(temporary.path()).filePath(QStringLiteral("liste.pdf"));
        Report& report = reports.frxReport1;
        report.loadFromFile(templatePath);
        // The company source is bound once; the list source is bound anew in each run, to that
        // run's dataset.
        reports.bind(reports.Fr_Firma, firma.Ds_Firmalar);

        std::vector<double> rawMs, datasetMs, prepareMs, pdfMs, totalMs;
        qint64 rows = 0;
        int pages = 0;
        // There is no warm-up run, and each step is reported by its median, so one slow first run
        // does not move the result.
        for (int run = 0; run < runs; ++run) {
            // The row count printed below comes from the raw fetch.
            rawMs.push_back(benchrun::wallMs([&] { rows = raw.fetchAll(sql).rows; }));

            // A fresh dataset in each run, so every run reads the rows from the database again
            // rather than from an already filled dataset.
            Dataset fetched;
            fetched.setTransaction(&dm.Tr_List);
            fetched.setSelectSql(sql);
            datasetMs.push_back(benchrun::wallMs([&] {
                fetched.open();
                fetched.fetchAll();
            }));
            reports.bind(reports.Fr_Rapor, &fetched);
            prepareMs.push_back(benchrun::wallMs([&] { report.prepare(); }));
            pdfMs.push_back(benchrun::wallMs([&] { report.exportPdf(pdf); }));
            // Pages are counted from the layout just made; the value printed is the last run's.
            pages = int(report.preparedPages().size());

            // As the list window's "Yazdır" does it: the grid holds only the first rows; the
            // report reads the rest, lays the pages out and the PDF is written from the preview.
            Dataset list;
            list.setTransaction(&dm.Tr_List);
            list.setSelectSql(sql);
            // The dataset is opened without fetching, so this time includes reading every row
            // while the report is laid out.
            totalMs.push_back(benchrun::wallMs([&] {
                list.open();
                reports.bind(reports.Fr_Rapor, &list);
                report.prepare();
                report.exportPdf(pdf);
            }));
            // Unbinding here keeps the report from holding the dataset that is destroyed at the
            // end of the iteration.
            reports.bind(reports.Fr_Rapor, nullptr);
        }

        // The PDF size read here is that of the last write, the one made from the unread list.
        say(QStringLiteral(
                "List report over %1 slips: %2 pages A4 landscape, %3 KB of PDF (median of %4 runs)")
                .arg(rows)
                .arg(pages)
                .arg(QFileInfo(pdf).size() / 1024)
                .arg(runs));
        say(QStringLiteral("  read the rows, plain client calls     %1 ms").arg(median(rawMs), 8, 'f', 1));
        say(QStringLiteral("  read the rows into a dataset          %1 ms")
                .arg(median(datasetMs), 8, 'f', 1));
        say(QStringLiteral("  lay out the report                    %1 ms")
                .arg(median(prepareMs), 8, 'f', 1));
        say(QStringLiteral("  write the PDF                         %1 ms").arg(median(pdfMs), 8, 'f', 1));
        say(QStringLiteral("  all of it, from an unread list        %1 ms").arg(median(totalMs), 8, 'f', 1));
    } catch (const std::exception& e) {
        say(QStringLiteral("bench_report: %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }
    return 0;
}
