/*
 * Tests the low-level database layer (Attachment, Transaction, Statement and Error) against one
 * database file created once, in a folder whose name has Turkish letters. initTestCase creates
 * table T with one column of each type the layer maps, a sequence and a selectable procedure, and
 * cleanup deletes T's rows after every test, so each test inserts its own rows from an empty
 * table. Several tests open two or three attachments on the same file to check what one unit of
 * work sees of another's changes, and how conflicts, waits and retaining commits or rollbacks
 * behave.
 */
#include "platform/fb/fb.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <thread>

using fb::Attachment;
using fb::Statement;
using fb::Transaction;

class TestFb : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Set once in initTestCase and used by every params() call.
    QString m_path;

    // Returns a new copy each time, so a test can change its copy (another user, a missing file)
    // without affecting other tests.
    fb::ConnectionParams params() const {
        fb::ConnectionParams p;
        p.database = m_path;
        p.password = QStringLiteral("masterkey");
        return p;
    }

    // Returns -1 when the query gives no row, which cannot be confused with a count of zero.
    static qint64 count(Transaction& tr, const QString& sql) {
        Statement st(tr, sql);
        st.execute();
        return st.fetch() ? st.value(0).toLongLong() : -1;
    }

    // Binds each map entry as a named parameter before executing.
    static void exec(Transaction& tr, const QString& sql, const QVariantMap& values = {}) {
        Statement st(tr, sql);
        for (auto it = values.begin(); it != values.end(); ++it)
            st.setParam(it.key(), it.value());
        st.execute();
    }

