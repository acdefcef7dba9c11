#include "deskfixture.h"

#include "app/MainForm.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "desk/BarkodOku.h"
#include "desk/emanet_al.h"
#include "desk/emanet_ver.h"
#include "lists/liste_alinan.h"
#include "platform/grid/gridview.h"
#include "platform/ui/datetimeedit.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// What the main window offers a counter with a queue: a barcode scanned anywhere starts the
// return, and the held and overdue figures beside the large buttons.
class TestCounterGlance : public QObject {
    Q_OBJECT

    std::unique_ptr<DeskFixture> m_desk;
    std::unique_ptr<ui::MessageHook> m_hook;
    TFrm_Ana_Form* m_main = nullptr;

    QString barcodeOf(qint64 id) const {
        return m_desk->scalar(QStringLiteral("SELECT BARKOD FROM EMANET_FISI WHERE ID = :ID"), {{"ID", id}})
            .toString();
    }
    // A slip held since `intake`, expected back at `expected`.
    qint64 held(const QDateTime& intake, const QDateTime& expected) const {
        const qint64 id = m_desk->heldSlip(intake, {{QStringLiteral("Valiz"), 1}});
        m_desk->exec(QStringLiteral("UPDATE EMANET_FISI SET TAHMINI_TESLIM = :T WHERE ID = :ID"),
                     {{"T", expected}, {"ID", id}});
        return id;
    }
    QString shownFigures() const {
        return m_main->btn_Emanette->accessibleName() + QStringLiteral(" / ") +
               m_main->btn_GunuGecmis->accessibleName();
    }

    // The keys a scanner sends: the code and Enter, one right after the other, to whatever
    // has the focus in the main window. `pauseMs` spaces them out as a person typing would.
    void scan(const QString& code, int pauseMs = 0) {
        // A closed modal window hands the activation back to the main window.
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_main;
        QTest::keyClicks(target, code, Qt::NoModifier, pauseMs);
        QTest::keyClick(target, Qt::Key_Return, Qt::NoModifier, pauseMs);
    }

    // Runs `step` once the modal window `isUp` names is showing (commands return only when
    // their window has closed).
    static void whenShown(const std::function<QWidget*()>& isUp, const std::function<void(QWidget*)>& step) {
        // Owned by the application, so a poll whose window never came is freed at the end.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [=] {
            QWidget* window = isUp();
            if (!window || !window->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            step(window);
        });
        poll->start(10);
    }

