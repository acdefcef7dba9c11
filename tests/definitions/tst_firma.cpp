/*
 * Tests the company window: adding, changing and cancelling company rows, and the database file
 * each new company gets. init prepares the template the window copies: Bos_Data/DATA.FDB in the
 * data folder, taken from ABC_DATA.FDB. Stored rows are read with catalogueScalar over a separate
 * connection, so only committed rows count. The *.FDB files in the data folder are compared before
 * and after each test. browsing() describes the window's idle state: list page shown, fields
 * disabled, save and cancel off, close on.
 */
#include "deffixture.h"

#include "data/catalogue_ops.h"
#include "data/datamodul_firma.h"
#include "definitions/Firma.h"
#include "platform/ui/messages.h"
#include "platform/ui/recordeditor.h"
#include "shell/folders.h"
#include "tools/datafolder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>

namespace {
// Row indices in the vertical grid. With 17 rows, DataName is the last one.
enum Row { Code = 0, Title = 1, Gsm = 6, DataName = 16 };
}

class TestFirma : public DefinitionTest {
    Q_OBJECT

    QString dataFolder() const { return m_fixture->data().dataFolder(); }
    int companyCount() const {
        return m_fixture->catalogueScalar(QStringLiteral("SELECT COUNT(*) FROM FIRMA_TANIM")).toInt();
    }
    QStringList databaseFiles() const {
        // Sorted by name, so the list can be compared with a sorted expected list.
        return QDir(dataFolder()).entryList({QStringLiteral("*.FDB")}, QDir::Files, QDir::Name);
    }
    // The column name goes into the SQL text, and the company code is bound as :K. An unknown code
    // gives an invalid QVariant.
    QVariant company(const QString& code, const char* column) const {
        return m_fixture->catalogueScalar(
            QStringLiteral("SELECT %1 FROM FIRMA_TANIM WHERE FIRMA_KODU = :K").arg(QLatin1String(column)),
            {{QStringLiteral("K"), code}});
    }

    static TFrm_Firma_Tanimlari* open() {
        catalogue::CompanyEditing(*Frm_DataModule_Firma).open();
        auto* window = new TFrm_Firma_Tanimlari;
        DefFixture::activate(window);
        return window;
    }
    static QLineEdit* line(TFrm_Firma_Tanimlari* w, int row) { return w->cxDBVerticalGrid1->lineEdit(row); }
    static bool browsing(TFrm_Firma_Tanimlari* w) {
        // The window counts as browsing only if every one of these holds.
        return !w->cxDBVerticalGrid1->isEnabled() && !w->cxButton5->isEnabled() &&
               !w->cxButton6->isEnabled() && w->cxButton4->isEnabled() &&
               w->cxPageControl1->currentIndex() == 0;
    }

private slots:
    void init() {
        DefinitionTest::init();
        // The empty template of the data folder.
        QDir(dataFolder()).mkpath(QStringLiteral("Bos_Data"));
        QVERIFY(QFile::copy(dataFolder() + QStringLiteral("/ABC_DATA.FDB"),
                            dataFolder() + QStringLiteral("/Bos_Data/DATA.FDB")));
    }

    void opensBrowsingTheList() {
        TFrm_Firma_Tanimlari* w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Firma Bilgisi"));
        QVERIFY(browsing(w));
        QCOMPARE(w->cxPageControl1->tabText(0), QStringLiteral("Firma Listesi"));
        QCOMPARE(w->cxPageControl1->tabText(1), QStringLiteral("Firma Tanımları"));
        // The list starts with two companies, ABC in the first row.
        QCOMPARE(w->cxGrid1->model()->rowCount(), 2);
        QCOMPARE(w->cxGrid1->model()->index(0, 1).data().toString(), QStringLiteral("ABC"));
        QCOMPARE(w->cxDBVerticalGrid1->rowCount(), 17);
        QCOMPARE(w->cxDBVerticalGrid1->captionLabel(DataName)->text(), QStringLiteral("Veri Tabanı Adı"));
        // The data name can never be edited.
        QVERIFY(line(w, DataName)->isReadOnly());
        QCOMPARE(line(w, DataName)->focusPolicy(), Qt::NoFocus);
        QVERIFY(DefFixture::clickToClose(w, w->cxButton4));
    }