private slots:
    // Runs once, before the first test function.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // A folder with Turkish letters, as a counter's data folder may well have.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Şube Verileri")));
        m_path = m_dir.filePath(QStringLiteral("Şube Verileri/test.fdb"));
        // Created once; every test opens its own attachments on this file.
        Attachment::createDatabase(params());
        QVERIFY(QFile::exists(m_path));
        Attachment db;
        db.open(params());
        db.executeImmediate(QStringLiteral(
            "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), CODE CHAR(10), "
            "PRICE NUMERIC(18,2), RATE NUMERIC(18,4), RATIO DOUBLE PRECISION, BORN DATE, AT_TIME TIME, "
            "STAMP TIMESTAMP, FLAG BOOLEAN, NOTES BLOB SUB_TYPE TEXT, RAW BLOB SUB_TYPE BINARY)"));
        db.executeImmediate(QStringLiteral("CREATE SEQUENCE GEN_T_ID"));
        // Y = X * 2 with SUSPEND makes the procedure selectable, so generatorsAndProcedures can
        // call it in a subquery.
        db.executeImmediate(QStringLiteral(
            "CREATE PROCEDURE SP_TWICE (X INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = X * 2; SUSPEND; END"));
    }

    // Deletes T's rows after each test function, so the next test starts from an empty table.
    void cleanup() {
        Attachment db;
        db.open(params());
        db.executeImmediate(QStringLiteral("DELETE FROM T"));
    }

    void namedParameters_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rewritten");
        QTest::addColumn<QStringList>("names");
        // A :NAME becomes ?, and the name is listed in upper case, once for each occurrence.
        QTest::newRow("plain") << "select * from t where id=:id"
                               << "select * from t where id=?" << QStringList{"ID"};
        // :P1 and :p1 are one name, listed twice because each ? needs its own value.
        QTest::newRow("repeated") << "update t set a=:P1 where b=:p1 or c=:P2"
                                  << "update t set a=? where b=? or c=?" << QStringList{"P1", "P1", "P2"};
        QTest::newRow("literal") << "select ':x' from t where id=:OLD_ID"
                                 << "select ':x' from t where id=?" << QStringList{"OLD_ID"};
        // A doubled quote stays inside the literal, so the :x after it is not a parameter.
        QTest::newRow("doubled quote") << "select 'it''s :x' , :y from t"
                                       << "select 'it''s :x' , ? from t" << QStringList{"Y"};
        QTest::newRow("quoted identifier") << "select \":a\" from t where x = :b"
                                           << "select \":a\" from t where x = ?" << QStringList{"B"};
        QTest::newRow("comments") << "select 1 -- :a\nfrom t /* :b */ where c=:c"
                                  << "select 1 -- :a\nfrom t /* :b */ where c=?" << QStringList{"C"};
        QTest::newRow("detail where")
            << "where(  emanet_id=:id\n  ) and (  EMANET_CINSI.ID = :OLD_ID\n  )"
            << "where(  emanet_id=?\n  ) and (  EMANET_CINSI.ID = ?\n  )" << QStringList{"ID", "OLD_ID"};
    }

    void namedParameters() {
        QFETCH(QString, sql);
        QFETCH(QString, rewritten);
        QFETCH(QStringList, names);
        QStringList found;
        // Checks both the rewritten text and the order of the names, which is the order the
        // question marks are bound in.
        QCOMPARE(Statement::rewriteNamedParams(sql, &found), rewritten);
        QCOMPARE(found, names);
    }

    void valuesRoundTrip() {
        Attachment db;
        db.open(params());
        Transaction tr(db);
        const QString turkish = QStringLiteral("ĞÜŞİÖÇğüşıöç");
        const QDateTime stamp(QDate(2026, 2, 28), QTime(23, 59, 58, 123));
        // 100003 characters, far beyond a VARCHAR, stored through the text blob column.
        const QString longText = QString(100000, u'ş') + QStringLiteral("son");
        Statement ins(
            tr,
            QStringLiteral("INSERT INTO T (ID, NAME, CODE, PRICE, RATE, RATIO, BORN, AT_TIME, STAMP, FLAG, "
                           "NOTES, RAW) VALUES (:ID, :NAME, :CODE, :PRICE, :RATE, :RATIO, :BORN, "
                           ":AT_TIME, :STAMP, :FLAG, :NOTES, :RAW)"));
        // Lowercase parameter names match the uppercase :ID placeholders.
        ins.setParam("id", 1);
        ins.setParam("name", turkish);
        ins.setParam("code", "AB");
        ins.setParam("price", QVariant::fromValue(txt::Decimal(123456, 2)));
        // -1.5 at scale 1 goes into NUMERIC(18,4) and reads back as -15000 units at scale 4.
        ins.setParam("rate", QVariant::fromValue(txt::Decimal(-15, 1))); // rescaled by the server
        ins.setParam("ratio", 0.25);
        ins.setParam("born", QDate(1900, 1, 1));
        ins.setParam("at_time", QTime(7, 8, 9));
        ins.setParam("stamp", stamp);
        ins.setParam("flag", true);
        ins.setParam("notes", longText);
        // The length is given explicitly so the array keeps the bytes after the zero byte.
        ins.setParam("raw", QByteArray("\x00\x01\xff", 3));
        ins.execute();
        QCOMPARE(ins.rowsAffected(), 1);
        // Row 2 has only an ID, so its other columns read back as null.
        exec(tr, "INSERT INTO T (ID) VALUES (2)");

        Statement sel(tr, QStringLiteral("SELECT * FROM T ORDER BY ID"));
        sel.execute();
        QVERIFY(sel.fetch());
        QCOMPARE(sel.value("name").toString(), turkish);
        QCOMPARE(sel.value("CODE").toString(), QStringLiteral("AB")); // CHAR padding trimmed
        QCOMPARE(sel.value("PRICE").value<txt::Decimal>(), txt::Decimal(123456, 2));
        QCOMPARE(sel.value("PRICE").value<txt::Decimal>().toString(), QStringLiteral("1234.56"));
        // The server stores the scale the column declares, not the scale that was sent.
        QCOMPARE(sel.value("RATE").value<txt::Decimal>().units(), -15000);
        QCOMPARE(sel.value("RATE").value<txt::Decimal>().scale(), 4);
        QCOMPARE(sel.value("RATIO").toDouble(), 0.25);
        QCOMPARE(sel.value("BORN").toDate(), QDate(1900, 1, 1));
        QCOMPARE(sel.value("AT_TIME").toTime(), QTime(7, 8, 9));
        QCOMPARE(sel.value("STAMP").toDateTime(), stamp);
        QCOMPARE(sel.value("FLAG").toBool(), true);
        QCOMPARE(sel.value("NOTES").toString(), longText);
        QCOMPARE(sel.value("RAW").toByteArray(), QByteArray("\x00\x01\xff", 3));
        const auto& columns = sel.columns();
        QCOMPARE(columns[size_t(sel.columnIndex("price"))].type, fb::ColumnType::Decimal);
        QCOMPARE(columns[size_t(sel.columnIndex("notes"))].type, fb::ColumnType::TextBlob);
        QVERIFY(sel.fetch());
        QVERIFY(sel.value("NAME").isNull());
        QVERIFY(sel.value("PRICE").isNull());
        // Fetching past the last row returns false and closes the cursor.
        QVERIFY(!sel.fetch());
        QVERIFY(!sel.isOpen());

        // The server stores the code page's bytes: a second reader sees the same text.
        QCOMPARE(count(tr, QStringLiteral("SELECT OCTET_LENGTH(NAME) FROM T WHERE ID = 1")),
                 qint64(turkish.size()));
        tr.commit();
    }

    void refusesCharacterOutsideCodePage() {
        Attachment db;
        db.open(params());
        Transaction tr(db);
        Statement ins(tr, QStringLiteral("INSERT INTO T (ID, NAME) VALUES (1, :NAME)"));
        try {
            // Refused while the value is bound, before execute: U+0259 has no byte in the
            // Windows-1254 code page, and the message names both the character and the code page.
            ins.setParam("NAME", QStringLiteral("Ahmet \u0259li"));
            QFAIL("the character was accepted");
        } catch (const fb::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("\u0259")), qPrintable(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("Windows-1254")));
        }
        // Nothing reached the table.
        QCOMPARE(count(tr, "SELECT COUNT(*) FROM T"), qint64(0));
    }

    void errorCarriesServerDetails() {
        Attachment db;
        db.open(params());
        Transaction tr(db);
        exec(tr, "INSERT INTO T (ID) VALUES (5)");
        try {
            // A second row with key 5 breaks the primary key.
            exec(tr, "INSERT INTO T (ID) VALUES (5)");
            QFAIL("duplicate key accepted");
        } catch (const fb::Error& e) {
            QCOMPARE(e.sqlState(), QStringLiteral("23000"));
            // SQLCODE -803 and SQLSTATE 23000 are the duplicate-key codes the test expects,
            // classified as UniqueKey.
            QCOMPARE(e.sqlCode(), -803);
            QVERIFY(e.gdsCode() != 0);
            QCOMPARE(e.kind(), fb::ErrorKind::UniqueKey);
            QVERIFY2(e.engineText().contains(QStringLiteral("PRIMARY")), qPrintable(e.engineText()));
            // Shown in Turkish, with the engine's text kept below as the detail.
            QVERIFY2(e.message().startsWith(fb::Error::explanation(fb::ErrorKind::UniqueKey)),
                     qPrintable(e.message()));
            QVERIFY(e.message().endsWith(e.engineText()));
        }
        // The failed statement leaves the unit of work usable with its earlier change.
        QCOMPARE(count(tr, "SELECT COUNT(*) FROM T"), qint64(1));
        try {
            // The constructor prepares the statement, so the unknown column is reported here and
            // execute is never reached.
            Statement bad(tr, "SELECT NOPE FROM T");
            QFAIL("bad column accepted");
        } catch (const fb::Error& e) {
            QCOMPARE(e.sqlCode(), -206);
            QCOMPARE(e.kind(), fb::ErrorKind::Other); // other errors keep the engine's own text
            QCOMPARE(e.message(), e.engineText());
        }
        try {
            Attachment missing;
            fb::ConnectionParams p = params();
            p.database = m_dir.filePath("none/missing.fdb");
            missing.open(p);
            QFAIL("opened a missing file");
        } catch (const fb::Error& e) {
            QVERIFY(!e.message().isEmpty());
        }
    }

    // Two counters on one row: a change of a row another unit of work holds uncommitted fails at
    // once, a waiting change fails when the holder commits, a key inserted twice fails at once;
    // each is explained in Turkish and leaves no change behind. A user without grants is refused.
    void concurrentChangesAreExplained() {
        Attachment a, b;
        a.open(params());
        b.open(params());
        {
            Transaction setup(a);
            exec(setup, "INSERT INTO T (ID, NAME) VALUES (1, 'first')");
            setup.commit();
        }
        // QVERIFY2 contains a plain return, which cannot compile inside a lambda returning
        // ErrorKind, so it is wrapped in an immediately called void lambda.
        auto kindOf = [](const std::function<void()>& f) {
            try {
                f();
            } catch (const fb::Error& e) {
                if (e.kind() != fb::ErrorKind::Other)
                    [&] { QVERIFY2(e.message().contains(e.engineText()), qPrintable(e.message())); }();
                return e.kind();
            }
            return fb::ErrorKind::Other;
        };
        Transaction holder(a);
        exec(holder, "UPDATE T SET NAME = 'holder' WHERE ID = 1");
        Transaction counter(b);
        // holder has changed row 1 and not committed, so the change from b's transaction fails at
        // once instead of waiting.
        QCOMPARE(kindOf([&] { exec(counter, "UPDATE T SET NAME = 'counter' WHERE ID = 1"); }),
                 fb::ErrorKind::UpdateConflict);
        // The failed update leaves counter with nothing to commit.
        QVERIFY(!counter.hasPendingChanges());

        // A key another unit of work has inserted but not yet committed.
        exec(holder, "INSERT INTO T (ID) VALUES (2)");
        // Key 2 is only pending in holder, and the insert is still refused as UniqueKey.
        QCOMPARE(kindOf([&] { exec(counter, "INSERT INTO T (ID) VALUES (2)"); }), fb::ErrorKind::UniqueKey);
        // A number or a text beyond what its type can hold.
        QCOMPARE(
            kindOf([&] { count(counter, "SELECT COUNT(*) FROM T WHERE CAST(1e20 AS NUMERIC(18,4)) > 0"); }),
            fb::ErrorKind::ValueTooLarge);
        QCOMPARE(kindOf([&] {
                     // 41 characters do not fit NAME VARCHAR(40).
                     exec(counter, "INSERT INTO T (ID, NAME) VALUES (7, '" + QString(41, u'x') + "')");
                 }),
                 fb::ErrorKind::ValueTooLarge);
        QVERIFY(!counter.hasPendingChanges());

        // A transaction whose options make its update, as the test expects, wait for holder
        // instead of failing at once.
        Transaction waiting(b, {false, true, 5});
        Attachment c;
        c.open(params());
        Transaction committer(c);
        // Commits holder 300 ms later, while the main thread is blocked in the waiting update.
        std::thread commitLater([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            holder.commit();
        });
        const fb::ErrorKind waited =
            kindOf([&] { exec(waiting, "UPDATE T SET NAME = 'waiting' WHERE ID = 1"); });
        commitLater.join();
        // When holder commits, the waiting update fails with UpdateConflict rather than
        // overwriting holder's change.
        QCOMPARE(waited, fb::ErrorKind::UpdateConflict);
        // Read on a third attachment: holder's committed change is the one kept.
        QCOMPARE(count(committer, "SELECT COUNT(*) FROM T WHERE NAME = 'holder'"), qint64(1));

        // A user the database grants nothing to.
        fb::ConnectionParams stranger = params();
        // Attaching as STRANGER succeeds; reading T is then refused with NoPermission.
        stranger.user = QStringLiteral("STRANGER");
        Attachment d;
        d.open(stranger);
        Transaction readOnly(d);
        QCOMPARE(kindOf([&] { count(readOnly, "SELECT COUNT(*) FROM T"); }), fb::ErrorKind::NoPermission);
    }

    // Rollback-retaining drops every change of its own unit of work since the last commit,
    // while another unit of work on the same attachment keeps its own.
    void retainingUnitsOfWork() {
        Attachment db;
        db.open(params());
        Transaction edit(db);
        Transaction other(db);
        exec(edit, "INSERT INTO T (ID, NAME) VALUES (1, 'saved')");
        // Commits row 1 as "saved" and keeps the transaction running for the next changes.
        edit.commitRetaining();
        exec(edit, "INSERT INTO T (ID, NAME) VALUES (2, 'posted')");
        exec(edit, "UPDATE T SET NAME = 'changed' WHERE ID = 1");
        exec(other, "INSERT INTO T (ID, NAME) VALUES (3, 'other')");
        // Rows 1 and 2 from edit; row 3 is still uncommitted in other, so edit does not count it.
        QCOMPARE(count(edit, "SELECT COUNT(*) FROM T"), qint64(2)); // sees its own uncommitted rows
        Statement cursor(edit, "SELECT ID FROM T ORDER BY ID");
        cursor.execute();
        QVERIFY(cursor.fetch());

        // Drops row 2 and the rename of row 1, and leaves the transaction active.
        edit.rollbackRetaining();
        QVERIFY(cursor.isOpen()); // the open cursor survives the rollback
        QVERIFY(edit.isActive());
        QCOMPARE(count(edit, "SELECT COUNT(*) FROM T"), qint64(1));
        Statement name(edit, "SELECT NAME FROM T WHERE ID = 1");
        name.execute();
        QVERIFY(name.fetch());
        QCOMPARE(name.value(0).toString(), QStringLiteral("saved"));
        // The other transaction on the same attachment still has its row 3.
        QCOMPARE(count(other, "SELECT COUNT(*) FROM T WHERE ID = 3"), qint64(1));
        other.commitRetaining();
        // Once other commits, edit sees rows 1 and 3.
        QCOMPARE(count(edit, "SELECT COUNT(*) FROM T"), qint64(2));
    }

    void secondAttachmentSeesOnlyCommitted() {
        Attachment a, b;
        a.open(params());
        b.open(params());
        Transaction ta(a), tb(b);
        exec(ta, "INSERT INTO T (ID) VALUES (10)");
        // tb does not see ta's uncommitted row.
        QCOMPARE(count(tb, "SELECT COUNT(*) FROM T"), qint64(0));
        ta.commitRetaining();
        // After ta's retaining commit, tb, which was already running, counts the row.
        QCOMPARE(count(tb, "SELECT COUNT(*) FROM T"), qint64(1));
        exec(ta, "INSERT INTO T (ID) VALUES (11)");
        a.close(); // closing commits what is pending
        QCOMPARE(count(tb, "SELECT COUNT(*) FROM T"), qint64(2));
    }

    void generatorsAndProcedures() {
        Attachment db;
        db.open(params());
        const qint64 first = db.nextGeneratorValue("GEN_T_ID");
        // Each call returns the next value, and the sequence name is matched regardless of case.
        QCOMPARE(db.nextGeneratorValue("gen_t_id"), first + 1);
        Transaction tr(db);
        exec(tr, "INSERT INTO T (ID) VALUES (21)");
        Statement sel(tr, "SELECT T.ID, (SELECT Y FROM SP_TWICE(T.ID)) FROM T");
        sel.execute();
        QVERIFY(sel.fetch());
        // The procedure returns 21 * 2.
        QCOMPARE(sel.value(1).toInt(), 42);
        // The subquery's column takes the name of the procedure's output, Y.
        QCOMPARE(sel.columns()[1].name, QStringLiteral("Y"));
        // Drawing a key does not make the unit of work pending.
        tr.commitRetaining();
        // Drawing a sequence value after the commit must not give tr anything to commit.
        db.nextGeneratorValue("GEN_T_ID");
        QVERIFY(!tr.hasPendingChanges());
    }

    // A termination signal reaches the program's handler in its event loop, and the connection
    // stays usable until the program closes it itself.
    void terminationSignalGoesToTheProgram() {
        int calls = 0;
        // Captures calls by reference, so the handler is replaced at the end, before calls goes
        // out of scope.
        fb::setTerminationHandler([&calls] { ++calls; });
        Attachment db;
        db.open(params());
        std::raise(SIGTERM);
        // QTRY_COMPARE runs the event loop until the handler has been called once.
        QTRY_COMPARE(calls, 1);
        Transaction tr(db);
        // The attachment opened before the signal still runs queries.
        QCOMPARE(count(tr, "SELECT COUNT(*) FROM RDB$DATABASE"), qint64(1));
        fb::setTerminationHandler([] {});
    }

    // A unit of work that stays running all day must not hold the oldest-active marker back.
    void oldestActiveMovesForward() {
        Attachment db, monitor;
        db.open(params());
        monitor.open(params());
        Transaction edit(db), list(db);
        Transaction watch(monitor);
        auto oldestActive = [&] {
            // MON$ tables are a snapshot per transaction: read them in a fresh one each time.
            watch.commit();
            return count(watch, "SELECT MON$OLDEST_ACTIVE FROM MON$DATABASE");
        };
        // Prepared before the insert; the cursor is opened after the commit below and stays open
        // across the test.
        Statement lists(list, "SELECT ID FROM T"); // a reading unit of work with an open cursor
        exec(list, "INSERT INTO T (ID) VALUES (99)");
        list.commitRetaining();
        lists.execute();
        QVERIFY(lists.fetch());

        exec(edit, "INSERT INTO T (ID) VALUES (100)");
        // Read while edit holds an uncommitted insert.
        const qint64 during = oldestActive();
        edit.commitRetaining();
        // Each retaining commit leaves edit running; the marker is still expected to move past the
        // value read during the first insert.
        for (int i = 0; i < 3; ++i) {
            exec(edit, QStringLiteral("INSERT INTO T (ID) VALUES (%1)").arg(101 + i));
            edit.commitRetaining();
        }
        const qint64 after = oldestActive();
        QVERIFY2(after > during, qPrintable(QStringLiteral("%1 -> %2").arg(during).arg(after)));
        QVERIFY(edit.isActive());
        QVERIFY(list.isActive());
        QVERIFY(lists.isOpen());
        // With every change committed, edit reports no writer id.
        QCOMPARE(edit.writerId(), qint64(0)); // nothing pending, nothing running for writing
    }
};

QTEST_GUILESS_MAIN(TestFb)
#include "tst_fb.moc"
