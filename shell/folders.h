#pragma once

#include <QString>

// Where the program finds its files. The program folder is the executable's folder, beside
// which lie Ayarlar/, Rapor/ and Resimler/; tests put a folder of their own in its place.
// The data folder is read from Ayarlar/Db_Ayar.ini when the login window shows and is held
// until the program ends.
namespace folders {

QString programFolder();
// Overrides the program folder (tests); an empty text returns to the executable's folder.
void setProgramFolder(const QString& folder);

// programFolder() + "/Ayarlar/" + name, e.g. settingsFile("Acilis.ini").
QString settingsFile(const QString& name);

// The folder of the slips' photographs: programFolder() + "/Resimler".
QString picturesFolder();

QString dataFolder();
void setDataFolder(const QString& folder);

// The catalogue: data folder + "/FIRMA.FDB".
QString cataloguePath();
// A company's deposit database: data folder + "/" + DATA_YOL + ".FDB". Throws fb::Error for a
// DATA_YOL that names no plain file of the data folder (empty, with a folder separator, "..").
QString companyDatabasePath(const QString& dataYol);

} // namespace folders
