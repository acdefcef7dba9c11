/*
 * Launches the counter driver processes, turns their log lines into per-slip accounts and summary
 * figures, then reads the deposit tables back and compares them. run starts each process with its
 * own seed and log file and passes the password on standard input. It waits for every "ready"
 * before sending all the "go" lines, then waits for each process to exit. readLog then fills
 * Accounts, Result and Window from each log in turn. check opens its own attachment to compare the
 * stored slips, their lines and the numbering row against those accounts.
 */
#include "tests/support/counterrun.h"

#include "db/schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace counterrun {

namespace {

// Runs one statement whose result rows are not read, inside the caller's transaction; the caller
// commits.
void execute(fb::Transaction& tr, const QString& sql) {
    fb::Statement st(tr, sql);
    st.execute();
}

// What the counters reported done, by slip.
struct Accounts {
    // Counts of each reported line kind for one slip id; number and items come from the last "I"
    // line, so a second intake overwrites them while intakes records that it happened.
    struct Slip {
        int intakes = 0;
        QString number;
        int items = 0;
        int changes = 0;
        int returns = 0;
        int deletions = 0;
    };
    QHash<qint64, Slip> slips;
};

// Maps the number after "X" back to an fb::ErrorKind name; a kind not listed keeps its number,
// e.g. 7 becomes "kind 7".
QString kindName(int kind) {
    switch (fb::ErrorKind(kind)) {
    case fb::ErrorKind::LockConflict:
        return QStringLiteral("lock conflict");
    case fb::ErrorKind::UpdateConflict:
        return QStringLiteral("update conflict");
    case fb::ErrorKind::RowChanged:
        return QStringLiteral("changed since read");
    case fb::ErrorKind::RowMissing:
        return QStringLiteral("deleted since read");
    default:
        return QStringLiteral("kind %1").arg(kind);
    }
}

// The first start and the last finish the counters wrote, in ms since the epoch.
struct Window {
    // begun and finished count the B and F lines over all logs; run sets busyMs only when both
    // equal the number of counters.
    qint64 begin = 0, end = 0;
    int begun = 0, finished = 0;
};

// A log that cannot be opened is recorded as a problem, and the caller goes on reading the other
// counters' logs.
void readLog(const QString& path, int counter, Accounts& accounts, Result& result, Window& window) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.problems << QStringLiteral("counter %1 wrote no account").arg(counter);
        return;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QStringList f = line.split(u' ');
        // Splitting an empty line still gives one empty field, so it is line.isEmpty() that skips
        // blank lines.
        if (f.isEmpty() || line.isEmpty()) continue;
        const QString tag = f.at(0);
        if (tag == u"X") {
            bool number = false;
            const int kind = f.value(1).toInt(&number);
            // A kind that is not a number, as in "X input", is counted under the refused-input
            // label.
            ++result.refusals[number ? kindName(kind) : QStringLiteral("refused input (a message shown)")];
            continue;
        }
        if (tag == u"E") {
            // mid(2) drops the "E " prefix and keeps "step: message".
            result.problems << QStringLiteral("counter %1: %2").arg(counter).arg(line.mid(2));
            continue;
        }
        if (tag == u"T") {
            // A refused step arrives with "-refused" added to its name, so it fills a list of its
            // own.
            result.durationsUs[f.value(1)] << f.value(2).toLongLong();
            continue;
        }
        if (tag == u"L") {
            ++result.listings;
            continue;
        }
        if (tag == u"B" || tag == u"F") {
            const qint64 at = f.value(1).toLongLong();
            if (tag == u"B") {
                // The first B line sets begin directly, because begin starts at 0 and a minimum
                // would keep that 0; later B lines take the minimum.
                window.begin = window.begun++ ? std::min(window.begin, at) : at;
            } else {
                window.end = std::max(window.end, at);
                ++window.finished;
            }
            continue;
        }
        // For I, R, C and D lines the slip id is the second field; operator[] creates a zeroed
        // entry the first time an id is seen.
        Accounts::Slip& slip = accounts.slips[f.value(1).toLongLong()];
        if (tag == u"I") {
            ++slip.intakes;
            slip.number = f.value(2);
            slip.items = f.value(3).toInt();
            ++result.intakes;
        } else if (tag == u"R") {
            ++slip.returns;
            ++result.returns;
        } else if (tag == u"C") {
            ++slip.changes;
            ++result.changes;
        } else if (tag == u"D") {
            ++slip.deletions;
            ++result.deletions;
        }
    }
}

