/*
 * Tests the deposit and catalogue data modules against real Firebird database files made by
 * TestDataFolder. Before each test, init makes a fresh deposit file, numbered by m_counter so no
 * test reuses an earlier one. The catalogue test makes its own catalogue file with the same
 * number, fills companies and users, and drives login::identify against it. The deposit tests
 * write rows through the slip and slip line datasets, then keep them with saveChanges or drop them
 * with cancelChanges. They check values the database filled in itself, such as totals, computed
 * hours and looked-up kind names.
 */
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/login.h"
#include "tests/support/testdatabases.h"

#include <QtTest>

// The data modules on real databases: the statements they carry, the detail following its slip,
// and the units of work of the desk.
class TestDataModules : public QObject {
    Q_OBJECT

    TestDataFolder m_folder;
    QString m_deposit;
    // Incremented by init, so the first test runs on D1.FDB and catalogueDatasets names its
    // catalogue FIRMA1.FDB.
    int m_counter = 0;

    // Runs one statement without fetching; nothing is committed here, so callers follow with
    // commitRetaining.
    static void exec(fb::Transaction& tr, const QString& sql) {
        fb::Statement st(tr, sql);
        st.execute();
    }

private slots:
    void init() { m_deposit = m_folder.createDeposit(QStringLiteral("D%1.FDB").arg(++m_counter)); }

    void catalogueDatasets() {
        const QString path = m_folder.createCatalogue(QStringLiteral("FIRMA%1.FDB").arg(m_counter));
        TFrm_DataModule_Firma firma;
        // Constructing the module must make it the global instance that other code reaches through
        // Frm_DataModule_Firma.
        QCOMPARE(Frm_DataModule_Firma, &firma);
        firma.IBDatabase.setDatabaseName(path);
        firma.IBDatabase.open();
        firma.Tbl_Firma_Tanim.open();
        firma.Tbl_Firma_Tanim.insert();
        firma.Tbl_Firma_Tanim.setValue("FIRMA_KODU", "MERKEZ");
        firma.Tbl_Firma_Tanim.setValue("UNVANI", "Gar Emanet Şubesi");
        firma.Tbl_Firma_Tanim.setValue("DATA_YOL", "MERKEZ");
        firma.Tbl_Firma_Tanim.post();
        const int companyId = firma.Tbl_Firma_Tanim.value("ID").toInt();
        firma.Tbl_Kullanici.open();
        firma.Tbl_Kullanici.insert();
        // A freshly inserted user starts with YONETICI as the string "False" and EKLE null, before
        // any value is set.
        QCOMPARE(firma.Tbl_Kullanici.value("YONETICI").toString(), QStringLiteral("False"));
        QVERIFY(firma.Tbl_Kullanici.value("EKLE").isNull());
        // Companies and users share one numbering.
        QCOMPARE(firma.Tbl_Kullanici.value("ID").toInt(), companyId + 1);
        firma.Tbl_Kullanici.setValue("KULLANICI_ADI", "ayse");
        firma.Tbl_Kullanici.setValue("SIFRE", "1");
        saveChanges(firma.IBTransaction, {&firma.Tbl_Firma_Tanim, &firma.Tbl_Kullanici});

        // Pins the column lists: 22 fields for company definitions and 8 for users.
        QCOMPARE(firma.Tbl_Firma_Tanim.fields().size(), size_t(22));
        QCOMPARE(firma.Tbl_Kullanici.fields().size(), size_t(8));
        firma.Tbl_Firmalar.open();
        firma.Tbl_Kullanicilar.open();
        QVERIFY(firma.Tbl_Firmalar.locate("FIRMA_KODU", "MERKEZ"));
        QCOMPARE(firma.Tbl_Firmalar.value("Data_Yol").toString(), QStringLiteral("MERKEZ"));
        // User names are matched case by case: "AYSE" is not found although "ayse" was saved,
        // which is why the WrongUser case below uses "AYSE".
        QVERIFY(!firma.Tbl_Kullanicilar.locate("KULLANICI_ADI", "AYSE"));
        QVERIFY(firma.Tbl_Kullanicilar.locate("KULLANICI_ADI", "ayse"));

        // The login's answer: each refusal in the order the login window shows them, then the
        // context of a login that passes.
        using login::Refusal;
        // The data folder and database account used to build a passing login's context; the folder
        // "/veri" plus DATA_YOL "MERKEZ" gives "/veri/MERKEZ.FDB" below.
        const login::Settings settings{QStringLiteral("/veri"),
                                       {QStringLiteral("EMANET"), QStringLiteral("gizli")}};
        const struct {
            const char* code;
            const char* user;
            const char* password;
            Refusal refusal;
        } refusals[] = {
            // clang-format off
            {"YOK", "ayse", "1", Refusal::UnknownCompany},
            {"merkez", "ayse", "1", Refusal::UnknownCompany},
            {"MERKEZ", "", "1", Refusal::Incomplete},
            {"MERKEZ", "ayse", "", Refusal::Incomplete},
            {"MERKEZ", "AYSE", "1", Refusal::WrongUser},
            {"MERKEZ", "ayse", "2", Refusal::WrongPassword},
            // clang-format on
        };
        // Each case changes one input of the passing login MERKEZ/ayse/1: a lower-case company
        // code is unknown, and an empty user or password is Incomplete.
        for (const auto& c : refusals)
            QCOMPARE(login::identify(firma, settings, c.code, c.user, c.password).refusal, c.refusal);
        const login::Answer answer = login::identify(firma, settings, "MERKEZ", "ayse", "1");
        QCOMPARE(answer.refusal, Refusal::None);
        const LoginContext& context = answer.context;
        QCOMPARE(context.companyId.toInt(), companyId);
        QCOMPARE(context.companyCode, QStringLiteral("MERKEZ"));
        QCOMPARE(context.companyName, QStringLiteral("Gar Emanet Şubesi"));
        QCOMPARE(context.depositDatabase, QStringLiteral("/veri/MERKEZ.FDB"));
        QCOMPARE(context.userName, QStringLiteral("ayse"));
        QCOMPARE(context.right("yonetici"), QStringLiteral("False"));
        QCOMPARE(context.right("EKLE"), QString());  // NULL
        QCOMPARE(context.right("SIFRE"), QString()); // the password is no right
        QCOMPARE(context.account.user, QStringLiteral("EMANET"));
        QVERIFY(!context.workstation.isEmpty());
        // Identifying is no login: the module's context stays empty until the login sets it.
        QVERIFY(!firma.login().isLoggedIn());
    }

