#include "app/MainForm.h"
#include "app/giris.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"
#include "tests/app/testdata.h"

#include "badinput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using ui::MessageIcon;

// The login given settings files and databases that are broken or belong to something else.
class TestBadInputLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<TestData> m_data;
    std::unique_ptr<ui::MessageHook> m_hook;
    TFrm_Giris* m_window = nullptr;

    TFrm_Giris* openWindow() {
        m_window = new TFrm_Giris;
        m_window->show();
        return m_window;
    }
    static void logIn(TFrm_Giris* w, const QString& company) {
        w->cxComboBox1->setEditText(company);
        w->cxTextEdit1->setText(QStringLiteral("ADMIN"));
        w->cxTextEdit2->setText(QStringLiteral("Gizli1"));
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
    }
    // A stop box in Turkish: none of the engine's English.
    static void verifyTurkishStop(const ui::MessageRecord& box, const QString& says) {
        QCOMPARE(box.icon, MessageIcon::Stop);
        const QString shown = box.text.section(QStringLiteral("\n\nAyrıntı"), 0, 0);
        QVERIFY2(shown.contains(says), qPrintable(box.text));
        for (const char* english : {"error", "Error", "file", "database", "Table unknown", "I/O"})
            QVERIFY2(!shown.contains(QLatin1String(english)), qPrintable(box.text));
    }

private slots:
    void initTestCase() {
        m_data = std::make_unique<TestData>();
        QVERIFY(m_data->isValid());
        m_data->addUser(QStringLiteral("ADMIN"), QStringLiteral("Gizli1"));
    }
    void init() {
        m_data->reset();
        m_hook = std::make_unique<ui::MessageHook>();
    }
    void cleanup() {
        delete m_window;
        m_window = nullptr;
        delete Frm_Ana_Form;
        if (Frm_DataModule->IBDatabase.isOpen()) Frm_DataModule->IBDatabase.close();
        QFile::remove(m_data->dataFolder() + QStringLiteral("/OLMAYAN_DATA.FDB"));
        QDir(m_data->dbAyarPath()).removeRecursively();
        m_data->writeDbAyar(m_data->dataFolder());
        QFile::remove(m_data->acilisPath());
        m_hook.reset();
    }

    // The company's database is missing, is no database at all, or is another Firebird database
    // (here the catalogue): the login is refused with a Turkish message and nothing opens.
    void companyDatabase_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << "missing"
                                 << "bulunamadı";
        QTest::newRow("empty file") << "empty"
                                    << "veritabanı değil";
        QTest::newRow("text file") << "text"
                                   << "veritabanı değil";
        QTest::newRow("another Firebird database") << "catalogue"
                                                   << "emanet veritabanı değil";
    }
    void companyDatabase() {
        QFETCH(QString, what);
        QFETCH(QString, says);
        const QString file = m_data->dataFolder() + QStringLiteral("/OLMAYAN_DATA.FDB");
        if (what == QLatin1String("empty"))
            QVERIFY(badinput::writeFile(file, {}));
        else if (what == QLatin1String("text"))
            QVERIFY(badinput::writeFile(
                file, QByteArray("[DB_YOL]\r\nVeri Tabani Yol=C:\\\\Emanet\r\n").repeated(200)));
        else if (what == QLatin1String("catalogue"))
            QVERIFY(QFile::copy(m_data->dataFolder() + QStringLiteral("/FIRMA.FDB"), file));
        auto* w = openWindow();
        QCOMPARE(m_hook->count(), 0);
        logIn(w, QStringLiteral("KAYIP"));
        QCOMPARE(m_hook->count(), 1);
        verifyTurkishStop(m_hook->last(), says);
        QVERIFY(!Frm_Ana_Form);
        QVERIFY(w->isVisible());
        QVERIFY(!Frm_DataModule->IBDatabase.isOpen());
        // The right company still logs in from the same window.
        logIn(w, QStringLiteral("ABC"));
        QCOMPARE(m_hook->count(), 1);
        QVERIFY(Frm_Ana_Form);
    }

    // Db_Ayar.ini broken: binary junk, a data folder holding no catalogue or a file that is no
    // database. The window opens empty with a Turkish message.
    void brokenDbAyar_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("says");
        QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe\x01[DB_YOL\x00]=\x80\x81\r\r\x00", 18)
                                     << "FIRMA.FDB";
        QTest::newRow("a folder of that name") << QByteArray() << "Db_Ayar.ini";
        QTest::newRow("a deposit database as the catalogue")
            << QByteArray("[DB_YOL]\r\nVeri Tabani Yol=<yabanci>\r\n") << "firma listesi veritabanı değil";
        QTest::newRow("folder without catalogue")
            << QByteArray("[DB_YOL]\r\nVeri Tabani Yol=/tmp\r\n") << "bulunamadı";
    }
    void brokenDbAyar() {
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        if (content.isNull()) {
            QFile::remove(m_data->dbAyarPath());
            QVERIFY(QDir().mkpath(m_data->dbAyarPath()));
        } else {
            // A data folder whose FIRMA.FDB is a company's deposit database.
            const QString foreign = m_data->dataFolder() + QStringLiteral("/yabanci");
            QDir(foreign).removeRecursively();
            QVERIFY(QDir().mkpath(foreign));
            QVERIFY(QFile::copy(m_data->dataFolder() + QStringLiteral("/ABC_DATA.FDB"),
                                foreign + QStringLiteral("/FIRMA.FDB")));
            QVERIFY(badinput::writeFile(
                m_data->dbAyarPath(), QByteArray(content).replace("<yabanci>", QFile::encodeName(foreign))));
        }
        auto* w = openWindow();
        QCOMPARE(m_hook->count(), 1);
        verifyTurkishStop(m_hook->last(), says);
        QCOMPARE(w->cxComboBox1->count(), 0);
    }

    // Acilis.ini broken: binary junk, values of the wrong kind. The window opens on the company
    // list without a box; nothing it cannot read is taken as a remembered login.
    void brokenAcilis_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("binary junk") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00", 14);
        QTest::newRow("wrong kinds") << QByteArray(
            "[ACILIS]\r\nANIMSA=Evet\r\nFIRMA=\r\nKULLANICI\r\nSIFRE=%%%%\x01\r\n");
    }
    void brokenAcilis() {
        QFETCH(QByteArray, content);
        QVERIFY(badinput::writeFile(m_data->acilisPath(), content));
        auto* w = openWindow();
        QCOMPARE(m_hook->count(), 0);
        QCOMPARE(w->cxComboBox1->count(), 2);
        QVERIFY(!w->cb1->isChecked());
        logIn(w, QStringLiteral("ABC"));
        QCOMPARE(m_hook->count(), 0);
        QVERIFY(Frm_Ana_Form);
    }
};

QTEST_MAIN(TestBadInputLogin)
#include "tst_badinput_login.moc"
