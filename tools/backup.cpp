/*
 * Backs up a Firebird data folder with gbak, prunes old backups, checks the history chains of its
 * databases and restores a backup into a new or empty folder. Backup, check and restore all start
 * from the catalogue FIRMA.FDB, read the company list from it and handle each distinct company
 * database once. A backup is written into a folder carrying the incomplete suffix, which is
 * renamed away only when result.complete() holds. Pruning works through descriptors opened
 * relative to the backup root and never follows a link. Restore records what it creates with an
 * Undo and calls done() only after every database is back.
 */
#include "tools/backup.h"

#include "db/historycheck.h"

#include "platform/fb/sharedengine.h"
#include "platform/text/ini.h"
#include "tools/datafolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <optional>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {

namespace {

// Stem of the catalogue: ".FDB" is appended for the database and ".fbk" for its backup file.
const QString kCatalogue = QStringLiteral("FIRMA");
// Relative stem of the template database, so a backup holds Bos_Data/DATA.fbk; this is why
// makeWorkFolder also makes a Bos_Data subfolder.
const QString kTemplate = QStringLiteral("Bos_Data/DATA");
// Marks a work folder that is not yet whole. backupDataFolder chops it off on success, and
// restoreDataFolder refuses a source ending in it.
const QString kIncomplete = QStringLiteral(".eksik");

// A backup folder's name: Yedek_2026-12-13_02-30-00, with _2, _3 ... for a second run in the
// same second.
const QRegularExpression
    kBackupName(QStringLiteral("^Yedek_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}(_\\d+)?$"));

// One row of FIRMA_TANIM. Several companies may name the same dataName, so the callers keep a list
// of stems already handled.
struct Company {
    QString code;
    QString dataName; // DATA_YOL: the database's file name without ".FDB"
};

// Looks on PATH first, then in the engine's install folder under bin. It throws when neither is
// found, and is called again for every gbak run.
QString gbakProgram() {
    QString program = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (program.isEmpty()) {
        const QString install = fb::engineInstallFolder();
        if (!install.isEmpty() && QFileInfo(install + QStringLiteral("/bin/gbak")).isExecutable())
            program = install + QStringLiteral("/bin/gbak");
    }
    if (program.isEmpty())
        throw ToolError(QStringLiteral("Firebird'ün yedekleme programı gbak bulunamadı "
                                       "(Debian'da firebird3.0-utils paketindedir)."));
    return program;
}

// gbak's error output on one line: "gbak: ERROR:" prefixes and its closing line dropped.
QString gbakMessage(const QString& output) {
    // Example: "gbak: ERROR:unavailable database" and "gbak:Exiting before completion due to
    // errors" give "unavailable database"; the second line is dropped whole once its prefix is
    // stripped.
    QStringList parts;
    for (QString line : output.split(u'\n', Qt::SkipEmptyParts)) {
        line.remove(QRegularExpression(QStringLiteral("^gbak:\\s*(ERROR:)?")));
        line = line.trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1String("Exiting before completion"))) parts << line;
    }
    return parts.join(QStringLiteral("; "));
}

// Runs gbak with the program's database account, handed over in the environment so that the
// password does not show in the list of processes. Throws ToolError with gbak's own words.
void runGbak(const QStringList& arguments, const fb::Credentials& account) {
    // An empty user becomes SYSDBA. An empty password removes any ISC_PASSWORD inherited from this
    // process's environment, so gbak never receives a password that was not asked for.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), account.user.isEmpty() ? QStringLiteral("SYSDBA") : account.user);
    if (account.password.isEmpty())
        env.remove(QStringLiteral("ISC_PASSWORD"));
    else
        env.insert(QStringLiteral("ISC_PASSWORD"), account.password);
    QProcess gbak;
    gbak.setProcessEnvironment(env);
    // Merged channels, so readAll returns the error text whichever stream gbak wrote it to.
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.start(gbakProgram(), arguments);
    if (!gbak.waitForStarted())
        throw ToolError(QStringLiteral("gbak başlatılamadı: %1").arg(gbak.errorString()));
    // No time limit, so a long backup of a large database is never cut short.
    gbak.waitForFinished(-1);
    const QString output = gbakMessage(QString::fromLocal8Bit(gbak.readAll()));
    // A crash is reported with whatever gbak printed. A non-zero exit uses gbak's text, or the
    // exit code when gbak printed nothing.
    if (gbak.exitStatus() != QProcess::NormalExit)
        throw ToolError(QStringLiteral("gbak yarıda kesildi. %1").arg(output));
    if (gbak.exitCode() != 0)
        throw ToolError(output.isEmpty()
                            ? QStringLiteral("gbak hata ile bitti (çıkış kodu %1).").arg(gbak.exitCode())
                            : output);
}

