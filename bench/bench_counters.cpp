// Several counters on one Firebird server: counter programs working at once on one company's
// deposit database through a server of the bench's own on 127.0.0.1, then the check of what
// they stored against what they were told (see tests/support/counterrun.h), and how long their
// "Kaydet" took.
//
//     build/bin/bench_counters [--counters N] [--operations N] [--pace-ms N] [--seed N]
//     build/bin/bench_counters --ramp [--levels 1,2,5,10,20] [--operations N] [--pace-ms N]
//
// One run: N counters of --operations operations each, each counter waiting about --pace-ms
// between two operations (0: none, as fast as it can). The ramp: one run per number of counters
// in --levels, each on a fresh database, until the 99th percentile of "Kaydet" (of an intake or
// of a return) passes one second.

#include "bench/benchrun.h"
#include "tests/support/counterrun.h"
#include "tests/support/loopbackserver.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 kPatienceUs = 1'000'000; // the "Kaydet" an operator still finds quick

// Microseconds as milliseconds with one decimal: 1234567 becomes "1234.6".
QString ms(qint64 us) {
    return QString::number(double(us) / 1000.0, 'f', 1);
}

// Operations per second over busyMs, or over elapsedMs when busyMs is not positive; 1000
// operations in 4000 ms give 250, and a zero window gives 0 instead of dividing by zero.
double perSecond(const counterrun::Result& r) {
    const qint64 window = r.busyMs > 0 ? r.busyMs : r.elapsedMs;
    return window > 0 ? r.operations() * 1000.0 / double(window) : 0;
}

// The slower 99th percentile of "Kaydet" of an intake and of a return.
qint64 kaydetP99(const counterrun::Result& r) {
    return std::max(counterrun::percentile(r.durationsUs.value(QStringLiteral("kaydet-intake")), 0.99),
                    counterrun::percentile(r.durationsUs.value(QStringLiteral("kaydet-return")), 0.99));
}

// Keeps one server for the whole program and numbers the runs, so each run gets its own database
// file and log folder: the first run uses BENCH1.FDB and counters1, the second BENCH2.FDB and
// counters2.
class Bench {
public:
    LoopbackServer server;
    int runs = 0;

    // options arrives by value, so the log folder set here stays out of the caller's copy, which
    // the ramp reuses for every level.
    counterrun::Result run(counterrun::RunOptions options) {
        ++runs;
        const fb::ConnectionParams params =
            server.admin(server.dataFolder() + QStringLiteral("/BENCH%1.FDB").arg(runs));
        // The database is prepared before any counter is started on it.
        counterrun::prepareDeposit(params);
        options.logFolder = server.dataFolder() + QStringLiteral("/counters%1").arg(runs);
        return counterrun::run(QStringLiteral(COUNTER_DRIVER), params, options);
    }
};

