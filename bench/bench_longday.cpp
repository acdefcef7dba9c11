// A whole working day of a busy counter on a new deposit database, as fast as the machine runs
// it: by default 2,880 operations, one every 10 seconds for 8 hours. Prints the engine's
// transaction markers, the file's size and the time as the day goes on, then the back versions
// left in the file and the result of a full validation.
//
//   bench_longday FOLDER [--operations N] [--sample N] [--seed N]

#include "bench/benchrun.h"
#include "data/datamodul.h"
#include "platform/fb/sharedengine.h"
#include "tests/reliability/counterwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>

using benchrun::say;

namespace {

QString row(const counterwork::DaySample& s) {
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
        .arg(s.seconds, 8, 'f', 1)
        .arg(s.operations, 6)
        .arg(s.intakes, 6)
        .arg(s.returns, 6)
        .arg(s.engine.nextTransaction, 8)
        .arg(s.engine.oldestActive, 8)
        .arg(s.gap(), 5)
        .arg(s.engine.pages, 7)
        .arg(double(s.fileBytes) / 1048576.0, 8, 'f', 2);
}

int run(const QStringList& args) {
    if (args.size() < 2) {
        say(QStringLiteral("usage: bench_longday FOLDER [--operations N] [--sample N] [--seed N]"));
        return 2;
    }
    auto option = [&](const char* name, qint64 fallback) {
        const int at = args.indexOf(QLatin1String(name));
        return at > 0 && at + 1 < args.size() ? args[at + 1].toLongLong() : fallback;
    };
    const qint64 operations = option("--operations", 2880);
    const qint64 sampleEvery = option("--sample", 240);
    const auto seed = quint32(option("--seed", 1));

    fb::useSharedEmbeddedEngine(); // the statistics tool reads the file while the day runs
    QDir().mkpath(args[1]);
    const QString path = QDir(args[1]).filePath(QStringLiteral("EMANET_LONGDAY.FDB"));
    QFile::remove(path);
    counterwork::prepareDeposit(path);
    say(QStringLiteral("Database: %1 (new); %2 operations, seed %3").arg(path).arg(operations).arg(seed));
    say(QStringLiteral("       s    ops intake return     next   oldest   gap   pages       MB"));

    auto dm = std::make_unique<TFrm_DataModule>();
    dm->IBDatabase.setDatabaseName(path);
    dm->IBDatabase.open();
    fb::Attachment monitor;
    fb::ConnectionParams params;
    params.database = path;
    monitor.open(params);
    counterwork::CounterDay day(*dm, seed);
    const QList<counterwork::DaySample> samples = counterwork::runDay(
        day, path, monitor, operations, sampleEvery, [](const counterwork::DaySample& s) { say(row(s)); });

    qint64 widest = 0;
    for (const counterwork::DaySample& s : samples)
        widest = std::max(widest, s.gap());
    const counterwork::DaySample& last = samples.last();
    say(QStringLiteral("%1 intakes, %2 returns, %3 dropped intakes, %4 list runs, %5 slips still held")
            .arg(day.intakes())
            .arg(day.returns())
            .arg(day.cancelled())
            .arg(day.listRuns())
            .arg(day.held()));
    say(QStringLiteral("%1 transactions in %2 s (%3 ms per operation); widest gap next - oldest active: %4")
            .arg(last.engine.nextTransaction - samples.first().engine.nextTransaction)
            .arg(last.seconds, 0, 'f', 1)
            .arg(1000.0 * last.seconds / double(std::max<qint64>(operations, 1)), 0, 'f', 1)
            .arg(widest));
    say(QStringLiteral("back versions left: EMANET_FISI %1, EMANET_CINSI %2")
            .arg(counterwork::recordVersions(path, QStringLiteral("EMANET_FISI")))
            .arg(counterwork::recordVersions(path, QStringLiteral("EMANET_CINSI"))));
    monitor.close();
    dm.reset();
    const QString faults = counterwork::validationFaults(path);
    say(QStringLiteral("validation (gfix -v -full): %1")
            .arg(faults.isEmpty() ? QStringLiteral("clean") : faults));
    return faults.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        return run(app.arguments());
    } catch (const fb::Error& e) {
        say(QStringLiteral("error: ") + e.message());
    }
    return 2;
}
