/*
 * Creates a deposit and a catalogue database in a temporary folder, then checks their structure
 * and the behaviour of their triggers and procedures through plain SQL: script splitting, column
 * order and types, generators, defaults, Turkish sorting, duration columns, tariff pricing, the
 * kinds text of a slip, index statistics and the refusal to overwrite a file. The free helpers
 * `exec`, `rows`, `row` and `post` wrap `fb::Statement`, and the class helpers build kinds,
 * tariffs, slips and lines on top of them. `initTestCase` must run first because every other test
 * except `splitScript` uses its two attachments. Most tests work inside one transaction and roll
 * it back, so their rows never reach the next test.
 */
#include "db/schema.h"
#include "platform/fb/fb.h"

#include <QTemporaryDir>
#include <QtTest>

using fb::Attachment;
using fb::Statement;
using fb::Transaction;

namespace {

// Text form of a value for comparisons: NULL, decimals with their scale, the rest as Qt prints it.
QString text(const QVariant& v) {
    // A null value becomes the word "NULL", so an empty duration is told apart from an empty
    // string and a missing map key reads as "NULL" too.
    if (v.isNull()) return QStringLiteral("NULL");
    // Decimals print through their own `toString`, which keeps the column's scale, so a scale-4
    // price reads "10.0000" and a scale-2 amount reads "10.00".
    if (v.metaType() == QMetaType::fromType<txt::Decimal>()) return v.value<txt::Decimal>().toString();
    return v.toString();
}

// Binds every map entry to the parameter of the same name, then runs the statement without
// fetching anything.
void exec(Transaction& tr, const QString& sql, const QVariantMap& params = {}) {
    Statement st(tr, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
}

// Each fetched row becomes a map keyed by the column names the statement reports, so `SELECT *`
// rows are read by their upper-case column names.
QList<QVariantMap> rows(Transaction& tr, const QString& sql, const QVariantMap& params = {}) {
    Statement st(tr, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    QList<QVariantMap> result;
    while (st.fetch()) {
        QVariantMap row;
        for (int i = 0; i < static_cast<int>(st.columns().size()); ++i)
            row.insert(st.columns()[static_cast<size_t>(i)].name, st.value(i));
        result << row;
    }
    return result;
}

// Returns the first row, or an empty map when the query finds none; values read from that map are
// then invalid and `text` shows them as "NULL".
QVariantMap row(Transaction& tr, const QString& sql, const QVariantMap& params = {}) {
    const QList<QVariantMap> all = rows(tr, sql, params);
    return all.isEmpty() ? QVariantMap() : all.first();
}

// What the application does when it posts an edited row: update every column with the values
// last read (computed ones included), for the row's old ID, then read the row back.
QVariantMap post(Transaction& tr, const QString& table, const QVariantMap& values) {
    // Every key becomes a `COL = :COL` assignment, computed columns included, so the test shows
    // that triggers override whatever stale values the row carried.
    QStringList assignments;
    QVariantMap params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        assignments << QStringLiteral("%1 = :%1").arg(it.key());
        params.insert(it.key(), it.value());
    }
    // The WHERE clause needs a parameter of its own because ID is already bound for its SET
    // assignment, which writes back the same ID.
    params.insert(QStringLiteral("OLD_ID"), values.value(QStringLiteral("ID")));
    exec(tr, QStringLiteral("UPDATE %1 SET %2 WHERE ID = :OLD_ID").arg(table, assignments.join(u',')),
         params);
    // Reading the row back returns the values the update triggers stored. For example, posting
    // TUTAR 999.00 in `depositLifecycle` comes back as 25.00.
    return row(tr, QStringLiteral("SELECT * FROM %1 WHERE ID = :ID").arg(table),
               {{QStringLiteral("ID"), values.value(QStringLiteral("ID"))}});
}

// A fixed intake time, so expected durations and prices do not depend on the clock.
const QDateTime kIntake(QDate(2024, 3, 4), QTime(10, 0));

} // namespace

class TestSchema : public QObject {
    Q_OBJECT

private:
    // Holds DATA.FDB and FIRMA.FDB, and QTemporaryDir removes the folder when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    // The deposit database, with slips, lines, kinds, tariffs and settings.
    Attachment m_deposit;
    // The catalogue database, with companies and users.
    Attachment m_catalogue;

    // Draws the next value from a deposit generator. Firebird generators are not undone by a
    // rollback, so the IDs keep growing across tests.
    qint64 key(const char* generator) { return m_deposit.nextGeneratorValue(QString::fromLatin1(generator)); }

