#include "deskfixture.h"

#include "data/datamodul.h"

#include <QtTest>

#include <memory>

// The desk's operations on the deposit data module, without a window, on a real deposit
// database: what each does to the slip, and that a visit is stored or dropped as a whole.
class TestDeskOperations : public QObject {
    Q_OBJECT

    std::unique_ptr<DeskFixture> m_desk;

    static TFrm_DataModule& dm() { return *Frm_DataModule; }
    static Dataset& slip() { return Frm_DataModule->Tbl_Emanet_Fis; }
    static Dataset& lines() { return Frm_DataModule->Tbl_Emanet_Fis_Satir; }
    static QVariant value(const char* field) { return slip().value(QLatin1String(field)); }

    void chooseKind(const QString& name) const {
        Dataset& kinds = dm().Tbl_Grd_Cinsi;
        QVERIFY(kinds.locate(QStringLiteral("EMANET_CINSI"), name));
    }
    qint64 committedSlips() const {
        return m_desk->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI")).toLongLong();
    }

private slots:
    void initTestCase() {
        m_desk = std::make_unique<DeskFixture>();
        QVERIFY(m_desk->isValid());
    }
    void cleanupTestCase() { m_desk.reset(); }
    void init() { m_desk->exec(QStringLiteral("UPDATE TANIMLAR SET FIS_NO = '000041', CALISMA_TURU = 1")); }
    void cleanup() { dm().endSlipVisit(); }

    // A new slip: numbered, barcoded, expected back a unit later; items added grow their line,
    // a removed line goes whole, the totals are the database's; the save stores slip, lines and
    // the slip number together.
    void newSlipSaved() {
        const qint64 before = committedSlips();
        dm().startNewSlip();
        QVERIFY(dm().slipVisitOpen());
        dm().numberNewSlip(2, 0); // two hours
        QCOMPARE(value("EVRAK_NO").toString(), QStringLiteral("000042"));
        QVERIFY(value("BARKOD").toString().startsWith(QStringLiteral("869")));
        QCOMPARE(value("BARKOD").toString().size(), 13);
        QCOMPARE(value("TAHMINI_TESLIM").toDateTime(), value("ALIS_TARIH").toDateTime().addSecs(7200));

        chooseKind(QStringLiteral("Valiz"));
        QCOMPARE(dm().addKind(), TFrm_DataModule::AddKind::Added);
        QCOMPARE(dm().addKind(), TFrm_DataModule::AddKind::Added);
        chooseKind(QStringLiteral("Çanta"));
        QCOMPARE(dm().addKind(), TFrm_DataModule::AddKind::Added);
        QCOMPARE(lines().rowCount(), 2);
        QCOMPARE(value("PARCA_ADET").toInt(), 3);
        QCOMPARE(value("TUTAR").value<txt::Decimal>(), txt::Decimal(2400, 2)); // 2 hours: 2 x 10 + 4

        QVERIFY(lines().locate(QStringLiteral("CINSI_ID"), m_desk->kindId(QStringLiteral("Çanta"))));
        QVERIFY(dm().removeCurrentLine());
        QCOMPARE(value("PARCA_ADET").toInt(), 2);
        dm().setAmountReceived(txt::Decimal(1250, 2));
        QCOMPARE(value("KALAN_TUTAR").value<txt::Decimal>(), txt::Decimal(750, 2)); // 20,00 - 12,50

        QCOMPARE(committedSlips(), before); // nothing is seen elsewhere before the save
        dm().saveSlip();
        QCOMPARE(committedSlips(), before + 1);
        const QVariantMap id{{QStringLiteral("ID"), value("ID")}};
        QCOMPARE(
            m_desk->scalar(QStringLiteral("SELECT SUM(ADET) FROM EMANET_CINSI WHERE EMANET_ID = :ID"), id)
                .toInt(),
            2);
        QCOMPARE(m_desk->scalar(QStringLiteral("SELECT FIS_NO FROM TANIMLAR")).toString(),
                 QStringLiteral("000042"));
    }