// The account is passed as given; there is no SYSDBA default here, unlike in runGbak.
fb::ConnectionParams paramsFor(const QString& database, const fb::Credentials& account) {
    fb::ConnectionParams p;
    p.database = database;
    p.user = account.user;
    p.password = account.password;
    return p;
}

// Returns the companies in ID order. Any fb::Error is rethrown as ToolError naming the catalogue,
// so callers deal with only one error type.
QList<Company> readCompanies(const QString& catalogue, const fb::Credentials& account) {
    QList<Company> companies;
    try {
        fb::Attachment db;
        db.open(paramsFor(catalogue, account));
        {
            fb::Transaction tr(db, {true});
            fb::Statement st(tr, QStringLiteral("SELECT FIRMA_KODU, DATA_YOL FROM FIRMA_TANIM ORDER BY ID"));
            st.execute();
            while (st.fetch())
                companies.append({st.value(0).toString(), st.value(1).toString()});
        }
        db.close();
    } catch (const fb::Error& e) {
        throw ToolError(QStringLiteral("Firma listesi okunamadı (%1): %2").arg(catalogue, e.message()));
    }
    return companies;
}

// The data folder as the databases are named from it: "host/port:/path" through a server,
// else the absolute path of this machine; no trailing "/". Throws ToolError for a server path
// that is not absolute.
QString cleanDataFolder(const QString& folder) {
    // Example: a local "./veri/" with working folder /home/u gives "/home/u/veri". The trimmed
    // text is only used to detect a server form; a server path is kept with its server part and a
    // cleaned path.
    const std::optional<fb::ServerPath> server = fb::serverPath(folder.trimmed());
    if (!server) return QDir::cleanPath(QDir(folder).absolutePath());
    if (!server->path.startsWith(u'/'))
        throw ToolError(
            QStringLiteral("Sunucudaki veri klasörü tam yoluyla verilmeli (sunucu:/srv/emanet)."));
    return server->server + u':' + QDir::cleanPath(server->path);
}

// Below 1 MiB it rounds up to whole KB: 1 byte gives "1 KB" and 0 gives "0 KB". 1536000 bytes
// gives "1.5 MB".
QString sizeText(qint64 bytes) {
    if (bytes < 1024 * 1024) return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

// Milliseconds to seconds with two decimals: 1234 ms gives "1.23 sn".
QString secondsText(const QElapsedTimer& timer) {
    return QStringLiteral("%1 sn").arg(double(timer.elapsed()) / 1000.0, 0, 'f', 2);
}

// Makes the folder of a new backup under `root`, named after `now` and marked incomplete.
QString makeWorkFolder(const QString& root, const QDateTime& now) {
    // mkpath also makes any missing parents of the root.
    if (!QDir().mkpath(root))
        throw ToolError(
            QStringLiteral("Yedek klasörü oluşturulamadı: %1").arg(QDir::toNativeSeparators(root)));
    const QString stem = QStringLiteral("Yedek_") + now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    // Tries the stem, then stem_2 up to stem_99, skipping a name when either the final folder or
    // its incomplete form exists. Example: a second run at 02-30-00 gets
    // Yedek_..._02-30-00_2.eksik.
    for (int n = 1; n < 100; ++n) {
        const QString name = n == 1 ? stem : stem + QStringLiteral("_%1").arg(n);
        const QString final = root + u'/' + name;
        if (QFileInfo::exists(final) || QFileInfo::exists(final + kIncomplete)) continue;
        if (QDir().mkdir(final + kIncomplete) &&
            QDir().mkdir(final + kIncomplete + QStringLiteral("/Bos_Data")))
            return final + kIncomplete;
        // A mkdir failure on a free name is not retried under the next name; control falls through
        // to the throw.
        break;
    }
    throw ToolError(QStringLiteral("Yedek klasörü oluşturulamadı: %1").arg(QDir::toNativeSeparators(root)));
}

} // namespace

