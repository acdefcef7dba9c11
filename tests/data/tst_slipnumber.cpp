#include "data/datamodul.h"
#include "data/slipnumber.h"
#include "platform/text/formats.h"
#include "tests/support/testdatabases.h"

#include <QtTest>

// The slip number counter: the increment on its own, and the life of a number in a real deposit
// database (first slip, cancelled openings, save, hand-set values, counters saving at once).
class TestSlipNumber : public QObject {
    Q_OBJECT

    TestDataFolder m_folder;
    int m_counter = 0;

    // A deposit database with one kind, so that a slip can hold an item.
    QString newDeposit() {
        const QString path = m_folder.createDeposit(QStringLiteral("S%1.FDB").arg(++m_counter));
        fb::Attachment other;
        other.open(TestDataFolder::params(path));
        other.executeImmediate(QStringLiteral("INSERT INTO CINSI (ID, EMANET_CINSI) VALUES (1, 'Valiz')"));
        return path;
    }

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

    // A counter of the deposit database at `path`: a data module attached to it on its own.
    struct Counter {
        TFrm_DataModule dm;
        explicit Counter(const QString& path) {
            dm.IBDatabase.setDatabaseName(path);
            dm.IBDatabase.open();
            dm.claimPatienceMs = 300;
        }
        // "Emanet AL": a new slip, numbered as the intake window numbers it, with one item.
        QString open() {
            dm.startNewSlip();
            dm.numberNewSlip(1, 1);
            if (dm.addKind() != TFrm_DataModule::AddKind::Added) qWarning("no item added");
            return number();
        }
        QString barcode() const { return dm.Tbl_Emanet_Fis.value(QStringLiteral("BARKOD")).toString(); }
        QString number() const { return dm.Tbl_Emanet_Fis.value(QStringLiteral("EVRAK_NO")).toString(); }
    };

    static QStringList storedNumbers(const QString& path) {
        fb::Attachment other;
        other.open(TestDataFolder::params(path));
        fb::Transaction tr(other);
        fb::Statement st(tr, QStringLiteral("SELECT EVRAK_NO FROM EMANET_FISI ORDER BY EVRAK_NO"));
        st.execute();
        QStringList numbers;
        while (st.fetch())
            numbers << st.value(0).toString();
        tr.commit();
        return numbers;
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

    // A fresh database: the first slip is offered 000001 and nothing is written for the offer;
    // cancelled slips use up no number; the save stores the number in FIS_NO and on the slip.
    void lifeOfANumber_data() {
        QTest::addColumn<bool>("withRow");
        QTest::newRow("no settings row") << false;
        QTest::newRow("settings row, FIS_NO null") << true;
    }
    void lifeOfANumber() {
        QFETCH(bool, withRow);
        const QString path = newDeposit();
        Counter c(path);
        if (withRow) {
            exec(c.dm.Tr_Tanim, "INSERT INTO TANIMLAR (CALISMA_TURU, FIS_NO) VALUES (1, NULL)");
            c.dm.Tr_Tanim.commitRetaining();
        }
        QCOMPARE(c.dm.nextSlipNumber(), QStringLiteral("000001"));
        QCOMPARE(c.open(), QStringLiteral("000001"));
        QCOMPARE(committedCounter(path), qMakePair(QVariant(), withRow ? 1 : 0));
        c.dm.cancelSlip();
        c.dm.endSlipVisit();
        QCOMPARE(c.open(), QStringLiteral("000001"));
        c.dm.saveSlip();
        c.dm.endSlipVisit();
        const auto after = committedCounter(path);
        QCOMPARE(after.first.toString(), QStringLiteral("000001"));
        QCOMPARE(after.second, 1);
        QCOMPARE(storedNumbers(path), QStringList{QStringLiteral("000001")});
        QCOMPARE(c.open(), QStringLiteral("000002"));
    }

    // A number set by hand elsewhere is continued from; a number some stored slip already
    // carries is passed over, both in the offer and in the save.
    void handSetNumbers_data() {
        QTest::addColumn<QString>("fisNo");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("next");
        QTest::newRow("dash") << "AB-0999" << QStringList{} << "AB-1000";
        QTest::newRow("wrap without a new position") << "ZZ99" << QStringList{} << "AA00";
        QTest::newRow("digits wrap onto used numbers")
            << "999999" << QStringList{"000000", "000001"} << "000002";
        QTest::newRow("counter set back") << "000041" << QStringList{"000042", "000043"} << "000044";
    }
    void handSetNumbers() {
        QFETCH(QString, fisNo);
        QFETCH(QStringList, stored);
        QFETCH(QString, next);
        const QString path = newDeposit();
        Counter c(path);
        exec(c.dm.Tr_Tanim, "INSERT INTO TANIMLAR (CALISMA_TURU, FIS_NO) VALUES (0, '000041')");
        c.dm.Tr_Tanim.commitRetaining();
        QCOMPARE(c.dm.nextSlipNumber(), QStringLiteral("000042"));
        {
            fb::Attachment other;
            other.open(TestDataFolder::params(path));
            fb::Transaction tr(other);
            fb::Statement st(tr, QStringLiteral("UPDATE TANIMLAR SET FIS_NO = :F"));
            st.setParam(QStringLiteral("F"), fisNo);
            st.execute();
            fb::Statement slip(tr, QStringLiteral("INSERT INTO EMANET_FISI (EVRAK_NO) VALUES (:N)"));
            for (const QString& n : stored) {
                slip.setParam(QStringLiteral("N"), n);
                slip.execute();
            }
            tr.commit();
        }
        QCOMPARE(c.open(), next);
        c.dm.saveSlip();
        QCOMPARE(committedCounter(path).first.toString(), next);
    }

    // Two counters open a new slip at the same moment and are shown the same number; both save:
    // the second gets the next free number, shows it, and the two slips never share one.
    void twoCountersSaveAtOnce() {
        const QString path = newDeposit();
        Counter a(path), b(path);
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(a.open(), b.open());
            const QString offered = a.number();
            a.dm.saveSlip();
            b.dm.saveSlip();
            QCOMPARE(a.number(), offered);
            QCOMPARE(b.number(), incrementSlipNumber(offered));
            a.dm.endSlipVisit();
            b.dm.endSlipVisit();
        }
        const QStringList numbers = storedNumbers(path);
        QCOMPARE(numbers, (QStringList{"000001", "000002", "000003", "000004", "000005", "000006"}));
        QCOMPARE(committedCounter(path).first.toString(), QStringLiteral("000006"));
    }

