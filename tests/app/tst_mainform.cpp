/*
 * A Qt Test suite that drives the main window through a real login against one shared TestData
 * catalogue. Each test calls loginAs, which adds a fresh user with the given rights flags, creates
 * the data modules, logs in to company ABC and shows the window. After the test, cleanup deletes
 * the window and destroys the data modules, so the next test starts from nothing. A MessageHook is
 * rebuilt for each test; it records every message box and hands out scripted answers. Through it,
 * refused() can tell a rights refusal apart from a granted command.
 */
#include "app/Hakkinda.h"
#include "app/MainForm.h"
#include "app/datamodules.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/login.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"
#include "testdata.h"

#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using ui::MessageButton;
using ui::MessageIcon;

class TestMainForm : public QObject {
    Q_OBJECT

private:
    // Created once in initTestCase and shared by every test, so users added by earlier tests stay
    // in the catalogue.
    std::unique_ptr<TestData> m_data;
    std::unique_ptr<ui::MessageHook> m_hook;
    // Never reset, so each login in the run gets a new user name; companyAndOperatorShown reads it
    // to rebuild the expected operator name.
    int m_userCount = 0;

    // Logs in to company ABC as a new user with the given rights; then the main window.
    TFrm_Ana_Form* loginAs(const QVariant& ekle, const QVariant& yonetici) {
        // For example, the third call in a run makes user "U3".
        const QString name = QStringLiteral("U%1").arg(++m_userCount);
        // The password "1" must match the one passed to logIn below.
        m_data->addUser(name, QStringLiteral("1"), ekle, yonetici);
        folders::setDataFolder(m_data->dataFolder());
        datamodules::create();
        const login::Settings settings{m_data->dataFolder(), {}};
        login::openCatalogue(*Frm_DataModule_Firma, settings);
        // A refused login returns nullptr, which every test stops on with QVERIFY(w).
        if (login::logIn(*Frm_DataModule_Firma, *Frm_DataModule, settings, QStringLiteral("ABC"), name,
                         QStringLiteral("1"))
                .refusal != login::Refusal::None)
            return nullptr;
        // cleanup deletes the window through the global Frm_Ana_Form rather than through this
        // returned pointer.
        return TFrm_Ana_Form::createAndShow();
    }

    // Whether running `command` was refused by the gate (and nothing else was shown).
    bool refused(const std::function<void()>& command) {
        // Clearing first makes the count below reflect only the boxes raised by this command.
        m_hook->clear();
        // A granted command opens its window modally: close it as a user would.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        // The timer keeps firing every 20 ms inside the command's modal loop and is stopped when
        // it goes out of scope at return.
        closer.start(20);
        command();
        // No box at all means the command was not refused.
        if (m_hook->count() == 0) return false;
        const ui::MessageRecord box = m_hook->last();
        // Only a single Ok-only warning with exactly this text and caption counts as a refusal;
        // any other box, or a second box, returns false.
        return m_hook->count() == 1 && box.text == QStringLiteral("Yetkiniz Yok !") &&
               box.caption == QStringLiteral("Uyarı") && box.icon == MessageIcon::Warning &&
               box.buttons == ui::MessageButtons(MessageButton::Ok);
    }

private slots:
    void initTestCase() {
        m_data = std::make_unique<TestData>();
        QVERIFY(m_data->isValid());
    }

    // A fresh hook per test keeps recorded boxes and queued answers from carrying over.
    void init() { m_hook = std::make_unique<ui::MessageHook>(); }

    void cleanup() {
        // The window is deleted before the data modules it uses are destroyed; after the exit
        // tests the global is already null, and deleting null does nothing.
        delete Frm_Ana_Form;
        datamodules::destroy();
        m_hook.reset();
    }