// Reads Ayarlar/Db_Ayar.ini under the program folder. found tells whether the file exists, the
// data folder is trimmed and the account is not, and IniError becomes ToolError.
ProgramSettings readProgramSettings(const QString& programFolder) {
    const QString path = QDir(programFolder).absoluteFilePath(QStringLiteral("Ayarlar/Db_Ayar.ini"));
    try {
        const IniFile ini(path);
        ProgramSettings settings;
        settings.file = path;
        settings.found = ini.exists();
        settings.dataFolder = ini.read(kDbSection, kDbKey).trimmed();
        settings.account = {ini.read(kDbSection, kDbUserKey), ini.read(kDbSection, kDbPasswordKey)};
        return settings;
    } catch (const IniError& e) {
        throw ToolError(e.message());
    }
}

// Backs up the catalogue, the template and each company database, one .fbk each. A single failure
// is reported through progress and counted, while the remaining databases go on. Only errors in
// setting up or renaming the folder throw.
BackupResult backupDataFolder(const QString& dataFolder, const QString& targetRoot, const QDateTime& now,
                              const fb::Credentials& account, const Progress& progress) {
    const QString folder = cleanDataFolder(dataFolder);
    // Only a local catalogue can be checked before the run; for a server path, gbak reports a
    // missing catalogue.
    const bool local = !fb::serverPath(folder).has_value();
    const QString catalogue = folder + u'/' + kCatalogue + QStringLiteral(".FDB");
    if (local && !QFileInfo::exists(catalogue))
        throw ToolError(QStringLiteral("Veri klasöründe firma kataloğu (FIRMA.FDB) yok: %1")
                            .arg(QDir::toNativeSeparators(folder)));
    gbakProgram(); // a missing gbak stops the run before any folder is made

    BackupResult result;
    // The target root is made absolute and cleaned, so result.folder is always an absolute path.
    const QString work = makeWorkFolder(QDir::cleanPath(QDir(targetRoot).absolutePath()), now);
    result.folder = work;

    // One database into one file; the outcome is a progress line, never an exception.
    auto backUp = [&](const QString& stem, const QString& label) {
        // Each call counts one database; a failure also counts one failed.
        ++result.databases;
        const QString file = work + u'/' + stem + QStringLiteral(".fbk");
        QElapsedTimer timer;
        timer.start();
        try {
            runGbak({QStringLiteral("-b"), folder + u'/' + stem + QStringLiteral(".FDB"), file}, account);
            progress(QStringLiteral("%1: tamam (%2, %3)")
                         .arg(label, sizeText(QFileInfo(file).size()), secondsText(timer)));
            return true;
        } catch (const ToolError& e) {
            ++result.failed;
            // Drops the partial file so that a failed database leaves no .fbk behind.
            QFile::remove(file);
            progress(QStringLiteral("%1: HATA: %2").arg(label, e.message()));
            return false;
        }
    };

    // The catalogue first, and the company list read after it: every company its backup lists
    // was stored before, so the list holds it too and its database is backed up below.
    if (backUp(kCatalogue, QStringLiteral("FIRMA.FDB (firma kataloğu)"))) {
        // Reached only when the catalogue's backup succeeded. Otherwise neither the template nor
        // any company database is attempted.
        backUp(kTemplate, QStringLiteral("Bos_Data/DATA.FDB (boş veritabanı)"));
        QStringList done;
        for (const Company& company : readCompanies(catalogue, account)) {
            const QString label = QStringLiteral("%1.FDB (firma %2)").arg(company.dataName, company.code);
            // A name that isPlainDataName rejects is never joined into a path. It counts as one
            // database and one failure, with no gbak run.
            if (!isPlainDataName(company.dataName)) {
                ++result.databases;
                ++result.failed;
                progress(QStringLiteral("%1: HATA: firmanın veritabanı adı (DATA_YOL) geçersiz: \"%2\"")
                             .arg(company.code, company.dataName));
                continue;
            }
            if (done.contains(company.dataName)) continue; // two companies on one database
            done.append(company.dataName);
            backUp(company.dataName, label);
        }
    }

    // Example: ".../Yedek_2026-01-01_01-00-00.eksik" loses its 6-character suffix. When complete()
    // is false, the folder and result.folder keep the suffix.
    if (result.complete()) {
        const QString final = work.chopped(kIncomplete.size());
        if (!QDir().rename(work, final))
            throw ToolError(QStringLiteral("Yedek klasörünün adı değiştirilemedi: %1").arg(work));
        result.folder = final;
    }
    return result;
}

