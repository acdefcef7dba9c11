#include "platform/fb/fb.h"
#include "platform/fb/sharedengine.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

// Several processes on one embedded database file. The test program starts copies of itself as
// the other processes ("--child").

namespace {

// A child: opens the database (through the shared engine unless told "plain"), inserts `rows`
// rows, each committed on its own, and prints the kind and text of an error it meets.
int runChild(const QStringList& args) {
    const QString database = args.value(2);
    const QString mode = args.value(3);
    const int first = args.value(4).toInt();
    const int rows = args.value(5).toInt();
    try {
        if (mode != QLatin1String("plain")) fb::useSharedEmbeddedEngine({args.value(6), args.value(7)});
        fb::ConnectionParams params;
        params.database = database;
        fb::Attachment db;
        db.open(params);
        fb::Transaction tr(db);
        fb::Statement insert(tr, QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"));
        for (int i = 0; i < rows; ++i) {
            insert.setParam(QStringLiteral("ID"), first + i);
            insert.execute();
            tr.commit();
        }
        db.close();
        return 0;
    } catch (const fb::Error& e) {
        std::fprintf(stdout, "%d\n%s", static_cast<int>(e.kind()), e.message().toUtf8().constData());
        return 1;
    }
}

} // namespace

class TestSharedEngine : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_database;

    QString configuration() const { return m_dir.filePath(QStringLiteral("engine")); }
    QString locks() const { return m_dir.filePath(QStringLiteral("locks")); }

    QProcess* startChild(const QString& mode, int first, int rows) {
        auto* child = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FIREBIRD")); // each child sets its engine up itself
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        child->setProcessEnvironment(env);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--child"), m_database, mode, QString::number(first),
                      QString::number(rows), configuration(), locks()});
        return child;
    }

    static qint64 rowCount(fb::Attachment& db) {
        fb::Transaction tr(db);
        fb::Statement st(tr, QStringLiteral("SELECT COUNT(*) FROM T"));
        st.execute();
        st.fetch();
        return st.value(0).toLongLong();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        fb::useSharedEmbeddedEngine({configuration(), locks()});
        QCOMPARE(qEnvironmentVariable("FIREBIRD"), configuration());
        QVERIFY(QFileInfo(configuration() + QStringLiteral("/intl/libfbintl.so")).isFile());
        QVERIFY(!QFileInfo(configuration() + QStringLiteral("/intl/libfbintl.so")).isSymLink());
        m_database = m_dir.filePath(QStringLiteral("DATA.FDB"));
        fb::ConnectionParams params;
        params.database = m_database;
        fb::Attachment::createDatabase(params);
        fb::Attachment db;
        db.open(params);
        db.executeImmediate(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)"));
    }

    // Two more processes write into the file this one holds open; nothing is lost.
    void processesShareOneFile() {
        fb::ConnectionParams params;
        params.database = m_database;
        fb::Attachment held;
        held.open(params);
        const qint64 before = rowCount(held);
        QProcess* a = startChild(QStringLiteral("shared"), 1000, 150);
        QProcess* b = startChild(QStringLiteral("shared"), 2000, 150);
        for (QProcess* child : {a, b}) {
            QVERIFY(child->waitForFinished(120000));
            QVERIFY2(child->exitCode() == 0, child->readAllStandardOutput().constData());
        }
        QCOMPARE(rowCount(held), before + 300);
    }

    // A process whose engine does not share the file (another program in the engine's default
    // mode) is refused with a Turkish explanation instead of the engine's bare text.
    void processThatDoesNotShareIsRefusedClearly() {
        fb::ConnectionParams params;
        params.database = m_database;
        fb::Attachment held;
        held.open(params);
        QProcess* plain = startChild(QStringLiteral("plain"), 3000, 1);
        QVERIFY(plain->waitForFinished(60000));
        QCOMPARE(plain->exitCode(), 1);
        const QString output = QString::fromUtf8(plain->readAllStandardOutput());
        QCOMPARE(output.section(u'\n', 0, 0).toInt(), static_cast<int>(fb::ErrorKind::FileInUse));
        QVERIFY2(output.contains(fb::Error::explanation(fb::ErrorKind::FileInUse)), qPrintable(output));
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--child")) return runChild(args);
    TestSharedEngine test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedengine.moc"
