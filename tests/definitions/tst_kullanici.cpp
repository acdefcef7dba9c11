/*
 * Tests for the user window, each run against the fixture's seeded catalogue, in which the user
 * "admin" is the only user. Each test opens the window through open(), which readies the
 * catalogue's user editing before the window is built. It then drives the buttons and grid rows
 * the way an operator would. The stored result is checked by querying KULLANICI through user() and
 * userCount(). The message hook records every message box, so an assertion on its count or last
 * text shows what the operator was told.
 */
#include "deffixture.h"

#include "data/catalogue_ops.h"
#include "data/datamodul_firma.h"
#include "definitions/Kullanici.h"
#include "platform/ui/messages.h"
#include "platform/ui/recordeditor.h"
#include "shell/rights.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using ui::MessageButton;

namespace {
// Row indexes of the vertical edit grid, passed to line() and box() to reach the editor of that
// row.
enum Row { Name = 0, Password = 1, Add = 2, Change = 3, Delete = 4, Admin = 5 };
}

class TestKullanici : public DefinitionTest {
    Q_OBJECT

    QVariant user(const QString& name, const char* column) const {
        // The column name is formatted into the SQL, while the user name is bound as :N.
        return m_fixture->catalogueScalar(
            QStringLiteral("SELECT %1 FROM KULLANICI WHERE KULLANICI_ADI = :N").arg(QLatin1String(column)),
            {{QStringLiteral("N"), name}});
    }
    int userCount() const {
        // Counts every row, so the seeded "admin" alone gives 1.
        return m_fixture->catalogueScalar(QStringLiteral("SELECT COUNT(*) FROM KULLANICI")).toInt();
    }

    static TFrm_Kullanici* open() {
        // The user datasets are opened on the firm data module before the window that shows them
        // is created.
        catalogue::UserEditing(*Frm_DataModule_Firma).open();
        auto* window = new TFrm_Kullanici;
        DefFixture::activate(window);
        return window;
    }
    static QLineEdit* line(TFrm_Kullanici* w, int row) { return w->cxDBVerticalGrid1->lineEdit(row); }
    static QCheckBox* box(TFrm_Kullanici* w, int row) { return w->cxDBVerticalGrid1->checkBox(row); }
    static bool select(TFrm_Kullanici* w, const QString& name) {
        // Column 1 of the list holds the user names, as the first test shows with "admin" at row
        // 0.
        const int row = DefFixture::findRow(w->cxGrid1, 1, name);
        // False when no row shows the name, which the deletion tests use to check that a user left
        // the list.
        if (row < 0) return false;
        w->cxGrid1->setCurrentIndex(w->cxGrid1->model()->index(row, 1));
        return true;
    }
    // "Kullanıcı Ekle", a name and a password typed.
    static void addUser(TFrm_Kullanici* w, const QString& name, const QString& password) {
        DefFixture::click(w->cxButton1);
        QTest::keyClicks(line(w, Name), name);
        // Return ends the name entry before the password row is typed into.
        QTest::keyClick(line(w, Name), Qt::Key_Return);
        QTest::keyClicks(line(w, Password), password);
    }

private slots:
    void listShowsUsersWithMaskedPasswords() {
        TFrm_Kullanici* w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Kullanıcı Bilgisi"));
        QCOMPARE(w->cxPageControl1->tabText(0), QStringLiteral("Kullanıcı Listesi"));
        QCOMPARE(w->cxGrid1->model()->index(0, 1).data().toString(), QStringLiteral("admin"));
        // The password column shows four mask characters rather than the stored text, and the
        // password editor also echoes in password mode.
        QCOMPARE(w->cxGrid1->model()->index(0, 2).data().toString(), QString(4, QChar(0x25CF)));
        QCOMPARE(line(w, Password)->echoMode(), QLineEdit::Password);
        // The edit grid stays disabled until an add or change starts.
        QVERIFY(!w->cxDBVerticalGrid1->isEnabled());
        QVERIFY(DefFixture::clickToClose(w, w->cxButton4));
    }

    // A user saved without ticks is no administrator and has no other right.
    void addedUserWithoutTicksHasNoRights() {
        TFrm_Kullanici* w = open();
        addUser(w, QStringLiteral("veli"), QStringLiteral("gizli sifre 9!"));
        // Closing is not offered while a record is being edited.
        QVERIFY(!w->cxButton4->isEnabled());
        DefFixture::click(w->cxButton5);
        // A count of 0 means the save raised no message.
        QCOMPARE(m_hook->count(), 0);
        QVERIFY(w->cxButton4->isEnabled());
        QCOMPARE(w->cxPageControl1->currentIndex(), 0);
        QCOMPARE(user(QStringLiteral("veli"), "SIFRE").toString(), QStringLiteral("gizli sifre 9!"));
        // The administrator flag is stored as "False", while each right that was never ticked
        // stays NULL.
        QCOMPARE(user(QStringLiteral("veli"), "YONETICI").toString(), QStringLiteral("False"));
        for (const char* right : {"EKLE", "DEGISTIR", "SIL", "INCELE"})
            QVERIFY2(user(QStringLiteral("veli"), right).isNull(), right);
    }

