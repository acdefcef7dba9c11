#pragma once

// Several counters working on one company's deposit database at once, each a program of its
// own (emanet_counter_driver) driving the deposit data module's desk operations: intakes,
// returns, changes and deletions of slips chosen among the latest, interleaved as the processes
// run. Each counter writes down what it was told succeeded; afterwards the database is checked
// against those accounts.

#include "platform/fb/fb.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace counterrun {

// Builds an empty deposit database at `params.database` (through a server or embedded) with
// the kinds and tariffs the counters use.
void prepareDeposit(const fb::ConnectionParams& params);

struct Result {
    int intakes = 0, returns = 0, changes = 0, deletions = 0; // reported as done
    QMap<QString, int> refusals; // steps refused with a message, by the error's kind
    qint64 elapsedMs = 0;        // from the start of the first counter to the end of the last
    QStringList problems;        // what the check found wrong; empty when all is well
    int operations() const { return intakes + returns + changes + deletions; }
};

// Runs `counters` driver processes (the program at `driver`) of `operationsEach` operations on
// the database, then checks it: every slip reported saved is stored exactly once under its own
// number unless reported deleted, nothing else is stored, no two slips share a number, each
// slip's amount received, item count and return mark are what the reported changes and returns
// made them (no change reported saved was lost), and the totals agree with the lines.
Result run(const QString& driver, const fb::ConnectionParams& params, int counters, int operationsEach,
           quint32 seed);

} // namespace counterrun
