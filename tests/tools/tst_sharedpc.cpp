#include "platform/fb/fb.h"
#include "platform/fb/sharedengine.h"
#include "tools/backup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// One counter PC shared by several OS users: two users of the counter's group work on one data
// folder through the package's lock folder while the kernel protects files in shared sticky
// folders as a stock Debian 12 does, and a local user outside the group tries to prepare the
// engine's folders, plant lock files and plant a link among the backups. The test program runs
// copies of itself as those users ("--child ...", through runuser). It creates the users and the
// group and removes them again; it needs root.

namespace {

// --- The children -------------------------------------------------------------------------------

void print(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

fb::ConnectionParams paramsFor(const QString& database) {
    fb::ConnectionParams p;
    p.database = database;
    return p;
}

// setup PACKAGE_FOLDER: sets the engine up as the program does, the package's lock folder being
// PACKAGE_FOLDER; prints FIREBIRD, FIREBIRD_LOCK and the owner of the configuration folder.
// create DB LOCKS / insert DB LOCKS FIRST COUNT HOLD / count DB LOCKS: the work of a counter on
// one database; HOLD keeps the file open until a line arrives on standard input.
// prune ROOT KEEP: the backup's pruning, printing what it removed and what it left alone.
int runChild(const QStringList& args) {
    ::umask(027); // as the program and the tools run
    const QString what = args.value(2);
    try {
        if (what == QLatin1String("setup")) {
            fb::useSharedEmbeddedEngine({QString(), fb::lockFolderFor(args.value(3))});
            struct stat info {};
            ::stat(qgetenv("FIREBIRD").constData(), &info);
            print(qEnvironmentVariable("FIREBIRD"));
            print(qEnvironmentVariable("FIREBIRD_LOCK"));
            print(QString::number(info.st_uid));
            return 0;
        }
        if (what == QLatin1String("prune")) {
            const backup::PruneResult result = backup::removeOldBackups(args.value(3), args.value(4).toInt());
            for (const QString& removed : result.removed)
                print(QStringLiteral("removed %1").arg(removed));
            for (const QString& left : result.leftAlone)
                print(QStringLiteral("left %1").arg(left));
            return 0;
        }
        const QString database = args.value(3);
        fb::useSharedEmbeddedEngine({QString(), args.value(4)});
        if (what == QLatin1String("create")) {
            fb::Attachment::createDatabase(paramsFor(database));
            fb::Attachment db;
            db.open(paramsFor(database));
            db.executeImmediate(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)"));
            db.close();
            return 0;
        }
        fb::Attachment db;
        db.open(paramsFor(database));
        fb::Transaction tr(db);
        if (what == QLatin1String("count")) {
            fb::Statement st(tr, QStringLiteral("SELECT COUNT(*) FROM T"));
            st.execute();
            st.fetch();
            print(st.value(0).toString());
            return 0;
        }
        fb::Statement insert(tr, QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"));
        for (int i = 0; i < args.value(6).toInt(); ++i) {
            insert.setParam(QStringLiteral("ID"), args.value(5).toInt() + i);
            insert.execute();
            tr.commit();
        }
        if (args.value(7) == QLatin1String("1")) {
            print(QStringLiteral("ready"));
            std::string line;
            std::getline(std::cin, line);
        }
        db.close();
        return 0;
    } catch (const fb::Error& e) {
        print(e.message());
        return 1;
    }
}

// --- The test's side --------------------------------------------------------------------------

struct Run {
    int exitCode = -1;
    QString out;
};

// Runs a shell command (as root) and tells whether it succeeded; says why it failed unless the
// failure is what the test expects.
bool sh(const QString& command, bool failureExpected = false) {
    QProcess p;
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    p.waitForFinished(60000);
    const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok && !failureExpected)
        qWarning("%s: %s", qPrintable(command), p.readAllStandardError().constData());
    return ok;
}

QString readSysctl(const QString& name) {
    QFile file(QStringLiteral("/proc/sys/fs/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
}

bool writeSysctl(const QString& name, const QString& value) {
    QFile file(QStringLiteral("/proc/sys/fs/") + name);
    return file.open(QIODevice::WriteOnly) && file.write(value.toLatin1() + '\n') > 0;
}

} // namespace

class TestSharedPc : public QObject {
    Q_OBJECT

    bool m_root = ::geteuid() == 0;
    QString m_suffix = QString::number(QCoreApplication::applicationPid());
    QString m_group = QStringLiteral("sktg") + m_suffix;
    QString m_userA = QStringLiteral("skta") + m_suffix; // counter users, in the group
    QString m_userB = QStringLiteral("sktb") + m_suffix;
    QString m_outsider = QStringLiteral("sktx") + m_suffix; // a local user outside the group
    QStringList m_usersMade;
    bool m_groupMade = false;
    QMap<QString, QString> m_sysctls; // the kernel's values before the test
    QString m_root_folder;            // world-readable scratch folder the users share
    QString m_locks;                  // the package's lock folder as the package makes it
    QString m_program;                // a copy of this program the users may run

    uid_t uidOf(const QString& user) const {
        QProcess p;
        p.start(QStringLiteral("id"), {QStringLiteral("-u"), user});
        p.waitForFinished();
        return p.readAllStandardOutput().trimmed().toUInt();
    }

    // Runs this program's child as `user`, with no engine set-up of the test's own.
    QProcess* startAs(const QString& user, const QStringList& childArgs, const QStringList& env = {}) {
        auto* p = new QProcess(this);
        QStringList args{QStringLiteral("-u"),         user,
                         QStringLiteral("--"),         QStringLiteral("env"),
                         QStringLiteral("-u"),         QStringLiteral("FIREBIRD"),
                         QStringLiteral("-u"),         QStringLiteral("FIREBIRD_LOCK"),
                         QStringLiteral("-u"),         QStringLiteral("XDG_RUNTIME_DIR"),
                         QStringLiteral("TMPDIR=/tmp")};
        args << env << m_program << QStringLiteral("--child") << childArgs;
        p->start(QStringLiteral("runuser"), args);
        return p;
    }
    Run runAs(const QString& user, const QStringList& childArgs, const QStringList& env = {}) {
        QProcess* p = startAs(user, childArgs, env);
        Run r;
        if (p->waitForFinished(120000) && p->exitStatus() == QProcess::NormalExit) r.exitCode = p->exitCode();
        r.out = QString::fromUtf8(p->readAllStandardOutput()) + QString::fromUtf8(p->readAllStandardError());
        delete p;
        return r;
    }
    bool shAs(const QString& user, const QString& command, bool failureExpected = false) {
        return sh(QStringLiteral("runuser -u %1 -- sh -c '%2'").arg(user, command), failureExpected);
    }

    // The lock folder line of the package's tmpfiles entry: "d PATH MODE USER GROUP -".
    static QStringList packageLockEntry() {
        QFile file(qEnvironmentVariable("EMANET_SOURCE_DIR") + QStringLiteral("/packaging/saklamo.tmpfiles"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
            if (line.startsWith(QLatin1String("d ")))
                return line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        return {};
    }

    void removeEverything() {
        for (const QString& user : std::as_const(m_usersMade)) {
            // What the users left in the temporary folder (their own engine folders, plants).
            sh(QStringLiteral("find /tmp -maxdepth 1 -user %1 -exec rm -rf {} +").arg(user));
            sh(QStringLiteral("userdel %1").arg(user));
        }
        m_usersMade.clear();
        if (m_groupMade) sh(QStringLiteral("groupdel %1").arg(m_group));
        m_groupMade = false;
        for (auto it = m_sysctls.cbegin(); it != m_sysctls.cend(); ++it)
            writeSysctl(it.key(), it.value());
        m_sysctls.clear();
        if (!m_root_folder.isEmpty()) QDir(m_root_folder).removeRecursively();
    }

public:
    // Also when a check of the set-up failed half-way.
    ~TestSharedPc() override { removeEverything(); }

private slots:
    void initTestCase() {
        if (!m_root) return;
        if (!QFileInfo::exists(QStringLiteral("/proc/sys/fs/protected_regular"))) {
            m_root = false;
            return;
        }
        // A stock Debian 12's rules for files in shared sticky folders.
        for (const auto& [name, value] :
             {std::pair{QStringLiteral("protected_regular"), QStringLiteral("2")},
              std::pair{QStringLiteral("protected_symlinks"), QStringLiteral("1")}}) {
            m_sysctls.insert(name, readSysctl(name));
            QVERIFY(writeSysctl(name, value));
        }
        QVERIFY(sh(QStringLiteral("groupadd %1").arg(m_group)));
        m_groupMade = true;
        for (const QString& user : {m_userA, m_userB, m_outsider}) {
            const QString groups = user == m_outsider ? QString() : QStringLiteral(" -G ") + m_group;
            QVERIFY(sh(QStringLiteral("useradd -M -s /usr/sbin/nologin%1 %2").arg(groups, user)));
            m_usersMade << user;
        }

        QTemporaryDir scratch(QStringLiteral("/tmp/sharedpc-XXXXXX"));
        scratch.setAutoRemove(false);
        m_root_folder = scratch.path();
        QVERIFY(QFile::setPermissions(m_root_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadOther | QFile::ExeOther |
                                                         QFile::ReadGroup | QFile::ExeGroup));
        // The build folder may be closed to other users.
        m_program = m_root_folder + QStringLiteral("/tst_sharedpc");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), m_program));
        QVERIFY(QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                                     QFile::ExeGroup));
        // The package's lock folder, made with the mode and owner its tmpfiles entry gives, for
        // the test's group in place of saklamo.
        const QStringList entry = packageLockEntry();
        QCOMPARE(entry.value(0), QStringLiteral("d"));
        QCOMPARE(entry.value(3), QStringLiteral("root"));
        QCOMPARE(entry.value(4), QStringLiteral("saklamo"));
        m_locks = m_root_folder + QStringLiteral("/run-saklamo");
        QVERIFY(
            sh(QStringLiteral("install -d -o root -g %1 -m %2 %3").arg(m_group, entry.value(2), m_locks)));
    }

    void cleanupTestCase() { removeEverything(); }

    void init() {
        if (!m_root && QByteArray(QTest::currentTestFunction()) != "programKeepsItsFilesFromOthers")
            QSKIP(
                "creates OS users and sets the kernel's file protection (fs.protected_regular): needs root");
    }

    // The program itself runs with a file-creation mask that gives other users nothing: its
    // photos, settings and layouts are new files of that process.
    void programKeepsItsFilesFromOthers() {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Its engine folder goes here: stopped early, it may not have removed it itself.
        QTemporaryDir temp;
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(SAKLAMO_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        QString mask;
        for (int i = 0; i < 200 && mask != QLatin1String("0027"); ++i) {
            QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
            if (status.open(QIODevice::ReadOnly))
                for (const QByteArray& line : status.readAll().split('\n'))
                    if (line.startsWith("Umask:")) mask = QString::fromLatin1(line.mid(6).trimmed());
            QTest::qWait(50);
        }
        program.kill();
        program.waitForFinished();
        QCOMPARE(mask, QStringLiteral("0027"));
    }

    // Two counter users on one data folder: while the first holds the database open, the second
    // opens and writes it; both see every row.
    void twoUsersOfTheGroupShareOneDataFolder() {
        const QString data = m_root_folder + QStringLiteral("/veri");
        QVERIFY(sh(QStringLiteral("install -d -o root -g %1 -m 2770 %2").arg(m_group, data)));
        const QString db = data + QStringLiteral("/DATA.FDB");
        Run r = runAs(m_userA, {QStringLiteral("create"), db, m_locks});
        QVERIFY2(r.exitCode == 0, qPrintable(r.out));

        QProcess* holder = startAs(m_userA, {QStringLiteral("insert"), db, m_locks, QStringLiteral("1"),
                                             QStringLiteral("10"), QStringLiteral("1")});
        QVERIFY(holder->waitForReadyRead(120000));
        QCOMPARE(holder->readLine().trimmed(), QByteArray("ready"));
        r = runAs(m_userB, {QStringLiteral("insert"), db, m_locks, QStringLiteral("100"),
                            QStringLiteral("10"), QStringLiteral("0")});
        holder->write("\n");
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(120000));
        QVERIFY2(r.exitCode == 0, qPrintable(r.out));
        QVERIFY2(holder->exitCode() == 0, holder->readAll().constData());
        r = runAs(m_userB, {QStringLiteral("count"), db, m_locks});
        QCOMPARE(r.out.trimmed(), QStringLiteral("20"));
    }

    // A local user outside the group prepares the folders a counter user's engine would take,
    // plants files in the lock folder and a link among the backups: none of it takes effect.
    void anotherLocalUserPreparesNothing() {
        const uid_t a = uidOf(m_userA);
        const QString noPackage = m_root_folder + QStringLiteral("/kein-paket");

        // The folders of the user's development run, made first by the outsider: the lock folder
        // with a planted lock file, the configuration folder of older versions with a library
        // list, and a runtime folder with a configuration folder in it.
        const QString ownLocks = QStringLiteral("/tmp/saklamo-locks-%1").arg(a);
        const QString oldConfig = QStringLiteral("/tmp/emanet-firebird-%1").arg(a);
        const QString runtime = m_root_folder + QStringLiteral("/xdg");
        QVERIFY(sh(QStringLiteral("install -d -o %1 -m 777 %2").arg(m_outsider, runtime)));
        QVERIFY(shAs(m_outsider,
                     QStringLiteral("mkdir -m 777 %1 %2 %3/saklamo-firebird && touch %1/fb_init "
                                    "%2/plugins.conf %2/firebird.conf %3/saklamo-firebird/plugins.conf")
                         .arg(ownLocks, oldConfig, runtime)));
        Run r = runAs(m_userA, {QStringLiteral("setup"), noPackage});
        const QString planted = QStringLiteral("/tmp/saklamo-locks-%1 başka bir kullanıcıya ait").arg(a);
        QVERIFY2(r.exitCode == 1 && r.out.contains(planted), qPrintable(r.out));
        sh(QStringLiteral("rm -rf %1").arg(ownLocks));
        // A runtime folder that is not the user's own (left over from su, or the outsider's) is
        // passed over for a folder of the process.
        r = runAs(m_userA, {QStringLiteral("setup"), noPackage},
                  {QStringLiteral("XDG_RUNTIME_DIR=") + runtime});
        QVERIFY2(r.exitCode == 0 && !r.out.contains(runtime), qPrintable(r.out));
        QCOMPARE(r.out.split(u'\n').value(2).toUInt(), a);
        sh(QStringLiteral("rm -rf %1 %2").arg(ownLocks, oldConfig));
        // Once the outsider's folder is gone the user's own run works, in folders of its own.
        r = runAs(m_userA, {QStringLiteral("setup"), noPackage});
        QVERIFY2(r.exitCode == 0, qPrintable(r.out));
        const QStringList lines = r.out.split(u'\n');
        QVERIFY2(!lines.value(0).contains(oldConfig), qPrintable(r.out));
        QCOMPARE(lines.value(1), ownLocks);
        QCOMPARE(lines.value(2).toUInt(), a);
        sh(QStringLiteral("rm -rf %1").arg(ownLocks));

        // The package's lock folder: the outsider can neither plant a lock file nor remove one.
        QVERIFY(QDir(m_locks).exists(QStringLiteral("fb_init")));
        QVERIFY(!shAs(m_outsider, QStringLiteral("touch %1/fb_planted").arg(m_locks), true));
        QVERIFY(!shAs(m_outsider, QStringLiteral("rm -f %1/fb_init").arg(m_locks), true));
        QVERIFY(!QFileInfo::exists(m_locks + QStringLiteral("/fb_planted")));
        QVERIFY(QFileInfo::exists(m_locks + QStringLiteral("/fb_init")));

        // A shared backup folder: the outsider plants a link named like an old backup that leads to
        // the user's files, and a backup-like folder of its own. Pruning removes the user's own
        // old backup only, and reports the others.
        const QString backups = m_root_folder + QStringLiteral("/yedek");
        const QString victim = m_root_folder + QStringLiteral("/belgeler");
        QVERIFY(
            sh(QStringLiteral("install -d -m 1777 %1 && install -d -o %2 %3").arg(backups, m_userA, victim)));
        QVERIFY(shAs(m_userA, QStringLiteral("mkdir -p %2/Yedek_2026-01-01_01-00-00/Bos_Data "
                                             "%2/Yedek_2026-01-04_01-00-00 && touch %1/fis.fbk "
                                             "%2/Yedek_2026-01-01_01-00-00/FIRMA.fbk")
                                  .arg(victim, backups)));
        QVERIFY(shAs(m_outsider, QStringLiteral("ln -s %1 %2/Yedek_2026-01-02_01-00-00 && mkdir "
                                                "%2/Yedek_2026-01-03_01-00-00 && touch "
                                                "%2/Yedek_2026-01-03_01-00-00/FIRMA.fbk")
                                     .arg(victim, backups)));
        r = runAs(m_userA, {QStringLiteral("prune"), backups, QStringLiteral("1")});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QStringLiteral("removed %1/Yedek_2026-01-01_01-00-00").arg(backups)),
                 qPrintable(r.out));
        QVERIFY2(
            r.out.contains(QStringLiteral("left %1/Yedek_2026-01-02_01-00-00: bir bağlantı").arg(backups)),
            qPrintable(r.out));
        QVERIFY2(
            r.out.contains(QStringLiteral("left %1/Yedek_2026-01-03_01-00-00: bu kullanıcının").arg(backups)),
            qPrintable(r.out));
        QVERIFY(QFileInfo::exists(victim + QStringLiteral("/fis.fbk")));
        QVERIFY(QFileInfo(backups + QStringLiteral("/Yedek_2026-01-02_01-00-00")).isSymLink());
        QVERIFY(QFileInfo::exists(backups + QStringLiteral("/Yedek_2026-01-03_01-00-00/FIRMA.fbk")));
    }
};

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--child")) return runChild(app.arguments());
    TestSharedPc test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharedpc.moc"