void check(const fb::ConnectionParams& params, const Accounts& accounts, Result& result) {
    fb::Attachment db;
    db.open(params);
    fb::Transaction tr(db);
    QStringList& problems = result.problems;

    // Columns by index: 0 id, 1 number, 2 amount received (null read as 0), 3 pieces, 4 return
    // mark, 5 total, 6 remaining, 7 and 8 the sums of ADET and TUTAR over the slip's lines.
    fb::Statement slips(
        tr, QStringLiteral("SELECT F.ID, F.EVRAK_NO, COALESCE(F.ALINAN_UCRET, 0), F.PARCA_ADET, F.TESLIMAT, "
                           "F.TUTAR, F.KALAN_TUTAR, (SELECT COALESCE(SUM(C.ADET), 0) FROM EMANET_CINSI C "
                           "WHERE C.EMANET_ID = F.ID), (SELECT COALESCE(SUM(C.TUTAR), 0) FROM EMANET_CINSI C "
                           "WHERE C.EMANET_ID = F.ID) FROM EMANET_FISI F"));
    slips.execute();
    QHash<QString, qint64> byNumber;
    QSet<qint64> stored;
    QString greatest;
    while (slips.fetch()) {
        const qint64 id = slips.value(0).toLongLong();
        const QString number = slips.value(1).toString();
        stored.insert(id);
        const QString name = QStringLiteral("slip %1 (%2)").arg(id).arg(number);
        // Duplicates are found by number; the later slip is named against the id stored earlier.
        if (byNumber.contains(number))
            problems
                << QStringLiteral("%1 shares its number with slip %2").arg(name).arg(byNumber.value(number));
        byNumber.insert(number, id);
        // greatest is the largest number by string comparison, which matches numeric order for
        // equal-width, zero-padded numbers such as "000000".
        greatest = std::max(greatest, number);

        const txt::Decimal received = slips.value(2).value<txt::Decimal>();
        const int pieces = slips.value(3).toInt();
        const txt::Decimal total = slips.value(5).value<txt::Decimal>();
        // A slip is consistent when its pieces and total equal the sums over its lines and
        // remaining equals total minus received, e.g. total 15 and received 2 give remaining 13.
        if (pieces != slips.value(7).toInt() || total != slips.value(8).value<txt::Decimal>() ||
            slips.value(6).value<txt::Decimal>() != total - received)
            problems << QStringLiteral("%1: totals disagree with its lines").arg(name);

        const auto it = accounts.slips.constFind(id);
        // A stored slip with no intake line, or with more than one, gets only this problem; its
        // other checks are skipped.
        if (it == accounts.slips.cend() || it->intakes != 1) {
            problems << QStringLiteral("%1 is stored but no counter reported it saved once").arg(name);
            continue;
        }
        if (it->deletions > 0) problems << QStringLiteral("%1 was reported deleted but is stored").arg(name);
        if (it->number != number) problems << QStringLiteral("%1 was saved as %2").arg(name, it->number);
        // Each reported change adds 1 to the amount received and one item, so a slip taken in with
        // 2 items and changed 3 times must show 3 received and 5 pieces.
        if (received != txt::Decimal(it->changes, 0) || pieces != it->items + it->changes)
            problems << QStringLiteral("%1: %2 changes reported saved, but %3 received and %4 items stored")
                            .arg(name)
                            .arg(it->changes)
                            .arg(received.toString())
                            .arg(pieces);
        // Any reported return must leave TESLIMAT at 1, and no reported return must leave it at
        // something other than 1.
        if ((slips.value(4).toInt() == 1) != (it->returns > 0))
            problems << QStringLiteral("%1: return mark %2 after %3 returns reported")
                            .arg(name)
                            .arg(slips.value(4).toInt())
                            .arg(it->returns);
    }
    // This second pass covers what the stored rows cannot show: double intakes, and saved slips
    // that are gone without a reported deletion.
    for (auto it = accounts.slips.cbegin(); it != accounts.slips.cend(); ++it) {
        if (it->intakes > 1) problems << QStringLiteral("slip %1 reported taken in twice").arg(it.key());
        if (it->intakes == 1 && it->deletions == 0 && !stored.contains(it.key()))
            problems
                << QStringLiteral("slip %1 (%2) reported saved but missing").arg(it.key()).arg(it->number);
    }
    fb::Statement counter(tr, QStringLiteral("SELECT FIS_NO FROM TANIMLAR"));
    counter.execute();
    const QString fisNo = counter.fetch() ? counter.value(0).toString() : QString();
    // The numbering row must not lag behind any stored number; with no slips stored, greatest
    // stays empty and this check is skipped.
    if (!greatest.isEmpty() && fisNo < greatest)
        problems
            << QStringLiteral("the counter stands at %1 below the stored number %2").arg(fisNo, greatest);
    counter.close();
    tr.commit();
}

} // namespace