    // "Firma Ekle", a code typed, a mouse click on "Kaydet": the row with its data name, and a
    // copy of the template under that name.
    void addCreatesTheRowAndItsDatabase() {
        const QStringList before = databaseFiles();
        TFrm_Firma_Tanimlari* w = open();
        // "Firma Ekle" disables closing, switches to the definitions page and puts the focus in
        // the code field.
        DefFixture::click(w->cxButton1);
        QVERIFY(!w->cxButton4->isEnabled());
        QCOMPARE(w->cxPageControl1->currentIndex(), 1);
        QVERIFY(line(w, Code)->hasFocus());
        QTest::keyClicks(line(w, Code), QStringLiteral("YENI"));
        QTest::keyClick(line(w, Code), Qt::Key_Return);
        QTest::keyClicks(line(w, Title), QStringLiteral("Yeni Emanet"));
        // Tab from the title moves to the next row's editor, so "Cad. 1" lands in ADRES_1.
        QTest::keyClick(line(w, Title), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Cad. 1"));
        w->cxDBVerticalGrid1->focusRow(Gsm);
        // Ten digits are typed into the mobile field, and the mask stores them with the area code
        // in brackets and a dash after the next three digits.
        QTest::keyClicks(line(w, Gsm), QStringLiteral("5321234567"));
        DefFixture::click(w->cxButton5);
        QCOMPARE(m_hook->count(), 0);
        QVERIFY(browsing(w));

        const QString dataName = company(QStringLiteral("YENI"), "DATA_YOL").toString();
        // The data name is four digits followed by three two-digit fields, separated by
        // underscores.
        QVERIFY2(
            QRegularExpression(QStringLiteral("^\\d{4}_\\d\\d_\\d\\d_\\d\\d$")).match(dataName).hasMatch(),
            qPrintable(dataName));
        QCOMPARE(company(QStringLiteral("YENI"), "UNVANI").toString(), QStringLiteral("Yeni Emanet"));
        QCOMPARE(company(QStringLiteral("YENI"), "ADRES_1").toString(), QStringLiteral("Cad. 1"));
        QCOMPARE(company(QStringLiteral("YENI"), "GSM").toString(), QStringLiteral("(532)123-4567"));
        // Exactly one new file appears, named after the data name, and it has the template's size.
        QStringList expected = QStringList(before) << dataName + QStringLiteral(".FDB");
        expected.sort();
        QCOMPARE(databaseFiles(), expected);
        QCOMPARE(QFileInfo(folders::companyDatabasePath(dataName)).size(),
                 QFileInfo(dataFolder() + QStringLiteral("/Bos_Data/DATA.FDB")).size());
        QCOMPARE(line(w, DataName)->text(), dataName);
        QVERIFY(DefFixture::clickToClose(w, w->cxButton4));
    }

    void addThenCancelCreatesNothing() {
        const QStringList before = databaseFiles();
        TFrm_Firma_Tanimlari* w = open();
        DefFixture::click(w->cxButton1);
        QTest::keyClicks(line(w, Code), QStringLiteral("YENI"));
        // Cancelling returns to browsing with no row stored and no file copied.
        DefFixture::click(w->cxButton6);
        QVERIFY(browsing(w));
        QCOMPARE(companyCount(), 2);
        QCOMPARE(databaseFiles(), before);
        QCOMPARE(w->cxGrid1->model()->rowCount(), 2);
    }

    // A changed code keeps the data name and the file; no file is copied.
    void changeKeepsTheDataName() {
        const QStringList before = databaseFiles();
        TFrm_Firma_Tanimlari* w = open();
        // "Değiştir" opens the current row, ABC, for editing. Typing replaces the selected code,
        // and the stored data name stays ABC_DATA.
        DefFixture::click(w->cxButton2);
        QCOMPARE(line(w, Code)->text(), QStringLiteral("ABC"));
        QTest::keyClicks(line(w, Code), QStringLiteral("ABD"));
        DefFixture::click(w->cxButton5);
        QVERIFY(browsing(w));
        QCOMPARE(company(QStringLiteral("ABD"), "DATA_YOL").toString(), QStringLiteral("ABC_DATA"));
        QCOMPARE(databaseFiles(), before);
    }

    // An empty code, a code another company has, a half-typed mobile number: each refused with a
    // message while the row stays in editing; nothing is stored and no file is made.
    void badInputIsRefused_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("gsm");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty code") << ""
                                    << ""
                                    << "Firma kodu boş bırakılamaz";
        QTest::newRow("code of another company") << "KAYIP"
                                                 << ""
                                                 << "Bu firma kodu başka bir firmada da var";
        // Letter case does not tell companies apart at the login; ı is the small I in Turkish.
        QTest::newRow("same code in small letters") << "kayıp"
                                                    << ""
                                                    << "Bu firma kodu başka bir firmada da var";
        // The half-typed number shows up in the message with underscores in the places of the
        // missing digits.
        QTest::newRow("half-typed mobile number") << "YENI"
                                                  << "53212"
                                                  << "\"Gsm No\" alanındaki \"(532)12_-____\" okunamadı.";
    }
    void badInputIsRefused() {
        QFETCH(QString, code);
        QFETCH(QString, gsm);
        QFETCH(QString, message);
        const QStringList before = databaseFiles();
        TFrm_Firma_Tanimlari* w = open();
        DefFixture::click(w->cxButton1);
        // insert() puts in the whole text at once, so "kayıp" reaches the field with its dotless
        // ı.
        line(w, Code)->insert(code); // as typed (QTest types ASCII only)
        if (!gsm.isEmpty()) {
            w->cxDBVerticalGrid1->focusRow(Gsm);
            QTest::keyClicks(line(w, Gsm), gsm);
        }
        // Each bad input gets exactly one message on save. The window stays in editing with save
        // on and close off, and no file appears. Cancel then leaves two companies.
        DefFixture::click(w->cxButton5);
        QCOMPARE(m_hook->count(), 1);
        QVERIFY2(m_hook->last().text.startsWith(message), qPrintable(m_hook->last().text));
        QVERIFY(w->isEditing());
        QVERIFY(w->cxButton5->isEnabled());
        QVERIFY(!w->cxButton4->isEnabled());
        QCOMPARE(databaseFiles(), before);
        DefFixture::click(w->cxButton6);
        QCOMPARE(companyCount(), 2);
    }

