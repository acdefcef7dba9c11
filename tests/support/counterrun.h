#pragma once

// Several counters working on one company's deposit database at once, each a program of its
// own (emanet_counter_driver) driving the deposit data module's desk operations: intakes,
// returns, changes and deletions of slips chosen among the latest and refreshes of the held list,
// interleaved as the processes run. Each counter writes down what it was told succeeded and how
// long its steps took; afterwards the database is checked against those accounts.

#include "platform/fb/fb.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace counterrun {

// Builds an empty deposit database at `params.database` (through a server or embedded) with
// the kinds and tariffs the counters use.
void prepareDeposit(const fb::ConnectionParams& params);

struct Result {
    int intakes = 0, returns = 0, changes = 0, deletions = 0; // reported as done
    int listings = 0;                                         // refreshes of the held list
    QMap<QString, int> refusals; // steps refused with a message, by the error's kind
    qint64 elapsedMs = 0;        // from the start of the first counter to the end of the last
    // From the first counter's first operation to the last counter's last one (without the
    // programs' start and connection); 0 when a counter did not say.
    qint64 busyMs = 0;
    // How long each kind of step took, in microseconds, over all counters: "kaydet-intake",
    // "kaydet-return", "kaydet-change" ("Kaydet" of a new slip, of a return, of a change),
    // "list" (the held list listed again), "delete"; a step that failed under "<kind>-refused".
    QMap<QString, QList<qint64>> durationsUs;
    QStringList problems; // what the check found wrong; empty when all is well
    int operations() const { return intakes + returns + changes + deletions + listings; }
};

// The value below which `fraction` (0.5 the median, 0.99 the 99th percentile) of `values` lie,
// by the nearest rank; 0 for no values.
qint64 percentile(QList<qint64> values, double fraction);

struct RunOptions {
    int counters = 2;
    int operationsEach = 500;
    quint32 seed = 1; // counter i draws its operations from seed + i
    int paceMs = 0;   // the wait between two operations of a counter (about); 0: none
    // A folder of the caller's own (made if missing) for the counters' accounts, one file each.
    QString logFolder;
};

// Runs the driver processes (the program at `driver`) on the database, then checks it: every
// slip reported saved is stored exactly once under its own number unless reported deleted,
// nothing else is stored, no two slips share a number, each slip's amount received, item count
// and return mark are what the reported changes and returns made them (no change reported saved
// was lost), and the totals agree with the lines.
Result run(const QString& driver, const fb::ConnectionParams& params, const RunOptions& options);

} // namespace counterrun
