#pragma once

// Upgrading a company's deposit database made by an earlier version of the program.
//
// deposit.sql is the schema as the first version made it and stays as it is; everything a later
// version needs is an upgrade step: a numbered SQL file under db/upgrade/, applied once to every
// database, new ones included. The steps a database has had are recorded in its table
// SEMA_SURUMU, one row per step; a database without that table has had none. Steps only add
// (tables, indexes, triggers, procedures), so a program of an earlier version keeps working on an
// upgraded database.
//
// Adding a step:
//   1. Write db/upgrade/NNN_what.sql, NNN the number after the last step's (three digits),
//      statements separated as in deposit.sql (SET TERM for triggers and procedures).
//   2. List it in db/schema.qrc.
//   That is all: upgradeDeposit finds the steps in number order and applies those a database
//   lacks. Every missing step runs in ONE transaction, so a step may not read or fill a table
//   that it or another step of the same upgrade creates (Firebird knows a new table only after
//   the commit); it may create triggers and indexes on it. Never change a step once released.

#include "platform/fb/fb.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace schema {

struct UpgradeStep {
    int version = 0; // NNN of the file name
    QString name;    // the rest of the file name, without ".sql"
    QStringList statements;
};

// The steps compiled into the program, in number order.
const std::vector<UpgradeStep>& upgradeSteps();
// The version a database has once every step is applied.
int latestVersion();

// The version recorded in the open deposit database: 0 when it has had no step.
int depositVersion(fb::Attachment& attachment);

// Brings the open deposit database to latestVersion(): the missing steps and their rows of
// SEMA_SURUMU in one transaction. Returns how many steps were applied (0 when the database was
// up to date, or newer than this program). When the database cannot be upgraded (the database
// user may not change its structure; another program still uses the tables the steps change) it
// raises an fb::Error with a Turkish message naming `shownName` and the reason, and the database
// is left as it was.
int upgradeDeposit(fb::Attachment& attachment, const QString& shownName);

} // namespace schema
