#include "data/datamodul.h"
#include "data/slipnumber.h"
#include "platform/fb/sharedengine.h"
#include "tests/reliability/counterwork.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The counter program killed (SIGKILL) in the middle of an intake or a return, by a driver
// program that does the work through the deposit data module; afterwards the database holds
// exactly the saved work, its slip counter agrees with the saved slips, it validates clean and
// the next intake goes on from there.

namespace {

// What a database holds, read afresh through a connection of its own.
struct Book {
    QMap<QString, QString> slips; // by barcode: number, state, totals and lines of the slip
    QString lastNumber;           // TANIMLAR.FIS_NO
    QString highestNumber;        // the highest number among the saved slips
    qint64 orphanLines = 0;       // lines whose slip does not exist
    QStringList wrongTotals;      // slips whose totals disagree with their lines
};

QList<QVariantList> rows(fb::Transaction& tr, const QString& sql) {
    fb::Statement st(tr, sql);
    st.execute();
    QList<QVariantList> result;
    while (st.fetch()) {
        QVariantList row;
        for (int i = 0; i < int(st.columns().size()); ++i)
            row << st.value(i);
        result << row;
    }
    return result;
}

QString text(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("-");
    if (v.userType() == qMetaTypeId<txt::Decimal>()) return v.value<txt::Decimal>().toString();
    return v.toString();
}

Book readBook(const QString& path) {
    fb::ConnectionParams params;
    params.database = path;
    fb::Attachment db;
    db.open(params);
    fb::Transaction tr(db, fb::TransactionParams{true});
    Book book;
    QMap<qint64, QStringList> lines;
    for (const QVariantList& r :
         rows(tr, QStringLiteral("SELECT C.EMANET_ID, K.EMANET_CINSI, C.ADET, C.TUTAR "
                                 "FROM EMANET_CINSI C JOIN CINSI K ON K.ID = C.CINSI_ID "
                                 "ORDER BY C.EMANET_ID, K.EMANET_CINSI")))
        lines[r[0].toLongLong()] << QStringLiteral("%1 x%2 = %3").arg(text(r[1]), text(r[2]), text(r[3]));
    for (const QVariantList& r :
         rows(tr,
              QStringLiteral("SELECT ID, BARKOD, EVRAK_NO, TESLIMAT, IIF(VERIS_TARIH IS NULL, 'held', "
                             "'returned'), PARCA_ADET, TUTAR, ALINAN_UCRET, KALAN_TUTAR FROM EMANET_FISI")))
        book.slips[r[1].toString()] =
            QStringLiteral("%1 teslimat %2 %3, %4 items, total %5, received %6, left %7; %8")
                .arg(text(r[2]), text(r[3]), text(r[4]), text(r[5]), text(r[6]), text(r[7]), text(r[8]),
                     lines.value(r[0].toLongLong()).join(QStringLiteral(", ")));
    book.lastNumber = rows(tr, QStringLiteral("SELECT FIS_NO FROM TANIMLAR")).value(0).value(0).toString();
    book.highestNumber =
        rows(tr, QStringLiteral("SELECT MAX(EVRAK_NO) FROM EMANET_FISI")).value(0).value(0).toString();
    book.orphanLines = rows(tr, QStringLiteral("SELECT COUNT(*) FROM EMANET_CINSI C WHERE NOT EXISTS "
                                               "(SELECT 1 FROM EMANET_FISI F WHERE F.ID = C.EMANET_ID)"))
                           .value(0)
                           .value(0)
                           .toLongLong();
    for (const QVariantList& r :
         rows(tr,
              QStringLiteral(
                  "SELECT F.EVRAK_NO FROM EMANET_FISI F WHERE "
                  "F.PARCA_ADET IS DISTINCT FROM (SELECT COALESCE(SUM(C.ADET), 0) FROM EMANET_CINSI C "
                  "WHERE C.EMANET_ID = F.ID) OR F.TUTAR IS DISTINCT FROM (SELECT COALESCE(SUM(C.TUTAR), 0) "
                  "FROM EMANET_CINSI C WHERE C.EMANET_ID = F.ID) "
                  "OR F.KALAN_TUTAR IS DISTINCT FROM F.TUTAR - COALESCE(F.ALINAN_UCRET, 0)")))
        book.wrongTotals << r[0].toString();
    tr.commit();
    db.close();
    return book;
}

// The slips of `after` other than `except`, which must equal those of `before`.
QMap<QString, QString> without(QMap<QString, QString> slips, const QString& except) {
    slips.remove(except);
    return slips;
}

struct Child {
    QProcess process;
    QStringList lines;

