#include "platform/fb/fb.h"
#include "platform/fb/sharedengine.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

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

// A child that only sets its engine up (folders as given, empty for the defaults) and prints the
// folders it got, or the refusal.
int runSetupChild(const QStringList& args) {
    try {
        fb::useSharedEmbeddedEngine({args.value(2), args.value(3)});
        std::fprintf(stdout, "%s\n%s\n", qgetenv("FIREBIRD").constData(),
                     qgetenv("FIREBIRD_LOCK").constData());
        return 0;
    } catch (const fb::Error& e) {
        std::fprintf(stdout, "%s", e.message().toUtf8().constData());
        return 1;
    }
}

struct SetupRun {
    int exitCode = -1;
    QString out;
};

SetupRun runSetup(const QString& configuration, const QString& locks, const QProcessEnvironment& env) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--setup"), configuration, locks});
    child.waitForFinished(60000);
    return {child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1,
            QString::fromUtf8(child.readAllStandardOutput())};
}

QProcessEnvironment engineFreeEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    return env;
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

    // A folder that is a link, open to other users' writing, or (as root) another user's, is
    // refused in Turkish before any of its files is used; the engine is then left unset.
    void foldersThatAreNotSafeAreRefused_data() {
        QTest::addColumn<QString>("which"); // "configuration" or "locks"
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        for (const char* which : {"configuration", "locks"}) {
            QTest::addRow("%s link", which) << which << "link"
                                            << "bağlantı";
            QTest::addRow("%s writable by all", which) << which << "open"
                                                       << "başka kullanıcıların yazabileceği";
            QTest::addRow("%s of another user", which) << which << "foreign"
                                                       << "başka bir kullanıcıya ait";
        }
        QTest::addRow("configuration writable by the group") << "configuration"
                                                             << "group"
                                                             << "başka kullanıcıların yazabileceği";
    }
    void foldersThatAreNotSafeAreRefused() {
        QFETCH(QString, which);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        if (kind == QLatin1String("foreign") && ::geteuid() != 0) QSKIP("needs root to give a folder away");
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("bad"));
        const QString real = dir.filePath(QStringLiteral("real"));
        QVERIFY(QDir().mkdir(real));
        QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(real, bad));
        } else {
            QVERIFY(QDir().mkdir(bad));
            const mode_t mode = kind == QLatin1String("open")    ? 0777
                                : kind == QLatin1String("group") ? 0770
                                                                 : 0700;
            QCOMPARE(::chmod(QFile::encodeName(bad).constData(), mode), 0);
            if (kind == QLatin1String("foreign"))
                QCOMPARE(::chown(QFile::encodeName(bad).constData(), 65534, 65534), 0);
        }
        const bool config = which == QLatin1String("configuration");
        const SetupRun run =
            runSetup(config ? bad : dir.filePath(QStringLiteral("engine")),
                     config ? dir.filePath(QStringLiteral("locks")) : bad, engineFreeEnvironment());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains(reason) && run.out.contains(bad), qPrintable(run.out));
        // Nothing was written into the refused folder (or through the link).
        QVERIFY(QDir(real).isEmpty());
        if (kind != QLatin1String("link"))
            QVERIFY(QDir(bad).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }

    // The default folders: the user's runtime folder when there is one, else a folder of this
    // process alone (mode 0700, gone when it ends); the package's lock folder whenever it exists
    // (a link there too, which is then refused, never replaced by another folder), else the
    // user's own.
    void defaultFolders() {
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = engineFreeEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        SetupRun run = runSetup({}, {}, env);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.section(u'\n', 0, 0), runtime.filePath(QStringLiteral("saklamo-firebird")));
        QVERIFY(QFileInfo::exists(runtime.filePath(QStringLiteral("saklamo-firebird/intl/libfbintl.so"))));

        // A runtime folder others may write into is passed over.
        QTemporaryDir temp;
        QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                          QFile::WriteOther | QFile::ReadOther |
                                                          QFile::ExeOther));
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        run = runSetup({}, {}, env);
        QCOMPARE(run.exitCode, 0);
        const QString own = run.out.section(u'\n', 0, 0);
        QVERIFY2(own.startsWith(temp.path() + QStringLiteral("/saklamo-firebird-")), qPrintable(run.out));
        QVERIFY2(!QFileInfo::exists(own), "the process's own folder outlived it");

        const QString package = temp.filePath(QStringLiteral("run-saklamo"));
        QCOMPARE(fb::lockFolderFor(package), QStringLiteral("/tmp/saklamo-locks-%1").arg(::geteuid()));
        QVERIFY(QFile::link(temp.path(), package));
        QCOMPARE(fb::lockFolderFor(package), package);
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
    if (args.value(1) == QLatin1String("--setup")) return runSetupChild(args);
    TestSharedEngine test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedengine.moc"
