// saklamo-init: prepares a data folder for the counter (see datafolder.h).

#include "platform/fb/fb.h"
#include "platform/fb/sharedengine.h"
#include "tools/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Printed by --help and after every usage error. It documents the same options the loop in main
// accepts.
const char* const kUsage =
    "Kullanım: saklamo-init --data KLASÖR [--program KLASÖR] [--company KOD] [--admin AD ŞİFRE] [--demo]\n"
    "                      [--db-user AD --db-password ŞİFRE | --db-password-file DOSYA]\n"
    "\n"
    "Veri klasörünü hazırlar: FIRMA.FDB (firma ve kullanıcı kataloğu) ve Bos_Data/DATA.FDB (yeni\n"
    "firmaların kopyalandığı boş emanet veritabanı).\n"
    "\n"
    "  --data KLASÖR       hazırlanacak veri klasörü (yoksa oluşturulur); bir Firebird sunucusundaki\n"
    "                      klasör için sunucu/port:/klasör (klasör ve Bos_Data sunucuda var olmalı)\n"
    "  --program KLASÖR    Ayarlar/Db_Ayar.ini dosyasının yazılacağı program klasörü\n"
    "                      (verilmezse bu programın bulunduğu klasör)\n"
    "  --company KOD       bu kodla ilk firmayı ve onun veritabanını oluşturur\n"
    "  --admin AD ŞİFRE    bütün yetkileri olan ilk kullanıcıyı oluşturur (ŞİFRE yerine - yazılırsa\n"
    "                      şifre standart girişin bir satırından okunur)\n"
    "  --db-user AD        programın bağlanacağı veritabanı kullanıcısı (veritabanları onun adına\n"
    "                      oluşturulur; Db_Ayar.ini dosyasına yazılır)\n"
    "  --db-password ŞİFRE o kullanıcının şifresi (Db_Ayar.ini dosyasına yazılır); - yazılırsa\n"
    "                      standart girişin bir satırından okunur\n"
    "  --db-password-file DOSYA  şifre bu dosyanın ilk satırından okunur\n"
    "  --demo              firmanın veritabanına örnek emanet cinsleri, tarifeler ve son üç ayın\n"
    "                      fişlerini ekler (--company verilmezse firma kodu DEMO olur)\n"
    "\n"
    "Komut satırına yazılan şifreyi program çalışırken bu makinenin bütün kullanıcıları görebilir:\n"
    "şifreleri - ya da --db-password-file ile verin. İkisi de - ise satırlar komut satırındaki\n"
    "sırayla okunur.\n"
    "\n"
    "Klasörde zaten bir FIRMA.FDB varsa hiçbir şeye dokunmadan hata ile çıkar.\n";

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Tracks a position in the arguments without the program name. usageError, unknownOption and
    // failure print a message and return the exit code that main returns: 2 for usage errors, 1
    // for failures.
    ToolCommandLine line(QStringLiteral("saklamo-init"), kUsage, app.arguments());

    // Set before any file or folder is made, so everything this run creates gets the restricted
    // mask.
    keepNewFilesFromOthers();
    InitOptions options;
    // Passwords to read from standard input, in the order their options stand.
    QList<QString*> fromInput;
    QString dbPasswordFile;
    while (line.next()) {
        const QString& arg = line.arg();
        if (line.asksHelp()) {
            return line.help();
        } else if (arg == QLatin1String("--data")) {
            if (!line.takeValue(options.dataDir))
                return line.usageError(QStringLiteral("--data bir klasör ister."));
        } else if (arg == QLatin1String("--program")) {
            if (!line.takeValue(options.programDir))
                return line.usageError(QStringLiteral("--program bir klasör ister."));
        } else if (arg == QLatin1String("--company")) {
            if (!line.takeValue(options.companyCode))
                return line.usageError(QStringLiteral("--company bir firma kodu ister."));
            // A code made only of spaces is refused here, before anything is read or created.
            if (options.companyCode.trimmed().isEmpty())
                return line.failure(QStringLiteral("Firma kodu boş bırakılamaz."));
        } else if (arg == QLatin1String("--admin")) {
            // takeValue refuses a value that starts with --, so a name or password beginning that
            // way cannot be given on the command line. A lone - is accepted.
            if (!line.takeValue(options.adminName) || !line.takeValue(options.adminPassword))
                return line.usageError(QStringLiteral("--admin bir kullanıcı adı ve bir şifre ister."));
            if (options.adminPassword == QLatin1String("-")) fromInput.append(&options.adminPassword);
        } else if (arg == QLatin1String("--db-user")) {
            if (!line.takeValue(options.dbUser))
                return line.usageError(QStringLiteral("--db-user bir veritabanı kullanıcısı ister."));
        } else if (arg == QLatin1String("--db-password")) {
            if (!line.takeValue(options.dbPassword))
                return line.usageError(QStringLiteral("--db-password bir şifre ister."));
            if (options.dbPassword == QLatin1String("-")) fromInput.append(&options.dbPassword);
        } else if (arg == QLatin1String("--db-password-file")) {
            if (!line.takeValue(dbPasswordFile))
                return line.usageError(QStringLiteral("--db-password-file bir dosya ister."));
        } else if (arg == QLatin1String("--demo")) {
            options.demo = true;
        } else {
            return line.unknownOption();
        }
    }
    if (options.dataDir.isEmpty()) return line.usageError(QStringLiteral("--data verilmedi."));
    // Checked after parsing, so the order of the two options does not matter. --db-password given
    // as - also counts as given.
    if (!dbPasswordFile.isEmpty() && !options.dbPassword.isEmpty())
        return line.usageError(QStringLiteral("--db-password ile --db-password-file birlikte verilmez."));
    // Secrets are read before any database work, so a missing line or an unreadable file fails
    // with nothing yet touched. Standard input is read before the password file.
    try {
        for (QString* secret : std::as_const(fromInput))
            *secret = readSecret(QStringLiteral("-"));
        if (!dbPasswordFile.isEmpty()) options.dbPassword = readSecret(dbPasswordFile);
    } catch (const ToolError& e) {
        return line.failure(e.message());
    }
    if (options.programDir.isEmpty()) options.programDir = QCoreApplication::applicationDirPath();
    // Taken once, so the company's data name and the demo slips come from the same moment.
    options.now = QDateTime::currentDateTime();

    QElapsedTimer timer;
    timer.start();
    try {
        // The program may already have other databases of this machine open.
        fb::useSharedEmbeddedEngine();
        // Everything initialiseDataFolder creates is undone when it throws, so either catch below
        // leaves the folder as it was.
        const InitResult r = initialiseDataFolder(options);
        print(stdout, QStringLiteral("Veri klasörü hazır: %1").arg(QDir::toNativeSeparators(r.dataDir)));
        print(stdout, QStringLiteral("  Katalog:         %1").arg(QDir::toNativeSeparators(r.catalogue)));
        print(stdout, QStringLiteral("  Boş veritabanı:  %1").arg(QDir::toNativeSeparators(r.emptyTemplate)));
        // A data name exists only when a company was created, so the company database line is
        // skipped otherwise.
        if (!r.dataName.isEmpty())
            print(stdout,
                  QStringLiteral("  Firma veritabanı: %1").arg(QDir::toNativeSeparators(r.companyDatabase)));
        if (options.demo) print(stdout, QStringLiteral("  Örnek fiş sayısı: %1").arg(r.slips));
        print(stdout, QStringLiteral("  Ayar dosyası:    %1").arg(QDir::toNativeSeparators(r.settingsFile)));
        // Example: 1234 elapsed milliseconds print as 1.23 sn.
        print(stdout, QStringLiteral("  Süre: %1 sn").arg(double(timer.elapsed()) / 1000.0, 0, 'f', 2));
        return 0;
    } catch (const InitError& e) {
        return line.failure(e.message());
    } catch (const fb::Error& e) {
        return line.failure(e.message());
    }
}