// Returns how many databases are broken. This counts open and read errors, rejected names, and
// chains that are not whole except those with no history. A catalogue whose company list cannot be
// read throws ToolError from readCompanies.
int checkHistories(const QString& dataFolder, const fb::Credentials& account, const Progress& progress) {
    const QString folder = cleanDataFolder(dataFolder);
    const QString catalogue = folder + u'/' + kCatalogue + QStringLiteral(".FDB");
    int broken = 0;
    auto check = [&](const QString& database, const QString& label) {
        try {
            fb::Attachment db;
            db.open(paramsFor(database, account));
            const history::ChainCheck result = history::checkChain(db);
            db.close();
            // An older database without a history is reported, not counted as broken.
            if (!result.whole() && result.fault != history::ChainCheck::Fault::NoHistory) ++broken;
            progress(QStringLiteral("%1: %2").arg(label, result.message()));
        } catch (const fb::Error& e) {
            ++broken;
            progress(QStringLiteral("%1: HATA: %2").arg(label, e.message()));
        }
    };
    // The catalogue's own check catches its errors. The list read next does not, and stops the
    // whole check if it fails.
    check(catalogue, QStringLiteral("FIRMA.FDB (firma kataloğu)"));
    QStringList done;
    for (const Company& company : readCompanies(catalogue, account)) {
        if (!isPlainDataName(company.dataName)) {
            ++broken;
            progress(QStringLiteral("%1: HATA: firmanın veritabanı adı (DATA_YOL) geçersiz: \"%2\"")
                         .arg(company.code, company.dataName));
            continue;
        }
        // A database shared by several companies is checked once, under the first company's label.
        if (done.contains(company.dataName)) continue;
        done.append(company.dataName);
        check(folder + u'/' + company.dataName + QStringLiteral(".FDB"),
              QStringLiteral("%1.FDB (firma %2)").arg(company.dataName, company.code));
    }
    return broken;
}