qint64 percentile(QList<qint64> values, double fraction) {
    if (values.isEmpty()) return 0;
    std::sort(values.begin(), values.end());
    // Nearest rank, e.g. 10 values at fraction 0.99 give rank ceil(9.9) = 10, index 9; the clamp
    // sends fraction 0 to index 0 and fractions above 1 to the last value.
    const auto rank = qsizetype(std::ceil(fraction * double(values.size())));
    return values.at(std::clamp<qsizetype>(rank - 1, 0, values.size() - 1));
}

void prepareDeposit(const fb::ConnectionParams& params) {
    schema::createDeposit(params);
    fb::Attachment db;
    db.open(params);
    fb::Transaction tr(db);
    // Three kinds with ids 1 to 3, each with one tariff row for 0 to 1000, with fees 5, 10 and 15.
    const char* const kinds[] = {"Valiz", "Çanta", "Koli"};
    for (int i = 0; i < 3; ++i) {
        execute(tr, QStringLiteral("INSERT INTO CINSI (ID, EMANET_CINSI) VALUES (%1, '%2')")
                        .arg(i + 1)
                        .arg(QString::fromUtf8(kinds[i])));
        execute(tr, QStringLiteral("INSERT INTO TARIFE (CINSI_ID, TURU, ILK, SON, UCRET) VALUES (%1, 1, 0, "
                                   "1000, %2)")
                        .arg(i + 1)
                        .arg(5 * (i + 1)));
    }
    // The numbering row starts at "000000"; check later compares its FIS_NO with the stored slip
    // numbers.
    execute(tr, QStringLiteral("INSERT INTO TANIMLAR (CALISMA_TURU, FIS_NO) VALUES (1, '000000')"));
    tr.commit();
}

Result run(const QString& driver, const fb::ConnectionParams& params, const RunOptions& options) {
    Result result;
    const int counters = options.counters;
    const QDir logs(options.logFolder);
    // An empty folder name is refused before mkpath is tried.
    if (options.logFolder.isEmpty() || !QDir().mkpath(options.logFolder)) {
        result.problems << QStringLiteral("no folder for the counters' accounts: %1").arg(options.logFolder);
        return result;
    }
    std::vector<std::unique_ptr<QProcess>> processes;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < counters; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The arguments follow the driver's usage order; counter i gets seed + i and the log file
        // i.log, and the pace is always passed, 0 meaning no pacing.
        p->start(driver, {params.database, params.user, QString::number(options.seed + quint32(i)),
                          QString::number(options.operationsEach),
                          logs.filePath(QStringLiteral("%1.log").arg(i)), QString::number(options.paceMs)});
        // The password goes in as the first line of the driver's standard input, not on its
        // command line.
        p->write((params.password + u'\n').toUtf8());
        p->waitForBytesWritten(5000);
        processes.push_back(std::move(p));
    }
    // Every counter connects first; then all are told to begin at once.
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess& p = *processes[i];
        // Waits in one-second slices until a whole line arrives or the process has exited; a
        // driver that has exited yields a line other than "ready" and is reported.
        while (!p.canReadLine() && p.state() != QProcess::NotRunning)
            p.waitForReadyRead(1000);
        if (p.readLine().trimmed() != "ready")
            result.problems << QStringLiteral("counter %1 did not connect").arg(i);
    }
    // QProcess writes when its own process is waited on: each "go" is pushed out here, or the
    // counters would start one after the other as each earlier one finished.
    for (auto& p : processes) {
        p->write("go\n");
        p->waitForBytesWritten(5000);
        p->closeWriteChannel();
    }
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess& p = *processes[i];
        // waitForFinished(-1) waits with no time limit; a crash or a nonzero exit code is
        // recorded, but that counter's log is still read below.
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            result.problems << QStringLiteral("counter %1 ended with %2 (%3)")
                                   .arg(i)
                                   .arg(p.exitCode())
                                   .arg(p.errorString());
    }
    // elapsedMs also covers starting and connecting every process, unlike busyMs.
    result.elapsedMs = clock.elapsed();
    Accounts accounts;
    Window window;
    for (int i = 0; i < counters; ++i)
        readLog(logs.filePath(QStringLiteral("%1.log").arg(i)), i, accounts, result, window);
    if (window.begun == counters && window.finished == counters) result.busyMs = window.end - window.begin;
    check(params, accounts, result);
    return result;
}

} // namespace counterrun
