#include "platform/fb/fb.h"
#include "platform/text/ini.h"
#include "tests/support/loopbackserver.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// A data folder on a Firebird server: saklamo-init makes it through the server for the
// program's own database user, and the errors a workstation meets there are explained.
class TestServer : public QObject {
    Q_OBJECT

    LoopbackServer m_server;
    // The database user and password that saklamo-init is told to use and that the checks log in
    // with; initTestCase creates this user on the server.
    const QString m_user = QStringLiteral("EMANET");
    const QString m_password = QStringLiteral("kasa-2024");

    // Reaches a file in the server's data folder under its server name, built by m_server.remote,
    // and logs in as the program's user rather than the administrator.
    fb::ConnectionParams asProgram(const QString& localPath) const {
        fb::ConnectionParams p;
        p.database = m_server.remote(localPath);
        p.user = m_user;
        p.password = m_password;
        return p;
    }

    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    // Waits up to 180 s for the tool, then decodes its standard output and error with the local
    // 8-bit encoding.
    static Run runInit(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(SAKLAMO_INIT), args);
        p.waitForFinished(180000);
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }

    // Returns the first column of the first row as an integer, or -1 when the select yields no
    // row; the statement, the transaction and the attachment are destroyed in reverse order when
    // the function returns.
    qint64 scalar(const fb::ConnectionParams& params, const QString& sql) {
        fb::Attachment db;
        db.open(params);
        fb::Transaction tr(db);
        fb::Statement st(tr, sql);
        st.execute();
        return st.fetch() ? st.value(0).toLongLong() : -1;
    }