// Everything one run found, as lines.
void report(const counterrun::Result& r) {
    // The same window as perSecond, so the seconds and the rate printed beside them agree.
    const double seconds = double(r.busyMs > 0 ? r.busyMs : r.elapsedMs) / 1000.0;
    benchrun::say(
        QStringLiteral("done: %1 intakes, %2 returns, %3 list refreshes, %4 changes, %5 deletions "
                       "in %6 s (%7 operations/s held by the server; %8 s with the programs' start)")
            .arg(r.intakes)
            .arg(r.returns)
            .arg(r.listings)
            .arg(r.changes)
            .arg(r.deletions)
            .arg(seconds, 0, 'f', 1)
            .arg(perSecond(r), 0, 'f', 1)
            .arg(double(r.elapsedMs) / 1000.0, 0, 'f', 1));
    // Every kind of step the counters timed, the ones that matter most first.
    const QList<std::pair<QString, QString>> named{
        {QStringLiteral("kaydet-intake"), QStringLiteral("\"Kaydet\" of an intake")},
        {QStringLiteral("kaydet-return"), QStringLiteral("\"Kaydet\" of a return")},
        {QStringLiteral("kaydet-change"), QStringLiteral("\"Kaydet\" of a change")},
        {QStringLiteral("list"), QStringLiteral("held list refreshed")},
        {QStringLiteral("delete"), QStringLiteral("slip deleted in the list")},
        {QStringLiteral("op-intake"), QStringLiteral("whole intake visit")},
        {QStringLiteral("op-return"), QStringLiteral("whole return visit")},
        {QStringLiteral("op-change"), QStringLiteral("whole change visit")},
        {QStringLiteral("op-delete"), QStringLiteral("whole deletion")},
    };
    // Named kinds come first in their fixed order, then every other kind the counters timed, once
    // each in the map's order; a named kind with no timings still gets a row with count 0.
    QStringList kinds;
    for (const auto& [kind, caption] : named)
        kinds << kind;
    for (auto it = r.durationsUs.cbegin(); it != r.durationsUs.cend(); ++it)
        if (!kinds.contains(it.key())) kinds << it.key();
    // A negative width in arg left-aligns and a positive one right-aligns, matching the rows below
    // column for column.
    benchrun::say(QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(QStringLiteral("step"), -30)
                      .arg(QStringLiteral("count"), 6)
                      .arg(QStringLiteral("median ms"), 10)
                      .arg(QStringLiteral("p99 ms"), 9)
                      .arg(QStringLiteral("all s"), 8));
    for (const QString& kind : kinds) {
        const QList<qint64> d = r.durationsUs.value(kind);
        qint64 total = 0;
        for (const qint64 us : d)
            total += us;
        // Kinds not in named are shown by their raw key.
        QString caption = kind;
        for (const auto& [k, c] : named)
            if (k == kind) caption = c;
        benchrun::say(QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(caption, -30)
                          .arg(d.size(), 6)
                          .arg(ms(counterrun::percentile(d, 0.5)), 10)
                          .arg(ms(counterrun::percentile(d, 0.99)), 9)
                          .arg(double(total) / 1e6, 8, 'f', 1));
    }
    // Each refusal's key is the message and its value how many times it came.
    for (auto it = r.refusals.cbegin(); it != r.refusals.cend(); ++it)
        benchrun::say(QStringLiteral("refused with a message: %1 x %2").arg(it.value()).arg(it.key()));
    // Only the first 20 problems are printed; the final line counts them all.
    for (const QString& p : r.problems.mid(0, 20))
        benchrun::say(QStringLiteral("PROBLEM: ") + p);
    benchrun::say(r.problems.isEmpty()
                      ? QStringLiteral("check: slip numbers unique, every slip once, no lost update")
                      : QStringLiteral("check FAILED: %1 problems").arg(r.problems.size()));
}

} // namespace

