/*
 * Runs the dataset layer (Dataset, Query, DatasetModel, FieldBinder and the display formatter)
 * against a new database file for each test function. init creates the numbered file, runs kSchema
 * and opens one transaction, m_tr, that every Dataset, exec call and Query in a test shares, so
 * rows written by exec are visible to the datasets without a commit. Other attachments see only
 * what m_tr commits, which is how the conflict and save tests imitate a second workstation.
 * setUpMaster and setUpDetail must run before open(), and a detail is linked to its master before
 * either is opened.
 */
#include "platform/dataset/datasetmodel.h"
#include "platform/dataset/fieldbinder.h"
#include "platform/dataset/query.h"

#include "platform/text/formats.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// A small master-detail schema whose triggers fill values in, as the deposit database does.
static const char* const kSchema[] = {
    "CREATE TABLE MASTER (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), CODE CHAR(8), "
    "FLAG VARCHAR(5) DEFAULT 'False', TOTAL NUMERIC(18,2) DEFAULT 0, PIECES INTEGER, NOTES BLOB SUB_TYPE "
    "TEXT)",
    "CREATE TABLE DETAIL (ID INTEGER NOT NULL PRIMARY KEY, MASTER_ID INTEGER, KIND VARCHAR(20), "
    "QTY INTEGER, AMOUNT NUMERIC(18,2))",
    "CREATE SEQUENCE GEN_MASTER_ID",
    "CREATE SEQUENCE GEN_DETAIL_ID",
    "CREATE TRIGGER DETAIL_PRICE FOR DETAIL BEFORE INSERT OR UPDATE AS BEGIN "
    "  IF (NEW.QTY IS NULL) THEN NEW.QTY = 1; NEW.AMOUNT = NEW.QTY * 2.5; END",
    "CREATE TRIGGER DETAIL_TOTAL FOR DETAIL AFTER INSERT OR UPDATE OR DELETE AS BEGIN "
    "  UPDATE MASTER M SET M.PIECES = (SELECT SUM(QTY) FROM DETAIL WHERE MASTER_ID = M.ID), "
    "  M.TOTAL = COALESCE((SELECT SUM(AMOUNT) FROM DETAIL WHERE MASTER_ID = M.ID), 0) "
    "  WHERE M.ID = COALESCE(NEW.MASTER_ID, OLD.MASTER_ID); END",
};

class TestDataset : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Incremented by init before every test function, giving t1.fdb, t2.fdb and so on, so no test
    // sees another's rows, sequence values or prepared statements.
    int m_counter = 0;
    // Keeps the current file's path so tests can open a second attachment on the same database, or
    // reopen this one.
    fb::ConnectionParams m_params;
    std::unique_ptr<fb::Attachment> m_db;
    // Declared after m_db, so default destruction also ends the transaction before the attachment
    // it was created on.
    std::unique_ptr<fb::Transaction> m_tr;

    // Names the table, key column and sequence a posted row is written to; the insert test expects
    // ID to be drawn from GEN_MASTER_ID as soon as insert() is called.
    void setUpMaster(Dataset& d) {
        d.setObjectName("Master");
        d.setTransaction(m_tr.get());
        d.setSelectSql("select * from master");
        d.setUpdateTable("MASTER", "ID", "GEN_MASTER_ID");
    }
    // The :id parameter has the same name as the master's ID column; the insert test expects it to
    // hold the master's current ID once the master has posted.
    void setUpDetail(Dataset& d, Dataset& master) {
        d.setObjectName("Detail");
        d.setTransaction(m_tr.get());
        d.setSelectSql("select detail.* from detail\nwhere master_id=:id");
        d.setUpdateTable("DETAIL", "ID", "GEN_DETAIL_ID");
        d.setMaster(&master);
    }
    // Runs on m_tr, so the rows it writes are visible to the test's datasets but to no other
    // attachment until m_tr commits.
    void exec(const QString& sql) {
        fb::Statement st(*m_tr, sql);
        st.execute();
    }
    // The kind of the database error `f` raises; Other when it raises none.
    static fb::ErrorKind kindOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const fb::Error& e) {
            return e.kind();
        }
        return fb::ErrorKind::Other;
    }