    bool said(const QString& line) const { return lines.contains(line); }
    QString report() const {
        return lines.join(u'\n') + QString::fromUtf8(const_cast<QProcess&>(process).readAllStandardError());
    }
    void readLines() {
        while (process.canReadLine())
            lines << QString::fromUtf8(process.readLine()).trimmed();
    }
};

enum class Outcome { Unchanged, Saved };

} // namespace

Q_DECLARE_METATYPE(Outcome)

class TestCrash : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_template;
    QString m_heldBarcode; // a slip of the template still held
    int m_copies = 0;

    QString freshCopy() {
        const QString path = m_dir.filePath(QStringLiteral("D%1.FDB").arg(++m_copies));
        if (!QFile::copy(m_template, path)) return {};
        return path;
    }

    void start(Child& child, const QString& database, const QStringList& args) {
        child.process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/crash_driver"),
                            QStringList{database} + args);
        QVERIFY2(child.process.waitForStarted(), qPrintable(child.process.errorString()));
    }
    static void finish(Child& child) {
        QVERIFY(child.process.waitForFinished(120000));
        child.readLines();
    }

    // What must hold after any crash: the totals of every saved slip agree with its lines, no
    // line is left without its slip, the counter stands on the highest saved slip, the file
    // validates clean, and the next intake carries the number that follows.
    void checkSound(const QString& path, const Book& book) {
        QVERIFY2(book.wrongTotals.isEmpty(), qPrintable(book.wrongTotals.join(u' ')));
        QCOMPARE(book.orphanLines, qint64(0));
        QCOMPARE(book.lastNumber, book.highestNumber);
        const QString faults = counterwork::validationFaults(path);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));

        TFrm_DataModule dm;
        dm.IBDatabase.setDatabaseName(path);
        dm.IBDatabase.open();
        QCOMPARE(counterwork::takeIn(dm, {2}, {}).number, incrementSlipNumber(book.lastNumber));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The driver programs and the engine's tools inherit these folders: every process
        // shares the one engine set-up and lock folder.
        fb::useSharedEmbeddedEngine(
            {m_dir.filePath(QStringLiteral("engine")), m_dir.filePath(QStringLiteral("locks"))});
        m_template = m_dir.filePath(QStringLiteral("TEMPLATE.FDB"));
        counterwork::prepareDeposit(m_template, QStringLiteral("000041"));
        TFrm_DataModule dm;
        dm.IBDatabase.setDatabaseName(m_template);
        dm.IBDatabase.open();
        const QString returned = counterwork::takeIn(dm, {0, 1}, txt::Decimal(700, 2)).barcode;
        m_heldBarcode = counterwork::takeIn(dm, {2, 2}, {}).barcode;
        counterwork::takeIn(dm, {1}, txt::Decimal(200, 2));
        QVERIFY(counterwork::handBack(dm, returned));
    }

    void killedAtAMoment_data() {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("intake, lines posted") << "intake"
                                              << "posted" << Outcome::Unchanged;
        QTest::newRow("intake, inside Kaydet") << "intake"
                                               << "saving" << Outcome::Unchanged;
        QTest::newRow("intake, after the commit") << "intake"
                                                  << "saved" << Outcome::Saved;
        QTest::newRow("return, marked and posted") << "return"
                                                   << "posted" << Outcome::Unchanged;
        QTest::newRow("return, inside Kaydet") << "return"
                                               << "saving" << Outcome::Unchanged;
        QTest::newRow("return, after the commit") << "return"
                                                  << "saved" << Outcome::Saved;
    }

    // Killed at the moment the row names; "inside Kaydet" is tried before each commit that
    // "Kaydet" makes, in turn, until one run gets through it.
    void killedAtAMoment() {
        QFETCH(QString, work);
        QFETCH(QString, moment);
        QFETCH(Outcome, outcome);
        const bool eachCommit = moment == QLatin1String("saving");
        for (int commit = 1; commit <= (eachCommit ? 10 : 1); ++commit) {
            const QString killAt = eachCommit ? QStringLiteral("saving:%1").arg(commit) : moment;
            const QString path = freshCopy();
            QVERIFY(!path.isEmpty());
            const Book before = readBook(path);

            Child child;
            QStringList args{work, killAt};
            if (work == QLatin1String("return")) args << m_heldBarcode;
            start(child, path, args);
            finish(child);
            if (eachCommit && commit > 1 && child.said(QStringLiteral("done"))) break; // past the last commit
            QVERIFY2(child.process.exitStatus() == QProcess::CrashExit &&
                         child.said(QStringLiteral("kill ") + killAt),
                     qPrintable(child.report()));
            const QStringList slip = child.lines.value(0).split(u' ');
            QCOMPARE(slip.value(0), QStringLiteral("slip"));
            const QString number = slip.value(1), barcode = slip.value(2);

            const Book after = readBook(path);
            QCOMPARE(without(after.slips, barcode), without(before.slips, barcode));
            if (outcome == Outcome::Unchanged) {
                QCOMPARE(after.slips.value(barcode), before.slips.value(barcode));
                QCOMPARE(after.lastNumber, before.lastNumber);
            } else if (work == QLatin1String("intake")) {
                QCOMPARE(after.slips.value(barcode),
                         number + QStringLiteral(
                                      " teslimat 0 held, 3 items, total 12.00, received 5.00, left 7.00; "
                                      "Çanta x1 = 2.00, Valiz x2 = 10.00"));
                QCOMPARE(after.lastNumber, number);
            } else {
                QCOMPARE(after.slips.value(barcode),
                         number + QStringLiteral(" teslimat 1 returned, 2 items, total "
                                                 "6.00, received 6.00, left 0.00; Koli "
                                                 "x2 = 6.00"));
                QCOMPARE(after.lastNumber, before.lastNumber);
            }
            checkSound(path, after);
            if (QTest::currentTestFailed()) return;
        }
    }

    // Killed from outside while it takes slips in and hands them back without a pause: every
    // intake and return it reported saved is there, and whatever it was doing at the moment of
    // the kill left the database sound.
    void killedFromOutsideInFullFlow() {
        const QString path = freshCopy();
        QVERIFY(!path.isEmpty());
        Child child;
        start(child, path, {QStringLiteral("loop")});
        while (child.lines.size() < 9 && child.process.waitForReadyRead(60000))
            child.readLines();
        child.process.kill();
        finish(child);
        QVERIFY2(child.lines.size() >= 9, qPrintable(child.report()));

        const Book after = readBook(path);
        QStringList saved;
        for (const QString& line : std::as_const(child.lines)) {
            const QString value = line.section(u' ', 1);
            if (line.startsWith(QLatin1String("saved "))) saved << value;
            if (line.startsWith(QLatin1String("returned ")))
                QVERIFY2(after.slips.value(value).contains(QLatin1String("teslimat 1 returned")),
                         qPrintable(after.slips.value(value)));
        }
        QStringList numbers;
        for (const QString& slip : after.slips)
            numbers << slip.section(u' ', 0, 0);
        for (const QString& number : std::as_const(saved))
            QVERIFY2(numbers.contains(number), qPrintable(number));
        checkSound(path, after);
    }
};

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
