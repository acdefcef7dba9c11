#include "db/schema.h"
#include "db/upgrade.h"
#include "platform/fb/fb.h"
#include "tests/support/testdatabases.h"

#include <QTemporaryDir>
#include <QtTest>

// A deposit database made by the previous version (the first schema, no upgrade step) opened by
// this one.
class TstUpgrade : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_counter = 0;

    static fb::ConnectionParams params(const QString& path, const QString& user = {}) {
        fb::ConnectionParams p;
        p.database = path;
        p.user = user;
        return p;
    }

    // What an earlier version made, with a few slips on it: the first schema only, or (with
    // `builtInHistory`) the first schema with the history built in and the first upgrade step
    // recorded, as the version before the history became an upgrade step made new databases.
    QString previousVersionDatabase(bool builtInHistory = false) {
        const QString path = m_dir.filePath(QStringLiteral("OLD%1.FDB").arg(++m_counter));
        fb::Attachment::createDatabase(params(path));
        fb::Attachment a;
        a.open(params(path));
        schema::runScript(a, schema::depositScript());
        if (builtInHistory) {
            schema::runScript(a, schema::compiledScript(QStringLiteral("history.sql")) + u'\n' +
                                     schema::compiledScript(QStringLiteral("history_deposit.sql")));
            a.executeImmediate(QStringLiteral("CREATE TABLE SEMA_SURUMU (SURUM INTEGER NOT NULL, ADI VARCHAR(100), "
                                              "UYGULANMA TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
                                              "CONSTRAINT PK_SEMA_SURUMU PRIMARY KEY (SURUM))"));
            a.executeImmediate(QStringList{
                QStringLiteral("CREATE DESCENDING INDEX IX_EMANET_FISI_ADI_TC ON EMANET_FISI (ADI_SOYADI, TC_NO)"),
                QStringLiteral("INSERT INTO SEMA_SURUMU (SURUM, ADI) VALUES (1, 'customer_index')")});
        }
        a.executeImmediate(QStringList{
            QStringLiteral("INSERT INTO EMANET_FISI (ID, EVRAK_NO, ADI_SOYADI, TC_NO, ALIS_TARIH) "
                           "VALUES (1, '000001', 'Ayşe Yılmaz', '12345678901', '2024-03-01 10:00')"),
            QStringLiteral("INSERT INTO EMANET_FISI (ID, EVRAK_NO, ADI_SOYADI, TC_NO, ALIS_TARIH) "
                           "VALUES (2, '000002', 'İsmail Işık', NULL, '2024-03-02 11:30')")});
        a.close();
        return path;
    }

    // Everything that tells one state of the database from another: its slips, its own objects
    // and the recorded version rows.
    static QStringList snapshot(const QString& path) {
        fb::Attachment a;
        a.open(params(path));
        QStringList out;
        fb::Transaction tr(a, {.readOnly = true});
        for (const QString& sql :
             {QStringLiteral("SELECT ID || '|' || EVRAK_NO || '|' || ADI_SOYADI || '|' || COALESCE(TC_NO, '-') "
                             "FROM EMANET_FISI ORDER BY ID"),
              QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                             "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"),
              QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                             "ORDER BY 1"),
              QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                             "ORDER BY 1")}) {
            fb::Statement st(tr, sql);
            st.execute();
            while (st.fetch())
                out << st.value(0).toString();
        }
        tr.commit();
        if (schema::depositVersion(a) > 0) {
            fb::Transaction read(a, {.readOnly = true});
            fb::Statement st(read, QStringLiteral("SELECT SURUM || ' ' || ADI || ' ' || UYGULANMA FROM SEMA_SURUMU"));
            st.execute();
            while (st.fetch())
                out << st.value(0).toString();
        }
        a.close();
        return out;
    }

    static int upgrade(const QString& path, const QString& user = {}) {
        fb::Attachment a;
        a.open(params(path, user));
        const int applied = schema::upgradeDeposit(a, QStringLiteral("Firmanın veritabanı"));
        a.close();
        return applied;
    }

