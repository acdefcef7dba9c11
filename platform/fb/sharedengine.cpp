#include "platform/fb/sharedengine.h"

#include "platform/fb/fb.h"

#include <firebird/Interface.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cerrno>
#include <dlfcn.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fb {

namespace {

const QString kIntlLibrary = QStringLiteral("intl/libfbintl.so");

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Writes `bytes` to `path` unless it already holds exactly them. Written through a temporary
// file and a rename, so that a process starting at the same moment never reads half a file.
void writeIfChanged(const QString& path, const QByteArray& bytes) {
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes) return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Veritabanı motorunun ayar dosyası yazılamadı: %1 (%2)")
                        .arg(shown(path), file.errorString()));
}

// A real copy (the engine refuses a symbolic link to its character set library).
void copyIfChanged(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Veritabanı motorunun dosyası okunamadı: %1").arg(shown(from)));
    writeIfChanged(to, source.readAll());
}

// Makes `path` (its missing parents as the umask allows) with mode 0700 unless it is there.
// Whether a folder that was there may be used is for the caller's check to say.
void makeFolder(const QString& path) {
    const QString parent = QFileInfo(path).absolutePath();
    const QByteArray name = QFile::encodeName(path);
    if (QDir().mkpath(parent) && (::mkdir(name.constData(), 0700) == 0 || errno == EEXIST)) return;
    throw Error(QStringLiteral("Veritabanı motorunun klasörü oluşturulamadı: %1").arg(shown(path)));
}

// What is wrong with `path` as a folder of ours: empty when it is a real folder (not a link),
// owned by this user or, where `rootMayOwn`, by root, and writable by no one outside its owner
// (or, with `groupMayWrite`, outside its owner and group).
QString folderProblem(const QString& path, bool rootMayOwn, bool groupMayWrite) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return QStringLiteral("bulunamadı");
    if (S_ISLNK(info.st_mode)) return QStringLiteral("bir bağlantı (link), gerçek bir klasör değil");
    if (!S_ISDIR(info.st_mode)) return QStringLiteral("bir klasör değil");
    if (info.st_uid != ::geteuid() && !(rootMayOwn && info.st_uid == 0))
        return QStringLiteral("başka bir kullanıcıya ait (kullanıcı no %1)").arg(info.st_uid);
    if (info.st_mode & (groupMayWrite ? S_IWOTH : S_IWGRP | S_IWOTH))
        return QStringLiteral("başka kullanıcıların yazabileceği bir klasör");
    return {};
}

// The configuration folder: its files decide which libraries the engine loads.
void checkConfigurationFolder(const QString& path) {
    const QString problem = folderProblem(path, false, false);
    if (!problem.isEmpty())
        throw Error(QStringLiteral("Veritabanı motorunun özel klasörü kullanılmadı: %1 %2. Bu klasörü "
                                   "başka biri hazırlamış olabilir; silin ya da başka bir klasör "
                                   "kullanın.")
                        .arg(shown(path), problem));
}

// The lock folder: whoever can remove or plant its files can block the counters or make two
// processes write one file without knowing of each other.
void checkLockFolder(const QString& path) {
    const QString problem = folderProblem(path, true, true);
    if (!problem.isEmpty())
        throw Error(QStringLiteral("Veritabanı motorunun kilit klasörü kullanılmadı: %1 %2.")
                        .arg(shown(path), problem));
    if (::access(QFile::encodeName(path).constData(), R_OK | W_OK | X_OK) != 0)
        throw Error(QStringLiteral("Veritabanı motorunun kilit klasörüne bu kullanıcı yazamıyor: %1. "
                                   "Programı kullanan her kullanıcı saklamo grubunda olmalı (sonra "
                                   "oturumu kapatıp yeniden açın).")
                        .arg(shown(path)));
}

// The folder of this process alone when the user has no runtime folder; removed at exit.
QString processFolder() {
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder) {
        folder =
            std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/saklamo-firebird-XXXXXX"));
        if (!folder->isValid())
            throw Error(QStringLiteral("Veritabanı motorunun özel klasörü oluşturulamadı: %1")
                            .arg(folder->errorString()));
    }
    return folder->path();
}

// The user's runtime folder when it is really this user's (after su or sudo the variable may
// still name another user's), else a folder of this process.
QString defaultConfigurationFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && folderProblem(runtime, false, false).isEmpty())
        return runtime + QStringLiteral("/saklamo-firebird");
    return processFolder();
}

} // namespace

QString engineInstallFolder() {
    Dl_info info{};
    QStringList candidates;
    if (dladdr(reinterpret_cast<void*>(&Firebird::fb_get_master_interface), &info) && info.dli_fname) {
        const QString libraryFolder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
        candidates << libraryFolder + QStringLiteral("/firebird/3.0")
                   << libraryFolder + QStringLiteral("/..");
    }
    candidates << QStringLiteral("/usr/lib/firebird/3.0") << QStringLiteral("/opt/firebird");
    for (const QString& folder : std::as_const(candidates))
        if (QFileInfo::exists(folder + u'/' + kIntlLibrary)) return QDir(folder).canonicalPath();
    return {};
}

QString lockFolderFor(const QString& packageFolder) {
    struct stat info {};
    if (::lstat(QFile::encodeName(packageFolder).constData(), &info) == 0) return packageFolder;
    // Not TMPDIR: every process of the user must come to the same folder.
    return QStringLiteral("/tmp/saklamo-locks-%1").arg(::geteuid());
}

void useSharedEmbeddedEngine(const SharedEngineFolders& folders) {
    if (qEnvironmentVariableIsSet("FIREBIRD") || qEnvironmentVariableIsSet("FIREBIRD_LOCK")) return;
    const QString install = engineInstallFolder();
    if (install.isEmpty())
        throw Error(
            QStringLiteral("Veritabanı motorunun kurulu olduğu klasör bulunamadı (intl/libfbintl.so)."));

    const QString configuration =
        QDir::cleanPath(folders.configuration.isEmpty() ? defaultConfigurationFolder()
                                                        : QDir(folders.configuration).absolutePath());
    makeFolder(configuration);
    checkConfigurationFolder(configuration);
    // Inside a folder no one else may write, what lies there is this user's own.
    makeFolder(configuration + QStringLiteral("/intl"));
    checkConfigurationFolder(configuration + QStringLiteral("/intl"));

    const QString locks =
        QDir::cleanPath(folders.locks.isEmpty() ? lockFolderFor(kPackageLockFolder) : folders.locks);
    // The package's folder is made by the package alone: a missing one is never made here.
    if (locks != kPackageLockFolder) makeFolder(locks);
    checkLockFolder(locks);

    writeIfChanged(
        configuration + QStringLiteral("/firebird.conf"),
        QByteArrayLiteral("# Written by the program at start: the embedded engine shares its files\n"
                          "# with the other processes of this machine.\n"
                          "ServerMode = SuperClassic\n"));
    copyIfChanged(install + u'/' + kIntlLibrary, configuration + u'/' + kIntlLibrary);
    copyIfChanged(install + QStringLiteral("/intl/fbintl.conf"),
                  configuration + QStringLiteral("/intl/fbintl.conf"));
    if (QFileInfo::exists(install + QStringLiteral("/firebird.msg")))
        copyIfChanged(install + QStringLiteral("/firebird.msg"),
                      configuration + QStringLiteral("/firebird.msg"));
    qputenv("FIREBIRD", QFile::encodeName(configuration));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(locks));
}

} // namespace fb
