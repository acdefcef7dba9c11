#pragma once

#include "tools/toolsupport.h"

#include <QDateTime>
#include <QString>

// Creates a data folder for the counter, on this machine or through a Firebird server
// ("host/port:/srv/emanet": the folders must exist on the server, and the databases are made
// there by the server itself): the catalogue FIRMA.FDB, the empty deposit database
// Bos_Data/DATA.FDB from which every company's database is copied, optionally a first company
// with its own database and a first administrator, and the settings file Ayarlar/Db_Ayar.ini in
// the program folder that points the program at the data folder.

// A refusal or failure of the initialiser. Nothing is left behind when it is thrown.
using InitError = ToolError;

struct InitOptions {
    QString dataDir;     // the data folder; created when missing
    QString programDir;  // where Ayarlar/Db_Ayar.ini goes
    QString companyCode; // empty: no company
    QString adminName;   // empty: no user
    QString adminPassword;
    QString dbUser; // the database account the program uses; empty: the engine's default
    QString dbPassword;
    bool demo = false; // kinds, tariffs, settings and slips in the company's database
    QDateTime now;     // the moment the data name and the demo slips are taken from
};

struct InitResult {
    QString dataDir;         // absolute, "/" separated (or "host/port:/path" through a server): the
                             // value written to Db_Ayar.ini
    QString catalogue;       // FIRMA.FDB
    QString emptyTemplate;   // Bos_Data/DATA.FDB
    QString dataName;        // DATA_YOL of the company, empty without one
    QString companyDatabase; // data folder + "/" + data name + ".FDB"
    QString settingsFile;    // Ayarlar/Db_Ayar.ini
    int slips = 0;           // demo slips written
};

// The settings file's section and key that name the data folder.
inline const QString kDbSection = QStringLiteral("DB_YOL");
inline const QString kDbKey = QStringLiteral("Veri Tabani Yol");

// The database account the program connects with, when one is given.
inline const QString kDbUserKey = QStringLiteral("Veri Tabani Kullanici");
inline const QString kDbPasswordKey = QStringLiteral("Veri Tabani Sifre");

// Does the whole job, or throws InitError having removed whatever it had created. It refuses,
// touching nothing, when the data folder already holds a catalogue or an empty template.
InitResult initialiseDataFolder(const InitOptions& options);

// The file-name stem a company added at `when` gets: the year, "_", then the time with "_"
// between hours, minutes and seconds (2014_17_05_09).
QString dataNameFor(const QDateTime& when);

// Whether a company's data name (DATA_YOL) names a database file in the data folder itself: not
// empty, no folder separator, not "." or "..". Any other value is refused, never followed into
// another folder.
bool isPlainDataName(const QString& name);

// Whether a data folder is reached through a Firebird server ("host:/path", "host/port:/path")
// rather than being a folder of this machine.
bool isServerPath(const QString& folder);

// Creates the deposit database of a company added at `when` in `dataFolder` and returns its data
// name. An existing database is never overwritten: the next free second names the new one.
// - A folder of this machine: the empty template Bos_Data/DATA.FDB is copied under a temporary
//   name and then renamed, so that a failed copy never leaves a half file that a login would open.
// - A server folder: the workstation cannot copy files on the server, so the database is created
//   through the server with the deposit tables and the settings row the template holds.
// Throws InitError (Turkish message), leaving nothing behind.
QString createCompanyDatabase(const QString& dataFolder, const QDateTime& when);
