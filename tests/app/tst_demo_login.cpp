// The data folder that the README's run command prepares with saklamo-init takes the login it
// tells about: company DEMO, user ADMIN, password 1234.
#include "app/MainForm.h"
#include "app/datamodules.h"
#include "app/giris.h"
#include "data/datamodul.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"
#include "tools/datafolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class TestDemoLogin : public QObject {
    Q_OBJECT

private slots:
    void loginOnInitialisedDataFolder() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        InitOptions options;
        options.dataDir = dir.filePath(QStringLiteral("demo"));
        options.programDir = dir.filePath(QStringLiteral("bin"));
        options.companyCode = QStringLiteral("DEMO");
        options.adminName = QStringLiteral("ADMIN");
        options.adminPassword = QStringLiteral("1234");
        options.demo = true;
        options.now = QDateTime::currentDateTime();
        const InitResult result = initialiseDataFolder(options);
        folders::setProgramFolder(options.programDir);

        ui::MessageHook hook;
        auto* login = new TFrm_Giris;
        login->show();
        QCOMPARE(hook.count(), 0);
        QVERIFY(login->cxComboBox1->findText(QStringLiteral("DEMO")) >= 0);
        login->cxComboBox1->setEditText(QStringLiteral("DEMO"));
        QTest::keyClicks(login->cxTextEdit1, QStringLiteral("ADMIN"));
        QTest::keyClicks(login->cxTextEdit2, QStringLiteral("1234"));
        QTest::mouseClick(login->cxButton1, Qt::LeftButton);
        QCOMPARE(hook.count(), 0);
        QVERIFY(Frm_Ana_Form);
        QCOMPARE(Frm_DataModule->IBDatabase.databaseName(), result.companyDatabase);
        QVERIFY(Frm_Ana_Form->dxBarLargeButton2->isEnabled());
        // The administrator passes the gate: the intake window opens; closing it drops the slip.
        QString opened;
        QTimer::singleShot(0, [&opened] {
            QWidget* modal = QApplication::activeModalWidget();
            opened = modal ? QString::fromLatin1(modal->metaObject()->className()) : QString();
            if (modal) modal->close();
        });
        QTest::mouseClick(Frm_Ana_Form->cxButton1, Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("TFrm_Emanet_Al"));
        QCOMPARE(hook.count(), 0);

        delete login;
        delete Frm_Ana_Form;
        datamodules::destroy();
        folders::setProgramFolder({});
    }
};

QTEST_MAIN(TestDemoLogin)
#include "tst_demo_login.moc"