// Exit status: 2 for an unknown argument or no server program, 1 when a check found problems, 0
// otherwise.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    counterrun::RunOptions options;
    // 500 operations per counter unless --operations says otherwise; counters, pace and seed keep
    // the values RunOptions gives them when not given.
    options.operationsEach = 500;
    bool ramp = false;
    QList<int> levels{1, 2, 5, 10, 20};
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Empty when the option is the last argument, so a trailing --counters, for example, reads
        // as 0.
        const QString value = args.value(i + 1);
        // --ramp is the only option without a value, so it skips the ++i that consumes the value
        // of every other option.
        if (a == u"--ramp") {
            ramp = true;
            continue;
        }
        if (a == u"--counters")
            options.counters = value.toInt();
        else if (a == u"--operations")
            options.operationsEach = value.toInt();
        else if (a == u"--pace-ms")
            options.paceMs = value.toInt();
        else if (a == u"--seed")
            options.seed = value.toUInt();
        else if (a == u"--levels") {
            levels.clear();
            // Entries that are not positive whole numbers are dropped and the order is kept:
            // "1,2,x,0,5" gives 1, 2, 5. If none survive, the ramp runs nothing.
            for (const QString& n : value.split(u','))
                if (n.toInt() > 0) levels << n.toInt();
        } else {
            benchrun::say(QStringLiteral("unknown argument %1").arg(a));
            return 2;
        }
        ++i;
    }
    // Checked after parsing, so a bad argument is reported even where the server program is
    // missing.
    if (!LoopbackServer::available()) {
        benchrun::say(QStringLiteral("the Firebird server program is not installed"));
        return 2;
    }
    Bench bench;
    // One server serves every run; the ramp's levels differ only in their fresh database and log
    // folder.
    bench.server.start();

    if (!ramp) {
        benchrun::say(QStringLiteral("%1 counters x %2 operations, %3 through localhost/%4")
                          .arg(options.counters)
                          .arg(options.operationsEach)
                          .arg(options.paceMs > 0
                                   ? QStringLiteral("about %1 ms between operations").arg(options.paceMs)
                                   : QStringLiteral("unpaced"))
                          .arg(bench.server.port()));
        const counterrun::Result r = bench.run(options);
        report(r);
        return r.problems.isEmpty() ? 0 : 1;
    }

    benchrun::say(
        QStringLiteral("ramp: %1 operations per counter, %2; until the 99th percentile of \"Kaydet\" "
                       "passes 1 s")
            .arg(options.operationsEach)
            .arg(options.paceMs > 0 ? QStringLiteral("about %1 ms between operations").arg(options.paceMs)
                                    : QStringLiteral("unpaced")));
    benchrun::say(QStringLiteral("counters  ops/s   intake Kaydet p50/p99 ms   return Kaydet p50/p99 ms   "
                                 "list p50/p99 ms   refused  check"));
    // failed gathers check failures across all levels; passedAt stays 0 unless some level crosses
    // the limit.
    bool failed = false;
    int passedAt = 0;
    for (const int n : levels) {
        options.counters = n;
        const counterrun::Result r = bench.run(options);
        // Median and 99th percentile of one kind in milliseconds, for example "12.3 / 45.6".
        const auto p50p99 = [&r](const QString& kind) {
            const QList<qint64> d = r.durationsUs.value(kind);
            return QStringLiteral("%1 / %2").arg(ms(counterrun::percentile(d, 0.5)),
                                                 ms(counterrun::percentile(d, 0.99)));
        };
        int refused = 0;
        for (const int c : r.refusals)
            refused += c;
        benchrun::say(QStringLiteral("%1  %2   %3   %4   %5   %6  %7")
                          .arg(n, 8)
                          .arg(perSecond(r), 6, 'f', 1)
                          .arg(p50p99(QStringLiteral("kaydet-intake")), -24)
                          .arg(p50p99(QStringLiteral("kaydet-return")), -24)
                          .arg(p50p99(QStringLiteral("list")), -15)
                          .arg(refused, 7)
                          .arg(r.problems.isEmpty() ? QStringLiteral("ok")
                                                    : QStringLiteral("FAILED: ") + r.problems.first()));
        failed = failed || !r.problems.isEmpty();
        // Strictly more than one second stops the ramp and later levels are not run: with levels
        // 1,2,5,10,20 and a p99 of 1.2 s first at 10 counters, passedAt is 10 and 20 is skipped.
        if (kaydetP99(r) > kPatienceUs) {
            passedAt = n;
            break;
        }
    }
    // When no level crossed, the last level in the list is reported, which is the largest only if
    // --levels was given in rising order.
    benchrun::say(
        passedAt > 0
            ? QStringLiteral("the 99th percentile of \"Kaydet\" passes 1 s at %1 counters").arg(passedAt)
            : QStringLiteral("the 99th percentile of \"Kaydet\" stayed under 1 s up to %1 counters")
                  .arg(levels.isEmpty() ? 0 : levels.last()));
    // The ramp's status depends only on the checks, not on whether the time limit was crossed.
    return failed ? 1 : 0;
}