private slots:
    void init() {
        // QtTest runs init before every test function; the pre-increment makes the first file
        // t1.fdb.
        m_params.database = m_dir.filePath(QStringLiteral("t%1.fdb").arg(++m_counter));
        fb::Attachment::createDatabase(m_params);
        m_db = std::make_unique<fb::Attachment>();
        m_db->open(m_params);
        // Executed in array order: both tables exist before the triggers that refer to them.
        for (const char* ddl : kSchema)
            m_db->executeImmediate(QString::fromLatin1(ddl));
        // Started only after the schema is in place, so the transaction sees every table and
        // trigger.
        m_tr = std::make_unique<fb::Transaction>(*m_db);
    }
    void cleanup() {
        // Ends the transaction explicitly before closing its attachment.
        m_tr.reset();
        m_db.reset();
    }

    void insertTakesDefaultsKeyAndTriggerResults() {
        Dataset master, detail;
        setUpMaster(master);
        setUpDetail(detail, master);
        master.open();
        detail.open();
        QVERIFY(master.isEmpty());
        master.insert();
        QCOMPARE(master.state(), Dataset::State::Insert);
        // Inserted with no value for FLAG, so the DEFAULT 'False' from kSchema is expected to be
        // filled in at insert, before any post.
        QCOMPARE(master.value("flag").toString(), QStringLiteral("False")); // the column's default
        QVERIFY(master.value("ID").toInt() > 0);                            // drawn at insert
        const int id = master.value("ID").toInt();
        master.setValue("NAME", QStringLiteral("Çağrı Işık"));
        master.setValue("CODE", QStringLiteral("AB"));
        // A null QString for the text blob; after the post the stored value reads back as null.
        master.setValue("NOTES", QString());
        master.post();
        QCOMPARE(master.state(), Dataset::State::Browse);
        QCOMPARE(master.value("CODE").toString(), QStringLiteral("AB"));
        QVERIFY(master.value("NOTES").isNull());

        // The detail follows its master; posting a line runs the triggers on both tables.
        QCOMPARE(detail.param("id").toInt(), id);
        detail.insert();
        detail.setValue("MASTER_ID", id);
        detail.setValue("KIND", QStringLiteral("Valiz"));
        // The BEFORE trigger sets QTY to 1 and AMOUNT to 1 * 2.5, and the dataset is expected to
        // read these back into its row: 2.50 becomes Decimal(250, 2).
        detail.post();
        QCOMPARE(detail.value("QTY").toInt(), 1);
        QCOMPARE(detail.value("AMOUNT").value<txt::Decimal>(), txt::Decimal(250, 2));
        // Setting a value in browse state starts an edit, and this post runs the trigger again: 3
        // * 2.5 = 7.50, shown with a decimal comma.
        detail.setValue("QTY", 3);
        detail.post();
        QCOMPARE(detail.displayText("AMOUNT"), QStringLiteral("7,50"));
        // The AFTER trigger changed the MASTER row on the server, and the master dataset shows
        // those values only once it re-reads its row.
        master.refreshRow();
        QCOMPARE(master.value("PIECES").toInt(), 3);
        QCOMPARE(master.value("TOTAL").value<txt::Decimal>(), txt::Decimal(750, 2));
        // After the delete, SUM over no rows is NULL: PIECES becomes NULL, while TOTAL gets 0
        // through COALESCE.
        detail.remove();
        master.refreshRow();
        QCOMPARE(master.value("TOTAL").value<txt::Decimal>(), txt::Decimal(0, 2));
        QVERIFY(master.value("PIECES").isNull());
    }

    // The database closed and opened again (a new login): the statements a dataset kept for
    // inserting, changing and re-reading rows are prepared anew instead of failing.
    void datasetWorksAfterTheDatabaseIsReopened() {
        Dataset master;
        setUpMaster(master);
        master.open();
        master.insert();
        master.setValue("NAME", QStringLiteral("Önce"));
        master.post();
        // A second post on the same row is an update rather than an insert, so both the insert and
        // the update statements have been prepared before the reopen.
        master.setValue("CODE", QStringLiteral("A"));
        master.post();
        m_tr->commit();
        master.close();
        // Closing and reopening the attachment leaves the statements kept from before the reopen
        // referring to the closed attachment.
        m_db->close();
        m_db->open(m_params);

        master.open();
        QCOMPARE(master.rowCount(), 1);
        // Updates the row read after the reopen, then inserts a new one; both must prepare their
        // statements again.
        master.setValue("CODE", QStringLiteral("B"));
        master.post();
        master.insert();
        master.setValue("NAME", QStringLiteral("Sonra"));
        master.post();
        QCOMPARE(master.value("FLAG").toString(), QStringLiteral("False"));
        m_tr->commit();
        Query q(*m_tr);
        // CODE is CHAR(8), so TRIM removes its padding; the row without a CODE gets '-', giving
        // "B"+"Önce" and "-"+"Sonra".
        q.addLine("SELECT LIST(TRIM(COALESCE(CODE, '-')) || NAME, ',') AS L FROM MASTER");
        q.execute();
        QCOMPARE(q.value("L").toString(), QStringLiteral("BÖnce,-Sonra"));
    }

    void emptyTextIsStoredAsNull() {
        exec("INSERT INTO MASTER (ID, NAME, CODE) VALUES (1, 'x', 'y')");
        Dataset master;
        setUpMaster(master);
        master.open();
        // An empty, non-null string, unlike the null QString in the insert test; the count below
        // expects it stored as NULL.
        master.setValue("NAME", QString(""));
        QCOMPARE(master.state(), Dataset::State::Edit); // setting a value starts editing
        master.post();
        Query q(*m_tr);
        // Counted on the server rather than through the dataset, so the test checks what was
        // stored, not what the dataset holds in memory.
        q.addLine("SELECT COUNT(*) AS N FROM MASTER WHERE NAME IS NULL");
        q.execute();
        QCOMPARE(q.value("n").toInt(), 1);
    }

    // A row edited back to what was read, or never changed, is not written: no statement runs.
    // A real change is one write.
    void unchangedRowIsNotWritten() {
        exec("INSERT INTO MASTER (ID, NAME, CODE, TOTAL) VALUES (1, 'x', 'y', 5)");
        Dataset master;
        setUpMaster(master);
        master.open();
        // Three edits that leave the row as it was read: an empty edit, a value set and then set
        // back, and TOTAL set to 5.00 against a stored 5, which must compare equal by value even
        // if the representation differs.
        const std::function<void()> edits[] = {
            [&] { master.edit(); },
            [&] {
                master.setValue("NAME", QStringLiteral("z"));
                master.setValue("NAME", QStringLiteral("x"));
            },
            [&] { master.setValue("TOTAL", QVariant::fromValue(txt::Decimal(500, 2))); },
        };
        for (const auto& edit : edits) {
            edit();
            // Taken after the edit and before the post, so only statements run by post() are
            // counted.
            const fb::StatementTally before = fb::statementTally();
            master.post();
            QCOMPARE(fb::statementTally().executed, before.executed);
            QCOMPARE(master.state(), Dataset::State::Browse);
        }
        master.setValue("NAME", QStringLiteral("w"));
        const fb::StatementTally before = fb::statementTally();
        master.post();
        // A real change is counted as exactly one write.
        QCOMPARE(fb::statementTally().writes, before.writes + 1);
        QCOMPARE(master.value("NAME").toString(), QStringLiteral("w"));
    }

    void masterDetailFollowsMasterRow() {
        exec("INSERT INTO MASTER (ID) VALUES (1)");
        exec("INSERT INTO MASTER (ID) VALUES (2)");
        exec("INSERT INTO DETAIL (ID, MASTER_ID, KIND) VALUES (10, 1, 'a')");
        exec("INSERT INTO DETAIL (ID, MASTER_ID, KIND) VALUES (11, 2, 'b')");
        exec("INSERT INTO DETAIL (ID, MASTER_ID, KIND) VALUES (12, 2, 'c')");
        Dataset master, detail;
        setUpMaster(master);
        // Ordered by ID, so the first master row is ID 1 and next() moves to ID 2.
        master.setSelectSql("select * from master order by id");
        setUpDetail(detail, master);
        master.open();
        detail.open();
        // Master ID 1 has only detail 10; after next() the detail holds 11 and 12 and stands on
        // 'b'.
        QCOMPARE(detail.rowCount(), 1);
        master.next();
        QCOMPARE(detail.rowCount(), 2);
        QCOMPARE(detail.value("KIND").toString(), QStringLiteral("b"));
        // Moving the master by locate rather than next() also moves the detail back to master 1's
        // line.
        QVERIFY(master.locate("ID", 1));
        QCOMPARE(detail.value("KIND").toString(), QStringLiteral("a"));
        master.close();
        // Closing the master leaves the detail open.
        QVERIFY(detail.isOpen());
    }

    void locateIsWholeValueAndCaseSensitive() {
        exec("INSERT INTO MASTER (ID, NAME) VALUES (1, 'Ali')");
        exec("INSERT INTO MASTER (ID, NAME) VALUES (2, 'ali')");
        exec("INSERT INTO MASTER (ID, NAME) VALUES (3, 'Alim')");
        Dataset master;
        setUpMaster(master);
        master.setSelectSql("select * from master order by id");
        // With one row per fetch, ID 3 is not yet fetched when locate starts, so a match depends
        // on locate fetching further rows.
        master.setFetchBatch(1); // rows come one by one: locate must fetch as it goes
        master.open();
        // The field name is matched regardless of case, while the value must match exactly.
        QVERIFY(master.locate("name", "Alim"));
        QCOMPARE(master.value("ID").toInt(), 3);
        // "AL" is only part of "Ali" and "Alim", and differs from them in case, so there is no
        // match.
        QVERIFY(!master.locate("NAME", "AL"));
        QCOMPARE(master.value("ID").toInt(), 3); // stays where it was
        // Finds ID 2, not ID 1's "Ali", because the value comparison is case-sensitive.
        QVERIFY(master.locate("NAME", "ali"));
        QCOMPARE(master.value("ID").toInt(), 2);
        // A qlonglong key matches the INTEGER column, so the comparison is by value across integer
        // widths.
        QVERIFY(master.locate("ID", qlonglong(1)));
        QCOMPARE(master.value("NAME").toString(), QStringLiteral("Ali"));
    }

    // The cancel convention undoes rows posted earlier in the unit of work; the save convention
    // makes them visible to another connection.
    void saveAndCancelConventions() {
        Dataset master;
        setUpMaster(master);
        master.open();
        // An empty row, posted into m_tr but not committed; the cancel below must undo it along
        // with the pending insert.
        master.insert();
        master.post();
        master.insert();
        master.setValue("NAME", "pending");
        // Cancels the pending insert and rolls back what m_tr has not committed; reread then finds
        // no rows at all.
        cancelChanges(*m_tr, {&master});
        QCOMPARE(master.state(), Dataset::State::Browse);
        master.reread();
        QVERIFY(master.isEmpty());

        master.insert();
        master.setValue("NAME", "kept");
        // A separate attachment with its own transaction, which sees only what m_tr has committed.
        fb::Attachment other;
        other.open(m_params);
        fb::Transaction otherTr(other);
        auto countOther = [&] {
            fb::Statement st(otherTr, "SELECT COUNT(*) FROM MASTER");
            st.execute();
            st.fetch();
            return st.value(0).toInt();
        };
        QCOMPARE(countOther(), 0);
        // Posts the pending insert and commits, so the other transaction now counts one row, while
        // the dataset stays open on the saved row.
        saveChanges(*m_tr, {&master});
        QCOMPARE(master.state(), Dataset::State::Browse);
        QCOMPARE(countOther(), 1);
        QVERIFY(master.isOpen());
        QCOMPARE(master.value("NAME").toString(), QStringLiteral("kept"));
    }

    void rereadKeepsPositionAndFilterHidesRows() {
        for (int i = 1; i <= 30; ++i)
            exec(QStringLiteral("INSERT INTO MASTER (ID, NAME) VALUES (%1, 'n%1')").arg(i));
        Dataset master;
        setUpMaster(master);
        master.setSelectSql("select * from master order by id");
        // Five rows per fetch: just after open, rowCount is 5 of the 30 rows.
        master.setFetchBatch(5);
        master.open();
        QCOMPARE(master.rowCount(), 5);
        QVERIFY(master.locate("ID", 17));
        // Both statements run in m_tr, which the dataset reads through, so reread picks them up.
        exec("UPDATE MASTER SET NAME = 'changed' WHERE ID = 17");
        exec("DELETE FROM MASTER WHERE ID = 3");
        master.reread();
        QCOMPARE(master.value("ID").toInt(), 17);
        QCOMPARE(master.value("NAME").toString(), QStringLiteral("changed"));
        // With ID 3 gone, IDs 1, 2 and 4 to 17 are 16 rows, so ID 17 is at zero-based row 15.
        QCOMPARE(master.currentRow(), 15);

        master.setFilter(
            [](const Dataset& d, int row) { return d.storedValue(row, d.fieldIndex("ID")).toInt() % 2; });
        master.fetchAll();
        // Odd IDs 1..29 are 15 values; without 3 that leaves 14, and the current row, ID 17,
        // passes.
        QCOMPARE(master.rowCount(), 14); // odd IDs 1..29 without 3
        QCOMPARE(master.value("ID").toInt(), 17);
        master.last();
        QCOMPARE(master.value("ID").toInt(), 29);
        master.setFilter({});
        QCOMPARE(master.rowCount(), 29);

        // A narrower filter tests only the rows shown and keeps the current row where it passes.
        auto idIn = [](int divisor, int* tested) {
            return [divisor, tested](const Dataset& d, int row) {
                ++*tested;
                return d.storedValue(row, d.fieldIndex("ID")).toInt() % divisor == 0;
            };
        };
        QVERIFY(master.locate("ID", 12));
        int tested = 0;
        master.setFilter(idIn(2, &tested));
        // setFilter tests every one of the 29 rows, not only those shown before.
        QCOMPARE(tested, 29);
        QCOMPARE(master.rowCount(), 15); // even IDs 2..30
        tested = 0;
        // narrowFilter tests only the 15 rows the current filter shows; ID 12 is divisible by 4,
        // so the current row stays.
        master.narrowFilter(idIn(4, &tested));
        QCOMPARE(tested, 15);
        QCOMPARE(master.rowCount(), 7); // 4, 8, ..., 28
        QCOMPARE(master.value("ID").toInt(), 12);
        // tested is not reset here, and its value is not checked afterwards.
        master.narrowFilter(idIn(8, &tested));
        QCOMPARE(master.rowCount(), 3); // 8, 16, 24: the current row no longer shown
        // ID 12 is not divisible by 8, so the current row moves to the first row shown, ID 8.
        QCOMPARE(master.currentRow(), 0);
        QCOMPARE(master.value("ID").toInt(), 8);
    }

    // A row far beyond what was fetched is read by its key, not by walking the cursor, and
    // is not taken twice when the cursor reaches it later; the same holds for inserted rows.
    void locateKeyReadsAheadOfTheCursor() {
        for (int i = 1; i <= 50; ++i)
            exec(QStringLiteral("INSERT INTO MASTER (ID, NAME) VALUES (%1, 'n%1')").arg(i));
        // Committed so the ALTER below and the later commits start from a known state.
        m_tr->commitRetaining();
        // Puts new keys at 100 or above, clear of the existing IDs 1..50.
        m_db->executeImmediate("ALTER SEQUENCE GEN_MASTER_ID RESTART WITH 100");
        Dataset master;
        setUpMaster(master);
        master.setSelectSql("select * from master order by id");
        master.setFetchBatch(5);
        master.open();
        QVERIFY(master.locateKey(40));
        // The five rows fetched at open, plus row 40 read by its key.
        QCOMPARE(master.rowCount(), 6);
        QCOMPARE(master.value("NAME").toString(), QStringLiteral("n40"));
        // No row has key 99: the result is false and the current row stays on 40.
        QVERIFY(!master.locateKey(99));
        QCOMPARE(master.value("ID").toInt(), 40);
        master.insert();
        const int added = master.value("ID").toInt();
        master.post();
        m_tr->commitRetaining();
        // Reread is expected to stay on the newly added row, reading it by key without fetching
        // every row.
        master.reread();
        QCOMPARE(master.value("ID").toInt(), added);
        QVERIFY(!master.allFetched()); // found without reading every row
        master.fetchAll();
        // 50 existing rows plus the added one; row 40 and the added row were read ahead, and each
        // is expected to appear once.
        QCOMPARE(master.rowCount(), 51); // every row once
    }

    void editCancelAndPostFailureKeepState() {
        exec("INSERT INTO MASTER (ID, NAME) VALUES (1, 'a')");
        exec("INSERT INTO MASTER (ID, NAME) VALUES (2, 'b')");
        Dataset master;
        setUpMaster(master);
        master.setSelectSql("select * from master order by id");
        master.open();
        master.setValue("NAME", "x");
        // Cancel returns to the value read from the database.
        master.cancel();
        QCOMPARE(master.value("NAME").toString(), QStringLiteral("a"));
        // A refused post leaves the row in edit state with what the user typed.
        const QString tooLong(41, u'ğ');
        master.setValue("NAME", tooLong);
        QVERIFY_THROWS_EXCEPTION(fb::Error, master.post());
        QCOMPARE(master.state(), Dataset::State::Edit);
        QCOMPARE(master.value("NAME").toString(), tooLong);
        master.cancel();
        QCOMPARE(master.value("NAME").toString(), QStringLiteral("a"));
        // An unknown field name throws rather than being ignored.
        QVERIFY_THROWS_EXCEPTION(fb::Error, master.setValue("NOPE", 1));
    }

    // A row another workstation deleted after this one read it: a change or a deletion of it
    // finds no row, which is an error, never a success; the edit stays open with what was typed.
    void rowDeletedElsewhereIsNotChangedSilently() {
        exec("INSERT INTO MASTER (ID, NAME) VALUES (1, 'first')");
        exec("INSERT INTO MASTER (ID, NAME) VALUES (2, 'second')");
        // Commits the rows so the other attachment can see them and delete them.
        m_tr->commitRetaining();
        Dataset master;
        setUpMaster(master);
        master.open();
        QCOMPARE(master.rowCount(), 2);
        {
            fb::Attachment other;
            other.open(m_params);
            fb::Transaction tr(other);
            fb::Statement del(tr, "DELETE FROM MASTER");
            del.execute();
            tr.commit();
        }
        master.edit();
        master.setValue("NAME", QStringLiteral("typed"));
        // Updating the deleted row affects no row, and the post reports this as RowMissing rather
        // than success.
        QCOMPARE(kindOf([&] { master.post(); }), fb::ErrorKind::RowMissing);
        QCOMPARE(master.state(), Dataset::State::Edit);
        QCOMPARE(master.value("NAME").toString(), QStringLiteral("typed"));
        master.cancel();
        QCOMPARE(kindOf([&] { master.remove(); }), fb::ErrorKind::RowMissing);
        QCOMPARE(master.rowCount(), 2); // still listed until the list is read again
    }

    // A dataset that reads the row's record version: a row changed and committed elsewhere since
    // it was read is neither overwritten nor deleted (RowChanged, the edit open with what was
    // typed); a change elsewhere not yet committed is the database's conflict; once read again,
    // the change goes through, and a row changed twice in a row by the dataset itself is not
    // mistaken for another's change.
    void rowChangedElsewhereIsNotOverwritten() {
        exec("INSERT INTO MASTER (ID, NAME, PIECES) VALUES (1, 'first', 1)");
        // Reads the stored NAME || PIECES through m_tr, or returns an empty string when no row is
        // left.
        const auto stored = [this] {
            fb::Statement st(*m_tr, "SELECT NAME || PIECES FROM MASTER");
            st.execute();
            return st.fetch() ? st.value(0).toString() : QString();
        };
        m_tr->commitRetaining();
        Dataset master;
        setUpMaster(master);
        // Selects the record version along with the row; the dataset compares it when writing, to
        // detect changes made elsewhere.
        master.setSelectSql("select master.*, master.rdb$record_version from master");
        master.open();
        master.setValue("PIECES", 2);
        master.post();
        m_tr->commitRetaining();
        master.setValue("PIECES", 3);
        // The second post only works if the dataset keeps the version read back after its first
        // post as the row's current one.
        master.post(); // the version read back after the first post is this dataset's own
        m_tr->commitRetaining();

        fb::Attachment other;
        other.open(m_params);
        fb::Transaction tr(other);
        fb::Statement change(tr, "UPDATE MASTER SET NAME = 'elsewhere'");
        // Changes the row without committing, so that transaction still holds it.
        change.execute();
        master.setValue("PIECES", 4);
        const fb::ErrorKind pending = kindOf([&] { master.post(); });
        // The change elsewhere is uncommitted: the server reports a lock or update conflict
        // depending on how the transaction waits, and the test accepts either.
        QVERIFY(pending == fb::ErrorKind::LockConflict || pending == fb::ErrorKind::UpdateConflict);
        tr.commit();
        // Once the other change is committed, the row's version differs from the one the dataset
        // read, so the post is refused as RowChanged.
        QCOMPARE(kindOf([&] { master.post(); }), fb::ErrorKind::RowChanged);
        QCOMPARE(master.state(), Dataset::State::Edit);
        QCOMPARE(master.value("PIECES").toInt(), 4);
        master.cancel();
        QCOMPARE(kindOf([&] { master.remove(); }), fb::ErrorKind::RowChanged);
        // Discards whatever the failed post and remove attempts left in m_tr; the row keeps the
        // other workstation's NAME and this dataset's last committed PIECES, 3.
        m_tr->rollbackRetaining();
        QCOMPARE(stored(), QStringLiteral("elsewhere3"));

        // Reading again takes the new version, so the next post is accepted.
        master.reread();
        master.setValue("PIECES", 5);
        master.post();
        m_tr->commitRetaining();
        QCOMPARE(stored(), QStringLiteral("elsewhere5"));
        master.remove();
        m_tr->commitRetaining();
        // After the delete is committed, the lambda finds no row and returns an empty string.
        QCOMPARE(stored(), QString());
    }

    void modelFetchesLazilyAndFormats() {
        for (int i = 1; i <= 450; ++i)
            exec(QStringLiteral("INSERT INTO MASTER (ID, TOTAL) VALUES (%1, %2)")
                     .arg(i)
                     .arg(i * 1000.5, 0, 'f', 2));
        Dataset master;
        setUpMaster(master);
        master.setSelectSql("select * from master order by id");
        // Two sections, positive;negative, each with thousands grouping, two decimals and a
        // trailing space.
        master.setDisplayFormat("TOTAL", ",0.00 ;-,0.00 ");
        master.open();
        DatasetModel model(&master);
        // The model shows 200 rows first; each fetchMore adds 200 more.
        QCOMPARE(model.rowCount(), 200);
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 400);
        const int total = model.columnOf("total");
        // Row 1 is ID 2, so 2001.00 is shown as "2.001,00 ", with dot grouping, decimal comma and
        // the format's trailing space.
        QCOMPARE(model.data(model.index(1, total)).toString(), QStringLiteral("2.001,00 "));
        // Moving the dataset to its last row fetches every row; the model follows with all 450
        // rows and has nothing left to fetch.
        master.last();
        QCOMPARE(model.rowCount(), 450);
        QVERIFY(!model.canFetchMore({}));
    }

    // A window's dataset member goes before the window's child widgets: the model and the view
    // over it then show no rows and never read the dataset again.
    void modelOutlivesItsDataset() {
        exec("INSERT INTO MASTER (ID, NAME) VALUES (1, 'a')");
        exec("INSERT INTO MASTER (ID, NAME) VALUES (2, 'b')");
        auto master = std::make_unique<Dataset>();
        setUpMaster(*master);
        master->open();
        QTableView view;
        // Owned by the view, so the model lives on after the dataset is destroyed.
        auto* model = new DatasetModel(master.get(), &view);
        view.setModel(model);
        // Links the view's current index to the dataset's current row; selecting view row 1 moves
        // the dataset to row 1.
        DatasetModel::followCurrent(&view, model);
        view.show();
        QCOMPARE(view.model()->rowCount(), 2);
        view.setCurrentIndex(model->index(1, 0));
        QCOMPARE(master->currentRow(), 1);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);

        // Destroying the dataset is expected to reset the model exactly once and clear its dataset
        // pointer.
        master.reset();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model->dataset(), nullptr);
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(!model->canFetchMore({}));
        QVERIFY(!model->data(model->index(0, 0)).isValid());
        QVERIFY(!view.currentIndex().isValid());
        view.hide(); // asks the model again, as a closing window does
        // Runs any events still pending, so a late access by the view or model happens within the
        // test.
        QCoreApplication::processEvents();
    }

    void binderWritesEditorsIntoFields() {
        exec("INSERT INTO MASTER (ID, NAME, TOTAL) VALUES (2, 'b', NULL)");
        // Inserted in reverse order; ordered by ID, row 1 with TOTAL 12.5 comes first.
        exec("INSERT INTO MASTER (ID, NAME, TOTAL) VALUES (1, 'a', 12.5)");
        Dataset master;
        setUpMaster(master);
        master.setSelectSql("select * from master order by id");
        master.open();
        QLineEdit name, total;
        FieldBinder binder(&master);
        binder.bind(&name, "NAME");
        binder.bind(&total, "TOTAL");
        QCOMPARE(name.text(), QStringLiteral("a"));
        // 12.5 is shown with two decimals and a decimal comma.
        QCOMPARE(total.text(), QStringLiteral("12,50"));
        name.setText(QStringLiteral("Şükrü"));
        // Dot as the thousands separator and comma as the decimal mark: read as 1234.75, i.e.
        // Decimal(123475, 2).
        total.setText(QStringLiteral("1.234,75"));
        // Writes the editors' texts into the fields and starts an edit; the row is saved only by
        // the later post.
        binder.commit();
        QCOMPARE(master.state(), Dataset::State::Edit);
        master.post();
        QCOMPARE(master.value("NAME").toString(), QStringLiteral("Şükrü"));
        QCOMPARE(master.value("TOTAL").value<txt::Decimal>(), txt::Decimal(123475, 2));
        // An amount typed into an empty money field is taken too.
        QVERIFY(master.locate("ID", 2));
        // TOTAL is NULL in row 2, so the bound editor is left empty.
        QVERIFY(total.text().isEmpty());
        total.setText(QStringLiteral("7,5"));
        binder.commit();
        master.post();
        QCOMPARE(master.value("TOTAL").value<txt::Decimal>(), txt::Decimal(750, 2));
    }

    // Each row gives a value, a format and the text expected from formatValue; no database is
    // involved.
    void displayFormats_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // 123456789 units at scale 2 is 1234567.89, grouped with dots and followed by the format's
        // trailing space.
        QTest::newRow("money") << QVariant::fromValue(txt::Decimal(123456789, 2)) << ",0.00 ;-,0.00 "
                               << "1.234.567,89 ";
        // -5 at scale 1 is -0.5, formatted by the second, negative section.
        QTest::newRow("negative money") << QVariant::fromValue(txt::Decimal(-5, 1)) << ",0.00 ;-,0.00 "
                                        << "-0,50 ";
        QTest::newRow("unit price") << QVariant::fromValue(txt::Decimal(25, 0)) << ",0.0000;-,0.0000"
                                    << "25,0000";
        // 12.345 becomes 12,35 at two decimals.
        QTest::newRow("rounding") << QVariant::fromValue(txt::Decimal(12345, 3)) << ",0.00"
                                  << "12,35";
        QTest::newRow("integer") << QVariant(1234567) << ",0"
                                 << "1.234.567";
        // With no format, the decimal keeps its own two decimals and is still grouped.
        QTest::newRow("no format decimal") << QVariant::fromValue(txt::Decimal(100050, 2)) << ""
                                           << "1.000,50";
        // After "dd." the text "mm" gives the month (03), and after "HH:" it gives the minutes
        // (05).
        QTest::newRow("date time") << QVariant(QDateTime(QDate(2026, 3, 7), QTime(9, 5, 30)))
                                   << "dd.mm.yyyy HH:mm "
                                   << "07.03.2026 09:05 ";
        // Uppercase "MM" after hours gives the minutes, 07.
        QTest::newRow("time") << QVariant(QTime(14, 7)) << "HH:MM"
                              << "14:07";
        // A null value gives empty text, even with a format.
        QTest::newRow("null") << QVariant() << ",0.00"
                              << "";
    }

    void displayFormats() {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(txt::formatValue(value, format), text);
    }
};

QTEST_MAIN(TestDataset)
#include "tst_dataset.moc"
