#include "db/schema.h"
#include "db/upgrade.h"
#include "platform/fb/fb.h"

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

    // What the previous version made: the first schema only, with a few slips on it.
    QString previousVersionDatabase() {
        const QString path = m_dir.filePath(QStringLiteral("OLD%1.FDB").arg(++m_counter));
        fb::Attachment::createDatabase(params(path));
        fb::Attachment a;
        a.open(params(path));
        schema::runScript(a, schema::depositScript());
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
        const auto& steps = schema::upgradeSteps();
        QVERIFY(!steps.empty());
        for (size_t i = 0; i < steps.size(); ++i) {
            QCOMPARE(steps[i].version, int(i) + 1);
            QVERIFY(!steps[i].statements.isEmpty());
        }
        QCOMPARE(schema::latestVersion(), steps.back().version);
    }

    void previousVersionIsUpgradedOnceAndKeepsItsSlips() {
        const QString path = previousVersionDatabase();
        const QStringList before = snapshot(path);

        QCOMPARE(upgrade(path), schema::latestVersion());
        const QStringList after = snapshot(path);
        // The slips are as they were; the customer index and the version table are new.
        QCOMPARE(after.mid(0, 2), before.mid(0, 2));
        QVERIFY(after.contains(QStringLiteral("IX_EMANET_FISI_ADI_TC")));
        QVERIFY(after.contains(QStringLiteral("SEMA_SURUMU")));
        fb::Attachment a;
        a.open(params(path));
        QCOMPARE(schema::depositVersion(a), schema::latestVersion());
        a.close();

        // A second opening finds nothing to do and changes nothing.
        QCOMPARE(upgrade(path), 0);
        QCOMPARE(snapshot(path), after);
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
