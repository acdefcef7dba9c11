// Several counters on one Firebird server: counter programs working at once on one company's
// deposit database through a server of the bench's own on 127.0.0.1, then the check of what
// they stored against what they were told (see tests/support/counterrun.h).
//
//     build/bin/bench_counters [--counters N] [--operations N] [--seed N]

#include "bench/benchrun.h"
#include "tests/support/counterrun.h"
#include "tests/support/loopbackserver.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int counters = 2;
    int operations = 5000;
    quint32 seed = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--counters")
            counters = args[i + 1].toInt();
        else if (args[i] == u"--operations")
            operations = args[i + 1].toInt();
        else if (args[i] == u"--seed")
            seed = args[i + 1].toUInt();
    }
    if (!LoopbackServer::available()) {
        benchrun::say(QStringLiteral("the Firebird server program is not installed"));
        return 2;
    }
    LoopbackServer server;
    server.start();
    const fb::ConnectionParams params = server.admin(server.dataFolder() + QStringLiteral("/BENCH.FDB"));
    counterrun::prepareDeposit(params);
    benchrun::say(QStringLiteral("%1 counters x %2 operations through localhost/%3")
                      .arg(counters)
                      .arg(operations)
                      .arg(server.port()));
    const counterrun::Result r =
        counterrun::run(QStringLiteral(COUNTER_DRIVER), params, counters, operations, seed);
    const double seconds = double(r.elapsedMs) / 1000.0;
    benchrun::say(QStringLiteral("done: %1 intakes, %2 returns, %3 changes, %4 deletions in %5 s "
                                 "(%6 operations/s)")
                      .arg(r.intakes)
                      .arg(r.returns)
                      .arg(r.changes)
                      .arg(r.deletions)
                      .arg(seconds, 0, 'f', 1)
                      .arg(r.operations() / seconds, 0, 'f', 0));
    for (auto it = r.refusals.cbegin(); it != r.refusals.cend(); ++it)
        benchrun::say(QStringLiteral("refused with a message: %1 x %2").arg(it.value()).arg(it.key()));
    for (const QString& p : r.problems)
        benchrun::say(QStringLiteral("PROBLEM: ") + p);
    benchrun::say(r.problems.isEmpty()
                      ? QStringLiteral("check: every slip once, numbers unique, nothing lost")
                      : QStringLiteral("check FAILED: %1 problems").arg(r.problems.size()));
    return r.problems.isEmpty() ? 0 : 1;
}