    // A slip posted, a line added: the database's results show after the post and re-read,
    // inside the same uncommitted unit of work; the cancel convention then leaves nothing.
    void slipAndLinesInOneUnitOfWork() {
        TFrm_DataModule dm;
        dm.IBDatabase.setDatabaseName(m_deposit);
        dm.IBDatabase.open();
        exec(dm.Tr_Tanim, "INSERT INTO CINSI (ID, EMANET_CINSI) VALUES (1, 'Valiz')");
        exec(dm.Tr_Tanim, "INSERT INTO CINSI (ID, EMANET_CINSI) VALUES (2, 'Çanta')");
        exec(dm.Tr_Tanim,
             "INSERT INTO TARIFE (ID, CINSI_ID, TURU, ILK, SON, UCRET) VALUES (1, 1, 1, 0, 10, 50)");
        dm.Tr_Tanim.commitRetaining();

        dm.Tbl_Emanet_Fis.open();
        dm.Tbl_Emanet_Fis_Satir.open();
        dm.Tbl_Emanet_Fis.insert();
        // A fixed moment keeps the display text check below independent of the clock.
        const QDateTime now(QDate(2026, 5, 4), QTime(10, 0));
        dm.Tbl_Emanet_Fis.setValue("ALIS_TARIH", now);
        dm.Tbl_Emanet_Fis.setValue("TAHMINI_TESLIM", now.addDays(2));
        dm.Tbl_Emanet_Fis.setValue("ADI_SOYADI", "Gülşen Öztürk");
        dm.Tbl_Emanet_Fis.post();
        const int slip = dm.Tbl_Emanet_Fis.value("ID").toInt();
        // Derived from the two dates: two days apart gives TAHMINI_GUN 2 and TAHMINI_SAAT 48.
        QCOMPARE(dm.Tbl_Emanet_Fis.value("TAHMINI_GUN").toInt(), 2);
        QCOMPARE(dm.Tbl_Emanet_Fis.value("TAHMINI_SAAT").toInt(), 48);
        // Expected format is day.month.year hour:minute, with a trailing space.
        QCOMPARE(dm.Tbl_Emanet_Fis.displayText("ALIS_TARIH"), QStringLiteral("04.05.2026 10:00 "));
        // The line dataset's id parameter follows the posted slip's ID, so the lines shown are
        // only this slip's.
        QCOMPARE(dm.Tbl_Emanet_Fis_Satir.param("id").toInt(), slip);

        for (int kind : {1, 2}) {
            dm.Tbl_Emanet_Fis_Satir.insert();
            dm.Tbl_Emanet_Fis_Satir.setValue("EMANET_ID", slip);
            dm.Tbl_Emanet_Fis_Satir.setValue("CINSI_ID", kind);
            dm.Tbl_Emanet_Fis_Satir.post();
            // ADET is never set, so 1 is the value the line gets on its own.
            QCOMPARE(dm.Tbl_Emanet_Fis_Satir.value("ADET").toInt(), 1);
        }
        QCOMPARE(dm.Tbl_Emanet_Fis_Satir.value("EMANET_CINSI").toString(), QStringLiteral("Çanta"));
        // Without refreshRow the slip row would still hold the totals read before the lines
        // existed. Two lines give PARCA_ADET 2. The only tariff row, for kind 1, has fee 50, which
        // matches the expected TUTAR of 50.
        dm.Tbl_Emanet_Fis.refreshRow();
        QCOMPARE(dm.Tbl_Emanet_Fis.value("PARCA_ADET").toInt(), 2);
        QCOMPARE(dm.Tbl_Emanet_Fis.value("TUTAR").value<txt::Decimal>(), txt::Decimal(50, 0));
        QCOMPARE(dm.Tbl_Emanet_Fis.value("OP_CINSI").toString(), QStringLiteral("1 Valiz, 1 Çanta"));

        // The free statement sees the unit of work's own lines.
        dm.Tbl_Genel.close();
        // The SQL is rebuilt line by line, and the parameter names keep their mixed case, p1 and
        // P2.
        dm.Tbl_Genel.clearSql();
        dm.Tbl_Genel.addLine("select CINSI_ID from EMANET_CINSI");
        dm.Tbl_Genel.addLine(" where CINSI_ID=:p1 AND EMANET_ID=:P2");
        dm.Tbl_Genel.setParam("p1", 2);
        dm.Tbl_Genel.setParam("P2", slip);
        dm.Tbl_Genel.execute();
        // One row means the kind-2 line posted above is visible to this statement before any
        // commit.
        QCOMPARE(dm.Tbl_Genel.rowCount(), 1);

        // Rolls back the edit transaction. reread is needed so the slip dataset drops its cached
        // row, leaving both datasets empty.
        cancelChanges(dm.Tr_Edit, {&dm.Tbl_Emanet_Fis, &dm.Tbl_Emanet_Fis_Satir});
        dm.Tbl_Emanet_Fis.reread();
        QVERIFY(dm.Tbl_Emanet_Fis.isEmpty());
        QVERIFY(dm.Tbl_Emanet_Fis_Satir.isEmpty());
    }