namespace {

// Removes one backup folder `name` of the folder open as `root`: the files a backup writes
// (*.fbk and Bos_Data/DATA.fbk), then the folders. No link is followed. The folder is kept, and
// the reason returned, when it is a link, another user's, or holds anything a backup does not
// write; empty when the folder is gone.
QString removeBackupFolder(int root, const QString& name) {
    // Encoded once for every system call relative to root.
    const QByteArray encoded = QFile::encodeName(name);
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW looks at the entry itself, so a planted link is reported, not the folder
    // it leads to.
    if (::fstatat(root, encoded.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISLNK(info.st_mode)) return QStringLiteral("bir bağlantı (link), yedek klasörü değil");
    if (!S_ISDIR(info.st_mode)) return QStringLiteral("bir klasör değil");
    // Only folders owned by the effective user are removed; others are reported and kept.
    if (info.st_uid != ::geteuid()) return QStringLiteral("bu kullanıcının yaptığı bir yedek değil");

    // Looks through the open folder `folder` (with `remove`, removes as well): only *.fbk files
    // of this user, and at the top a Bos_Data folder holding the same. Returns what else is there.
    auto walk = [](int folder, bool remove, int depth, const auto& self) -> QString {
        // fdopendir takes over the descriptor it is given and closedir closes it. The duplicate
        // keeps `folder` open for the fstatat and unlinkat calls that follow.
        const int copy = ::dup(folder);
        DIR* listing = copy < 0 ? nullptr : ::fdopendir(copy);
        if (!listing) {
            if (copy >= 0) ::close(copy);
            return QString::fromLocal8Bit(std::strerror(errno));
        }
        ::rewinddir(listing); // the copy shares the position of an earlier listing
        // All names are gathered and the listing closed before anything is unlinked, so removal
        // never changes a folder while it is being read.
        QList<QByteArray> names;
        while (const dirent* entry = ::readdir(listing)) {
            const QByteArray n(entry->d_name);
            if (n != "." && n != "..") names.append(n);
        }
        ::closedir(listing);
        for (const QByteArray& n : std::as_const(names)) {
            struct stat entry {};
            if (::fstatat(folder, n.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
                return QString::fromLocal8Bit(std::strerror(errno));
            // Only at the top level is a Bos_Data folder of this user entered. At depth 1 anything
            // but .fbk files, including a nested Bos_Data, is reported.
            if (depth == 0 && n == "Bos_Data" && S_ISDIR(entry.st_mode) && entry.st_uid == ::geteuid()) {
                // O_NOFOLLOW makes the open fail if the entry was swapped for a link after fstatat
                // looked at it.
                const int sub =
                    ::openat(folder, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub < 0) return QString::fromLocal8Bit(std::strerror(errno));
                const QString problem = self(sub, remove, depth + 1, self);
                ::close(sub);
                if (!problem.isEmpty()) return problem;
                // Bos_Data is removed only after all its files have gone.
                if (remove && ::unlinkat(folder, n.constData(), AT_REMOVEDIR) != 0)
                    return QString::fromLocal8Bit(std::strerror(errno));
            } else if (S_ISREG(entry.st_mode) && n.endsWith(".fbk") && entry.st_uid == ::geteuid()) {
                if (remove && ::unlinkat(folder, n.constData(), 0) != 0)
                    return QString::fromLocal8Bit(std::strerror(errno));
            } else {
                // The first entry a backup does not write stops the walk, and its name becomes the
                // reason.
                return QStringLiteral("yedeğin yapmadığı bir girdi var: %1").arg(QFile::decodeName(n));
            }
        }
        return {};
    };
    // O_NOFOLLOW so a link put in place after the fstatat above is refused.
    const int folder = ::openat(root, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return QStringLiteral("açılamadı (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // What was opened is looked at again: the entry may have been replaced since.
    struct stat opened {};
    QString problem;
    if (::fstat(folder, &opened) != 0 || opened.st_uid != ::geteuid())
        problem = QStringLiteral("bu kullanıcının yaptığı bir yedek değil");
    // The first pass only checks, so a folder with any unexpected entry is left wholly untouched.
    // The second pass applies the same checks while removing and stops at the first problem.
    if (problem.isEmpty()) problem = walk(folder, false, 0, walk);
    if (problem.isEmpty()) problem = walk(folder, true, 0, walk);
    ::close(folder);
    if (!problem.isEmpty()) return problem;
    // The emptied folder itself is removed last, relative to the root descriptor.
    if (::unlinkat(root, encoded.constData(), AT_REMOVEDIR) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

} // namespace

// Keeps the newest `keep` backups and tries to remove the rest. A root that cannot be opened gives
// an empty result; keep 0 tries every backup.
PruneResult removeOldBackups(const QString& targetRoot, int keep) {
    PruneResult result;
    const QString rootPath = QDir::cleanPath(QDir(targetRoot).absolutePath());
    const int root = ::open(QFile::encodeName(rootPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) return result;
    // Every entry named like a backup counts, whatever it is, so that a planted one is reported.
    QStringList backups;
    // System is included so that sockets, fifos and broken links named like backups are listed and
    // reported too.
    for (const QString& name :
         QDir(rootPath).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (kBackupName.match(name).hasMatch()) backups.append(name);
    // The names sort by date and time; a second run of one second (_2) after the first.
    std::sort(backups.begin(), backups.end(), [](const QString& a, const QString& b) {
        // The first 25 characters are "Yedek_YYYY-MM-DD_HH-mm-ss"; section 3 is the run suffix,
        // taken as 1 when absent. Example: "_10" sorts after "_2", which plain name order would
        // not do.
        const auto key = [](const QString& name) {
            const QString n = name.section(u'_', 3, 3);
            return std::make_pair(name.left(25), n.isEmpty() ? 1 : n.toInt());
        };
        return key(a) < key(b);
    });
    // Example: four backups and keep 1 visit indices 0, 1 and 2 and leave the newest alone.
    for (qsizetype i = 0; i + keep < backups.size(); ++i) {
        const QString path = rootPath + u'/' + backups.at(i);
        // Each entry lands in exactly one list: removed with its path, or leftAlone with its path
        // and reason.
        const QString problem = removeBackupFolder(root, backups.at(i));
        if (problem.isEmpty())
            result.removed.append(path);
        else
            result.leftAlone.append(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), problem));
    }
    ::close(root);
    return result;
}

// Restores the catalogue, the template when the backup has it, and each company database. The
// first failure throws, after every earlier step was recorded with undo.
void restoreDataFolder(const QString& backupFolder, const QString& dataFolder, const fb::Credentials& account,
                       const Progress& progress) {
    const QString source = QDir::cleanPath(QDir(backupFolder).absolutePath());
    if (!QFileInfo(source).isDir())
        throw ToolError(QStringLiteral("Yedek klasörü bulunamadı: %1").arg(QDir::toNativeSeparators(source)));
    // An incomplete backup lacks at least one database, so it is refused outright.
    if (source.endsWith(kIncomplete))
        throw ToolError(QStringLiteral("Bu yedek eksik kalmış (bir veritabanı yedeklenememiş), geri "
                                       "yüklenmez: %1")
                            .arg(QDir::toNativeSeparators(source)));
    auto backupFile = [&](const QString& stem) { return source + u'/' + stem + QStringLiteral(".fbk"); };
    // Without FIRMA.fbk there is no company list to restore from.
    if (!QFileInfo::exists(backupFile(kCatalogue)))
        throw ToolError(QStringLiteral("Bu klasörde bir yedek yok (FIRMA.fbk bulunamadı): %1")
                            .arg(QDir::toNativeSeparators(source)));

    const QString target = cleanDataFolder(dataFolder);
    const bool local = !fb::serverPath(target).has_value();
    // A local target must be missing or hold nothing at all, hidden entries included, so no
    // existing data is ever written over. A server target is left to gbak.
    if (local) {
        const QFileInfo info(target);
        if (info.exists() && !info.isDir())
            throw ToolError(
                QStringLiteral("Veri klasörü bir dosya: %1").arg(QDir::toNativeSeparators(target)));
        if (info.exists() &&
            !QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            throw ToolError(
                QStringLiteral("Geri yükleme yalnızca boş ya da yeni bir klasöre yapılır; bu klasör "
                               "boş değil: %1\nVar olan veriler korunmak için hiçbir şey "
                               "değiştirilmedi.")
                    .arg(QDir::toNativeSeparators(target)));
    }
    const bool withTemplate = QFileInfo::exists(backupFile(kTemplate));

    // Undo is given everything that is created; done() is reached only when no restore threw.
    Undo undo(account);
    auto restore = [&](const QString& stem) {
        const QString database = target + u'/' + stem + QStringLiteral(".FDB");
        QElapsedTimer timer;
        timer.start();
        // Recorded before gbak runs, so a partial file from a failed restore is recorded as well.
        if (local) undo.createdFile(database);
        try {
            runGbak({QStringLiteral("-c"), backupFile(stem), database}, account);
        } catch (const ToolError& e) {
            // A server refuses to write over a database that is there: that one is not ours.
            if (!local && !e.message().contains(QStringLiteral("already exists")))
                undo.createdServerDatabase(database);
            throw ToolError(QStringLiteral("%1.FDB geri yüklenemedi: %2").arg(stem, e.message()));
        }
        // A server database is recorded once gbak made it, or when gbak failed for a reason other
        // than "already exists".
        if (!local) undo.createdServerDatabase(database);
        progress(QStringLiteral("%1.FDB: tamam (%2)").arg(stem, secondsText(timer)));
    };

    // makeFolder is handed undo, so the folders made here are recorded as well.
    if (local) {
        makeFolder(target, undo);
        if (withTemplate) makeFolder(target + QStringLiteral("/Bos_Data"), undo);
    }
    // The catalogue comes first, because the company list is read from the restored copy.
    restore(kCatalogue);
    const QList<Company> companies =
        readCompanies(target + u'/' + kCatalogue + QStringLiteral(".FDB"), account);
    QStringList stems;
    // Every company is checked before any company database or the template is restored. A rejected
    // name or a missing .fbk stops the run after only the catalogue was made.
    for (const Company& company : companies) {
        if (!isPlainDataName(company.dataName))
            throw ToolError(QStringLiteral("%1 firmasının veritabanı adı (DATA_YOL) geçersiz: \"%2\"; geri "
                                           "yükleme yapılmadı.")
                                .arg(company.code, company.dataName));
        if (!QFileInfo::exists(backupFile(company.dataName)))
            throw ToolError(QStringLiteral("Yedekte %1 firmasının veritabanı (%2.fbk) yok; geri yükleme "
                                           "yapılmadı.")
                                .arg(company.code, company.dataName));
        if (!stems.contains(company.dataName)) stems.append(company.dataName);
    }
    // The template is restored only after every company has passed its checks.
    if (withTemplate) restore(kTemplate);
    for (const QString& stem : std::as_const(stems))
        restore(stem);
    // Reached only when the catalogue, the template and each company database restored without an
    // exception.
    undo.done();
}

} // namespace backup
