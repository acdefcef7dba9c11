#include "platform/fb/sharedengine.h"

#include "platform/fb/fb.h"

#include <firebird/Interface.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fb {

namespace {

const QString kIntlLibrary = QStringLiteral("intl/libfbintl.so");

// Writes `bytes` to `path` unless it already holds exactly them. Written through a temporary
// file and a rename, so that a process starting at the same moment never reads half a file.
void writeIfChanged(const QString& path, const QByteArray& bytes) {
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes) return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Veritabanı motorunun ayar dosyası yazılamadı: %1 (%2)")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
}

// A real copy (the engine refuses a symbolic link to its character set library).
void copyIfChanged(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Veritabanı motorunun dosyası okunamadı: %1").arg(QDir::toNativeSeparators(from)));
    writeIfChanged(to, source.readAll());
}

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw Error(QStringLiteral("Veritabanı motorunun klasörü oluşturulamadı: %1")
                        .arg(QDir::toNativeSeparators(path)));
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

void useSharedEmbeddedEngine(const SharedEngineFolders& folders) {
    if (qEnvironmentVariableIsSet("FIREBIRD") || qEnvironmentVariableIsSet("FIREBIRD_LOCK")) return;
    const QString install = engineInstallFolder();
    if (install.isEmpty())
        throw Error(
            QStringLiteral("Veritabanı motorunun kurulu olduğu klasör bulunamadı (intl/libfbintl.so)."));
    const QString configuration =
        folders.configuration.isEmpty()
            ? QDir::tempPath() + QStringLiteral("/emanet-firebird-%1").arg(::getuid())
            : folders.configuration;
    // Every process of the machine must use the same lock folder, whichever user runs it and
    // whatever its TMPDIR says: each engine sees the others' attachments only through it.
    const bool machineLocks = folders.locks.isEmpty();
    const QString locks = machineLocks ? QStringLiteral("/tmp/emanet-firebird-locks") : folders.locks;

    makeFolder(configuration + QStringLiteral("/intl"));
    makeFolder(locks);
    if (machineLocks) {
        // Open to every user (sticky: no one removes another's files), keeping a group the
        // folder passes on (set by the package for the counter's users). Fails harmlessly when
        // another user made the folder.
        const QByteArray path = QFile::encodeName(locks);
        struct stat folder {};
        if (::stat(path.constData(), &folder) == 0 && (folder.st_mode & 01777) != 01777)
            ::chmod(path.constData(), (folder.st_mode & 07777) | 01777);
    }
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