    // A line whose kind was deleted still shows, with an empty kind name; a saved slip is seen by
    // another workstation once it re-reads.
    void deletedKindAndAnotherWorkstation() {
        TFrm_DataModule dm;
        dm.IBDatabase.setDatabaseName(m_deposit);
        dm.IBDatabase.open();
        exec(dm.Tr_Tanim, "INSERT INTO CINSI (ID, EMANET_CINSI) VALUES (7, 'Koli')");
        dm.Tr_Tanim.commitRetaining();
        dm.Tbl_Emanet_Fis.open();
        dm.Tbl_Emanet_Fis.insert();
        dm.Tbl_Emanet_Fis.setValue("ALIS_TARIH", QDateTime::currentDateTime());
        dm.Tbl_Emanet_Fis.post();
        dm.Tbl_Emanet_Fis_Satir.open();
        dm.Tbl_Emanet_Fis_Satir.insert();
        dm.Tbl_Emanet_Fis_Satir.setValue("EMANET_ID", dm.Tbl_Emanet_Fis.value("ID"));
        dm.Tbl_Emanet_Fis_Satir.setValue("CINSI_ID", 7);
        // Commits the slip and its line, so a separate connection can see them.
        saveChanges(dm.Tr_Edit, {&dm.Tbl_Emanet_Fis, &dm.Tbl_Emanet_Fis_Satir});

        // A second attachment with its own transaction reads only committed data, so a count of 1
        // proves the save reached the database.
        fb::Attachment other;
        other.open(TestDataFolder::params(m_deposit));
        fb::Transaction otherTr(other);
        fb::Statement count(otherTr, "SELECT COUNT(*) FROM EMANET_CINSI");
        count.execute();
        QVERIFY(count.fetch());
        QCOMPARE(count.value(0).toInt(), 1);

        // Removing the kind after the line exists: the line keeps CINSI_ID 7 while EMANET_CINSI
        // reads null. The name is therefore looked up from CINSI when read, not stored on the
        // line.
        exec(dm.Tr_Tanim, "DELETE FROM CINSI WHERE ID = 7");
        dm.Tr_Tanim.commitRetaining();
        dm.Tbl_Emanet_Fis_Satir.reread();
        QCOMPARE(dm.Tbl_Emanet_Fis_Satir.rowCount(), 1);
        QVERIFY(dm.Tbl_Emanet_Fis_Satir.value("EMANET_CINSI").isNull());
        QCOMPARE(dm.Tbl_Emanet_Fis_Satir.value("CINSI_ID").toInt(), 7);
    }
};

QTEST_MAIN(TestDataModules)
#include "tst_datamodul.moc"
