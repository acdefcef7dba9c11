#pragma once

// Creation of the catalogue (FIRMA.FDB) and of a company's deposit database from the SQL
// scripts in this folder, which are compiled into the program.

#include "platform/fb/fb.h"

#include <QString>
#include <QStringList>

namespace schema {

// Create a new database file at `path` (embedded engine, or "host/port:/path" through a
// server with the given credentials) and build the catalogue or deposit schema in it.
// Fails with fb::Error when the file exists or a statement is refused. A deposit database is
// made with every upgrade step of db/upgrade.h applied, a catalogue likewise.
void createCatalogue(const QString& path);
void createCatalogue(const fb::ConnectionParams& params);
void createDeposit(const QString& path);
void createDeposit(const fb::ConnectionParams& params);

// The scripts as compiled in.
QString catalogueScript();
QString depositScript();

// A script of db/ as compiled in, by its file name ("history.sql").
QString compiledScript(const QString& fileName);

// Splits a script into statements: ';' ends a statement unless "SET TERM" has chosen another
// terminator; terminators inside string literals, quoted identifiers and comments do not
// count. SET TERM directives are consumed; comments between statements are dropped, comments
// inside a statement stay with it.
QStringList splitScript(const QString& script);

// The statements of a script the server runs: splitScript without isql's own commands
// (COMMIT, SET NAMES, SET SQL DIALECT, ...).
QStringList serverStatements(const QString& script);

// Runs every statement of a script, each committed on its own so that later statements see
// earlier tables. isql's own commands (COMMIT, SET NAMES, SET SQL DIALECT, ...) are skipped.
void runScript(fb::Attachment& attachment, const QString& script);

// Recomputes the selectivity of every user index; run it after loading many rows, since the
// optimizer chooses plans from these figures.
void refreshStatistics(fb::Attachment& attachment);

} // namespace schema
