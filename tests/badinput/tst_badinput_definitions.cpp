/*
 * Opens each definition window, puts in a value its column cannot hold and clicks save. The test
 * checks the first captured message: it must name the field or quote the value, avoid the engine's
 * English words and carry a warning icon. It then closes the window if it is still there and
 * queries the fixture's database to confirm nothing changed. Every test relies on the
 * DefinitionTest members m_hook, which captures the message boxes, and m_fixture, which runs
 * queries. Each window's dataset is opened on the data module before the window is constructed.
 */
#include "tests/definitions/deffixture.h"

#include "data/catalogue_ops.h"
#include "data/definitions.h"
#include "definitions/Firma.h"
#include "definitions/Kullanici.h"
#include "definitions/Tanimlar.h"
#include "definitions/cinsi.h"
#include "definitions/defgrid.h"
#include "definitions/tarife.h"
#include "platform/ui/recordeditor.h"
#include "shell/folders.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

// The definition windows given text and numbers their columns cannot hold.
class TestBadInputDefinitions : public DefinitionTest {
    Q_OBJECT

    // The message shown must be Turkish and name the field; none of the engine's English.
    static void verifyRefusal(const ui::MessageRecord& box, const QString& field) {
        // The failure output shows the whole message text.
        QVERIFY2(box.text.contains(field), qPrintable(box.text));
        // These words would mean the database engine's own error reached the user untranslated.
        for (const char* english : {"transliterate", "truncation", "overflow", "arithmetic"})
            QVERIFY2(!box.text.contains(QLatin1String(english)), qPrintable(box.text));
        QCOMPARE(box.icon, ui::MessageIcon::Warning);
    }

private slots:
    // A kind name too long or outside the code page: refused, the old name kept.
    void kindName_data() {
        QTest::addColumn<QString>("name");
        // Ç is in the Windows-1254 code page, so only the length can cause the refusal.
        QTest::newRow("101 characters") << QString(101, u'Ç');
        QTest::newRow("cyrillic") << QStringLiteral("Чемодан");
    }
    void kindName() {
        QFETCH(QString, name);
        definitions::openKinds(*Frm_DataModule);
        auto* w = new TFrm_Cinsi;
        DefFixture::activate(w);
        QTableView* view = w->cxGrid1->view();
        // The row whose column 1 reads "Koli" is the one renamed; -1 means the seeded kind is
        // missing.
        const int row = DefFixture::findRow(view, 1, QStringLiteral("Koli"));
        QVERIFY(row >= 0);
        view->setCurrentIndex(view->model()->index(row, 1));
        // Starting the edit puts a line editor in focus, and that editor is fetched through the
        // focus widget.
        view->edit(view->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText(name);
        DefFixture::click(w->cxButton1);
        // The check uses ">= 1" because more than one box may appear; only the first is examined.
        QVERIFY(m_hook->count() >= 1);
        verifyRefusal(m_hook->records().first(), QStringLiteral("Emanet Cinsi"));
        // The global is null once the window has already gone, so the close button is clicked only
        // while it exists.
        if (Frm_Cinsi) DefFixture::clickToClose(w, w->cxButton2);
        // The kind is still found by its old name, so the rename was not stored.
        QVERIFY(m_fixture->kindId(QStringLiteral("Koli")).isValid());
    }

    // Band bounds and amounts: letters, a 20-digit number, a number beyond the column.
    void tariffNumbers_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        // Columns 2, 3 and 4 are the band's from bound, to bound and amount, as the row names say.
        QTest::newRow("from, letters") << 2 << "beş";
        QTest::newRow("to, 20 digits") << 3 << "12345678901234567890";
        QTest::newRow("amount, 20 digits") << 4 << "99999999999999999999";
        // This value has 19 integer digits and a comma decimal, so even with the decimal part
        // dropped it is too large.
        QTest::newRow("to, 20 digits with decimals") << 3 << "1234567890123456789,5";
    }
    void tariffNumbers() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        definitions::openTariffs(*Frm_DataModule);
        auto* w = new TFrm_Tarife;
        DefFixture::activate(w);
        QTableView* view = w->cxGrid2->view();
        const int row = DefFixture::findRow(view, 0, QStringLiteral("Valiz"));
        QVERIFY(row >= 0);
        view->setCurrentIndex(view->model()->index(row, column));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText(typed);
        DefFixture::click(w->cxButton1);
        QVERIFY(m_hook->count() >= 1);
        // Here the message must quote the typed value itself rather than a field caption.
        verifyRefusal(m_hook->records().first(), typed);
        if (Frm_Tarife) DefFixture::clickToClose(w, w->cxButton2);
        // The Valiz band must still read from 0, to 0 and amount 5, cast to integers and joined
        // with '/'.
        QCOMPARE(m_fixture
                     ->scalar(QStringLiteral(
                         "SELECT CAST(ILK AS INTEGER) || '/' || CAST(SON AS INTEGER) || '/' || "
                         "CAST(UCRET AS INTEGER) FROM TARIFE T JOIN CINSI C ON C.ID = T.CINSI_ID "
                         "WHERE C.EMANET_CINSI = 'Valiz'"))
                     .toString(),
                 QStringLiteral("0/0/5"));
    }

    // The settings' slip number: outside the code page or longer than the column.
    void slipNumberSetting_data() {
        QTest::addColumn<QString>("typed");
        // Every character is a plain digit, so only the length can fail.
        QTest::newRow("21 characters") << QString(21, u'7');
        // The emoji lies outside the Basic Multilingual Plane and outside the code page.
        QTest::newRow("emoji") << QStringLiteral("A\U0001F4E6");
    }
    void slipNumberSetting() {
        QFETCH(QString, typed);
        definitions::openSettings(*Frm_DataModule);
        auto* w = new TFrm_Tanimlar;
        DefFixture::activate(w);
        w->cxDBTextEdit1->setText(typed);
        DefFixture::click(w->cxButton1);
        QVERIFY(m_hook->count() >= 1);
        verifyRefusal(m_hook->records().first(), QStringLiteral("Emanet Fiş No"));
        // The refused settings window must stay open.
        QVERIFY(w->isVisible());
        DefFixture::clickToClose(w, w->cxButton2);
        // The settings dataset is closed only after its window, and then the stored slip number
        // must be the seeded "000041".
        definitions::closeSettings(*Frm_DataModule);
        QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT FIS_NO FROM TANIMLAR")).toString(),
                 QStringLiteral("000041"));
    }

    // A user name outside the code page: refused naming the field, no user added.
    void userName() {
        catalogue::UserEditing(*Frm_DataModule_Firma).open();
        auto* w = new TFrm_Kullanici;
        DefFixture::activate(w);
        DefFixture::click(w->cxButton1);
        // The test relies on cxButton1 leaving line edits 0 and 1 of the vertical grid ready for
        // the new user's name and the other value.
        w->cxDBVerticalGrid1->lineEdit(0)->setText(QStringLiteral("Ахмед"));
        w->cxDBVerticalGrid1->lineEdit(1)->setText(QStringLiteral("1"));
        DefFixture::click(w->cxButton5);
        QVERIFY(m_hook->count() >= 1);
        verifyRefusal(m_hook->records().first(), QStringLiteral("Kullanıcı Adı"));
        DefFixture::click(w->cxButton6);
        // The count is still one, so the refused user was not inserted.
        QCOMPARE(m_fixture->catalogueScalar(QStringLiteral("SELECT COUNT(*) FROM KULLANICI")).toInt(), 1);
        DefFixture::clickToClose(w, w->cxButton4);
    }

    // A company title outside the code page: refused naming the field; no company, no database.
    void companyTitle() {
        const QString folder = folders::dataFolder();
        // This records which database files existed, so that the check at the end can catch one
        // created for the refused company.
        const QStringList before = QDir(folder).entryList({QStringLiteral("*.FDB")}, QDir::Files);
        catalogue::CompanyEditing(*Frm_DataModule_Firma).open();
        auto* w = new TFrm_Firma_Tanimlari;
        DefFixture::activate(w);
        DefFixture::click(w->cxButton1);
        w->cxDBVerticalGrid1->lineEdit(0)->setText(QStringLiteral("YENI"));
        // Ü is in the code page and the Chinese characters are not, so the whole title is refused.
        w->cxDBVerticalGrid1->lineEdit(1)->setText(QStringLiteral("Ürümqi 乌鲁木齐 Emanet"));
        DefFixture::click(w->cxButton5);
        QVERIFY(m_hook->count() >= 1);
        verifyRefusal(m_hook->records().first(), QStringLiteral("Ünvan"));
        DefFixture::click(w->cxButton6);
        DefFixture::clickToClose(w, w->cxButton4);
        QCOMPARE(m_fixture
                     ->catalogueScalar(
                         QStringLiteral("SELECT COUNT(*) FROM FIRMA_TANIM WHERE FIRMA_KODU = 'YENI'"))
                     .toInt(),
                 0);
        // The list of database files must be identical, so no file was created and none was
        // removed.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.FDB")}, QDir::Files), before);
    }
};

// An application object is created, which the windows under test require.
QTEST_MAIN(TestBadInputDefinitions)
#include "tst_badinput_definitions.moc"
