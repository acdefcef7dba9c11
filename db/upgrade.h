#pragma once

// Upgrading a catalogue (FIRMA.FDB) or a company's deposit database made by an earlier version
// of the program.
//
// catalogue.sql and deposit.sql are the schemas as the first version made them and stay as they
// are; everything a later version needs is an upgrade step: a numbered SQL file under
// db/upgrade/catalogue/ or db/upgrade/deposit/, applied once to every database of its kind, new
// ones included. The steps a database has had are recorded in its table SEMA_SURUMU, one row per
// step; a database without that table has had none. Steps only add (tables, indexes, triggers,
// procedures), so a program of an earlier version keeps working on an upgraded database.
//
// Adding a step:
//   1. Write db/upgrade/<kind>/NNN_what.sql, NNN the number after the last step's of that kind
//      (three digits), statements separated as in deposit.sql (SET TERM for triggers and
//      procedures). "INPUT file.sql;" takes in the statements of a script of db/ (as isql does);
//      isql's own commands (COMMIT, SET NAMES, ...) are left out.
//   2. List it in db/schema.qrc.
//   That is all: upgradeDatabase finds the steps in number order and applies those a database
//   lacks. Every missing step runs in ONE transaction, so a step may not read or fill a table
//   that it or another step of the same upgrade creates (Firebird knows a new table only after
//   the commit); it may create triggers, procedures and indexes on it. Never change a step once
//   released.
//   A step whose objects some databases already have (made by a version that built them in
//   before they became a step) starts with the line "-- skip if table exists: NAME": on a
//   database that has table NAME the step is only recorded.

#include "platform/fb/fb.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace schema {

enum class DatabaseKind { Catalogue, Deposit };

struct UpgradeStep {
    int version = 0; // NNN of the file name
    QString name;    // the rest of the file name, without ".sql"
    QStringList statements;
    QString skipIfTable; // the step is only recorded on a database that has this table
};

// The steps compiled into the program for one kind of database, in number order.
const std::vector<UpgradeStep>& upgradeSteps(DatabaseKind kind = DatabaseKind::Deposit);
// The version a database of the kind has once every step is applied.
int latestVersion(DatabaseKind kind = DatabaseKind::Deposit);

// The version recorded in the open database (either kind): 0 when it has had no step.
int databaseVersion(fb::Attachment& attachment);
inline int depositVersion(fb::Attachment& attachment) {
    return databaseVersion(attachment);
}

// Brings the open database to latestVersion(kind): the missing steps and their rows of
// SEMA_SURUMU in one transaction. Returns how many steps were applied or recorded (0 when the
// database was up to date, or newer than this program). When the database cannot be upgraded
// (the database user may not change its structure; another program still uses the tables the
// steps change) it raises an fb::Error with a Turkish message naming `shownName` and the
// reason, and the database is left as it was.
int upgradeDatabase(fb::Attachment& attachment, DatabaseKind kind, const QString& shownName);
inline int upgradeDeposit(fb::Attachment& attachment, const QString& shownName) {
    return upgradeDatabase(attachment, DatabaseKind::Deposit, shownName);
}
inline int upgradeCatalogue(fb::Attachment& attachment, const QString& shownName) {
    return upgradeDatabase(attachment, DatabaseKind::Catalogue, shownName);
}

} // namespace schema
