#include "shell/folders.h"

#include "platform/fb/fb.h"
#include "tools/datafolder.h"

#include <QCoreApplication>

namespace folders {
namespace {
QString& programFolderOverride() {
    static QString folder;
    return folder;
}
QString& heldDataFolder() {
    static QString folder;
    return folder;
}
} // namespace

QString programFolder() {
    const QString& folder = programFolderOverride();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void setProgramFolder(const QString& folder) {
    programFolderOverride() = folder;
}

QString settingsFile(const QString& name) {
    return programFolder() + QStringLiteral("/Ayarlar/") + name;
}

QString picturesFolder() {
    return programFolder() + QStringLiteral("/Resimler");
}

QString dataFolder() {
    return heldDataFolder();
}
void setDataFolder(const QString& folder) {
    heldDataFolder() = folder;
}

QString cataloguePath() {
    return dataFolder() + QStringLiteral("/FIRMA.FDB");
}

QString companyDatabasePath(const QString& dataYol) {
    // The name comes from the catalogue, which every database user may change: it is checked as
    // the backup checks it, so that it never reaches a database outside the data folder.
    if (!isPlainDataName(dataYol))
        throw fb::Error(QStringLiteral("Firmanın veritabanı adı (DATA_YOL) geçersiz: \"%1\". Veritabanı "
                                       "veri klasörünün içinde bir dosya adı olmalı; açılmadı.")
                            .arg(dataYol));
    return dataFolder() + u'/' + dataYol + QStringLiteral(".FDB");
}

} // namespace folders
