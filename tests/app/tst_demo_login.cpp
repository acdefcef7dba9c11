// The data folder that the README's run command prepares with saklamo-init takes the login it
// tells about: company DEMO, user ADMIN, password 1234; so does one made on a server for the
// program's own database user.
#include "app/MainForm.h"
#include "app/datamodules.h"
#include "app/giris.h"
#include "data/datamodul.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"
#include "tests/support/loopbackserver.h"
#include "tools/datafolder.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// Logs in through the real login window on a data folder made by initialiseDataFolder, once on the
// local file system and once through a loopback database server, and checks that the main window
// opens and the administrator passes the rights gate.
class TestDemoLogin : public QObject {
    Q_OBJECT

private slots:
    void loginOnInitialisedDataFolder_data() {
        QTest::addColumn<bool>("throughServer");
        QTest::newRow("local folder") << false;
        QTest::newRow("folder on a server") << true;
    }

    void loginOnInitialisedDataFolder() {
        QFETCH(bool, throughServer);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        InitOptions options;
        options.dataDir = dir.filePath(QStringLiteral("demo"));
        options.programDir = dir.filePath(QStringLiteral("bin"));
        options.companyCode = QStringLiteral("DEMO");
        options.adminName = QStringLiteral("ADMIN");
        options.adminPassword = QStringLiteral("1234");
        options.demo = !throughServer; // the demo slips through a server would only make the test slow
        options.now = QDateTime::currentDateTime();
        std::unique_ptr<LoopbackServer> server;
        if (throughServer) {
            // Skips rather than fails where no server package is present, so the local row still
            // runs.
            if (!LoopbackServer::available()) QSKIP("the Firebird server package is not installed");
            // The program's own database user, which Db_Ayar.ini names with its password.
            server = std::make_unique<LoopbackServer>();
            server->start();
            server->runAsAdmin(QStringLiteral("CREATE USER EMANET PASSWORD 'kasa-1' USING PLUGIN Srp"));
            server->runAsAdmin(QStringLiteral("GRANT CREATE DATABASE TO USER EMANET"));
            const QString folder = server->dataFolder() + QStringLiteral("/demo");
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/Bos_Data")));
            // The folder is passed in the server's remote form, so the databases are reached
            // through the server instead of as local files.
            options.dataDir = server->remote(folder);
            options.dbUser = QStringLiteral("EMANET");
            options.dbPassword = QStringLiteral("kasa-1");
        }
        const InitResult result = initialiseDataFolder(options);
        // The login window reads Db_Ayar.ini from the program folder, so the override must point
        // at the initialised folder before the window is created.
        folders::setProgramFolder(options.programDir);

        ui::MessageHook hook;
        auto* login = new TFrm_Giris;
        login->show();
        // No message at all: the catalogue was found and opened while the window showed.
        QCOMPARE(hook.count(), 0);
        QVERIFY(login->cxComboBox1->findText(QStringLiteral("DEMO")) >= 0);
        login->cxComboBox1->setEditText(QStringLiteral("DEMO"));
        QTest::keyClicks(login->cxTextEdit1, QStringLiteral("ADMIN"));
        QTest::keyClicks(login->cxTextEdit2, QStringLiteral("1234"));
        QTest::mouseClick(login->cxButton1, Qt::LeftButton);
        QCOMPARE(hook.count(), 0);
        QVERIFY(Frm_Ana_Form);
        // The deposit database the login opened must be the one the initialiser reported.
        QCOMPARE(Frm_DataModule->IBDatabase.databaseName(), result.companyDatabase);
        QVERIFY(Frm_Ana_Form->dxBarLargeButton2->isEnabled());
        // The administrator passes the gate: the intake window opens; closing it drops the slip.
        QString opened;
        // The intake window is modal, so the click below blocks until it closes; a zero timer runs
        // inside its event loop, records the modal window's class and closes it.
        QTimer::singleShot(0, [&opened] {
            QWidget* modal = QApplication::activeModalWidget();
            opened = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
            if (modal) modal->close();
        });
        QTest::mouseClick(Frm_Ana_Form->cxButton1, Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("TFrm_Emanet_Al"));
        QCOMPARE(hook.count(), 0);

        // The credentials come from the initialised folder's settings: the server row uses the
        // program's own database user, the local row keeps SYSDBA.
        QCOMPARE(fb::defaultCredentials().user,
                 throughServer ? QStringLiteral("EMANET") : QStringLiteral("SYSDBA"));
        delete login;
        delete Frm_Ana_Form;
        datamodules::destroy();
        // Clears the folder override and the default credentials so that neither carries into
        // another test run in the same process.
        folders::setProgramFolder({});
        fb::setDefaultCredentials({});
    }
};

QTEST_MAIN(TestDemoLogin)
#include "tst_demo_login.moc"
