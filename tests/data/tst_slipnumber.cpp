#include "data/datamodul.h"
#include "data/slipnumber.h"
#include "tests/support/testdatabases.h"

#include <QtTest>

// The slip number counter: the increment on its own, and the life of a number in a real deposit
// database (first slip, cancelled openings, save, hand-set values, a second workstation).
class TestSlipNumber : public QObject {
    Q_OBJECT

    TestDataFolder m_folder;
    int m_counter = 0;

    QString newDeposit() { return m_folder.createDeposit(QStringLiteral("S%1.FDB").arg(++m_counter)); }

    static void exec(fb::Transaction& tr, const QString& sql) {
        fb::Statement st(tr, sql);
        st.execute();
    }

    // FIS_NO and the number of settings rows as a second workstation sees them (committed only).
    static QPair<QVariant, int> committedCounter(const QString& path) {
        fb::Attachment other;
        other.open(TestDataFolder::params(path));
        fb::Transaction tr(other);
        fb::Statement st(tr,
                         QStringLiteral("SELECT FIS_NO, (SELECT COUNT(*) FROM TANIMLAR) FROM RDB$DATABASE "
                                        "LEFT JOIN TANIMLAR ON 1 = 1"));
        st.execute();
        QPair<QVariant, int> result;
        if (st.fetch()) result = {st.value(0), st.value(1).toInt()};
        st.close();
        tr.commit();
        return result;
    }

private slots:
    void increment_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("next");
        QTest::newRow("digit") << "000009"
                               << "000010";
        QTest::newRow("two carries") << "000099"
                                     << "000100";
        QTest::newRow("three carries") << "004999"
                                       << "005000";
        QTest::newRow("digits wrap at the same length") << "999999"
                                                        << "000000";
        QTest::newRow("letter in front") << "A00009"
                                         << "A00010";
        QTest::newRow("carry into a letter") << "A99999"
                                             << "B00000";
        QTest::newRow("Z carries") << "AZ9"
                                   << "BA0";
        QTest::newRow("letters wrap") << "ZZZ"
                                      << "AAA";
        QTest::newRow("punctuation is passed over") << "12-99"
                                                    << "13-00";
        QTest::newRow("lower case is passed over") << "ab9"
                                                   << "ab0";
        QTest::newRow("hand-set with a dash") << "AB-0999"
                                              << "AB-1000";
        QTest::newRow("no position added") << "ZZ99"
                                           << "AA00";
        QTest::newRow("blank passed over") << "7 9"
                                           << "8 0";
        QTest::newRow("letters outside A to Z") << QStringLiteral("Ç9") << QStringLiteral("Ç0");
        QTest::newRow("only others") << "-/-"
                                     << "-/-";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("longer than six") << "0000000000009"
                                         << "0000000000010";
    }
    void increment() {
        QFETCH(QString, number);
        QFETCH(QString, next);
        QCOMPARE(incrementSlipNumber(number), next);
    }

    // A fresh database: the first call inserts the settings row with "000000" (uncommitted) and
    // offers 000001; cancelled openings are offered the same number; the save stores it, and
    // the next slip is offered 000002.
    void lifeOfANumber_data() {
        QTest::addColumn<bool>("withRow");
        QTest::newRow("no settings row") << false;
        QTest::newRow("settings row, FIS_NO null") << true;
    }
    void lifeOfANumber() {
        QFETCH(bool, withRow);
        const QString path = newDeposit();
        TFrm_DataModule dm;
        dm.IBDatabase.setDatabaseName(path);
        dm.IBDatabase.open();
        if (withRow) {
            exec(dm.Tr_Tanim, "INSERT INTO TANIMLAR (CALISMA_TURU, FIS_NO) VALUES (1, NULL)");
            dm.Tr_Tanim.commitRetaining();
        }
        QVERIFY(dm.pendingSlipNumber().isEmpty());

        QCOMPARE(dm.nextSlipNumber(), QStringLiteral("000001"));
        QCOMPARE(dm.pendingSlipNumber(), QStringLiteral("000001"));
        QCOMPARE(dm.Tbl_Tanimlar.value("FIS_NO").toString(), QStringLiteral("000000"));
        QCOMPARE(dm.Tbl_Tanimlar.rowCount(), 1);
        QCOMPARE(dm.Tbl_Tanimlar.state(), Dataset::State::Browse);
        // The seed is posted but not committed: another workstation still sees the old state.
        const auto before = committedCounter(path);
        QVERIFY(before.first.isNull());
        QCOMPARE(before.second, withRow ? 1 : 0);

        // Two openings cancelled (nothing is written): the same number each time.
        QCOMPARE(dm.nextSlipNumber(), QStringLiteral("000001"));
        QCOMPARE(dm.nextSlipNumber(), QStringLiteral("000001"));
        QCOMPARE(dm.Tbl_Tanimlar.rowCount(), 1);

        dm.storePendingSlipNumber();
        QCOMPARE(dm.Tbl_Tanimlar.value("FIS_NO").toString(), QStringLiteral("000001"));
        const auto after = committedCounter(path);
        QCOMPARE(after.first.toString(), QStringLiteral("000001"));
        QCOMPARE(after.second, 1);
        if (withRow) QCOMPARE(dm.Tbl_Tanimlar.value("CALISMA_TURU").toInt(), 1);

        QCOMPARE(dm.nextSlipNumber(), QStringLiteral("000002"));
        QCOMPARE(dm.Tbl_Tanimlar.value("FIS_NO").toString(), QStringLiteral("000001"));
    }

    // A number set by hand elsewhere is continued from once Tbl_Tanimlar has been re-read; the
    // value stored at save is the pending number, whatever the slip itself carries.
    void handSetNumbers_data() {
        QTest::addColumn<QString>("fisNo");
        QTest::addColumn<QString>("next");
        QTest::newRow("dash") << "AB-0999"
                              << "AB-1000";
        QTest::newRow("wrap without a new position") << "ZZ99"
                                                     << "AA00";
        QTest::newRow("digits wrap") << "999999"
                                     << "000000";
    }
    void handSetNumbers() {
        QFETCH(QString, fisNo);
        QFETCH(QString, next);
        const QString path = newDeposit();
        TFrm_DataModule dm;
        dm.IBDatabase.setDatabaseName(path);
        dm.IBDatabase.open();
        exec(dm.Tr_Tanim, "INSERT INTO TANIMLAR (CALISMA_TURU, FIS_NO) VALUES (0, '000041')");
        dm.Tr_Tanim.commitRetaining();
        QCOMPARE(dm.nextSlipNumber(), QStringLiteral("000042"));

        {
            fb::Attachment other;
            other.open(TestDataFolder::params(path));
            fb::Transaction tr(other);
            fb::Statement st(tr, QStringLiteral("UPDATE TANIMLAR SET FIS_NO = :F"));
            st.setParam(QStringLiteral("F"), fisNo);
            st.execute();
            tr.commit();
        }
        dm.Tbl_Tanimlar.reread();
        QCOMPARE(dm.nextSlipNumber(), next);
        dm.storePendingSlipNumber();
        QCOMPARE(committedCounter(path).first.toString(), next);
    }

    // Without a number given out, the save writes nothing (a null would restart the counter).
    void storeWithoutPendingNumber() {
        const QString path = newDeposit();
        TFrm_DataModule dm;
        dm.IBDatabase.setDatabaseName(path);
        dm.IBDatabase.open();
        exec(dm.Tr_Tanim, "INSERT INTO TANIMLAR (CALISMA_TURU, FIS_NO) VALUES (0, '000007')");
        dm.Tr_Tanim.commitRetaining();
        dm.storePendingSlipNumber();
        QCOMPARE(committedCounter(path).first.toString(), QStringLiteral("000007"));
    }
};

QTEST_GUILESS_MAIN(TestSlipNumber)
#include "tst_slipnumber.moc"