private slots:
    void initTestCase() {
        // The whole test case is skipped when no Firebird server can be started, so the other
        // slots never run without one.
        if (!LoopbackServer::available()) QSKIP("the Firebird server package is not installed");
        m_server.start();
        // The user is made with the Srp plugin, and the grant that follows lets it create
        // databases, which the tool must do in initialisesThroughServer.
        m_server.runAsAdmin(
            QStringLiteral("CREATE USER %1 PASSWORD '%2' USING PLUGIN Srp").arg(m_user, m_password));
        m_server.runAsAdmin(QStringLiteral("GRANT CREATE DATABASE TO USER %1").arg(m_user));
    }

    // "--data host/port:/folder": the databases are made by the server, owned by the program's
    // user, and the settings name the server path and that user.
    void initialisesThroughServer() {
        const QString data = m_server.dataFolder() + QStringLiteral("/emanet");
        // Bos_Data is made on the server beforehand; missingFolderOnServer leaves it out and sees
        // the run fail.
        QVERIFY(QDir().mkpath(data + QStringLiteral("/Bos_Data")));
        QTemporaryDir program;
        const QString remoteData = m_server.remote(data);
        const Run r =
            runInit({"--data", remoteData, "--program", program.path(), "--company", "MERKEZ", "--admin",
                     "Yönetici", "1234", "--db-user", m_user, "--db-password", m_password});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));

        const QString ini = program.filePath(QStringLiteral("Ayarlar/Db_Ayar.ini"));
        // The settings hold the server form of the path that was passed in, not the local folder.
        QCOMPARE(IniFile::readValue(ini, "DB_YOL", "Veri Tabani Yol"), remoteData);
        QCOMPARE(IniFile::readValue(ini, "DB_YOL", "Veri Tabani Kullanici"), m_user);
        QCOMPARE(IniFile::readValue(ini, "DB_YOL", "Veri Tabani Sifre"), m_password);

        QCOMPARE(scalar(asProgram(data + "/FIRMA.FDB"), "SELECT COUNT(*) FROM KULLANICI"), qint64(1));
        // The comparison is selected as a boolean and read back as 1 when the database owner,
        // trimmed of padding, is EMANET.
        QCOMPARE(
            scalar(asProgram(data + "/FIRMA.FDB"), "SELECT TRIM(MON$OWNER) = 'EMANET' FROM MON$DATABASE"),
            qint64(1));
        // This attachment and its transaction stay open while scalar opens further attachments to
        // the deposit and template databases.
        fb::Attachment catalogue;
        catalogue.open(asProgram(data + "/FIRMA.FDB"));
        fb::Transaction tr(catalogue);
        fb::Statement company(tr, "SELECT DATA_YOL FROM FIRMA_TANIM");
        company.execute();
        QVERIFY(company.fetch());
        const QString deposit = data + u'/' + company.value(0).toString() + ".FDB";
        QCOMPARE(scalar(asProgram(deposit), "SELECT COUNT(*) FROM TANIMLAR"), qint64(1));
        QCOMPARE(scalar(asProgram(data + "/Bos_Data/DATA.FDB"), "SELECT COUNT(*) FROM TANIMLAR"), qint64(1));

        // A second run refuses and leaves the existing databases alone.
        const Run again = runInit({"--data", remoteData, "--program", program.path(), "--db-user", m_user,
                                   "--db-password", m_password});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QStringLiteral("zaten bir firma veritabanı var")), qPrintable(again.err));
        // The catalogue still has exactly one user, so the refused run wrote nothing into it.
        QCOMPARE(scalar(asProgram(data + "/FIRMA.FDB"), "SELECT COUNT(*) FROM KULLANICI"), qint64(1));
    }

    // A folder missing on the server is named, and what was made before is dropped again.
    void missingFolderOnServer() {
        const QString data = m_server.dataFolder() + QStringLiteral("/yarim");
        // Only the data folder exists on the server, so the tool meets the missing Bos_Data folder
        // partway through.
        QVERIFY(QDir().mkpath(data)); // without Bos_Data
        QTemporaryDir program;
        const Run r = runInit({"--data", m_server.remote(data), "--program", program.path(), "--db-user",
                               m_user, "--db-password", m_password});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Sunucuda bu klasör yok")), qPrintable(r.err));
        // The error must name the folder by its local path on the server.
        QVERIFY(r.err.contains(data));
        // The catalogue made before the failure must be gone again, and no settings file may be
        // written.
        QVERIFY(!QFile::exists(data + "/FIRMA.FDB"));
        QVERIFY(!QFile::exists(program.filePath(QStringLiteral("Ayarlar/Db_Ayar.ini"))));
    }

    // A wrong password, and a server that goes away mid-session: each explained in Turkish;
    // the command fails, and a new connection works once the server is back.
    void refusedLoginAndLostServer() {
        const QString path = m_server.dataFolder() + QStringLiteral("/t.fdb");
        // The scratch database is created by the program's user, so later logins with that user
        // reach their own database.
        fb::Attachment::createDatabase(asProgram(path));
        fb::ConnectionParams wrong = asProgram(path);
        wrong.password = QStringLiteral("yanlis");
        try {
            fb::Attachment db;
            db.open(wrong);
            QFAIL("a wrong password was accepted");
        } catch (const fb::Error& e) {
            // The failure must be classed as a refused login, not as a lost connection.
            QCOMPARE(e.kind(), fb::ErrorKind::LoginRefused);
        }

        fb::Attachment db;
        db.open(asProgram(path));
        db.executeImmediate("CREATE TABLE T (ID INTEGER)");
        fb::Transaction tr(db);
        // The server stops while a transaction is still open on the live attachment.
        m_server.stop();
        try {
            fb::Statement st(tr, "INSERT INTO T (ID) VALUES (1)");
            st.execute();
            tr.commit();
            QFAIL("a change reached a stopped server");
        } catch (const fb::Error& e) {
            QCOMPARE(e.kind(), fb::ErrorKind::ConnectionLost);
            // The message begins with the fixed explanation for its kind, so the user sees that
            // text first.
            QVERIFY(e.message().startsWith(fb::Error::explanation(fb::ErrorKind::ConnectionLost)));
        }
        try {
            fb::Attachment other;
            other.open(asProgram(path));
            QFAIL("a stopped server was reached");
        } catch (const fb::Error& e) {
            // A new connection to the stopped server is classed as a lost connection as well.
            QCOMPARE(e.kind(), fb::ErrorKind::ConnectionLost);
        }
        m_server.start();
        // After a restart the table is empty, so the insert made before the stop was never
        // committed.
        QCOMPARE(scalar(asProgram(path), "SELECT COUNT(*) FROM T"), qint64(0)); // nothing half-saved
        try {
            // Closing the old attachment may throw, since its connection died with the server;
            // that error is ignored.
            db.close();
        } catch (const fb::Error&) {
            // The old connection is gone with the server.
        }
    }
};

// QTEST_GUILESS_MAIN builds a main that runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