private slots:
    void initTestCase() {
        m_desk = std::make_unique<DeskFixture>();
        QVERIFY(m_desk->isValid());
        QVERIFY(m_desk->logIn(QStringLiteral("KASA")));
    }
    void cleanupTestCase() { m_desk.reset(); }

    void init() {
        m_hook = std::make_unique<ui::MessageHook>();
        m_desk->exec(QStringLiteral("DELETE FROM EMANET_FISI"));
        m_main = TFrm_Ana_Form::createAndShow();
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        m_main->cxButton1->setFocus();
    }
    void cleanup() {
        delete m_main;
        m_main = nullptr;
        m_hook.reset();
    }

    // The figures after intakes, a return by scan, and a slip passing its expected return;
    // each desk window's closing shows them anew.
    void figuresFollowTheCounter() {
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 due = held(now.addSecs(-7200), now.addDays(1));
        held(now.addDays(-2), now.addSecs(-3600));
        m_desk->heldSlip(now.addDays(-3), {{QStringLiteral("Koli"), 1}}, {}, now.addDays(-2));
        m_main->refreshFigures();
        QCOMPARE(shownFigures(), QStringLiteral("Emanette: 2 / Günü Geçmiş: 1"));
        QCOMPARE(m_main->btn_GunuGecmis->text(), QStringLiteral("1\nGünü Geçmiş"));
        QVERIFY(m_main->btn_GunuGecmis->styleSheet().contains(QStringLiteral("color")));
        QVERIFY(m_main->btn_Emanette->styleSheet().isEmpty());

        // An intake through "Emanet AL" and "Kaydet".
        whenShown([] { return Frm_Emanet_Al; },
                  [](QWidget*) {
                      DeskFixture::addItem(Frm_Emanet_Al);
                      QTest::mouseClick(Frm_Emanet_Al->cxButton7, Qt::LeftButton);
                  });
        QTest::mouseClick(m_main->cxButton1, Qt::LeftButton);
        QCOMPARE(m_hook->count(), 0);
        QCOMPARE(shownFigures(), QStringLiteral("Emanette: 3 / Günü Geçmiş: 1"));

        // A return: the slip's barcode scanned on the main window, then "Kaydet".
        QString returned;
        whenShown([] { return Frm_Emanet_Ver; },
                  [&](QWidget*) {
                      returned = Frm_Emanet_Ver->ed1->text();
                      QTest::mouseClick(Frm_Emanet_Ver->cxButton7, Qt::LeftButton);
                  });
        scan(barcodeOf(due));
        QTRY_VERIFY(!Frm_Emanet_Ver && !Frm_BarkodOku);
        QCOMPARE(returned, barcodeOf(due));
        QCOMPARE(m_hook->count(), 0);
        QCOMPARE(shownFigures(), QStringLiteral("Emanette: 2 / Günü Geçmiş: 1"));

        // The new slip falls due a moment from now; the next reading counts it overdue.
        m_desk->exec(QStringLiteral("UPDATE EMANET_FISI SET TAHMINI_TESLIM = :T WHERE TAHMINI_TESLIM > :NOW"),
                     {{"T", QDateTime::currentDateTime().addMSecs(600)}, {"NOW", now}});
        m_main->refreshFigures();
        QCOMPARE(shownFigures(), QStringLiteral("Emanette: 2 / Günü Geçmiş: 1"));
        QTest::qWait(800);
        m_main->refreshFigures();
        QCOMPARE(shownFigures(), QStringLiteral("Emanette: 2 / Günü Geçmiş: 2"));
    }

    // A scan on the main window starts the return on the slip scanned; an unknown code gets the
    // lookup's message; the same keys typed by hand start nothing.
    void scanOnMainWindow_data() {
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("slip's barcode") << true << 0;
        QTest::newRow("unknown code") << false << 0;
        QTest::newRow("typed by hand") << true << 120;
    }
    void scanOnMainWindow() {
        QFETCH(bool, known);
        QFETCH(int, pauseMs);
        const QDateTime now = QDateTime::currentDateTime();
        held(now.addDays(-1), now.addDays(1));
        const qint64 id = held(now.addSecs(-600), now.addDays(1));
        const QString code = known ? barcodeOf(id) : QStringLiteral("8690000000000");

        QString shownSlip, leftInLookup;
        bool lookupShown = false;
        whenShown([] { return Frm_Emanet_Ver; },
                  [&](QWidget*) {
                      shownSlip = Frm_Emanet_Ver->cxDBTextEdit2->text();
                      QTest::mouseClick(Frm_Emanet_Ver->cxButton2, Qt::LeftButton); // "İptal"
                  });
        // The lookup stays open after "Barkod Bulunamadı !", waiting for the next scan.
        QTimer closeLookup;
        connect(&closeLookup, &QTimer::timeout, [&] {
            if (Frm_BarkodOku && Frm_BarkodOku->isVisible() && m_hook->count() > 0) {
                lookupShown = true;
                leftInLookup = Frm_BarkodOku->Ed_Barkod->text();
                Frm_BarkodOku->close();
            }
        });
        closeLookup.start(10);
        scan(code, pauseMs);
        QTRY_VERIFY(!Frm_BarkodOku && !Frm_Emanet_Ver);

        if (pauseMs > 0) {
            QCOMPARE(m_hook->count(), 0);
            QVERIFY(shownSlip.isEmpty());
        } else if (known) {
            QCOMPARE(m_hook->count(), 0);
            QCOMPARE(shownSlip, QStringLiteral("T%1").arg(id));
        } else {
            QCOMPARE(m_hook->count(), 1);
            QCOMPARE(m_hook->last().text, QStringLiteral("Barkod Bulunamadı !"));
            QVERIFY(lookupShown);
            QCOMPARE(leftInLookup, QString());
            QVERIFY(shownSlip.isEmpty());
        }
        // Nothing was marked handed back.
        QCOMPARE(
            m_desk->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI WHERE TESLIMAT = 1")).toInt(), 0);
    }

    // A click on the overdue figure opens the held list narrowed to the slips past their
    // expected return, over every date.
    void overdueFigureOpensNarrowedList() {
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 late = held(now.addMonths(-3), now.addMonths(-3).addDays(1));
        const qint64 lateToo = held(now.addSecs(-7200), now.addSecs(-60));
        held(now.addSecs(-600), now.addDays(1));
        m_desk->heldSlip(now.addMonths(-3), {{QStringLiteral("Koli"), 1}}, {}, now.addMonths(-2));
        m_main->refreshFigures();
        QCOMPARE(shownFigures(), QStringLiteral("Emanette: 3 / Günü Geçmiş: 2"));

        QString title;
        QStringList listed;
        bool undated = false;
        whenShown([] { return Frm_Alinanlar; },
                  [&](QWidget*) {
                      title = Frm_Alinanlar->windowTitle();
                      undated =
                          Frm_Alinanlar->cxDBDateEdit1->isNull() && Frm_Alinanlar->cxDBDateEdit2->isNull();
                      QAbstractItemModel* model = Frm_Alinanlar->cxGrid1->model();
                      for (int row = 0; row < model->rowCount(); ++row)
                          listed << model->index(row, 0).data().toString();
                      QTest::mouseClick(Frm_Alinanlar->cxButton5, Qt::LeftButton); // "Kapat"
                  });
        QTest::mouseClick(m_main->btn_GunuGecmis, Qt::LeftButton);
        QTRY_VERIFY(!Frm_Alinanlar);
        QCOMPARE(title, QStringLiteral("Alınan Emanet Listesi - Günü Geçmiş"));
        QVERIFY(undated);
        QStringList overdue{QStringLiteral("T%1").arg(late), QStringLiteral("T%1").arg(lateToo)};
        listed.sort();
        overdue.sort();
        QCOMPARE(listed, overdue);
        QCOMPARE(m_hook->count(), 0);
    }
};

QTEST_MAIN(TestCounterGlance)
#include "tst_counter_glance.moc"
