/*
 * Drives the login window as a user would, with typed keys and mouse clicks, against the TestData
 * fixture, and checks what the window shows, which databases it opens, what it writes to
 * Acilis.ini and which messages it raises. A MessageHook made in init() catches every message box,
 * so counts and texts can be compared without any dialog blocking. init() resets the fixture's
 * folders and forgets the remembered login before each test; cleanup() deletes the windows and the
 * data modules so that each test starts afresh.
 */
#include "app/MainForm.h"
#include "app/datamodules.h"
#include "app/giris.h"
#include "app/password_codec.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/login.h"
#include "platform/text/ini.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"
#include "testdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

using ui::MessageIcon;

namespace {
// The section of Acilis.ini that holds the remembered login.
const QString kSection = QStringLiteral("ACILIS");

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}
} // namespace

class TestGiris : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestData> m_data;
    std::unique_ptr<ui::MessageHook> m_hook;
    // The window under test; closeWindow deletes it so that each test opens its own.
    TFrm_Giris* m_window = nullptr;

    // A login window, created and shown as the program entry does (without its modal loop).
    TFrm_Giris* openWindow() {
        m_window = new TFrm_Giris;
        m_window->show();
        return m_window;
    }

    // Also deletes any main window a successful login created, so the next test starts without
    // one.
    void closeWindow() {
        delete m_window;
        m_window = nullptr;
        delete Frm_Ana_Form;
    }

    void writeAcilis(const QString& animsa, const QString& firma, const QString& kullanici,
                     const QString& sifre) {
        // All four keys are written through one IniFile and saved together, giving the window the
        // exact state it reads when it opens.
        IniFile ini(m_data->acilisPath());
        ini.write(kSection, QStringLiteral("ANIMSA"), animsa);
        ini.write(kSection, QStringLiteral("FIRMA"), firma);
        ini.write(kSection, QStringLiteral("KULLANICI"), kullanici);
        ini.write(kSection, QStringLiteral("SIFRE"), sifre);
        ini.save();
    }

    // Types text key by key, also characters beyond ASCII.
    static void typeText(QWidget* widget, const QString& text) {
        // Each character is sent as the text of a key event without a key code, so letters such as
        // Ş and İ arrive as typed.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    static void type(TFrm_Giris* w, const QString& company, const QString& user, const QString& password) {
        // All three inputs are emptied first, so a retry in the same window does not append to the
        // earlier text.
        w->cxComboBox1->clearEditText();
        w->cxTextEdit1->clear();
        w->cxTextEdit2->clear();
        typeText(w->cxComboBox1, company);
        typeText(w->cxTextEdit1, user);
        typeText(w->cxTextEdit2, password);
    }

    void verifyLoggedIn(const QString& company, const QString& user) {
        // A login counts as done only when the main window shows, the dialog is hidden as
        // Accepted, the deposit connection is open on ABC_DATA.FDB and the login context holds the
        // company and user; every company that logs in here uses ABC_DATA, YENI included.
        QVERIFY(Frm_Ana_Form);
        QVERIFY(Frm_Ana_Form->isVisible());
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
        QVERIFY(Frm_DataModule->IBDatabase.isOpen());
        QCOMPARE(Frm_DataModule->IBDatabase.databaseName(),
                 m_data->dataFolder() + QStringLiteral("/ABC_DATA.FDB"));
        QCOMPARE(login::current().companyCode, company);
        QCOMPARE(login::current().userName, user);
    }

