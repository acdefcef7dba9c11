#include "data/datamodul.h"
#include "tests/support/counterrun.h"
#include "tests/support/loopbackserver.h"
#include "tests/support/testdatabases.h"

#include <QtTest>

#include <functional>

// Counters of one company on a Firebird server of the test's own (127.0.0.1): two counter
// programs working at once, and a server that goes away in the middle of a slip.
class TestServerCounters : public QObject {
    Q_OBJECT

    LoopbackServer m_server;
    int m_databases = 0;

    fb::ConnectionParams newDeposit() {
        const fb::ConnectionParams params =
            m_server.admin(m_server.dataFolder() + QStringLiteral("/D%1.FDB").arg(++m_databases));
        counterrun::prepareDeposit(params);
        return params;
    }
    static QVariant scalar(const fb::ConnectionParams& params, const QString& sql) {
        return committedValue(params, sql);
    }

private slots:
    void initTestCase() {
        if (!LoopbackServer::available()) QSKIP("the Firebird server package is not installed");
        m_server.start();
    }

    counterrun::Result runCounters(int counters, int operationsEach) {
        const fb::ConnectionParams params = newDeposit();
        counterrun::RunOptions options;
        options.counters = counters;
        options.operationsEach = operationsEach;
        options.seed = 20261213;
        options.logFolder = m_server.dataFolder() + QStringLiteral("/counters%1").arg(m_databases);
        const counterrun::Result r = counterrun::run(QStringLiteral(COUNTER_DRIVER), params, options);
        qInfo("%d intakes, %d returns, %d changes, %d deletions, %d listings in %lld ms; refused: %s",
              r.intakes, r.returns, r.changes, r.deletions, r.listings, r.elapsedMs,
              qPrintable(QStringList(r.refusals.keys()).join(u',')));
        return r;
    }

    // Two counter programs, a thousand interleaved intakes, returns, list refreshes, changes and
    // deletions: every slip reported saved is stored once under a number of its own, and nothing
    // reported saved was lost (see counterrun::run for the whole check).
    void twoCounters() {
        const counterrun::Result r = runCounters(2, 500);
        QVERIFY2(r.problems.isEmpty(), qPrintable(r.problems.mid(0, 20).join(u'\n')));
        QVERIFY(r.intakes > 100);
        QVERIFY(r.changes > 100);
        QVERIFY(r.returns > 50);
        QVERIFY(r.deletions > 20);
        QVERIFY(r.listings > 50);
    }

    // Ten counters at once, a few operations each: the same check with the saves of ten
    // programs contending for the slip counter, and every "Kaydet" reported with its duration
    // (what bench_counters measures).
    void tenCounters() {
        const counterrun::Result r = runCounters(10, 40);
        QVERIFY2(r.problems.isEmpty(), qPrintable(r.problems.mid(0, 20).join(u'\n')));
        QVERIFY(r.intakes > 50);
        QVERIFY(r.returns > 20);
        QCOMPARE(r.durationsUs.value(QStringLiteral("kaydet-intake")).size(), r.intakes);
        QCOMPARE(r.durationsUs.value(QStringLiteral("kaydet-return")).size(), r.returns);
        QVERIFY(r.busyMs > 0);
    }

    // The server stops while a new slip is being filled in: the save fails with the Turkish
    // explanation (the program must be restarted), "İptal" still ends the visit, nothing of the
    // slip is stored, and once the server is back a new connection works.
    void serverGoneMidSlip() {
        const fb::ConnectionParams params = newDeposit();
        fb::setDefaultCredentials({params.user, params.password});
        {
            TFrm_DataModule dm;
            dm.IBDatabase.setDatabaseName(params.database);
            dm.IBDatabase.open();
            dm.startNewSlip();
            dm.numberNewSlip(1, 1);
            QCOMPARE(dm.addKind(), TFrm_DataModule::AddKind::Added);
            m_server.stop();
            try {
                dm.saveSlip();
                QFAIL("a slip was saved to a stopped server");
            } catch (const fb::Error& e) {
                QCOMPARE(e.kind(), fb::ErrorKind::ConnectionLost);
                QVERIFY(e.message().startsWith(fb::Error::explanation(fb::ErrorKind::ConnectionLost)));
            }
            QVERIFY(dm.slipVisitOpen());
            dm.cancelSlip();
            dm.endSlipVisit();
            m_server.start();
            // The connection went with the server: the next command says so, it does not hang.
            QCOMPARE(errorKindOf([&] { dm.startNewSlip(); }), fb::ErrorKind::ConnectionLost);
            dm.endSlipVisit();
        }
        QCOMPARE(scalar(params, "SELECT COUNT(*) FROM EMANET_FISI").toInt(), 0);
        QCOMPARE(scalar(params, "SELECT FIS_NO FROM TANIMLAR").toString(), QStringLiteral("000000"));
        TFrm_DataModule again;
        again.IBDatabase.setDatabaseName(params.database);
        again.IBDatabase.open();
        again.startNewSlip();
        again.numberNewSlip(1, 1);
        QCOMPARE(again.addKind(), TFrm_DataModule::AddKind::Added);
        again.saveSlip();
        QCOMPARE(scalar(params, "SELECT EVRAK_NO FROM EMANET_FISI").toString(), QStringLiteral("000001"));
    }
};

QTEST_GUILESS_MAIN(TestServerCounters)
#include "tst_servercounters.moc"