    // While a counter prints a slip whose number it has claimed but not yet committed, another
    // counter's save waits for it and then gives up with a message: nothing of its slip is
    // stored, its window keeps its number and a later save goes through. What is printed carries
    // the final number.
    void saveWhileAnotherPrints() {
        const QString path = newDeposit();
        Counter a(path), b(path);
        a.open();
        QCOMPARE(b.open(), QStringLiteral("000001"));
        b.dm.saveSlip(); // b takes 000001 while a's window still offers it
        b.dm.endSlipVisit();
        Counter c(path);
        c.open();
        QString printed, refusal;
        TFrm_DataModule::SlipSave save;
        save.beforeCommit = [&] {
            printed = a.number();
            try {
                c.dm.saveSlip();
            } catch (const fb::Error& e) {
                refusal = e.message();
            }
        };
        a.dm.saveSlip(save);
        QCOMPARE(printed, QStringLiteral("000002"));
        QVERIFY2(refusal.startsWith(QStringLiteral("Fiş numarası alınamadı")), qPrintable(refusal));
        QVERIFY(c.dm.slipVisitOpen());
        QCOMPARE(storedNumbers(path), (QStringList{"000001", "000002"}));
        c.dm.saveSlip();
        QCOMPARE(c.number(), QStringLiteral("000003"));
        QCOMPARE(storedNumbers(path), (QStringList{"000001", "000002", "000003"}));
    }

    // Two counters give their new slips one barcode: the first save stores it, the second is
    // refused naming the first slip, also when it comes while the first is still printing. Once
    // the first slip is handed back, its barcode may be used again.
    void twoCountersOneBarcode() {
        const QString path = newDeposit();
        Counter a(path), b(path);
        a.open();
        b.open();
        b.dm.Tbl_Emanet_Fis.setValue(QStringLiteral("BARKOD"), a.barcode());
        QString refusal;
        TFrm_DataModule::SlipSave save;
        save.beforeCommit = [&] {
            try {
                b.dm.saveSlip(); // a holds the counter: b waits for it and gives up
            } catch (const std::exception& e) {
                refusal = QString::fromUtf8(e.what());
            }
        };
        a.dm.saveSlip(save);
        QVERIFY2(refusal.startsWith(QStringLiteral("Fiş numarası alınamadı")), qPrintable(refusal));
        QVERIFY_THROWS_EXCEPTION(txt::InputError, b.dm.saveSlip());
        try {
            b.dm.saveSlip();
        } catch (const txt::InputError& e) {
            refusal = QString::fromUtf8(e.what());
        }
        QVERIFY2(refusal.contains(QStringLiteral("000001 numaralı fişte de var")), qPrintable(refusal));
        QVERIFY(b.dm.slipVisitOpen());
        QCOMPARE(storedNumbers(path), QStringList{QStringLiteral("000001")});
        QCOMPARE(committedCounter(path).first.toString(), QStringLiteral("000001"));

        {
            fb::Attachment other;
            other.open(TestDataFolder::params(path));
            other.executeImmediate(QStringLiteral("UPDATE EMANET_FISI SET TESLIMAT = 1, VERIS_TARIH = "
                                                  "CURRENT_TIMESTAMP WHERE EVRAK_NO = '000001'"));
        }
        b.dm.saveSlip();
        QCOMPARE(storedNumbers(path), (QStringList{"000001", "000002"}));
    }

    // A number the operator typed over the one offered stays on the slip; the counter still
    // advances, so the next slip does not get the number offered before.
    void typedNumberIsKept() {
        const QString path = newDeposit();
        Counter c(path);
        c.open();
        c.dm.Tbl_Emanet_Fis.setValue(QStringLiteral("EVRAK_NO"), QStringLiteral("EL-7"));
        c.dm.saveSlip();
        QCOMPARE(storedNumbers(path), QStringList{QStringLiteral("EL-7")});
        QCOMPARE(committedCounter(path).first.toString(), QStringLiteral("000001"));
    }

    // A save that fails after its number was claimed (the printing fails) keeps the counter free
    // for the others and uses up no number; the window shows the number it had and saves later.
    void failedPrintReleasesTheNumber() {
        const QString path = newDeposit();
        Counter a(path), b(path);
        a.open();
        b.open();
        TFrm_DataModule::SlipSave failingPrint;
        failingPrint.beforeCommit = [] { throw std::runtime_error("yazıcı yok"); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, a.dm.saveSlip(failingPrint));
        QCOMPARE(a.number(), QStringLiteral("000001"));
        QVERIFY(committedCounter(path).first.isNull());
        b.dm.saveSlip(); // at once: nothing is held
        QCOMPARE(b.number(), QStringLiteral("000001"));
        a.dm.saveSlip();
        QCOMPARE(a.number(), QStringLiteral("000002"));
        QCOMPARE(storedNumbers(path), (QStringList{"000001", "000002"}));
    }
};

QTEST_GUILESS_MAIN(TestSlipNumber)
#include "tst_slipnumber.moc"
