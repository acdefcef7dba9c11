#include "data/datamodul.h"
#include "tests/support/testdatabases.h"

#include <QtTest>

#include <functional>
#include <memory>

// A slip open on two counters at once: a change saved on one is never overwritten unseen by
// the other, a change still being made on one is the database's conflict on the other, and in
// both cases the refused counter's window goes on with nothing of it stored.
class TestChangedSlip : public QObject {
    Q_OBJECT

    TestDataFolder m_folder;
    QString m_path;
    std::unique_ptr<TFrm_DataModule> m_a, m_b;
    qint64 m_slip = 0;

    std::unique_ptr<TFrm_DataModule> counter() {
        auto dm = std::make_unique<TFrm_DataModule>();
        dm->IBDatabase.setDatabaseName(m_path);
        dm->IBDatabase.open();
        return dm;
    }
    QVariant stored(const QString& sql) const {
        return committedValue(TestDataFolder::params(m_path), sql, {{QStringLiteral("ID"), m_slip}});
    }
    static fb::ErrorKind kindOf(const std::function<void()>& f) { return errorKindOf(f); }
    static void received(TFrm_DataModule& dm, int amount) { dm.setAmountReceived(txt::Decimal(amount, 0)); }

private slots:
    void init() {
        static int n = 0;
        m_path = m_folder.createDeposit(QStringLiteral("C%1.FDB").arg(++n));
        m_a = counter();
        m_b = counter();
        for (const char* sql :
             {"INSERT INTO CINSI (ID, EMANET_CINSI) VALUES (1, 'Valiz')",
              "INSERT INTO TARIFE (CINSI_ID, TURU, ILK, SON, UCRET) VALUES (1, 1, 0, 1000, 5)"}) {
            fb::Statement st(m_a->Tr_Tanim, QString::fromLatin1(sql));
            st.execute();
        }
        m_a->Tr_Tanim.commitRetaining();
        m_a->startNewSlip();
        m_a->numberNewSlip(1, 1);
        QCOMPARE(m_a->addKind(), TFrm_DataModule::AddKind::Added);
        m_a->saveSlip();
        m_slip = m_a->Tbl_Emanet_Fis.value(QStringLiteral("ID")).toLongLong();
        m_a->endSlipVisit();
    }
    void cleanup() {
        m_b.reset();
        m_a.reset();
    }

    // Both open the slip; the first saves a change; each step of the second that writes the
    // slip is refused (RowChanged) and stores nothing, while its window keeps what was typed.
    void changeSavedElsewhereIsNotOverwritten() {
        QVERIFY(m_a->openSlipForChange(m_slip));
        QVERIFY(m_b->openSlipForChange(m_slip));
        received(*m_a, 5);
        m_a->saveSlip();
        m_a->endSlipVisit();

        QCOMPARE(kindOf([&] { received(*m_b, 7); }), fb::ErrorKind::RowChanged);
        QVERIFY(m_b->slipVisitOpen());
        QCOMPARE(m_b->Tbl_Emanet_Fis.value(QStringLiteral("ALINAN_UCRET")).value<txt::Decimal>(),
                 txt::Decimal(7, 0));
        QCOMPARE(kindOf([&] { m_b->addKind(); }), fb::ErrorKind::RowChanged);
        m_b->endSlipVisit();

        // Read afresh, the slip saves again.
        QVERIFY(m_b->openSlipForChange(m_slip));
        QCOMPARE(kindOf([&] { m_b->saveSlip(); }), fb::ErrorKind::Other);
        m_b->endSlipVisit();
        QCOMPARE(stored("SELECT ALINAN_UCRET FROM EMANET_FISI WHERE ID = :ID").value<txt::Decimal>(),
                 txt::Decimal(5, 0));
        QCOMPARE(stored("SELECT PARCA_ADET FROM EMANET_FISI WHERE ID = :ID").toInt(), 1);
    }

    // The first counter's change is posted, not yet saved: the second counter's step is the
    // database's lock conflict, in Turkish with the engine's text as the detail; after the first
    // saves, the second reopens the slip and its change goes through.
    void changeInProgressElsewhereIsAConflict() {
        QVERIFY(m_a->openSlipForChange(m_slip));
        received(*m_a, 5);
        QVERIFY(m_b->openSlipForChange(m_slip));
        try {
            received(*m_b, 7);
            QFAIL("the second counter's change went through");
        } catch (const fb::Error& e) {
            QVERIFY(e.kind() == fb::ErrorKind::LockConflict || e.kind() == fb::ErrorKind::UpdateConflict);
            QVERIFY2(e.message().contains(QStringLiteral("Ayrıntı (veritabanı)")), qPrintable(e.message()));
        }
        QVERIFY(m_b->slipVisitOpen());
        m_a->saveSlip();
        m_b->endSlipVisit();
        QVERIFY(m_b->openSlipForChange(m_slip));
        received(*m_b, 9);
        m_b->saveSlip();
        QCOMPARE(stored("SELECT ALINAN_UCRET FROM EMANET_FISI WHERE ID = :ID").value<txt::Decimal>(),
                 txt::Decimal(9, 0));
    }

    // The counter's own steps never count as another's change: a line removed or added as the
    // first step of a visit rewrites the slip's totals, and the save goes through.
    void ownLineChangesAreNotAConflict() {
        QVERIFY(m_a->openSlipForChange(m_slip));
        QVERIFY(m_a->removeCurrentLine());
        QCOMPARE(m_a->addKind(), TFrm_DataModule::AddKind::Added); // a slip is saved with an item
        received(*m_a, 1);
        m_a->saveSlip();
        m_a->endSlipVisit();
        QVERIFY(m_a->openSlipForChange(m_slip));
        QCOMPARE(m_a->addKind(), TFrm_DataModule::AddKind::Added);
        QCOMPARE(m_a->addKind(), TFrm_DataModule::AddKind::Added);
        m_a->saveSlip();
        QCOMPARE(stored("SELECT PARCA_ADET FROM EMANET_FISI WHERE ID = :ID").toInt(), 3);
        QCOMPARE(stored("SELECT KALAN_TUTAR FROM EMANET_FISI WHERE ID = :ID").value<txt::Decimal>(),
                 txt::Decimal(14, 0));
    }
};

QTEST_GUILESS_MAIN(TestChangedSlip)
#include "tst_changedslip.moc"