    // A visit dropped by cancel, or ended without a save, leaves nothing: no slip, no line, the
    // slip number not used up.
    void droppedVisitLeavesNothing_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("İptal") << true;
        QTest::newRow("closed without saving") << false;
    }
    void droppedVisitLeavesNothing() {
        QFETCH(bool, cancel);
        const qint64 before = committedSlips();
        dm().startNewSlip();
        dm().numberNewSlip(1, 1);
        chooseKind(QStringLiteral("Koli"));
        QCOMPARE(dm().addKind(), TFrm_DataModule::AddKind::Added);
        if (cancel) dm().cancelSlip();
        dm().endSlipVisit();
        QCOMPARE(committedSlips(), before);
        QCOMPARE(DeskFixture::ownScalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI")).toLongLong(),
                 before);
        QCOMPARE(m_desk->scalar(QStringLiteral("SELECT FIS_NO FROM TANIMLAR")).toString(),
                 QStringLiteral("000041"));
    }

    // Without an expected return no item is added; a date changed prices the lines again.
    void datesAndPricing() {
        dm().startNewSlip();
        dm().numberNewSlip(1, 0);
        QVERIFY(dm().setSlipDate(QStringLiteral("TAHMINI_TESLIM"), QDateTime()));
        chooseKind(QStringLiteral("Valiz"));
        QCOMPARE(dm().addKind(), TFrm_DataModule::AddKind::NeedsExpectedReturn);
        QCOMPARE(lines().rowCount(), 0);

        const QDateTime intake = value("ALIS_TARIH").toDateTime();
        QVERIFY(dm().setSlipDate(QStringLiteral("TAHMINI_TESLIM"), intake.addSecs(3600)));
        QCOMPARE(dm().addKind(), TFrm_DataModule::AddKind::Added);
        QCOMPARE(value("TUTAR").value<txt::Decimal>(), txt::Decimal(500, 2)); // one started hour
        QVERIFY(!dm().setSlipDate(QStringLiteral("TAHMINI_TESLIM"), intake.addSecs(3600))); // unchanged
        dm().setExpectedReturn(3, 0);
        QCOMPARE(value("TAHMINI_SAAT").toInt(), 3);
        dm().cancelSlip();
    }

    // The barcode lookup's marking: found and marked inside the visit, unknown barcode, and a
    // slip deleted on another workstation after the list was read.
    void markReturned() {
        const QDateTime intake = QDateTime::currentDateTime().addSecs(-3 * 3600);
        const qint64 id = m_desk->heldSlip(intake, {{QStringLiteral("Valiz"), 1}});
        const QVariantMap key{{QStringLiteral("ID"), id}};
        const QString barcode =
            m_desk->scalar(QStringLiteral("SELECT BARKOD FROM EMANET_FISI WHERE ID = :ID"), key).toString();
        QVERIFY(!barcode.isEmpty());

        QCOMPARE(dm().markReturned(QStringLiteral("8690000000000")), TFrm_DataModule::Lookup::NotFound);
        QVERIFY(!dm().slipVisitOpen());

        QCOMPARE(dm().markReturned(barcode), TFrm_DataModule::Lookup::Found);
        QCOMPARE(value("TESLIMAT").toInt(), 1);
        QVERIFY(value("VERIS_TARIH").toDateTime().isValid());
        QCOMPARE(
            m_desk->scalar(QStringLiteral("SELECT TESLIMAT FROM EMANET_FISI WHERE ID = :ID"), key).toInt(),
            0);
        dm().saveSlip();
        QCOMPARE(
            m_desk->scalar(QStringLiteral("SELECT TESLIMAT FROM EMANET_FISI WHERE ID = :ID"), key).toInt(),
            1);
        dm().endSlipVisit();

        const qint64 gone = m_desk->heldSlip(intake, {{QStringLiteral("Koli"), 1}});
        m_desk->exec(QStringLiteral("DELETE FROM EMANET_CINSI WHERE EMANET_ID = :ID"),
                     {{QStringLiteral("ID"), gone}});
        m_desk->exec(QStringLiteral("DELETE FROM EMANET_FISI WHERE ID = :ID"),
                     {{QStringLiteral("ID"), gone}});
        QVERIFY(!dm().markReturned(gone));
        QVERIFY(!dm().slipVisitOpen());
    }
};

QTEST_MAIN(TestDeskOperations)
#include "tst_desk_operations.moc"