    // Ticking "Ekle" stores "True"; clearing it later stores "False".
    void tickingAndClearingARight() {
        TFrm_Kullanici* w = open();
        addUser(w, QStringLiteral("veli"), QStringLiteral("1"));
        w->cxDBVerticalGrid1->focusRow(Add);
        // Space toggles the focused check box, just as a click does.
        QTest::keyClick(box(w, Add), Qt::Key_Space);
        DefFixture::click(w->cxButton5);
        QCOMPARE(user(QStringLiteral("veli"), "EKLE").toString(), QStringLiteral("True"));
        // Only the ticked right is written: "SIL" was never touched and stays NULL.
        QVERIFY(user(QStringLiteral("veli"), "SIL").isNull());

        QVERIFY(select(w, QStringLiteral("veli")));
        DefFixture::click(w->cxButton2);
        // The change mode shows the stored "True" as a ticked box.
        QVERIFY(box(w, Add)->isChecked());
        DefFixture::click(box(w, Add));
        DefFixture::click(w->cxButton5);
        // A cleared right is stored as "False", not as NULL, unlike one that was never ticked.
        QCOMPARE(user(QStringLiteral("veli"), "EKLE").toString(), QStringLiteral("False"));
    }

    // Each row leaves out one of the two required fields, so both checks are covered.
    void nameAndPasswordMustBeGiven_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("no name") << ""
                                 << "1";
        QTest::newRow("no password") << "veli"
                                     << "";
    }
    void nameAndPasswordMustBeGiven() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        TFrm_Kullanici* w = open();
        addUser(w, name, password);
        DefFixture::click(w->cxButton5);
        QCOMPARE(m_hook->count(), 1);
        // The text is compared exactly, spacing included.
        QCOMPARE(m_hook->last().text, QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz"));
        QCOMPARE(m_hook->last().caption, ui::applicationTitle());
        // The refused save keeps the record in edit mode.
        QVERIFY(w->isEditing());
        DefFixture::click(w->cxButton6);
        // Cancelling the refused record leaves only the seeded user.
        QCOMPARE(userCount(), 1);
    }

    // The logged-in user's rights apply as soon as they are saved.
    void changedRightsOfTheCurrentUserApplyAtOnce() {
        QVERIFY(rights::granted(QStringLiteral("EKLE")));
        TFrm_Kullanici* w = open();
        QVERIFY(select(w, QStringLiteral("admin")));
        DefFixture::click(w->cxButton2);
        DefFixture::click(box(w, Add));
        // The session rights still change only when the save happens.
        QVERIFY(rights::granted(QStringLiteral("EKLE"))); // not before the save
        DefFixture::click(w->cxButton5);
        QVERIFY(!rights::granted(QStringLiteral("EKLE")));
        // Clearing "Ekle" takes away that right alone, and the administrator right stays.
        QVERIFY(rights::granted(QStringLiteral("YONETICI")));
    }

    // A deleted user comes back with "Vazgeç" after another add; a deletion left pending by
    // "Kapat" is committed by the next catalogue commit.
    void deletionStaysPendingUntilTheNextCommit() {
        m_fixture->data().addUser(QStringLiteral("ayse"), QStringLiteral("1"));
        TFrm_Kullanici* w = open();
        QVERIFY(select(w, QStringLiteral("ayse")));
        m_hook->answerNext(MessageButton::Yes);
        DefFixture::click(w->cxButton3);
        QCOMPARE(m_hook->last().text, QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"));
        // After the confirmed deletion the user has left the list.
        QVERIFY(!select(w, QStringLiteral("ayse")));
        addUser(w, QStringLiteral("veli"), QStringLiteral("1"));
        DefFixture::click(w->cxButton6);
        // Cancelling the later add also brings back the deleted user, and both "admin" and "ayse"
        // are counted.
        QVERIFY(select(w, QStringLiteral("ayse")));
        QCOMPARE(userCount(), 2);

        m_hook->answerNext(MessageButton::Yes);
        DefFixture::click(w->cxButton3);
        QVERIFY(DefFixture::clickToClose(w, w->cxButton4));
        // The second deletion is not committed when the window closes.
        QCOMPARE(userCount(), 2); // pending
        // Committing the catalogue transaction writes the pending deletion, leaving only "admin".
        Frm_DataModule_Firma->IBTransaction.commitRetaining();
        QCOMPARE(userCount(), 1);
    }

    // With every user deleted the window does not close.
    void closeRefusedWithoutUsers() {
        TFrm_Kullanici* w = open();
        QVERIFY(select(w, QStringLiteral("admin")));
        m_hook->answerNext(MessageButton::Yes);
        DefFixture::click(w->cxButton3);
        // With "admin" deleted no user is left, so the close is refused with a message.
        DefFixture::click(w->cxButton4);
        QCOMPARE(m_hook->last().text, QStringLiteral("Kullanıcı ekleyiniz"));
        QVERIFY(w->isVisible());
        DefFixture::click(w->cxButton2);
        // Change and delete each report that they found no record, rather than acting on an empty
        // list.
        QCOMPARE(m_hook->last().text, QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !"));
        DefFixture::click(w->cxButton3);
        QCOMPARE(m_hook->last().text, QStringLiteral("Silinecek kullanıcı kaydı bulunamadı !"));
    }

    // A logged-in user deleted and saved leaves the session without any right, never on
    // another user's rights.
    void deletedCurrentUserLosesEveryRight() {
        m_fixture->data().addUser(QStringLiteral("ayse"), QStringLiteral("1"));
        TFrm_Kullanici* w = open();
        QVERIFY(select(w, QStringLiteral("admin")));
        m_hook->answerNext(MessageButton::Yes);
        DefFixture::click(w->cxButton3);
        addUser(w, QStringLiteral("veli"), QStringLiteral("1"));
        DefFixture::click(w->cxButton5);
        // The two users counted after the save are "ayse" and "veli"; the deleted "admin" is gone.
        QCOMPARE(userCount(), 2);
        QVERIFY(!rights::granted(QStringLiteral("YONETICI")));
        QVERIFY(!rights::granted(QStringLiteral("EKLE")));
    }
};

QTEST_MAIN(TestKullanici)
#include "tst_kullanici.moc"
