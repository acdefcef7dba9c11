#pragma once

#include "platform/fb/fb.h"
#include "tools/toolsupport.h"

#include <QDateTime>
#include <QString>

#include <functional>

// Backup and restore of a data folder with the engine's own backup program (gbak): the catalogue
// FIRMA.FDB, the empty template Bos_Data/DATA.FDB and the database of every company the catalogue
// lists. gbak reads each database in one snapshot transaction, so a backup may run while the
// counters work: it holds what was committed when it began on that database, and nothing that
// was still uncommitted. gbak runs as a child process and inherits this process's engine set-up
// (FIREBIRD, FIREBIRD_LOCK), so that it shares the files with the program's processes.
namespace backup {

// The data folder and the database account the program uses, from Ayarlar/Db_Ayar.ini of a
// program folder; empty when the file is missing. Throws ToolError when it cannot be read.
struct ProgramSettings {
    QString file;
    bool found = false;
    QString dataFolder;
    fb::Credentials account;
};
ProgramSettings readProgramSettings(const QString& programFolder);

// Called once per database with its progress line.
using Progress = std::function<void(const QString& line)>;

struct BackupResult {
    QString folder; // the backup's folder: Yedek_<date>_<time>, or <that>.eksik when incomplete
    int databases = 0;
    int failed = 0; // databases that could not be backed up
    bool complete() const { return failed == 0; }
};

// Backs the data folder (a folder of this machine or "host/port:/path" through a server) up into
// a new folder Yedek_YYYY-MM-DD_HH-MM-SS under `targetRoot` (created when missing): FIRMA.fbk,
// Bos_Data/DATA.fbk and <DATA_YOL>.fbk per company. A database that fails is reported and the
// others are still backed up; the folder then keeps the suffix ".eksik" and is never taken for a
// complete backup. Throws ToolError when the catalogue cannot be read or the folder not made.
BackupResult backupDataFolder(const QString& dataFolder, const QString& targetRoot, const QDateTime& now,
                              const fb::Credentials& account, const Progress& progress);

// Removes the oldest complete backups under `targetRoot` beyond the `keep` newest. Only entries
// named as backupDataFolder names them are considered, and of those only folders this user made
// holding only what a backup writes are removed; links are never followed. Another entry of such
// a name (a link, a file, another user's folder, a folder with other files) is left alone and
// reported with the reason.
struct PruneResult {
    QStringList removed;   // the backup folders removed
    QStringList leftAlone; // "path: reason" for every old entry that was not removed
};
PruneResult removeOldBackups(const QString& targetRoot, int keep);

// Restores a backup folder made by backupDataFolder into a new data folder (of this machine, or
// on a server, where the folder and its Bos_Data must exist). Never writes over anything: a
// folder of this machine must be missing or empty, and the server refuses existing files.
// Before any company database is restored the backup is checked to hold every company the
// restored catalogue lists. On any failure whatever was created is removed again. Throws ToolError.
void restoreDataFolder(const QString& backupFolder, const QString& dataFolder, const fb::Credentials& account,
                       const Progress& progress);

// Checks the history chain of the catalogue and of every company database of the data folder,
// one progress line per database; returns how many were found broken (or could not be read).
int checkHistories(const QString& dataFolder, const fb::Credentials& account, const Progress& progress);

} // namespace backup
