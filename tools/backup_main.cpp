// saklamo-backup: backs the counter's databases up while the program runs, and restores a backup
// into a new data folder (see backup.h).

#include "platform/fb/fb.h"
#include "platform/fb/sharedengine.h"
#include "tools/backup.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// Parses the command line into one of three modes and runs it: a backup (the default, which needs
// --to), a restore (--restore with --from and --data) or a history check (--check-history).
// Options that do not belong to the chosen mode are refused before anything runs. The program
// folder's settings then supply the database account and, when --data is not given, the data
// folder. The shared engine and the default account are set before any database is opened. A
// ToolError or fb::Error from any step becomes a failure message.
const char* const kUsage =
    "Kullanım: saklamo-backup --to KLASÖR [--data KLASÖR] [--program KLASÖR] [--keep SAYI]\n"
    "          saklamo-backup --restore --from YEDEK --data KLASÖR [--program KLASÖR]\n"
    "          saklamo-backup --check-history [--data KLASÖR] [--program KLASÖR]\n"
    "\n"
    "Firma kataloğunu (FIRMA.FDB), boş veritabanını (Bos_Data/DATA.FDB) ve katalogdaki her\n"
    "firmanın veritabanını Firebird'ün yedekleme programı gbak ile yedekler. Program açıkken de\n"
    "çalışır: her veritabanının yedeği, yedeğin başladığı ana kadar kaydedilmiş olanları tutar.\n"
    "\n"
    "  --to KLASÖR        yedeklerin klasörü; her çalışmada içinde yeni bir\n"
    "                     Yedek_YYYY-AA-GG_SS-DD-ss klasörü açılır (bir veritabanı\n"
    "                     yedeklenemezse klasörün adı .eksik ile biter)\n"
    "  --data KLASÖR      veri klasörü (ya da sunucu/port:/klasör); yedeklemede verilmezse\n"
    "                     programın Ayarlar/Db_Ayar.ini dosyasındaki klasör\n"
    "  --program KLASÖR   Ayarlar/Db_Ayar.ini dosyasının okunacağı program klasörü (verilmezse bu\n"
    "                     programın bulunduğu klasör); veritabanı kullanıcısı da oradan okunur\n"
    "  --keep SAYI        yedek tamamsa en yeni SAYI yedeği bırakır, daha eskilerini siler\n"
    "\n"
    "  --restore          geri yükleme: --from ile verilen yedeği --data ile verilen yeni ya da\n"
    "                     boş klasöre açar; var olan verilerin üzerine asla yazmaz\n"
    "  --from YEDEK       geri yüklenecek yedeğin klasörü (Yedek_...)\n"
    "\n"
    "  --check-history    yedek almaz: kataloğun ve her firmanın veritabanındaki geçmiş\n"
    "                     kayıtlarının (kim ne yaptı) zincirini denetler, ilk kopuk bağı bildirir\n"
    "\n"
    "Çıkış kodu: 0 tamam, 1 bir veritabanı yedeklenemedi, geri yükleme yapılamadı ya da bir\n"
    "geçmiş zinciri kopuk,\n"
    "2 yanlış kullanım.\n";

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    ToolCommandLine line(QStringLiteral("saklamo-backup"), kUsage, app.arguments());

    keepNewFilesFromOthers();
    bool restore = false;
    bool checkHistory = false;
    QString to, from, data, program;
    int keep = 0;
    while (line.next()) {
        const QString& arg = line.arg();
        // Help is checked per argument, so a help request returns at once even after other options
        // were read.
        if (line.asksHelp()) {
            return line.help();
        } else if (arg == QLatin1String("--check-history")) {
            checkHistory = true;
        } else if (arg == QLatin1String("--restore")) {
            restore = true;
        } else if (arg == QLatin1String("--to")) {
            if (!line.takeValue(to)) return line.usageError(QStringLiteral("--to bir klasör ister."));
        } else if (arg == QLatin1String("--from")) {
            if (!line.takeValue(from))
                return line.usageError(QStringLiteral("--from bir yedek klasörü ister."));
        } else if (arg == QLatin1String("--data")) {
            if (!line.takeValue(data)) return line.usageError(QStringLiteral("--data bir klasör ister."));
        } else if (arg == QLatin1String("--program")) {
            if (!line.takeValue(program))
                return line.usageError(QStringLiteral("--program bir klasör ister."));
        } else if (arg == QLatin1String("--keep")) {
            // When the value is missing, `ok` stays false; "abc" gives ok false; "0" gives ok true
            // but keep 0; all three are refused. Only a count of 1 or more is kept, so 0 means
            // "not given" in the checks below.
            QString count;
            bool ok = false;
            if (line.takeValue(count)) keep = count.toInt(&ok);
            if (!ok || keep < 1)
                return line.usageError(QStringLiteral("--keep 1 ya da daha büyük bir sayı ister."));
        } else {
            return line.unknownOption();
        }
    }
    // --check-history wins over --restore when both are given, but then the combination is
    // refused. The test on `keep` relies on 0 meaning it was not given.
    if (checkHistory) {
        if (restore || !to.isEmpty() || !from.isEmpty() || keep)
            return line.usageError(
                QStringLiteral("--check-history yalnızca --data ve --program ile kullanılır."));
    } else if (restore) {
        if (from.isEmpty()) return line.usageError(QStringLiteral("--restore için --from verilmedi."));
        if (data.isEmpty())
            return line.usageError(QStringLiteral("--restore için yeni veri klasörü (--data) verilmedi."));
        // --data is allowed here and in a backup; only --to and --keep are refused.
        if (!to.isEmpty() || keep)
            return line.usageError(QStringLiteral("--to ve --keep yalnızca yedeklemede kullanılır."));
    } else {
        // The backup is the default mode, so --to is its only required option.
        if (to.isEmpty()) return line.usageError(QStringLiteral("--to verilmedi."));
        if (!from.isEmpty())
            return line.usageError(QStringLiteral("--from yalnızca --restore ile kullanılır."));
    }
    // With no --program, the settings are read from the folder holding this executable.
    if (program.isEmpty()) program = QCoreApplication::applicationDirPath();

    auto progress = [](const QString& line) { print(stdout, line); };
    try {
        // The settings are read even when --data is given, because the database account comes only
        // from them.
        const backup::ProgramSettings settings = backup::readProgramSettings(program);
        // A --data option wins over the settings file.
        if (data.isEmpty()) data = settings.dataFolder;
        // The two messages tell apart a settings file that was found but names no data folder from
        // one that is missing.
        if (data.isEmpty())
            return line.failure(
                settings.found ? QStringLiteral("%1 dosyasında veri klasörü yazılı değil; --data ile verin.")
                                     .arg(QDir::toNativeSeparators(settings.file))
                               : QStringLiteral("%1 bulunamadı; veri klasörünü --data ile, programın "
                                                "klasörünü --program ile verin.")
                                     .arg(QDir::toNativeSeparators(settings.file)));
        // The program's processes may have these databases open: share the engine with them.
        fb::useSharedEmbeddedEngine();
        // The same account is also passed to each backup function explicitly.
        fb::setDefaultCredentials(settings.account);

        if (checkHistory) {
            const int broken = backup::checkHistories(data, settings.account, progress);
            // Any broken or unreadable chain gives exit code 1.
            return broken == 0 ? 0 : 1;
        }
        if (restore) {
            // A failed restore throws and ends in the catch clauses below. On success the settings
            // file is not changed, which is why the next line tells the user to point it at the
            // new folder.
            backup::restoreDataFolder(from, data, settings.account, progress);
            print(stdout, QStringLiteral("Geri yükleme tamam: %1").arg(QDir::toNativeSeparators(data)));
            print(stdout, QStringLiteral("Program bu klasörle açılsın diye Ayarlar/Db_Ayar.ini dosyasında "
                                         "[DB_YOL] Veri Tabani Yol değerini bu klasör yapın."));
            return 0;
        }
        // The current time names the new Yedek_ folder.
        const backup::BackupResult result =
            backup::backupDataFolder(data, to, QDateTime::currentDateTime(), settings.account, progress);
        // An incomplete backup returns here, before the pruning below, so old backups are never
        // removed after one that failed.
        if (!result.complete())
            return line.failure(QStringLiteral("Yedek EKSİK: %1 veritabanından %2 tanesi yedeklenemedi: %3")
                                    .arg(result.databases)
                                    .arg(result.failed)
                                    .arg(QDir::toNativeSeparators(result.folder)));
        print(stdout, QStringLiteral("Yedek tamam: %1 (%2 veritabanı)")
                          .arg(QDir::toNativeSeparators(result.folder))
                          .arg(result.databases));
        if (keep) {
            // Entries that were left alone are printed to stderr as warnings but do not change the
            // exit code 0.
            const backup::PruneResult pruned = backup::removeOldBackups(to, keep);
            for (const QString& old : pruned.removed)
                print(stdout, QStringLiteral("Eski yedek silindi: %1").arg(QDir::toNativeSeparators(old)));
            for (const QString& entry : pruned.leftAlone)
                print(stderr, QStringLiteral("saklamo-backup: UYARI: silinmedi, bu programın yaptığı bir "
                                             "yedek değil: %1")
                                  .arg(entry));
        }
        return 0;
    } catch (const ToolError& e) {
        // Both known error types end as a failure with their message; any other exception is not
        // caught here.
        return line.failure(e.message());
    } catch (const fb::Error& e) {
        return line.failure(e.message());
    }
}