private slots:
    void initTestCase() {
        m_data = std::make_unique<TestData>();
        QVERIFY(m_data->isValid());
        // ADMIN holds every right; Kasiyer has a password with Turkish letters and YONETICI False;
        // BOS has a NULL password.
        m_data->addUser(QStringLiteral("ADMIN"), QStringLiteral("Gizli1"));
        m_data->addUser(QStringLiteral("Kasiyer"), QStringLiteral("Şifre-ğİ"), QStringLiteral("True"),
                        QStringLiteral("False"));
        m_data->addUser(QStringLiteral("BOS"), QVariant());
    }

    void init() {
        // The fixture is reset before the hook exists, and each test gets a new hook, so every
        // test's message count starts at zero.
        m_data->reset();
        m_hook = std::make_unique<ui::MessageHook>();
    }

    void cleanup() {
        closeWindow();
        // Windows go first, then the data modules they use, then the hook that caught their
        // messages.
        datamodules::destroy();
        m_hook.reset();
    }

    void opensWithCompanyListAndEmptyInputs() {
        auto* w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Nesko Yazılım - Saklamo 1.0.2"));
        QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(m_hook->count(), 0);
        // The combo lists the catalogue's two companies, ABC then KAYIP, yet starts with no text
        // chosen.
        QCOMPARE(w->cxComboBox1->count(), 2);
        QCOMPARE(w->cxComboBox1->itemText(0), QStringLiteral("ABC"));
        QCOMPARE(w->cxComboBox1->itemText(1), QStringLiteral("KAYIP"));
        QCOMPARE(w->cxComboBox1->currentText(), QString());
        QVERIFY(w->cxTextEdit1->text().isEmpty());
        QVERIFY(w->cxTextEdit2->text().isEmpty());
        QVERIFY(!w->cb1->isChecked());
        QCOMPARE(w->focusWidget(), w->cxComboBox1);
        QCOMPARE(folders::dataFolder(), m_data->dataFolder());
        // Opening the window has already opened the catalogue connection, while the deposit
        // connection waits for a login.
        QVERIFY(Frm_DataModule_Firma->IBDatabase.isOpen());
        QVERIFY(!Frm_DataModule->IBDatabase.isOpen());
        // Every control must carry an accessible name; a failure names the object that lacks one.
        for (QWidget* control : QList<QWidget*>{w->cxComboBox1, w->cxTextEdit1, w->cxTextEdit2, w->cb1,
                                                w->cxButton1, w->cxButton2, w->lbl_Web, w->lbl_Mail})
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        QCOMPARE(w->cxTextEdit2->echoMode(), QLineEdit::Password);
    }

    // A successful login remembered, then the next start: everything filled, one Enter logs in.
    void rememberedLoginRoundTrip() {
        auto* w = openWindow();
        type(w, QStringLiteral("ABC"), QStringLiteral("Kasiyer"), QStringLiteral("Şifre-ğİ"));
        // Space on the focused box ticks it, which asks the login to remember its inputs.
        QTest::keyClick(w->cb1, Qt::Key_Space);
        QVERIFY(w->cb1->isChecked());
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QCOMPARE(m_hook->count(), 0);
        verifyLoggedIn(QStringLiteral("ABC"), QStringLiteral("Kasiyer"));

        const IniFile acilis(m_data->acilisPath());
        QCOMPARE(acilis.read(kSection, QStringLiteral("ANIMSA")), QStringLiteral("True"));
        QCOMPARE(acilis.read(kSection, QStringLiteral("FIRMA")), QStringLiteral("ABC"));
        QCOMPARE(acilis.read(kSection, QStringLiteral("KULLANICI")), QStringLiteral("Kasiyer"));
        const QString sifre = acilis.read(kSection, QStringLiteral("SIFRE"));
        QCOMPARE(sifre.size(), 11); // 8 bytes
        // The stored password must not hold the plain text, yet must decode back to it exactly,
        // Turkish letters included.
        QVERIFY(!sifre.contains(QStringLiteral("Şifre")));
        QCOMPARE(password_codec::decodePassword(sifre), QStringLiteral("Şifre-ğİ"));

        closeWindow();
        // The next window reads Acilis.ini: all three inputs are filled, the box is ticked and
        // focus sits on OK, so Return alone logs in.
        w = openWindow();
        QVERIFY(w->cb1->isChecked());
        QCOMPARE(w->cxComboBox1->currentText(), QStringLiteral("ABC"));
        QCOMPARE(w->cxTextEdit1->text(), QStringLiteral("Kasiyer"));
        QCOMPARE(w->cxTextEdit2->text(), QStringLiteral("Şifre-ğİ"));
        QCOMPARE(w->focusWidget(), w->cxButton1);
        QTest::keyClick(w->cxButton1, Qt::Key_Return);
        verifyLoggedIn(QStringLiteral("ABC"), QStringLiteral("Kasiyer"));
    }

    void clearedRememberBoxEmptiesStoredLogin() {
        // Starts from a remembered ADMIN login; clearing the box before OK must write ANIMSA as
        // False and blank the other three keys.
        writeAcilis(QStringLiteral("True"), QStringLiteral("ABC"), QStringLiteral("ADMIN"),
                    password_codec::encodePassword(QStringLiteral("Gizli1")));
        auto* w = openWindow();
        QVERIFY(w->cb1->isChecked());
        QTest::keyClick(w->cb1, Qt::Key_Space);
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        verifyLoggedIn(QStringLiteral("ABC"), QStringLiteral("ADMIN"));

        const IniFile acilis(m_data->acilisPath());
        QCOMPARE(acilis.read(kSection, QStringLiteral("ANIMSA")), QStringLiteral("False"));
        // The three keys stay in the file with empty values rather than being removed.
        for (const char* key : {"FIRMA", "KULLANICI", "SIFRE"}) {
            QVERIFY(acilis.hasKey(kSection, QString::fromLatin1(key)));
            QCOMPARE(acilis.read(kSection, QString::fromLatin1(key)), QString());
        }

        closeWindow();
        // With nothing remembered, the next window opens empty with focus on the company box.
        w = openWindow();
        QVERIFY(!w->cb1->isChecked());
        QVERIFY(w->cxComboBox1->currentText().isEmpty());
        QVERIFY(w->cxTextEdit1->text().isEmpty());
        QVERIFY(w->cxTextEdit2->text().isEmpty());
        QCOMPARE(w->focusWidget(), w->cxComboBox1);
    }

    // ANIMSA other than "True"/"False" leaves the box cleared but still loads the values; a
    // hand-edited SIFRE gives the password up to its first foreign character.
    void unusualAcilisValues_data() {
        QTest::addColumn<QString>("animsa");
        QTest::addColumn<QString>("sifre");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("password");
        // Each row starts from the encoded form of Gizli1 and either keeps it, splices a character
        // into it or cuts it short.
        const QString gizli = password_codec::encodePassword(QStringLiteral("Gizli1"));
        QTest::newRow("true lower case") << "true" << gizli << false << "Gizli1";
        QTest::newRow("Evet") << "Evet" << gizli << false << "Gizli1";
        QTest::newRow("empty") << "" << gizli << false << "Gizli1";
        // With '=' inserted after the fourth encoded character, the row expects only the text
        // decoded before it, here Giz.
        QTest::newRow("foreign character") << "True" << gizli.left(4) + u'=' + gizli.mid(4) << true << "Giz";
        // One encoded character yields no password character, so the field stays empty while the
        // box is still ticked.
        QTest::newRow("one character") << "True" << gizli.left(1) << true << "";
    }
    void unusualAcilisValues() {
        QFETCH(QString, animsa);
        QFETCH(QString, sifre);
        QFETCH(bool, checked);
        QFETCH(QString, password);
        writeAcilis(animsa, QStringLiteral("ABC"), QStringLiteral("ADMIN"), sifre);
        auto* w = openWindow();
        QCOMPARE(m_hook->count(), 0);
        QCOMPARE(w->cb1->isChecked(), checked);
        QCOMPARE(w->cxComboBox1->currentText(), QStringLiteral("ABC"));
        QCOMPARE(w->cxTextEdit1->text(), QStringLiteral("ADMIN"));
        QCOMPARE(w->cxTextEdit2->text(), password);
        // Focus follows the box: OK when ticked, the company box otherwise.
        QCOMPARE(w->focusWidget(), checked ? static_cast<QWidget*>(w->cxButton1) : w->cxComboBox1);
    }

    void garbledAcilisFileOpensEmpty() {
        QFile file(m_data->acilisPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file starts with bytes that form no valid text, holds half-made section and key
        // lines and ends with every byte value from 0 to 255; the window must still open with both
        // companies listed and the box clear.
        QByteArray junk("\xff\xfe[ACILIS\r\n=\x01\x02SIFRE\r\n[[]]\n");
        for (int b = 0; b < 256; ++b)
            junk += char(b);
        file.write(junk);
        file.close();
        auto* w = openWindow();
        QVERIFY(w->isVisible());
        QCOMPARE(w->cxComboBox1->count(), 2);
        QVERIFY(!w->cb1->isChecked());
    }

    void refusedLogin_data() {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The first five rows are refused silently: the company must match a listed code exactly,
        // in case and without blanks, and an empty input stops the login before any message.
        QTest::newRow("company in other case") << "abc"
                                               << "ADMIN"
                                               << "Gizli1"
                                               << ""
                                               << "";
        QTest::newRow("company with a blank") << "ABC "
                                              << "ADMIN"
                                              << "Gizli1"
                                              << ""
                                              << "";
        QTest::newRow("no company") << ""
                                    << "ADMIN"
                                    << "Gizli1"
                                    << ""
                                    << "";
        QTest::newRow("empty user") << "ABC"
                                    << ""
                                    << "Gizli1"
                                    << ""
                                    << "";
        QTest::newRow("empty password") << "ABC"
                                        << "ADMIN"
                                        << ""
                                        << ""
                                        << "";
        // User names compare with case; a wrong name moves focus to the user input.
        QTest::newRow("user in other case") << "ABC"
                                            << "admin"
                                            << "Gizli1"
                                            << "Yanlış Kullanıcı Adı"
                                            << "cxTextEdit1";
        QTest::newRow("unknown user") << "ABC"
                                      << "YOK"
                                      << "Gizli1"
                                      << "Yanlış Kullanıcı Adı"
                                      << "cxTextEdit1";
        QTest::newRow("password in other case") << "ABC"
                                                << "ADMIN"
                                                << "gizli1"
                                                << "Yanlış Şifre"
                                                << "cxTextEdit2";
        // Only the last letter differs, a lower-case dotted i against İ, and that alone refuses
        // the password.
        QTest::newRow("Turkish i in other case") << "ABC"
                                                 << "Kasiyer"
                                                 << "Şifre-ği"
                                                 << "Yanlış Şifre"
                                                 << "cxTextEdit2";
        // A NULL password in the catalogue matches no typed password.
        QTest::newRow("user without password") << "ABC"
                                               << "BOS"
                                               << "x"
                                               << "Yanlış Şifre"
                                               << "cxTextEdit2";
    }
    void refusedLogin() {
        QFETCH(QString, company);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Acilis.ini is written first so that its bytes can be compared afterwards; a refused
        // login must leave it unchanged.
        writeAcilis(QStringLiteral("False"), QString(), QString(), QString());
        const QByteArray before = fileBytes(m_data->acilisPath());

        auto* w = openWindow();
        type(w, company, user, password);
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        // A refusal keeps the login window up, creates no main window and leaves the deposit
        // database closed.
        QVERIFY(!Frm_Ana_Form);
        QVERIFY(w->isVisible());
        QVERIFY(!Frm_DataModule->IBDatabase.isOpen());
        QCOMPARE(fileBytes(m_data->acilisPath()), before);
        if (message.isEmpty()) {
            QCOMPARE(m_hook->count(), 0);
        } else {
            QCOMPARE(m_hook->count(), 1);
            QCOMPARE(m_hook->last().text, message);
            QCOMPARE(m_hook->last().caption, QStringLiteral("Uyarı"));
            QCOMPARE(m_hook->last().icon, MessageIcon::Stop);
            QCOMPARE(m_hook->last().buttons, ui::MessageButtons(ui::MessageButton::Ok));
            QCOMPARE(w->focusWidget()->objectName(), focus);
        }
        // The window stays usable: the right login still works.
        type(w, QStringLiteral("ABC"), QStringLiteral("ADMIN"), QStringLiteral("Gizli1"));
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        verifyLoggedIn(QStringLiteral("ABC"), QStringLiteral("ADMIN"));
    }

    void missingCompanyDatabase() {
        writeAcilis(QStringLiteral("True"), QStringLiteral("ABC"), QStringLiteral("ADMIN"),
                    password_codec::encodePassword(QStringLiteral("Gizli1")));
        const QByteArray before = fileBytes(m_data->acilisPath());
        auto* w = openWindow();
        // KAYIP is listed in the catalogue but its database file is missing, so the open fails
        // with the program's caption and a stop icon, and Acilis.ini keeps its earlier bytes.
        type(w, QStringLiteral("KAYIP"), QStringLiteral("ADMIN"), QStringLiteral("Gizli1"));
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QCOMPARE(m_hook->count(), 1);
        QCOMPARE(m_hook->last().caption, QStringLiteral("Nesko Saklamo 1.0.2"));
        QCOMPARE(m_hook->last().icon, MessageIcon::Stop);
        QVERIFY(!m_hook->last().text.isEmpty());
        QVERIFY(!Frm_Ana_Form);
        QVERIFY(w->isVisible());
        QVERIFY(!Frm_DataModule->IBDatabase.isOpen());
        QCOMPARE(fileBytes(m_data->acilisPath()), before);

        type(w, QStringLiteral("ABC"), QStringLiteral("ADMIN"), QStringLiteral("Gizli1"));
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        // The count stays at one: the retry with ABC raises no further message.
        QCOMPARE(m_hook->count(), 1);
        verifyLoggedIn(QStringLiteral("ABC"), QStringLiteral("ADMIN"));
    }

    // Without a reachable catalogue the window still opens, empty; every OK fails with the
    // database layer's error, and only "İptal" leaves, writing nothing.
    void unreachableCatalogue_data() {
        QTest::addColumn<QString>("setting");
        QTest::newRow("no Db_Ayar.ini") << "<none>";
        QTest::newRow("key missing") << "<no key>";
        QTest::newRow("wrong folder") << "/yok/boyle/bir/klasor";
    }
    void unreachableCatalogue() {
        QFETCH(QString, setting);
        // Each row breaks Db_Ayar.ini its own way: no file, a value under another key, or a key
        // naming a folder that does not exist.
        QFile::remove(m_data->dbAyarPath());
        if (setting == QLatin1String("<no key>"))
            IniFile::writeValue(m_data->dbAyarPath(), QStringLiteral("DB_YOL"), QStringLiteral("Yol"),
                                m_data->dataFolder());
        else if (setting != QLatin1String("<none>"))
            m_data->writeDbAyar(setting);
        writeAcilis(QStringLiteral("True"), QStringLiteral("ABC"), QStringLiteral("ADMIN"),
                    password_codec::encodePassword(QStringLiteral("Gizli1")));
        const QByteArray before = fileBytes(m_data->acilisPath());

        auto* w = openWindow();
        QVERIFY(w->isVisible());
        // The failure to open the catalogue is reported once while the window opens, and the
        // remembered login is not loaded: no companies, no user, box clear.
        QCOMPARE(m_hook->count(), 1);
        QCOMPARE(m_hook->last().caption, QStringLiteral("Nesko Saklamo 1.0.2"));
        QCOMPARE(m_hook->last().icon, MessageIcon::Stop);
        QCOMPARE(w->cxComboBox1->count(), 0);
        QVERIFY(w->cxTextEdit1->text().isEmpty());
        QVERIFY(!w->cb1->isChecked());

        type(w, QStringLiteral("ABC"), QStringLiteral("ADMIN"), QStringLiteral("Gizli1"));
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        // OK tries again and fails with a second stop message.
        QCOMPARE(m_hook->count(), 2);
        QCOMPARE(m_hook->last().icon, MessageIcon::Stop);
        QVERIFY(!Frm_Ana_Form);
        QVERIFY(w->isVisible());

        // İptal closes the dialog as Rejected, and Acilis.ini is left byte for byte as it was.
        QTest::mouseClick(w->cxButton2, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(!Frm_Ana_Form);
        QCOMPARE(fileBytes(m_data->acilisPath()), before);
    }

    // The login has happened once the main window exists: a settings file that cannot be written
    // is reported, and the login window still gives way to the main window.
    void unwritableAcilisStillLogsIn() {
        // A folder made at Acilis.ini's path makes that file impossible to write.
        QVERIFY(QDir().mkpath(m_data->acilisPath()));
        auto* w = openWindow();
        const int shown = m_hook->count();
        type(w, QStringLiteral("ABC"), QStringLiteral("ADMIN"), QStringLiteral("Gizli1"));
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        // Exactly one more message, the failed write, while the login itself goes through.
        QCOMPARE(m_hook->count(), shown + 1);
        QCOMPARE(m_hook->last().caption, QStringLiteral("Nesko Saklamo 1.0.2"));
        QCOMPARE(m_hook->last().icon, MessageIcon::Stop);
        verifyLoggedIn(QStringLiteral("ABC"), QStringLiteral("ADMIN"));
        // The folder is removed here, since reset() only removes a file at that path.
        QVERIFY(QDir(m_data->acilisPath()).removeRecursively());
    }

    void companyAddedAfterOpeningIsFound() {
        auto* w = openWindow();
        // A company added after the window opened is not in its list, yet typing its code logs in,
        // so the code is looked up in the catalogue when OK is pressed.
        m_data->addCompany(QStringLiteral("YENI"), QStringLiteral("ABC_DATA"));
        QCOMPARE(w->cxComboBox1->findText(QStringLiteral("YENI")), -1);
        type(w, QStringLiteral("YENI"), QStringLiteral("ADMIN"), QStringLiteral("Gizli1"));
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QCOMPARE(m_hook->count(), 0);
        verifyLoggedIn(QStringLiteral("YENI"), QStringLiteral("ADMIN"));
        // Removed again, since the catalogue serves every test of the run.
        m_data->catalogue(QStringLiteral("DELETE FROM FIRMA_TANIM WHERE FIRMA_KODU = 'YENI'"));
    }

    // A company whose DATA_YOL leads out of the data folder (here back into it through "..",
    // which would open a real database) is refused before any database is opened.
    void dataNameOutsideDataFolderIsRefused() {
        const QString around =
            QStringLiteral("../") + QFileInfo(m_data->dataFolder()).fileName() + QStringLiteral("/ABC_DATA");
        m_data->addCompany(QStringLiteral("DISARI"), around);
        auto* w = openWindow();
        type(w, QStringLiteral("DISARI"), QStringLiteral("ADMIN"), QStringLiteral("Gizli1"));
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        // The row is deleted before the checks so that a failing check does not leave it for later
        // tests.
        m_data->catalogue(QStringLiteral("DELETE FROM FIRMA_TANIM WHERE FIRMA_KODU = 'DISARI'"));
        QCOMPARE(m_hook->count(), 1);
        QCOMPARE(m_hook->last().icon, MessageIcon::Stop);
        // The message must name DATA_YOL; on failure the whole text is printed.
        QVERIFY2(m_hook->last().text.contains(QStringLiteral("DATA_YOL")), qPrintable(m_hook->last().text));
        QVERIFY(!Frm_Ana_Form);
        QVERIFY(!Frm_DataModule->IBDatabase.isOpen());
    }

    void keysMoveBetweenInputs() {
        auto* w = openWindow();
        QTest::keyClicks(w->cxComboBox1, QStringLiteral("ABC"));
        // Return in the company box moves to the user input without adding the typed text as a
        // combo item.
        QTest::keyClick(w->cxComboBox1, Qt::Key_Return);
        QCOMPARE(w->focusWidget(), w->cxTextEdit1);
        QCOMPARE(w->cxComboBox1->count(), 2); // Enter adds no item
        // Up and Down move between inputs: Up from the user input goes back to the company box,
        // Down goes on to the password.
        QTest::keyClick(w->cxTextEdit1, Qt::Key_Up);
        QCOMPARE(w->focusWidget(), w->cxComboBox1);
        QTest::keyClick(w->cxTextEdit1, Qt::Key_Down);
        QCOMPARE(w->focusWidget(), w->cxTextEdit2);
        QTest::keyClick(w->cxTextEdit2, Qt::Key_Up);
        QCOMPARE(w->focusWidget(), w->cxTextEdit1);
        QTest::keyClicks(w->cxTextEdit1, QStringLiteral("ADMIN"));
        // Keypad Enter works like Return.
        QTest::keyClick(w->cxTextEdit1, Qt::Key_Enter);
        QCOMPARE(w->focusWidget(), w->cxTextEdit2);
        // Escape in the password input does not close the window.
        QTest::keyClick(w->cxTextEdit2, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QTest::keyClicks(w->cxTextEdit2, QStringLiteral("Gizli1"));
        // Return in the password input submits the login.
        QTest::keyClick(w->cxTextEdit2, Qt::Key_Return);
        verifyLoggedIn(QStringLiteral("ABC"), QStringLiteral("ADMIN"));
    }

    void tabOrder() {
        auto* w = openWindow();
        // The window is activated and awaited first so that the Tab presses below move focus
        // within it.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Tab runs company, user, password, box, İptal, OK and wraps back to the company box;
        // İptal comes before OK.
        const QList<QWidget*> order{w->cxComboBox1, w->cxTextEdit1, w->cxTextEdit2, w->cb1,
                                    w->cxButton2,   w->cxButton1,   w->cxComboBox1};
        w->cxComboBox1->setFocus();
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
    }

    void cancelEndsWithoutWriting() {
        auto* w = openWindow();
        type(w, QStringLiteral("ABC"), QStringLiteral("ADMIN"), QStringLiteral("Gizli1"));
        QTest::mouseClick(w->cxButton2, Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(!Frm_Ana_Form);
        // Nothing is remembered on cancel: Acilis.ini is not even created.
        QVERIFY(!QFile::exists(m_data->acilisPath()));
        QCOMPARE(m_hook->count(), 0);
    }

    void contactLinks() {
        QList<QUrl> opened;
        bool succeed = true;
        // The replaced opener records each request and reports success or failure as the test sets
        // it, so no browser or mail program starts.
        TFrm_Giris::setUrlOpener([&](const QUrl& url) {
            opened << url;
            return succeed;
        });
        auto* w = openWindow();
        QTest::mouseClick(w->lbl_Web, Qt::LeftButton);
        QTest::mouseClick(w->lbl_Mail, Qt::LeftButton);
        QCOMPARE(opened.size(), 2);
        // The web label opens http to the host shown as its text; the mail label opens mailto to
        // its text with a subject.
        QCOMPARE(opened[0].scheme(), QStringLiteral("http"));
        QCOMPARE(opened[0].host(), w->lbl_Web->text());
        QCOMPARE(opened[1].scheme(), QStringLiteral("mailto"));
        QCOMPARE(opened[1].path(), w->lbl_Mail->text());
        QCOMPARE(QUrlQuery(opened[1]).queryItemValue(QStringLiteral("subject")),
                 QStringLiteral("Nesko Saklamo"));
        QCOMPARE(m_hook->count(), 0);

        // A failed open shows one stop message.
        succeed = false;
        QTest::mouseClick(w->lbl_Web, Qt::LeftButton);
        QCOMPARE(m_hook->count(), 1);
        QCOMPARE(m_hook->last().icon, MessageIcon::Stop);
        // The opener is cleared before the locals it captures by reference go out of scope.
        TFrm_Giris::setUrlOpener({});
    }
    // The login hands the operator and this workstation to both connections, so that the
    // history the databases keep names them instead of the database account.
    void loginNamesTheOperator() {
        auto* w = openWindow();
        type(w, QStringLiteral("ABC"), QStringLiteral("Kasiyer"), QStringLiteral("Şifre-ğİ"));
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        verifyLoggedIn(QStringLiteral("ABC"), QStringLiteral("Kasiyer"));
        // Both the deposit and the catalogue connection must carry the operator's name and this
        // machine's host name in their USER_SESSION context.
        for (fb::Transaction* tr : {&Frm_DataModule->Tr_List, &Frm_DataModule_Firma->IBTransaction}) {
            fb::Statement st(*tr, QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', 'EMANET_KULLANICI'), "
                                                 "RDB$GET_CONTEXT('USER_SESSION', 'EMANET_ISTASYON') FROM RDB$DATABASE"));
            st.execute();
            QVERIFY(st.fetch());
            QCOMPARE(st.value(0).toString(), QStringLiteral("Kasiyer"));
            QCOMPARE(st.value(1).toString(), QSysInfo::machineHostName());
            st.close();
        }
    }
};

QTEST_MAIN(TestGiris)
#include "tst_giris.moc"
