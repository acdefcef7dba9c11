#pragma once

#include <QString>

class Database;

// Opening the catalogue and a company's deposit database at the login. A file that is missing,
// is no database, or is a database of another kind (another program's, or the catalogue named as
// a company) is refused with a Turkish message (an fb::Error) and the connection stays closed.
namespace databases {

void openCatalogue(Database& database, const QString& path);
void openCompany(Database& database, const QString& path);

} // namespace databases
