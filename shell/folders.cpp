/*
 * Resolves the program's file paths from two function-local statics: a program-folder override,
 * empty unless tests set one, and the held data folder, empty until setDataFolder is called. Each
 * path is joined as text at call time, so it follows whatever those statics hold then.
 */
#include "shell/folders.h"

#include "data/databases.h"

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
    // An empty override falls back to the executable's folder, so setProgramFolder({}) undoes a
    // test's folder.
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
    return databases::companyDatabasePath(dataFolder(), dataYol);
}

} // namespace folders