    // Inserts a kind under a fresh ID and returns that ID, so tariffs and lines can refer to it.
    qint64 addKind(Transaction& tr, const QString& name) {
        const qint64 id = key("GEN_CINSI_ID");
        exec(tr, QStringLiteral("INSERT INTO CINSI (ID, EMANET_CINSI) VALUES (:ID, :N)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("N"), name}});
        return id;
    }

    // Tariff rows written as "unit:first-last=price; ..."; "_" leaves a value empty.
    void addTariffs(Transaction& tr, qint64 kind, const QString& bands) {
        // Four fields with no blanks inside: unit, first bound, last bound and price. For example,
        // "1:2-7=50" is unit 1 from 2 to 7 at price 50.
        static const QRegularExpression pattern(QStringLiteral("^\\s*(\\S+):(\\S+)-(\\S+)=(\\S+)\\s*$"));
        // Empty parts are skipped, so an empty string adds no tariff row, as the "no tariff"
        // pricing case needs.
        for (const QString& part : bands.split(u';', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = pattern.match(part);
            // A part that does not match fails the test and shows the part as the message.
            QVERIFY2(m.hasMatch(), qPrintable(part));
            auto value = [&](int i) -> QVariant {
                const QString s = m.captured(i);
                // An underscore stores NULL in that column instead of a number.
                if (s == u'_') return {};
                return QVariant::fromValue(*txt::Decimal::fromString(s));
            };
            exec(tr,
                 QStringLiteral("INSERT INTO TARIFE (ID, CINSI_ID, TURU, ILK, SON, UCRET) "
                                "VALUES (:ID, :K, :T, :I, :S, :U)"),
                 {{QStringLiteral("ID"), key("GEN_TARIFE_ID")},
                  {QStringLiteral("K"), kind},
                  {QStringLiteral("T"), m.captured(1) == u'_' ? QVariant() : QVariant(m.captured(1).toInt())},
                  {QStringLiteral("I"), value(2)},
                  {QStringLiteral("S"), value(3)},
                  {QStringLiteral("U"), value(4)}});
        }
    }

    // A new slip as the main window posts it, then with the given dates.
    qint64 addSlip(Transaction& tr, const QDateTime& intake, const QDateTime& expected = {},
                   const QDateTime& returned = {}) {
        // Inserts the slip with TESLIMAT 0. The expected-return and return dates are NULL unless
        // valid times are passed, and those two dates drive the two sets of duration columns.
        const qint64 id = key("GEN_EMANET_FISI_ID");
        exec(tr,
             QStringLiteral("INSERT INTO EMANET_FISI (ID, ALIS_TARIH, TESLIMAT, TAHMINI_TESLIM, VERIS_TARIH) "
                            "VALUES (:ID, :A, 0, :T, :V)"),
             {{QStringLiteral("ID"), id},
              {QStringLiteral("A"), intake},
              {QStringLiteral("T"), expected.isValid() ? QVariant(expected) : QVariant()},
              {QStringLiteral("V"), returned.isValid() ? QVariant(returned) : QVariant()}});
        return id;
    }

    // A new line as the intake window inserts it: slip and kind only.
    qint64 addLine(Transaction& tr, qint64 slip, qint64 kind) {
        // Inserts only the slip and kind, leaving ADET, UCRET and TUTAR to the database.
        // `depositLifecycle` shows they come back as 1, the band price and the line amount.
        const qint64 id = key("GEN_EMANET_CINSI_ID");
        exec(tr, QStringLiteral("INSERT INTO EMANET_CINSI (ID, EMANET_ID, CINSI_ID) VALUES (:ID, :S, :K)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("S"), slip}, {QStringLiteral("K"), kind}});
        return id;
    }

    // The slip row together with the single output of `SP_CINSI` for it, which is read as
    // OP_CINSI, the text listing the slip's kinds.
    QVariantMap slip(Transaction& tr, qint64 id) {
        return row(tr,
                   QStringLiteral("select emanet_fisi.*,(SELECT OP_CINSI FROM SP_CINSI(emanet_fisi.ID)) "
                                  "from emanet_fisi where EMANET_FISI.ID = :ID"),
                   {{QStringLiteral("ID"), id}});
    }
    // The line row as stored, so the tests can see the count, unit price and amount the triggers
    // set.
    QVariantMap line(Transaction& tr, qint64 id) {
        return row(tr, QStringLiteral("SELECT * FROM EMANET_CINSI WHERE ID = :ID"),
                   {{QStringLiteral("ID"), id}});
    }
    // The slip's row without the computed list column, ready to be posted back.
    QVariantMap slipRow(Transaction& tr, qint64 id) {
        // Unlike `slip`, this leaves out OP_CINSI, so `post` does not try to assign a column the
        // table lacks.
        return row(tr, QStringLiteral("SELECT * FROM EMANET_FISI WHERE ID = :ID"),
                   {{QStringLiteral("ID"), id}});
    }

    // The four duration columns in hours, days, weeks and months, joined by spaces. The prefix
    // "TAHMINI_" selects those counted to the expected return, and an empty prefix selects those
    // counted to the actual return. Example: "72 3 1 1".
    static QString durations(const QVariantMap& r, const QString& prefix) {
        return QStringList{
            text(r.value(prefix + QStringLiteral("SAAT"))), text(r.value(prefix + QStringLiteral("GUN"))),
            text(r.value(prefix + QStringLiteral("HAFTA"))), text(r.value(prefix + QStringLiteral("AY")))}
            .join(u' ');
    }

    // Names come from the system table in position order. TRIM removes the padding of the
    // fixed-length name field, and the table name must be given in upper case, as it is stored.
    static QStringList columnsOf(Transaction& tr, const QString& table) {
        QStringList names;
        for (const QVariantMap& r :
             rows(tr,
                  QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS N FROM RDB$RELATION_FIELDS "
                                 "WHERE RDB$RELATION_NAME = :T ORDER BY RDB$FIELD_POSITION"),
                  {{QStringLiteral("T"), table}}))
            names << r.value(QStringLiteral("N")).toString();
        return names;
    }

private slots:
    // Both files are created afresh in the temporary folder before any test opens them. The same
    // connection parameters are then reused for both attachments, with only the file changed.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        schema::createDeposit(m_dir.filePath(QStringLiteral("DATA.FDB")));
        schema::createCatalogue(m_dir.filePath(QStringLiteral("FIRMA.FDB")));
        fb::ConnectionParams p;
        p.database = m_dir.filePath(QStringLiteral("DATA.FDB"));
        m_deposit.open(p);
        p.database = m_dir.filePath(QStringLiteral("FIRMA.FDB"));
        m_catalogue.open(p);
    }

    // Each row gives a script and the statements the splitter must return, trimmed and without
    // their terminators.
    void splitScript_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("plain") << "CREATE TABLE A (X INTEGER);\n  DROP TABLE A ;"
                               << QStringList{"CREATE TABLE A (X INTEGER)", "DROP TABLE A"};
        QTest::newRow("last without terminator")
            << "SELECT 1 FROM RDB$DATABASE; SELECT 2 FROM RDB$DATABASE"
            << QStringList{"SELECT 1 FROM RDB$DATABASE", "SELECT 2 FROM RDB$DATABASE"};
        // Comments outside statements vanish even when they contain a terminator, and a trailing
        // comment adds no empty statement.
        QTest::newRow("comments between statements dropped")
            << "/* head; */\n-- line; comment\nSELECT 1 FROM T; -- tail;\n"
            << QStringList{"SELECT 1 FROM T"};
        // A semicolon, comment opener or dash pair inside a string or a quoted name does not split
        // anything. Doubled quotes stay inside the literal.
        QTest::newRow("literals and quoted names keep terminators")
            << "INSERT INTO \"A;B\" VALUES ('x;''y'';/*', '--');"
            << QStringList{"INSERT INTO \"A;B\" VALUES ('x;''y'';/*', '--')"};
        // SET TERM switches the terminator to "^" for the procedure body and back to ";". The SET
        // TERM lines themselves are not returned, and a comment inside the body is kept.
        QTest::newRow("set term around a body")
            << "SET TERM ^ ;\nCREATE PROCEDURE P AS\nBEGIN\n  /* keep; */ EXIT;\nEND^\nSET TERM ; ^\nCOMMIT;"
            << QStringList{"CREATE PROCEDURE P AS\nBEGIN\n  /* keep; */ EXIT;\nEND", "COMMIT"};
        // Runs of terminators and blanks give no statements at all.
        QTest::newRow("empty statements") << " ;; \n ;" << QStringList{};
    }
    void splitScript() {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(schema::splitScript(script), statements);
    }

    void tablesHaveTheirColumnsInOrder_data() {
        QTest::addColumn<bool>("catalogue");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::newRow("FIRMA_TANIM")
            << true << "FIRMA_TANIM"
            << "ID FIRMA_KODU UNVANI ADRES_1 ADRES_2 POSTA_KODU ILCE IL TELEFON_1 TELEFON_2 FAKS GSM "
               "VERGI_DAIRESI VERGI_NO WEB_ADRESI EMAIL_ADRESI OZEL_ALAN_1 OZEL_ALAN_2 OZEL_ALAN_3 "
               "OZEL_ALAN_4 DATA_YOL NOTLAR";
        QTest::newRow("KULLANICI") << true << "KULLANICI"
                                   << "ID KULLANICI_ADI SIFRE EKLE SIL DEGISTIR INCELE YONETICI";
        QTest::newRow("EMANET_FISI")
            << false << "EMANET_FISI"
            << "ID EVRAK_NO BARKOD EMANET_ALAN EMANET_VEREN ALIS_TARIH VERIS_TARIH ADI_SOYADI BABA_ADI "
               "DOGUM_TARIHI DOGUM_YERI CILT SAYFA KUTUK TC_NO PARCA_ADET RAF TAHMINI_TESLIM TAHMINI_SAAT "
               "TAHMINI_GUN TAHMINI_HAFTA TAHMINI_AY SAAT GUN HAFTA AY TESLIMAT NOTLAR ALINAN_UCRET TUTAR "
               "KALAN_TUTAR RESIM";
        QTest::newRow("EMANET_CINSI") << false << "EMANET_CINSI"
                                      << "ID EMANET_ID CINSI_ID ADET UCRET TUTAR GUNCEL";
        QTest::newRow("CINSI") << false << "CINSI"
                               << "ID EMANET_CINSI";
        QTest::newRow("TARIFE") << false << "TARIFE"
                                << "ID CINSI_ID TURU ILK SON UCRET";
        QTest::newRow("TANIMLAR") << false << "TANIMLAR"
                                  << "ID CALISMA_TURU FIS_NO";
    }
    void tablesHaveTheirColumnsInOrder() {
        QFETCH(bool, catalogue);
        QFETCH(QString, table);
        QFETCH(QString, columns);
        // Only reads the system tables, so the transaction is rolled back.
        Transaction tr(catalogue ? m_catalogue : m_deposit);
        QCOMPARE(columnsOf(tr, table).join(u' '), columns);
        tr.rollback();
    }

    // Column types come from the prepared statements without running them. Slip money columns are
    // decimals with two places, a line's unit price has four places and its amount two.
    void moneyColumnsKeepTheirPlaces() {
        Transaction tr(m_deposit);
        Statement slips(tr, QStringLiteral("SELECT ALINAN_UCRET, TUTAR, KALAN_TUTAR FROM EMANET_FISI"));
        for (const fb::Column& c : slips.columns()) {
            QCOMPARE(c.type, fb::ColumnType::Decimal);
            QCOMPARE(c.scale, 2);
        }
        Statement lines(tr, QStringLiteral("SELECT UCRET, TUTAR FROM EMANET_CINSI"));
        QCOMPARE(lines.columns()[0].scale, 4);
        QCOMPARE(lines.columns()[1].scale, 2);
        tr.rollback();
    }

    // Each generator must exist and advance by exactly one from one call to the next.
    void everyGeneratorExists() {
        for (const char* g : {"GEN_EMANET_FISI_ID", "GEN_EMANET_CINSI_ID", "GEN_CINSI_ID", "GEN_TARIFE_ID",
                              "GEN_TANIMLAR_ID"}) {
            const qint64 first = m_deposit.nextGeneratorValue(QString::fromLatin1(g));
            QCOMPARE(m_deposit.nextGeneratorValue(QString::fromLatin1(g)), first + 1);
        }
        // Companies and users share one generator.
        const qint64 id = m_catalogue.nextGeneratorValue(QStringLiteral("GEN_FIRMA_TANIM_ID"));
        QCOMPARE(m_catalogue.nextGeneratorValue(QStringLiteral("GEN_FIRMA_TANIM_ID")), id + 1);
    }

    // A user inserted with only ID, name and password must not be an administrator and must have
    // each of the four rights left NULL.
    void newUserIsNoAdministratorAndHasNoOtherRights() {
        Transaction tr(m_catalogue);
        exec(tr, QStringLiteral("INSERT INTO KULLANICI (ID, KULLANICI_ADI, SIFRE) VALUES (1, 'ali', 'x')"));
        const QVariantMap r = row(tr, QStringLiteral("SELECT * FROM KULLANICI WHERE ID = 1"));
        QCOMPARE(text(r.value(QStringLiteral("YONETICI"))), QStringLiteral("False"));
        for (const char* right : {"EKLE", "SIL", "DEGISTIR", "INCELE"})
            QCOMPARE(text(r.value(QString::fromLatin1(right))), QStringLiteral("NULL"));
        tr.rollback();
    }

    void namesSortTheTurkishWayAndCodesCompareExactly() {
        Transaction tr(m_deposit);
        for (const QString& name :
             {QStringLiteral("Zarf"), QStringLiteral("çanta"), QStringLiteral("Ilık"), QStringLiteral("İnce"),
              QStringLiteral("cüzdan"), QStringLiteral("ütü"), QStringLiteral("Şemsiye"),
              QStringLiteral("sepet"), QStringLiteral("Ördek"), QStringLiteral("ırgat")})
            addKind(tr, name);
        QStringList sorted;
        for (const QVariantMap& r :
             rows(tr, QStringLiteral("SELECT EMANET_CINSI FROM CINSI ORDER BY EMANET_CINSI")))
            sorted << r.value(QStringLiteral("EMANET_CINSI")).toString();
        QCOMPARE(sorted.join(u' '),
                 QStringLiteral("cüzdan çanta Ilık ırgat İnce Ördek sepet Şemsiye ütü Zarf"));

        const qint64 id = addSlip(tr, kIntake);
        exec(tr, QStringLiteral("UPDATE EMANET_FISI SET BARKOD = '869ABC0000005' WHERE ID = :ID"),
             {{QStringLiteral("ID"), id}});
        // Counts the slips found by an exact BARKOD parameter, using the same text the application
        // sends.
        auto found = [&](const char* code) {
            return rows(tr, QStringLiteral("SELECT * FROM emanet_fisi WHERE BARKOD=:P1"),
                        {{QStringLiteral("P1"), QString::fromLatin1(code)}})
                .size();
        };
        QCOMPARE(found("869ABC0000005"), 1);
        QCOMPARE(found("869abc0000005"), 0);
        QCOMPARE(found("869ABC000000"), 0);
        tr.rollback();
    }

    // Every started unit counts and fractions of a second are dropped at both ends. For example,
    // 10:01 to 11:59 is 118 minutes, so two started hours. An empty or negative span gives "0 0 0
    // 0".
    void durations_data() {
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QString>("expected"); // hours days weeks months

        const QDate d(2024, 3, 4);
        auto at = [](QDate day, int h, int m, int s = 0, int ms = 0) {
            return QDateTime(day, QTime(h, m, s, ms));
        };
        QTest::newRow("zero span") << at(d, 10, 0) << at(d, 10, 0) << "0 0 0 0";
        QTest::newRow("end before start") << at(d, 10, 0) << at(d, 9, 0) << "0 0 0 0";
        // One second past intake already starts the first hour, day, week and month.
        QTest::newRow("one second is a started hour") << at(d, 10, 0) << at(d, 10, 0, 1) << "1 1 1 1";
        QTest::newRow("exactly an hour") << at(d, 10, 0) << at(d, 11, 0) << "1 1 1 1";
        QTest::newRow("an hour and a second") << at(d, 10, 0) << at(d, 11, 0, 1) << "2 1 1 1";
        QTest::newRow("hours counted from intake, not clock hours")
            << at(d, 10, 1) << at(d, 11, 59) << "2 1 1 1";
        QTest::newRow("fractions of a second dropped")
            << at(d, 10, 0, 0, 100) << at(d, 10, 0, 0, 900) << "0 0 0 0";
        QTest::newRow("a second boundary counts")
            << at(d, 10, 0, 0, 900) << at(d, 10, 0, 1, 100) << "1 1 1 1";
        QTest::newRow("24 hours") << at(d, 10, 0) << at(d.addDays(1), 10, 0) << "24 1 1 1";
        QTest::newRow("24 hours and a minute") << at(d, 10, 0) << at(d.addDays(1), 10, 1) << "25 2 1 1";
        QTest::newRow("7 days") << at(d, 10, 0) << at(d.addDays(7), 10, 0) << "168 7 1 1";
        QTest::newRow("7 days and a minute") << at(d, 10, 0) << at(d.addDays(7), 10, 1) << "169 8 2 1";
        // A month counts from 31 January to 28 February, the last day of February. One minute more
        // starts a second month, and 29 started days make 5 started weeks.
        QTest::newRow("month end to February")
            << at(QDate(2023, 1, 31), 10, 0) << at(QDate(2023, 2, 28), 10, 0) << "672 28 4 1";
        QTest::newRow("month end, a minute later")
            << at(QDate(2023, 1, 31), 10, 0) << at(QDate(2023, 2, 28), 10, 1) << "673 29 5 2";
        QTest::newRow("leap year February")
            << at(QDate(2024, 1, 31), 10, 0) << at(QDate(2024, 2, 29), 10, 0) << "696 29 5 1";
        // 29 days and 14 hours is 710 hours and 30 started days. It also passes the month that
        // ends on 29 February, so two months have started.
        QTest::newRow("leap year, into March")
            << at(QDate(2024, 1, 31), 10, 0) << at(QDate(2024, 3, 1), 0, 0) << "710 30 5 2";
        // A month from 31 March ends on 30 April at 10:00, so 09:00 that day is still within the
        // first month.
        QTest::newRow("31 March to 30 April")
            << at(QDate(2024, 3, 31), 10, 0) << at(QDate(2024, 4, 30), 9, 0) << "719 30 5 1";
        QTest::newRow("a leap year") << at(QDate(2024, 1, 1), 10, 0) << at(QDate(2025, 1, 1), 10, 0)
                                     << "8784 366 53 12";
        QTest::newRow("a year and a second")
            << at(QDate(2024, 1, 1), 10, 0) << at(QDate(2025, 1, 1), 10, 0, 1) << "8785 367 53 13";
        // One second short of 8000 years, so every count rounds up to the exact whole: 2921940
        // days is 417420 weeks, and 96000 months is 8000 × 12.
        QTest::newRow("to the last valid day")
            << at(QDate(2000, 1, 1), 0, 0) << at(QDate(9999, 12, 31), 23, 59, 59)
            << "70126560 2921940 417420 96000";
    }
    // The same end time is used for the expected and the actual return, so both sets of duration
    // columns must match the one expected string.
    void durations() {
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(QString, expected);
        Transaction tr(m_deposit);
        const qint64 id = addSlip(tr, from, to, to);
        const QVariantMap r = slip(tr, id);
        QCOMPARE(durations(r, QStringLiteral("TAHMINI_")), expected);
        QCOMPARE(durations(r, QString()), expected);
        tr.rollback();
    }

    // The durations fill in only for the date that is set. Here TAHMINI_TESLIM one hour after
    // intake gives "1 1 1 1", while the actual-return columns stay NULL because VERIS_TARIH is
    // still empty.
    void durationsStayEmptyWithoutTheirDate() {
        Transaction tr(m_deposit);
        const qint64 id = addSlip(tr, kIntake);
        QVariantMap r = slip(tr, id);
        QCOMPARE(durations(r, QStringLiteral("TAHMINI_")), QStringLiteral("NULL NULL NULL NULL"));
        QCOMPARE(durations(r, QString()), QStringLiteral("NULL NULL NULL NULL"));

        r = slipRow(tr, id);
        r[QStringLiteral("TAHMINI_TESLIM")] = kIntake.addSecs(3600);
        r = post(tr, QStringLiteral("EMANET_FISI"), r);
        QCOMPARE(durations(r, QStringLiteral("TAHMINI_")), QStringLiteral("1 1 1 1"));
        QCOMPARE(durations(r, QString()), QStringLiteral("NULL NULL NULL NULL"));

        // Clearing the date clears its durations again, whatever the update sends for them.
        r[QStringLiteral("TAHMINI_TESLIM")] = QVariant();
        // The posted row still carries "1 1 1 1" from the previous read, yet the durations come
        // back NULL.
        r = post(tr, QStringLiteral("EMANET_FISI"), r);
        QCOMPARE(durations(r, QStringLiteral("TAHMINI_")), QStringLiteral("NULL NULL NULL NULL"));
        tr.rollback();
    }

    // The price of a line is chosen from the tariff rows of its kind by the span in each unit.
    // With the standard rows, 5 hours fall in the 0–24 hour band (10), 25 started hours fall in
    // the 2–7 day band (50), and 10 days fall in the 2–4 week band (300).
    void pricing_data() {
        QTest::addColumn<QString>("tariffs"); // unit:first-last=price; ...
        QTest::addColumn<int>("expectedMin"); // expected return, minutes after intake; -1 none
        QTest::addColumn<int>("returnedMin"); // return, minutes after intake; -1 not yet
        QTest::addColumn<int>("count");       // ADET of the line; 0 leaves it to the database
        QTest::addColumn<QString>("unitPrice");
        QTest::addColumn<QString>("amount");

        // Unit 0 is hours from 0 to 24 at 10, unit 1 is days from 2 to 7 at 50, and unit 2 is
        // weeks from 2 to 4 at 300.
        const QString standard = QStringLiteral("0:0-24=10; 1:2-7=50; 2:2-4=300");
        const int hour = 60, day = 24 * 60;
        QTest::newRow("hour band") << standard << 5 * hour << -1 << 0 << "10.0000"
                                   << "10.00";
        QTest::newRow("upper band edge holds") << standard << 24 * hour << -1 << 0 << "10.0000"
                                               << "10.00";
        QTest::newRow("a started hour over the edge goes to days")
            << standard << 24 * hour + 1 << -1 << 0 << "50.0000"
            << "50.00";
        // Thirty hours fit both the 0–48 hour band and the 1–7 day band, and the hour band is
        // chosen.
        QTest::newRow("smallest unit wins") << "1:1-7=50; 0:0-48=10" << 30 * hour << -1 << 0 << "10.0000"
                                            << "10.00";
        QTest::newRow("tie: lowest first bound") << "0:5-24=8; 0:0-24=5" << 7 * hour << -1 << 0 << "5.0000"
                                                 << "5.00";
        QTest::newRow("week band") << standard << 10 * day << -1 << 0 << "300.0000"
                                   << "300.00";
        QTest::newRow("month band") << "3:1-6=1000; 0:0-24=10" << 40 * day << -1 << 0 << "1000.0000"
                                    << "1000.00";
        // No band holds 29 days here. 29 days are five started 7-day periods, so 5 × 50 = 250,
        // while 14 days are exactly two periods, so 100.
        QTest::newRow("beyond the largest band: started periods")
            << "0:0-24=10; 1:2-7=50" << 29 * day << -1 << 0 << "250.0000"
            << "250.00";
        QTest::newRow("beyond the largest band: whole periods")
            << "0:0-24=10; 1:2-7=50" << 14 * day << -1 << 0 << "100.0000"
            << "100.00";
        // With no upper bound, each started day costs the price: 3 × 20 = 60.
        QTest::newRow("overflow row without upper bound is per unit")
            << "1:1-_=20" << 3 * day << -1 << 0 << "60.0000"
            << "60.00";
        // 2 hours are two started 1.5-hour periods, so 2 × 4 = 8.
        QTest::newRow("fractional band length") << "0:0-1.5=4" << 2 * hour << -1 << 0 << "8.0000"
                                                << "8.00";
        // The expected 50 comes from the day row even though 2 hours lie below every band's first
        // bound.
        QTest::newRow("below every band") << "0:5-24=10; 1:2-7=50" << 2 * hour << -1 << 0 << "50.0000"
                                          << "50.00";
        QTest::newRow("no tariff") << "" << 5 * hour << -1 << 0 << "0.0000"
                                   << "0.00";
        QTest::newRow("rows without a valid unit ignored")
            << "_:0-100=99; 5:0-100=77; 0:0-24=10" << 5 * hour << -1 << 0 << "10.0000"
            << "10.00";
        QTest::newRow("zero span costs the first unit") << "0:1-24=10; 1:2-7=50" << 0 << -1 << 0 << "10.0000"
                                                        << "10.00";
        QTest::newRow("no expected return yet costs the first unit")
            << "0:1-24=10" << -1 << -1 << 0 << "10.0000"
            << "10.00";
        QTest::newRow("empty price is 0") << "0:0-24=_" << 5 * hour << -1 << 0 << "0.0000"
                                          << "0.00";
        QTest::newRow("count multiplies") << standard << 5 * hour << -1 << 3 << "10.0000"
                                          << "30.00";
        // Once a return date is set it replaces the expected one. Three days fall in the 2–7 day
        // band, so the price is 50 instead of the hour band's 10.
        QTest::newRow("actual duration once returned") << standard << 5 * hour << 3 * day << 0 << "50.0000"
                                                       << "50.00";
        // Cents are kept exactly: 3 × 2.35 = 7.05.
        QTest::newRow("cents kept") << "0:0-24=2.35" << hour << -1 << 3 << "2.3500"
                                    << "7.05";
    }
    void pricing() {
        QFETCH(QString, tariffs);
        QFETCH(int, expectedMin);
        QFETCH(int, returnedMin);
        QFETCH(int, count);
        QFETCH(QString, unitPrice);
        QFETCH(QString, amount);

        Transaction tr(m_deposit);
        // The kind whose rows are priced in this test.
        const qint64 kind = addKind(tr, QStringLiteral("Valiz"));
        addTariffs(tr, kind, tariffs);
        // Rows of another kind never count.
        addTariffs(tr, addKind(tr, QStringLiteral("Başka")), QStringLiteral("0:0-100000=1"));
        const qint64 id =
            addSlip(tr, kIntake, expectedMin < 0 ? QDateTime() : kIntake.addSecs(expectedMin * 60),
                    returnedMin < 0 ? QDateTime() : kIntake.addSecs(returnedMin * 60));
        // The line is inserted directly, rather than with `addLine`, so that ADET can be set or
        // left NULL.
        const qint64 lineId = key("GEN_EMANET_CINSI_ID");
        exec(tr,
             QStringLiteral(
                 "INSERT INTO EMANET_CINSI (ID, EMANET_ID, CINSI_ID, ADET) VALUES (:ID, :S, :K, :A)"),
             {{QStringLiteral("ID"), lineId},
              {QStringLiteral("S"), id},
              {QStringLiteral("K"), kind},
              {QStringLiteral("A"), count > 0 ? QVariant(count) : QVariant()}});
        const QVariantMap l = line(tr, lineId);
        // A NULL count is stored as 1.
        QCOMPARE(text(l.value(QStringLiteral("ADET"))), QString::number(count > 0 ? count : 1));
        QCOMPARE(text(l.value(QStringLiteral("UCRET"))), unitPrice);
        QCOMPARE(text(l.value(QStringLiteral("TUTAR"))), amount);
        const QVariantMap s = slip(tr, id);
        // With one line, the slip total equals the line amount. The remaining amount equals it
        // too, because nothing has been received.
        QCOMPARE(text(s.value(QStringLiteral("TUTAR"))), amount);
        QCOMPARE(text(s.value(QStringLiteral("KALAN_TUTAR"))), amount);
        tr.rollback();
    }

    // One deposit from intake to return, the way the windows post it, all uncommitted.
    void depositLifecycle() {
        // Each step below posts the way the windows do and reads back what the triggers computed.
        // Nothing is committed.
        Transaction tr(m_deposit);
        const qint64 valiz = addKind(tr, QStringLiteral("Valiz"));
        const qint64 canta = addKind(tr, QStringLiteral("Çanta"));
        addTariffs(tr, valiz, QStringLiteral("0:0-24=10; 1:2-7=50"));
        addTariffs(tr, canta, QStringLiteral("0:0-24=5"));

        // An empty slip must show 0 pieces, a 0.00 total and an empty kinds text.
        const qint64 id = addSlip(tr, kIntake);
        QVariantMap s = slipRow(tr, id);
        s[QStringLiteral("TAHMINI_TESLIM")] = kIntake.addSecs(3600);
        s[QStringLiteral("BARKOD")] = QStringLiteral("8690000000005");
        s = post(tr, QStringLiteral("EMANET_FISI"), s);
        QCOMPARE(text(s.value(QStringLiteral("PARCA_ADET"))), QStringLiteral("0"));
        QCOMPARE(text(s.value(QStringLiteral("TUTAR"))), QStringLiteral("0.00"));
        QCOMPARE(text(slip(tr, id).value(QStringLiteral("OP_CINSI"))), QString());

        // A new line counts 1 and is priced; a second addition of the kind raises its count.
        const qint64 l1 = addLine(tr, id, valiz);
        QVariantMap l = line(tr, l1);
        QCOMPARE(text(l.value(QStringLiteral("ADET"))), QStringLiteral("1"));
        QCOMPARE(text(l.value(QStringLiteral("TUTAR"))), QStringLiteral("10.00"));
        // Raising the count reprices the line at once: 2 × 10 = 20.00.
        l[QStringLiteral("ADET")] = 2;
        l = post(tr, QStringLiteral("EMANET_CINSI"), l);
        QCOMPARE(text(l.value(QStringLiteral("TUTAR"))), QStringLiteral("20.00"));
        // Adding a Çanta line at 5 brings the slip to 3 pieces and 20 + 5 = 25.00, listed in line
        // order.
        const qint64 l2 = addLine(tr, id, canta);
        s = slip(tr, id);
        QCOMPARE(text(s.value(QStringLiteral("PARCA_ADET"))), QStringLiteral("3"));
        QCOMPARE(text(s.value(QStringLiteral("TUTAR"))), QStringLiteral("25.00"));
        QCOMPARE(text(s.value(QStringLiteral("KALAN_TUTAR"))), QStringLiteral("25.00"));
        QCOMPARE(s.value(QStringLiteral("OP_CINSI")).toString(), QStringLiteral("2 Valiz, 1 Çanta"));

        // Amount received; stale or wrong values sent for computed columns are ignored.
        s = slipRow(tr, id);
        s[QStringLiteral("ALINAN_UCRET")] = QVariant::fromValue(txt::Decimal(1500, 2));
        s[QStringLiteral("TUTAR")] = QVariant::fromValue(txt::Decimal(99900, 2));
        s[QStringLiteral("KALAN_TUTAR")] = QVariant::fromValue(txt::Decimal(-100, 2));
        s[QStringLiteral("PARCA_ADET")] = 77;
        s[QStringLiteral("SAAT")] = 5;
        s[QStringLiteral("TAHMINI_GUN")] = 9;
        s = post(tr, QStringLiteral("EMANET_FISI"), s);
        QCOMPARE(text(s.value(QStringLiteral("TUTAR"))), QStringLiteral("25.00"));
        // The remaining amount is the total minus the amount received: 25.00 − 15.00 = 10.00.
        QCOMPARE(text(s.value(QStringLiteral("KALAN_TUTAR"))), QStringLiteral("10.00"));
        QCOMPARE(text(s.value(QStringLiteral("PARCA_ADET"))), QStringLiteral("3"));
        // SAAT stays NULL without a return date, while TAHMINI_GUN is 1 for the one-hour expected
        // return, not the 9 that was sent.
        QCOMPARE(text(s.value(QStringLiteral("SAAT"))), QStringLiteral("NULL"));
        QCOMPARE(text(s.value(QStringLiteral("TAHMINI_GUN"))), QStringLiteral("1"));

        // Handed back after three days: durations at once, prices only after the re-pricing pass.
        s[QStringLiteral("VERIS_TARIH")] = kIntake.addDays(3);
        s[QStringLiteral("TESLIMAT")] = 1;
        s = post(tr, QStringLiteral("EMANET_FISI"), s);
        QCOMPARE(durations(s, QString()), QStringLiteral("72 3 1 1"));
        QCOMPARE(text(s.value(QStringLiteral("TUTAR"))), QStringLiteral("25.00"));
        QCOMPARE(text(line(tr, l1).value(QStringLiteral("UCRET"))), QStringLiteral("10.0000"));

        // Raising GUNCEL on each line triggers the repricing pass. Three days put Valiz in the 2–7
        // day band, so 2 × 50 = 100.00, and Çanta gives 15.00, for a total of 115.00 and 115 − 15
        // = 100.00 remaining.
        for (qint64 lineId : {l1, l2}) {
            l = line(tr, lineId);
            l[QStringLiteral("GUNCEL")] = l.value(QStringLiteral("GUNCEL")).toLongLong() + 1;
            l[QStringLiteral("TUTAR")] = QVariant::fromValue(txt::Decimal(1, 2)); // stale value, ignored
            post(tr, QStringLiteral("EMANET_CINSI"), l);
        }
        QCOMPARE(text(line(tr, l1).value(QStringLiteral("UCRET"))), QStringLiteral("50.0000"));
        QCOMPARE(text(line(tr, l1).value(QStringLiteral("TUTAR"))), QStringLiteral("100.00"));
        // 72 hours beyond the 24-hour band: three started periods.
        QCOMPARE(text(line(tr, l2).value(QStringLiteral("UCRET"))), QStringLiteral("15.0000"));
        s = slip(tr, id);
        QCOMPARE(text(s.value(QStringLiteral("TUTAR"))), QStringLiteral("115.00"));
        QCOMPARE(text(s.value(QStringLiteral("KALAN_TUTAR"))), QStringLiteral("100.00"));

        // An empty change counter stays empty and the update still prices the line.
        exec(tr, QStringLiteral("UPDATE EMANET_CINSI SET GUNCEL = NULL, UCRET = 0, TUTAR = 0 WHERE ID = :ID"),
             {{QStringLiteral("ID"), l2}});
        // NULL + 1 is still NULL in SQL, so the counter stays empty, yet the line comes back
        // priced at 15.00.
        exec(tr, QStringLiteral("UPDATE EMANET_CINSI SET GUNCEL = GUNCEL + 1 WHERE ID = :ID"),
             {{QStringLiteral("ID"), l2}});
        l = line(tr, l2);
        QCOMPARE(text(l.value(QStringLiteral("GUNCEL"))), QStringLiteral("NULL"));
        QCOMPARE(text(l.value(QStringLiteral("TUTAR"))), QStringLiteral("15.00"));

        // Deleting a line takes it out of the totals.
        exec(tr, QStringLiteral("DELETE FROM EMANET_CINSI WHERE ID = :ID"), {{QStringLiteral("ID"), l2}});
        s = slip(tr, id);
        QCOMPARE(text(s.value(QStringLiteral("PARCA_ADET"))), QStringLiteral("2"));
        QCOMPARE(text(s.value(QStringLiteral("TUTAR"))), QStringLiteral("100.00"));
        QCOMPARE(text(s.value(QStringLiteral("KALAN_TUTAR"))), QStringLiteral("85.00"));
        QCOMPARE(s.value(QStringLiteral("OP_CINSI")).toString(), QStringLiteral("2 Valiz"));

        // A line whose kind was deleted keeps its line but drops out of the kinds text.
        exec(tr, QStringLiteral("DELETE FROM CINSI WHERE ID = :ID"), {{QStringLiteral("ID"), valiz}});
        // The slip's only line now has no kind row, so the kinds text is empty.
        QCOMPARE(slip(tr, id).value(QStringLiteral("OP_CINSI")).toString(), QString());
        // The detail query of the application uses a LEFT JOIN, so the line is still returned with
        // a NULL kind name and its amount.
        const QVariantMap detail =
            row(tr,
                QStringLiteral("select emanet_cinsi.*,cinsi.emanet_cinsi from emanet_cinsi\n"
                               "   LEFT join cinsi on (emanet_cinsi.cinsi_id = cinsi.id)\n"
                               "where emanet_id=:id"),
                {{QStringLiteral("id"), id}});
        QCOMPARE(text(detail.value(QStringLiteral("EMANET_CINSI"))), QStringLiteral("NULL"));
        QCOMPARE(text(detail.value(QStringLiteral("TUTAR"))), QStringLiteral("100.00"));

        // A deleted slip takes its lines with it.
        exec(tr, QStringLiteral("DELETE FROM EMANET_FISI WHERE ID = :ID"), {{QStringLiteral("ID"), id}});
        QCOMPARE(rows(tr, QStringLiteral("SELECT ID FROM EMANET_CINSI WHERE EMANET_ID = :ID"),
                      {{QStringLiteral("ID"), id}})
                     .size(),
                 0);
        tr.rollback();
    }

    // Each entry is "count name". The name may contain blanks, because everything after the first
    // space is used.
    void kindsText_data() {
        QTest::addColumn<QStringList>("lines"); // "count name" in line order
        QTest::addColumn<QString>("expected");
        QTest::newRow("no lines") << QStringList{} << "";
        QTest::newRow("one line") << QStringList{"1 Valiz"} << "1 Valiz";
        QTest::newRow("line order, not name order")
            << QStringList{"2 Şemsiye", "3 Çanta"} << "2 Şemsiye, 3 Çanta";
        QTest::newRow("Turkish letters")
            << QStringList{"1 İğne ışığı", "4 Ütü ÖÇŞĞÜ"} << "1 İğne ışığı, 4 Ütü ÖÇŞĞÜ";
        // Sixty names of about 27 characters make a list far longer than the 1000 characters the
        // kinds text may hold.
        QStringList many;
        for (int i = 0; i < 60; ++i)
            many << QStringLiteral("1 Uzun adlı emanet cinsi %1").arg(i, 2, 10, QLatin1Char('0'));
        QTest::newRow("a very long list ends in an ellipsis") << many << "...";
    }
    void kindsText() {
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        Transaction tr(m_deposit);
        const qint64 id = addSlip(tr, kIntake, kIntake.addSecs(3600));
        for (const QString& l : lines) {
            // `section(u' ', 1)` takes everything after the first space, so "İğne ışığı" stays one
            // kind name.
            const qint64 kind = addKind(tr, l.section(u' ', 1));
            const qint64 lineId = addLine(tr, id, kind);
            exec(tr, QStringLiteral("UPDATE EMANET_CINSI SET ADET = :A WHERE ID = :ID"),
                 {{QStringLiteral("A"), l.section(u' ', 0, 0).toInt()}, {QStringLiteral("ID"), lineId}});
        }
        // Exactly one row, also for a slip that does not exist.
        QCOMPARE(rows(tr, QStringLiteral("SELECT OP_CINSI FROM SP_CINSI(:ID)"), {{QStringLiteral("ID"), id}})
                     .size(),
                 1);
        // A slip ID that no row carries still yields one row.
        QCOMPARE(rows(tr, QStringLiteral("SELECT OP_CINSI FROM SP_CINSI(-1)")).size(), 1);
        const QString got = slip(tr, id).value(QStringLiteral("OP_CINSI")).toString();
        // A list that is too long keeps its first entry, ends in ", ..." and stays within 1000
        // characters.
        if (expected == QStringLiteral("...")) {
            QVERIFY(got.startsWith(QStringLiteral("1 Uzun adlı emanet cinsi 00, ")));
            QVERIFY(got.endsWith(QStringLiteral(", ...")));
            QVERIFY(got.size() <= 1000);
        } else {
            QCOMPARE(got, expected);
        }
        tr.rollback();
    }

    void statisticsFollowTheData() {
        // Reads the stored selectivity of the barcode index, which is 1 divided by the number of
        // distinct keys once it has been computed.
        auto selectivity = [&](Transaction& tr) {
            return row(tr, QStringLiteral("SELECT RDB$STATISTICS AS S FROM RDB$INDICES "
                                          "WHERE RDB$INDEX_NAME = 'IX_EMANET_FISI_BARKOD'"))
                .value(QStringLiteral("S"))
                .toDouble();
        };
        {
            Transaction tr(m_deposit);
            // Fifty slips with distinct barcodes, "869" followed by ten zero-padded digits. For
            // example, i = 7 gives "8690000000007".
            for (int i = 0; i < 50; ++i) {
                const qint64 id = addSlip(tr, kIntake.addSecs(i * 60));
                exec(tr, QStringLiteral("UPDATE EMANET_FISI SET BARKOD = :B WHERE ID = :ID"),
                     {{QStringLiteral("B"), QStringLiteral("869%1").arg(i, 10, 10, QLatin1Char('0'))},
                      {QStringLiteral("ID"), id}});
            }
            // The slips are committed before the refresh so that the statistics see them.
            tr.commit();
        }
        schema::refreshStatistics(m_deposit);
        Transaction tr(m_deposit);
        // Fifty distinct barcodes give a selectivity of 1/50 = 0.02.
        QVERIFY(qAbs(selectivity(tr) - 1.0 / 50) < 1e-6);
        // The committed slips are deleted again, so the deposit holds no slips for the tests that
        // run after this one.
        exec(tr, QStringLiteral("DELETE FROM EMANET_FISI"));
        tr.commit();
    }

    // Relies on DATA.FDB made by `initTestCase`. Creating over it must throw and leave the file
    // with the same size.
    void createRefusesAnExistingFile() {
        const QString path = m_dir.filePath(QStringLiteral("DATA.FDB"));
        const qint64 size = QFileInfo(path).size();
        QVERIFY_THROWS_EXCEPTION(fb::Error, schema::createDeposit(path));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(QFileInfo(path).size(), size);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