    // Without the template nothing is stored: a company whose database is missing could not be
    // logged in to.
    void missingTemplateStoresNothing() {
        // With the template removed, saving shows a message with the Stop icon, stores no row and
        // copies no file.
        QVERIFY(QFile::remove(dataFolder() + QStringLiteral("/Bos_Data/DATA.FDB")));
        const QStringList before = databaseFiles();
        TFrm_Firma_Tanimlari* w = open();
        DefFixture::click(w->cxButton1);
        QTest::keyClicks(line(w, Code), QStringLiteral("YENI"));
        DefFixture::click(w->cxButton5);
        QCOMPARE(m_hook->count(), 1);
        QCOMPARE(m_hook->last().icon, ui::MessageIcon::Stop);
        QVERIFY(m_hook->last().text.contains(QStringLiteral("şablonu bulunamadı")));
        QVERIFY(w->isEditing());
        DefFixture::click(w->cxButton6);
        QCOMPARE(companyCount(), 2);
        QCOMPARE(databaseFiles(), before);
    }

    // A data name is unique only to the second: an existing file is never overwritten.
    void existingFileIsNeverOverwritten() {
        const QDateTime when(QDate(2014, 9, 3), QTime(17, 5, 9));
        // A file already holds the name built from the fixed time 17:05:09. createCompanyDatabase
        // moves on to the next second and returns a name ending in 10.
        QFile taken(dataFolder() + QStringLiteral("/2014_17_05_09.FDB"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("someone else's");
        taken.close();
        QCOMPARE(createCompanyDatabase(dataFolder(), when), QStringLiteral("2014_17_05_10"));
        // The existing file keeps its content, the new file exists, and no *.kopya file is left
        // behind.
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(taken.readAll(), QByteArray("someone else's"));
        QVERIFY(QFileInfo::exists(dataFolder() + QStringLiteral("/2014_17_05_10.FDB")));
        QVERIFY(QDir(dataFolder()).entryList({QStringLiteral("*.kopya")}).isEmpty());
    }

    // A user deletion still pending from the user window is committed by this window's save.
    void saveCommitsAPendingUserDeletion() {
        m_fixture->data().addUser(QStringLiteral("gecici"), QStringLiteral("1"));
        catalogue::UserEditing users(*Frm_DataModule_Firma);
        users.open();
        QVERIFY(Frm_DataModule_Firma->Tbl_Kullanici.locate(QStringLiteral("KULLANICI_ADI"),
                                                           QStringLiteral("gecici")));
        // The user is deleted and the editing closed without committing, so the separate
        // connection still counts the row.
        QVERIFY(users.deleteCurrent());
        users.close();
        const QString count = QStringLiteral("SELECT COUNT(*) FROM KULLANICI WHERE KULLANICI_ADI = 'gecici'");
        QCOMPARE(m_fixture->catalogueScalar(count).toInt(), 1);

        TFrm_Firma_Tanimlari* w = open();
        // Saving the unchanged company row commits the pending user deletion as well, and the user
        // count drops to 0.
        DefFixture::click(w->cxButton2);
        DefFixture::click(w->cxButton5);
        QCOMPARE(m_hook->count(), 0);
        QCOMPARE(m_fixture->catalogueScalar(count).toInt(), 0);
    }
};

QTEST_MAIN(TestFirma)
#include "tst_firma.moc"