private slots:
    void stepsAreNumberedInOrder() {
        for (const auto kind : {schema::DatabaseKind::Catalogue, schema::DatabaseKind::Deposit}) {
            const auto& steps = schema::upgradeSteps(kind);
            QVERIFY(!steps.empty());
            for (size_t i = 0; i < steps.size(); ++i) {
                QCOMPARE(steps[i].version, int(i) + 1);
                QVERIFY(!steps[i].statements.isEmpty());
                // Scripts taken in with INPUT leave neither the INPUT nor isql's COMMIT behind.
                for (const QString& statement : steps[i].statements)
                    QVERIFY2(!statement.startsWith(QLatin1String("INPUT"), Qt::CaseInsensitive) &&
                                 !statement.startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive),
                             qPrintable(statement));
            }
            QCOMPARE(schema::latestVersion(kind), steps.back().version);
        }
    }

    // Made by the first version, or by the version that built the history in: either way the
    // upgrade brings the history, keeps the slips, and the history records the next change.
    void previousVersionIsUpgradedOnceAndKeepsItsSlips_data() {
        QTest::addColumn<bool>("builtInHistory");
        QTest::newRow("first schema") << false;
        QTest::newRow("history built in") << true;
    }
    void previousVersionIsUpgradedOnceAndKeepsItsSlips() {
        QFETCH(bool, builtInHistory);
        const QString path = previousVersionDatabase(builtInHistory);
        const QStringList before = snapshot(path);

        QCOMPARE(upgrade(path), schema::latestVersion() - (builtInHistory ? 1 : 0));
        const QStringList after = snapshot(path);
        // The slips are as they were; the customer index, the history and the version table are there.
        QCOMPARE(after.mid(0, 2), before.mid(0, 2));
        for (const QString& object : {QStringLiteral("IX_EMANET_FISI_ADI_TC"), QStringLiteral("SEMA_SURUMU"),
                                      QStringLiteral("GECMIS"), QStringLiteral("EMANET_FISI_GECMIS")})
            QVERIFY2(after.contains(object), qPrintable(object));
        fb::Attachment a;
        a.open(params(path));
        QCOMPARE(schema::depositVersion(a), schema::latestVersion());
        a.executeImmediate(QStringLiteral("UPDATE EMANET_FISI SET ALINAN_UCRET = 15 WHERE ID = 2"));
        {
            fb::Transaction read(a, {.readOnly = true});
            fb::Statement st(read, QStringLiteral("SELECT FIRST 1 EVRAK_NO, ISLEM FROM GECMIS "
                                                  "WHERE TABLO = 'EMANET_FISI' ORDER BY ID DESC"));
            st.execute();
            QVERIFY(st.fetch());
            QCOMPARE(st.value(0).toString(), QStringLiteral("000002"));
            QCOMPARE(st.value(1).toString(), QStringLiteral("Alınan ücret değiştirildi"));
            st.close();
            read.commit();
        }
        a.close();

        // A second opening finds nothing to do and changes nothing.
        const QStringList afterChange = snapshot(path);
        QCOMPARE(upgrade(path), 0);
        QCOMPARE(snapshot(path), afterChange);
    }

    // A catalogue of the first version gets the history of companies and users; its users stay.
    void previousCatalogueIsUpgradedOnce() {
        const QString path = m_dir.filePath(QStringLiteral("FIRMA%1.FDB").arg(++m_counter));
        fb::Attachment::createDatabase(params(path));
        fb::Attachment a;
        a.open(params(path));
        schema::runScript(a, schema::catalogueScript());
        a.executeImmediate(QStringLiteral("INSERT INTO KULLANICI (KULLANICI_ADI, SIFRE, YONETICI) VALUES "
                                          "('Şükrü', 'eski', 'True')"));
        const QString users = QStringLiteral("SELECT LIST(KULLANICI_ADI, ',') FROM KULLANICI");
        auto single = [&](const QString& sql) { return firstValue(a, sql).toString(); };
        const QString before = single(users);
        QCOMPARE(before, QStringLiteral("Şükrü"));

        QCOMPARE(schema::upgradeCatalogue(a, QStringLiteral("Firma listesi")), schema::latestVersion(schema::DatabaseKind::Catalogue));
        QCOMPARE(single(users), before);
        a.executeImmediate(QStringLiteral("UPDATE KULLANICI SET SIFRE = 'yeni'"));
        QCOMPARE(single(QStringLiteral("SELECT COUNT(*) FROM GECMIS WHERE TABLO = 'KULLANICI'")), QStringLiteral("1"));
        QCOMPARE(schema::upgradeCatalogue(a, QStringLiteral("Firma listesi")), 0);
        a.close();
    }

    void newDatabaseIsAtTheLatestVersion() {
        const QString path = m_dir.filePath(QStringLiteral("NEW.FDB"));
        schema::createDeposit(path);
        fb::Attachment a;
        a.open(params(path));
        QCOMPARE(schema::depositVersion(a), schema::latestVersion());
        QCOMPARE(schema::upgradeDeposit(a, QStringLiteral("x")), 0);
        a.close();

        // Made afresh or upgraded, the database has what the steps add.
        const QString old = previousVersionDatabase();
        upgrade(old);
        for (const QString& object : {QStringLiteral("IX_EMANET_FISI_ADI_TC"), QStringLiteral("SEMA_SURUMU")}) {
            QVERIFY(snapshot(old).contains(object));
            QVERIFY(snapshot(path).contains(object));
        }
    }

    // A database the program may not change is refused in Turkish and left as it was.
    void databaseUserWithoutTheRightIsRefused() {
        const QString path = previousVersionDatabase();
        const QStringList before = snapshot(path);
        try {
            upgrade(path, QStringLiteral("KASA1"));
            QFAIL("the upgrade went through for a user without the right");
        } catch (const fb::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("yükseltilemedi")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("yetkisi yok")), qPrintable(e.message()));
        }
        QCOMPARE(snapshot(path), before);
    }

    // An older program in the middle of saving a slip holds the table the step indexes: the
    // upgrade is refused and nothing is left behind; once the save is over the upgrade goes
    // through (an older program that only lists slips does not stop it), and the older
    // program's statements work on the upgraded database.
    void databaseInUseByAnOlderProgramIsRefused() {
        const QString path = previousVersionDatabase();
        const QStringList before = snapshot(path);
        {
            fb::Attachment older;
            older.open(params(path));
            fb::Transaction tr(older);
            fb::Statement save(tr, QStringLiteral("UPDATE EMANET_FISI SET ADI_SOYADI = 'Ayşe Yıldız' WHERE ID = 1"));
            save.execute();
            try {
                upgrade(path);
                QFAIL("the upgrade went through while an older program was saving a slip");
            } catch (const fb::Error& e) {
                QVERIFY2(e.message().contains(QStringLiteral("başka bir kasada")), qPrintable(e.message()));
            }
            tr.rollback();
            older.close();
        }
        QCOMPARE(snapshot(path), before);

        fb::Attachment older;
        older.open(params(path));
        fb::Transaction tr(older);
        fb::Statement open(tr, QStringLiteral("select TC_NO,ADI_SOYADI from emanet_fisi group by "
                                              "ADI_SOYADI,TC_NO order by ADI_SOYADI desc"));
        open.execute();
        QVERIFY(open.fetch());
        QCOMPARE(upgrade(path), schema::latestVersion());
        open.close();
        fb::Statement insert(tr, QStringLiteral("INSERT INTO EMANET_FISI (ID, EVRAK_NO, ADI_SOYADI, TC_NO) "
                                                "VALUES (3, '000003', 'Ayşe Yılmaz', '12345678901')"));
        insert.execute();
        fb::Statement list(tr, QStringLiteral("select TC_NO,ADI_SOYADI from emanet_fisi group by "
                                              "ADI_SOYADI,TC_NO order by ADI_SOYADI desc"));
        list.execute();
        QStringList names;
        while (list.fetch())
            names << list.value(1).toString();
        QCOMPARE(names, (QStringList{QStringLiteral("İsmail Işık"), QStringLiteral("Ayşe Yılmaz")}));
        tr.commit();
        older.close();
    }
};

QTEST_GUILESS_MAIN(TstUpgrade)
#include "tst_upgrade.moc"
