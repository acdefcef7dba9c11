#include "data/datamodul.h"
#include "platform/fb/sharedengine.h"
#include "tests/reliability/counterwork.h"

#include <QTemporaryDir>
#include <QtTest>

// A stretch of a busy counter's day (intakes, returns, dropped intakes, the list windows open
// and refreshed throughout) on a real database, watched from a second connection: the oldest
// active transaction keeps up with the work, and the old record versions that returns leave
// behind are collected instead of piling up in the file.

namespace {

constexpr qint64 kOperations = 400;
constexpr qint64 kSampleEvery = 50;
// Transactions that may be running or just finished at any moment of sound work: a unit of
// work of each of the data module's three transactions, the monitor's own and a few more.
constexpr qint64 kMaxGap = 30;

QString describe(const counterwork::DaySample& s) {
    return QStringLiteral("after %1 operations: next %2, oldest active %3, oldest snapshot %4, "
                          "oldest interesting %5, %6 pages")
        .arg(s.operations)
        .arg(s.engine.nextTransaction)
        .arg(s.engine.oldestActive)
        .arg(s.engine.oldestSnapshot)
        .arg(s.engine.oldestTransaction)
        .arg(s.engine.pages);
}

} // namespace

class TestLongDay : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<TFrm_DataModule> m_dm;
    fb::Attachment m_monitor;
    std::unique_ptr<counterwork::CounterDay> m_day;

    qint64 versions() const {
        return counterwork::recordVersions(m_path, QStringLiteral("EMANET_FISI")) +
               counterwork::recordVersions(m_path, QStringLiteral("EMANET_CINSI"));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The engine's statistics tool reads the file while this program holds it open.
        fb::useSharedEmbeddedEngine(
            {m_dir.filePath(QStringLiteral("engine")), m_dir.filePath(QStringLiteral("locks"))});
        m_path = m_dir.filePath(QStringLiteral("DATA.FDB"));
        counterwork::prepareDeposit(m_path);
        m_dm = std::make_unique<TFrm_DataModule>();
        m_dm->IBDatabase.setDatabaseName(m_path);
        m_dm->IBDatabase.open();
        fb::ConnectionParams params;
        params.database = m_path;
        m_monitor.open(params);
        m_day = std::make_unique<counterwork::CounterDay>(*m_dm, 20261213);
    }
    void cleanupTestCase() {
        m_day.reset();
        m_monitor.close();
        m_dm.reset();
    }

    // Hundreds of operations: the gap between the next and the oldest active transaction stays
    // as small as the work in flight, while thousands of transactions pass; the back versions
    // of returned slips and their lines are collected.
    void oldestActiveKeepsUp() {
        const QList<counterwork::DaySample> samples =
            counterwork::runDay(*m_day, m_path, m_monitor, kOperations, kSampleEvery,
                                [](const counterwork::DaySample& s) { qInfo().noquote() << describe(s); });
        for (const counterwork::DaySample& s : samples) {
            QVERIFY2(s.gap() <= kMaxGap, qPrintable(describe(s)));
            QVERIFY2(s.engine.nextTransaction - s.engine.oldestSnapshot <= kMaxGap, qPrintable(describe(s)));
        }
        const counterwork::DaySample& last = samples.last();
        QVERIFY(m_day->returns() > kOperations / 4);
        QVERIFY2(last.engine.nextTransaction - samples.first().engine.nextTransaction > kOperations,
                 qPrintable(describe(last)));
        const qint64 left = versions();
        qInfo().noquote()
            << QStringLiteral(
                   "%1 intakes, %2 returns, %3 dropped, %4 list runs in %5 s; %6 back versions left")
                   .arg(m_day->intakes())
                   .arg(m_day->returns())
                   .arg(m_day->cancelled())
                   .arg(m_day->listRuns())
                   .arg(last.seconds, 0, 'f', 1)
                   .arg(left);
        QVERIFY(left >= 0);
        QVERIFY2(left <= 20, qPrintable(QString::number(left)));
    }

    // The measure above sees the fault it guards against: a transaction with changes left open
    // on another connection holds the oldest active marker, and back versions pile up behind
    // it until it ends.
    void openTransactionIsSeen() {
        fb::Attachment other;
        fb::ConnectionParams params;
        params.database = m_path;
        other.open(params);
        auto forgotten = std::make_unique<fb::Transaction>(other);
        fb::Statement(*forgotten, QStringLiteral("INSERT INTO CINSI (EMANET_CINSI) VALUES ('Bavul')"))
            .execute();

        const qint64 returnsBefore = m_day->returns();
        const QList<counterwork::DaySample> held = counterwork::runDay(*m_day, m_path, m_monitor, 60, 60);
        QVERIFY2(held.last().engine.oldestActive <= forgotten->writerId() && held.last().gap() > 60,
                 qPrintable(describe(held.last())));
        QVERIFY2(versions() >= m_day->returns() - returnsBefore, qPrintable(QString::number(versions())));

        forgotten->rollback();
        forgotten.reset();
        other.close();
        const QList<counterwork::DaySample> after = counterwork::runDay(*m_day, m_path, m_monitor, 20, 20);
        QVERIFY2(after.last().gap() <= kMaxGap, qPrintable(describe(after.last())));
    }
};

QTEST_GUILESS_MAIN(TestLongDay)
#include "tst_longday.moc"
