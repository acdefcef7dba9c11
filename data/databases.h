#pragma once

#include <QString>

class Database;

// Opening the catalogue and a company's deposit database at the login. A file that is missing,
// is no database, or is a database of another kind (another program's, or the catalogue named as
// a company) is refused with a Turkish message (an fb::Error) and the connection stays closed.
namespace databases {

void openCatalogue(Database& database, const QString& path);
void openCompany(Database& database, const QString& path);

// A company's deposit database: `dataFolder` + "/" + DATA_YOL + ".FDB". Throws fb::Error for a
// DATA_YOL that names no plain file of the data folder (empty, with a folder separator, "..").
QString companyDatabasePath(const QString& dataFolder, const QString& dataYol);

} // namespace databases