    void windowLayout() {
        auto* w = loginAs(QStringLiteral("True"), QStringLiteral("True"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Nesko Yazılım - Saklamo 1.0.2"));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        // QTRY polls until the frame fills the screen's available area or the default timeout
        // passes.
        QTRY_COMPARE(w->frameGeometry(), w->screen()->availableGeometry());

        QToolBar* bar = w->dxBarManager1Bar1;
        QVERIFY(!bar->isMovable());
        QVERIFY(!bar->isFloatable());
        QStringList captions;
        // Separators are recorded as "|" so their positions are compared too; actions with no
        // QToolButton behind them are skipped.
        for (QAction* action : bar->actions()) {
            if (action->isSeparator())
                captions << QStringLiteral("|");
            else if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                captions << button->text();
        }
        QCOMPARE(captions, (QStringList{"Tanımlar", "Ayarlar", "Yönetim", "|", "Hakkında", "|", "Programdan Çıkış"}));
        for (QToolButton* button :
             {w->dxBarLargeButton2, w->dxBarLargeButton9, w->dxBarLargeButton3, w->dxBarLargeButton1}) {
            QCOMPARE(button->toolTip(), button->text());
            QCOMPARE(button->accessibleName(), button->text());
            QCOMPARE(button->iconSize(), QSize(24, 24));
        }
        // "Programdan Çıkış" sits at the right end of the bar.
        QVERIFY(w->dxBarLargeButton1->geometry().right() > bar->width() - 20);

        QStringList menu;
        for (QAction* action : w->pm_tanimlar->actions())
            menu << (action->isSeparator() ? QStringLiteral("|") : action->text());
        QCOMPARE(menu, (QStringList{"Emanet Cinsi Tanımla", "Tarife Tanımla", "|", "Kullanıcı Tanımları",
                                    "Şirketim"}));

        QCOMPARE(w->cxButton1->text(), QStringLiteral("Emanet AL"));
        QCOMPARE(w->cxButton2->text(), QStringLiteral("Emanet VER"));
        QCOMPARE(w->cxButton3->text(), QStringLiteral("Alınan\nEmanet Listesi"));
        QCOMPARE(w->cxButton4->text(), QStringLiteral("Geri Verilen\nEmanet Listesi"));
        QCOMPARE(w->cxButton5->text(), QStringLiteral("Emanet\nRaporu"));
        QCOMPARE(w->cxButton4->accessibleName(), QStringLiteral("Geri Verilen Emanet Listesi"));
        // Top row tall, left column over left column.
        QVERIFY(w->cxButton1->height() > w->cxButton3->height());
        QCOMPARE(w->cxButton1->x(), w->cxButton5->x());
        QVERIFY(w->cxButton2->x() > w->cxButton1->x());

        // The application-wide number and date formats are in force.
        QCOMPARE(QLocale().toString(1234567.5, 'f', 2), QStringLiteral("1.234.567,50"));
        QCOMPARE(QLocale().toString(QDate(2008, 12, 31), QLocale::ShortFormat), QStringLiteral("31.12.2008"));
    }

    // The company open (code and name) and the operator stand in the status bar; the title and
    // the captions stay as they are.
    void companyAndOperatorShown() {
        auto* w = loginAs(QStringLiteral("True"), QStringLiteral("True"));
        QVERIFY(w);
        const Dataset& companies = Frm_DataModule_Firma->Tbl_Firmalar;
        const QString name = companies.value(QStringLiteral("UNVANI")).toString().trimmed();
        // A blank or all-space UNVANI gives just "ABC"; otherwise the result is "ABC - " followed
        // by the trimmed name.
        const QString company = name.isEmpty() ? QStringLiteral("ABC") : QStringLiteral("ABC - ") + name;
        QCOMPARE(w->lbl_Oturum->text(),
                 QStringLiteral("Firma: %1     Kullanıcı: U%2").arg(company).arg(m_userCount));
        QVERIFY(w->lbl_Oturum->isVisible());
        QCOMPARE(w->lbl_Oturum->accessibleName(), w->lbl_Oturum->text());
        QCOMPARE(w->windowTitle(), QStringLiteral("Nesko Yazılım - Saklamo 1.0.2"));
    }

    // The gate grants on "True" only; the first showing disables the definitions only on "False".
    void rightsGate_data() {
        // Only the exact "True" grants; only the exact "False" disables the definition buttons,
        // while every other spelling, a blank and NULL leave them enabled yet ungranted.
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("definitionsEnabled");
        QTest::newRow("True") << QVariant(QStringLiteral("True")) << true << true;
        QTest::newRow("true") << QVariant(QStringLiteral("true")) << false << true;
        QTest::newRow("TRUE") << QVariant(QStringLiteral("TRUE")) << false << true;
        QTest::newRow("True with a blank") << QVariant(QStringLiteral("True ")) << false << true;
        QTest::newRow("False") << QVariant(QStringLiteral("False")) << false << false;
        QTest::newRow("false") << QVariant(QStringLiteral("false")) << false << true;
        QTest::newRow("empty") << QVariant(QString("")) << false << true;
        QTest::newRow("NULL") << QVariant() << false << true;
    }
    void rightsGate() {
        QFETCH(QVariant, flag);
        QFETCH(bool, granted);
        QFETCH(bool, definitionsEnabled);
        // The same flag is given for both ekle and yonetici.
        auto* w = loginAs(flag, flag);
        QVERIFY(w);
        // Logging in and the first showing must raise no box, even when the user has no rights.
        QCOMPARE(m_hook->count(), 0);

        QCOMPARE(w->dxBarLargeButton2->isEnabled(), definitionsEnabled);
        QCOMPARE(w->dxBarLargeButton9->isEnabled(), definitionsEnabled);
        for (QWidget* always : QList<QWidget*>{w->dxBarLargeButton3, w->dxBarLargeButton1, w->cxButton1,
                                               w->cxButton2, w->cxButton3, w->cxButton4, w->cxButton5})
            QVERIFY(always->isEnabled());

        // These four commands go through the gate, so they are refused exactly when the row is not
        // granted.
        QCOMPARE(refused([w] { QTest::mouseClick(w->cxButton1, Qt::LeftButton); }), !granted);
        QCOMPARE(refused([w] { QTest::mouseClick(w->cxButton2, Qt::LeftButton); }), !granted);
        QCOMPARE(refused([w] { w->dxBarButton1->trigger(); }), !granted);
        QCOMPARE(refused([w] { w->dxBarButton2->trigger(); }), !granted);
        // Ungated commands ask nothing.
        QVERIFY(!refused([w] { w->dxBarButton7->trigger(); }));
        QVERIFY(!refused([w] { w->dxBarButton4->trigger(); }));
        QVERIFY(!refused([w] { QTest::mouseClick(w->cxButton3, Qt::LeftButton); }));
        QVERIFY(!refused([w] { QTest::mouseClick(w->cxButton4, Qt::LeftButton); }));
        QVERIFY(!refused([w] { QTest::mouseClick(w->cxButton5, Qt::LeftButton); }));
        // The definitions button is clicked only when enabled, since a disabled button would
        // ignore the click.
        if (definitionsEnabled)
            QVERIFY(!refused([w] { QTest::mouseClick(w->dxBarLargeButton9, Qt::LeftButton); }));
    }

    // The gate reads the current user record, whichever way its column name is written.
    void gateFollowsCurrentUserRecord() {
        auto* w = loginAs(QStringLiteral("True"), QStringLiteral("True"));
        QVERIFY(w);
        // Calling the slot directly tests the gate without going through the button.
        QVERIFY(!refused([w] { w->cxButton1Click(); }));
        // Rights changed and the user record re-read keeping its row apply at once.
        m_data->catalogue(QStringLiteral("UPDATE KULLANICI SET EKLE = 'False' WHERE KULLANICI_ADI = :AD"),
                          {{QStringLiteral("AD"), QStringLiteral("U%1").arg(m_userCount)}});
        // The rights change must take effect after the re-read, with no new login.
        login::refreshRights(*Frm_DataModule_Firma);
        QVERIFY(refused([w] { w->cxButton1Click(); }));
    }

    void tanimlarOpensItsMenu() {
        auto* w = loginAs(QStringLiteral("True"), QStringLiteral("True"));
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The click lands 10 pixels in from the button's top-left corner, inside the button.
        QTest::mouseClick(w->dxBarLargeButton2, Qt::LeftButton, {}, QPoint(10, 10));
        // The menu pops up asynchronously, so its visibility is polled.
        QTRY_VERIFY(w->pm_tanimlar->isVisible());
        // Closing the menu keeps it from staying open while cleanup runs.
        w->pm_tanimlar->close();
    }

    void exitQuestion() {
        auto* w = loginAs(QStringLiteral("True"), QStringLiteral("True"));
        QVERIFY(w);
        // The queued No is returned by the next box, so the exit question is declined.
        m_hook->answerNext(MessageButton::No);
        QTest::mouseClick(w->dxBarLargeButton1, Qt::LeftButton);
        QCOMPARE(m_hook->count(), 1);
        const ui::MessageRecord box = m_hook->last();
        QCOMPARE(box.text, QStringLiteral("Programdan çıkmak istiyor musunuz?"));
        QCOMPARE(box.caption, QStringLiteral("Bilgi"));
        QCOMPARE(box.icon, MessageIcon::Information);
        QCOMPARE(box.buttons, MessageButton::Yes | MessageButton::No);
        QVERIFY(w->isVisible());
        // Declining leaves both the window and the database open.
        QVERIFY(Frm_DataModule->IBDatabase.isOpen());

        m_hook->answerNext(MessageButton::Yes);
        QTest::mouseClick(w->dxBarLargeButton1, Qt::LeftButton);
        QCOMPARE(m_hook->count(), 2);
        // Answering Yes closes the database at once, while the window's deletion completes later,
        // so the global is polled until it is null.
        QVERIFY(!Frm_DataModule->IBDatabase.isOpen());
        QTRY_VERIFY(!Frm_Ana_Form);
    }

    void closeBoxEndsWithoutQuestion() {
        auto* w = loginAs(QStringLiteral("True"), QStringLiteral("True"));
        QVERIFY(w);
        // Closing through the close box must succeed without raising the exit question.
        QVERIFY(w->close());
        QCOMPARE(m_hook->count(), 0);
        QTRY_VERIFY(!Frm_Ana_Form);
    }

    void aboutWindow_data() {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Kapat") << false;
        QTest::newRow("Esc") << true;
    }
    void aboutWindow() {
        QFETCH(bool, byEscape);
        auto* w = loginAs(QStringLiteral("True"), QStringLiteral("False"));
        QVERIFY(w);
        QStringList labels, values;
        bool framed = false;
        // The zero-delay timer fires inside the about window's modal loop, because the click below
        // blocks until the window closes. Capturing locals by reference is therefore sound here.
        QTimer::singleShot(0, this, [&] {
            TFRMHAKKINDA* about = FRMHAKKINDA;
            // If the about window is not open, nothing is read, and the checks after the click
            // fail.
            if (!about) return;
            framed = about->windowFlags() & Qt::FramelessWindowHint;
            for (int row = 0; row < about->cxVerticalGrid1->rowCount(); ++row) {
                labels << about->cxVerticalGrid1->item(row, 0)->text();
                values << about->cxVerticalGrid1->item(row, 1)->text();
            }
            if (byEscape)
                QTest::keyClick(about->cxButton1, Qt::Key_Escape);
            else
                QTest::mouseClick(about->cxButton1, Qt::LeftButton);
        });
        // The about window needs only ekle to be "True" here; yonetici is "False".
        QTest::mouseClick(w->dxBarLargeButton3, Qt::LeftButton); // returns when the window has closed
        QVERIFY(framed);
        QCOMPARE(labels,
                 (QStringList{"Ürün Adı", "Ürün Sürümü", "E-Mail", "Web Adresi", "Gsm No", "Telefon"}));
        QCOMPARE(values.value(0), QStringLiteral(": Nesko Saklamo Programı"));
        QCOMPARE(values.value(1), QStringLiteral(": 1.0.2"));
        // Every value needs the ": " prefix plus at least three more characters.
        for (const QString& value : values)
            QVERIFY(value.startsWith(QStringLiteral(": ")) && value.size() > 4);
        // The about window's global must be cleared once it closes, and no message box may appear
        // along the way.
        QTRY_VERIFY(!FRMHAKKINDA);
        QCOMPARE(m_hook->count(), 0);
    }
};

// QTEST_MAIN supplies main(); the moc include is needed because a Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
