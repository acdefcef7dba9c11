#include "deskfixture.h"

#include "app/MainForm.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "desk/BarkodOku.h"
#include "desk/emanet_ver.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// "Emanet VER" of the main window: the barcode lookup window, then the return window on the
// slip it found, each driven from the modal loop it runs in.
class TestEmanetVerCommand : public QObject {
    Q_OBJECT

    std::unique_ptr<DeskFixture> m_desk;
    std::unique_ptr<ui::MessageHook> m_hook;
    QPointer<TFrm_Ana_Form> m_main;

    // Calls `act` with the modal window of type T once it is the application's active modal
    // window, looking every few milliseconds from whatever event loop runs, for as long as
    // `watching` holds true (and at most about five seconds).
    template <class T>
    static void whenModal(std::shared_ptr<bool> watching, std::function<void(T*)> act, int tries = 500) {
        QTimer::singleShot(10, [watching, act, tries] {
            if (!*watching) return;
            if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
                act(window);
                return;
            }
            if (tries > 0) whenModal<T>(watching, act, tries - 1);
        });
    }

    QString slipFields(qint64 id) const {
        return m_desk
            ->scalar(QStringLiteral(
                         "SELECT TESLIMAT || '|' || TRIM(IIF(VERIS_TARIH IS NULL, '-', 'set')) || '|' || "
                         "COALESCE(ALINAN_UCRET, 0) || '|' || COALESCE(KALAN_TUTAR, -1) "
                         "FROM EMANET_FISI WHERE ID = :ID"),
                     {{QStringLiteral("ID"), id}})
            .toString();
    }
    static QString barcodeOf(qint64 id) {
        return DeskFixture::ownScalar(QStringLiteral("SELECT BARKOD FROM EMANET_FISI WHERE ID = :ID"),
                                      {{QStringLiteral("ID"), id}})
            .toString();
    }

private slots:
    void initTestCase() {
        m_desk = std::make_unique<DeskFixture>();
        QVERIFY(m_desk->isValid());
        QVERIFY(m_desk->logIn(QStringLiteral("KASA")));
        m_main = new TFrm_Ana_Form;
    }
    void cleanupTestCase() {
        delete m_main;
        m_desk.reset();
    }
    void init() { m_hook = std::make_unique<ui::MessageHook>(); }
    void cleanup() {
        QVERIFY(!Frm_BarkodOku);
        QVERIFY(!Frm_Emanet_Ver);
        QCOMPARE(emanet_ver::freshReturn, 0);
        m_hook.reset();
    }

    // A held slip's barcode typed and Enter pressed: the return window opens on that slip as a
    // fresh return, handed back now; the whole fee typed as received and "Kaydet" store it.
    void returnByBarcode() {
        const QDateTime intake = QDateTime::currentDateTime().addSecs(-(2 * 3600 + 600));
        const qint64 other = m_desk->heldSlip(intake, {{QStringLiteral("Koli"), 1}});
        const qint64 id =
            m_desk->heldSlip(intake, {{QStringLiteral("Valiz"), 1}, {QStringLiteral("Çanta"), 2}});
        const QString barcode = barcodeOf(id);
        QVERIFY(!barcode.isEmpty());

        auto watching = std::make_shared<bool>(true);
        bool lookupShown = false, returnShown = false;
        int freshFlag = -1;
        QVariant shownSlip;
        QString shownBarcode, fee, rest;
        qint64 returnedAgo = -1;
        whenModal<TFrm_BarkodOku>(watching, [&](TFrm_BarkodOku* lookup) {
            lookupShown = true;
            whenModal<TFrm_Emanet_Ver>(watching, [&](TFrm_Emanet_Ver* w) {
                returnShown = true;
                freshFlag = emanet_ver::freshReturn;
                shownSlip = Frm_DataModule->Tbl_Emanet_Fis.value(QStringLiteral("ID"));
                shownBarcode = w->ed1->text();
                returnedAgo = w->cxDBDateEdit2->value().secsTo(QDateTime::currentDateTime());
                fee = w->lbl_Ucret->text();
                w->cxDBTextEdit7->setFocus();
                w->cxDBTextEdit7->selectAll();
                QTest::keyClicks(w->cxDBTextEdit7, fee);
                QTest::keyClick(w->cxDBTextEdit7, Qt::Key_Return); // Enter moves on, which ends the edit
                rest = w->lbl_Kalan->text();
                QTest::mouseClick(w->cxButton7, Qt::LeftButton);
            });
            QTest::keyClicks(lookup->Ed_Barkod, barcode);
            QTest::keyClick(lookup->Ed_Barkod, Qt::Key_Return);
        });
        QTest::mouseClick(m_main->cxButton2, Qt::LeftButton);
        *watching = false;

        QVERIFY(lookupShown);
        QVERIFY(returnShown);
        QCOMPARE(freshFlag, 1);
        QCOMPARE(shownSlip.toLongLong(), id);
        QCOMPARE(shownBarcode, barcode);
        QVERIFY2(returnedAgo >= 0 && returnedAgo < 60, qPrintable(QString::number(returnedAgo)));
        // Three started hours of one Valiz (5) and two Çanta (2 each).
        QCOMPARE(fee, QStringLiteral("27,00"));
        QCOMPARE(rest, QStringLiteral("0,00"));
        // Stored, as another workstation sees it; the other held slip is untouched.
        QCOMPARE(slipFields(id), QStringLiteral("1|set|27.00|0.00"));
        QCOMPARE(slipFields(other).section(u'|', 0, 1), QStringLiteral("0|-"));
        // The only boxes are the return window's warnings: the fee was due when it opened.
        for (const ui::MessageRecord& r : m_hook->records())
            QCOMPARE(r.text, QStringLiteral("Ücret Alınacak"));
    }

    // The lookup window closed without a barcode: no return window, nothing marked.
    void closedWithoutBarcode_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("Kapat") << false;
    }
    void closedWithoutBarcode() {
        QFETCH(bool, escape);
        const qint64 id =
            m_desk->heldSlip(QDateTime::currentDateTime().addSecs(-3600), {{QStringLiteral("Koli"), 1}});

        auto watching = std::make_shared<bool>(true);
        bool lookupShown = false, returnShown = false;
        whenModal<TFrm_BarkodOku>(watching, [&](TFrm_BarkodOku* lookup) {
            lookupShown = true;
            // A return window opening regardless is recorded and closed, so the test ends.
            whenModal<TFrm_Emanet_Ver>(watching, [&](TFrm_Emanet_Ver* w) {
                returnShown = true;
                QTest::mouseClick(w->cxButton2, Qt::LeftButton);
            });
            QTest::keyClick(lookup->Ed_Barkod, Qt::Key_Return); // Enter on the empty field does nothing
            QVERIFY(Frm_BarkodOku);
            if (escape)
                QTest::keyClick(lookup->Ed_Barkod, Qt::Key_Escape);
            else
                QTest::mouseClick(lookup->cxButton2, Qt::LeftButton);
        });
        QTest::mouseClick(m_main->cxButton2, Qt::LeftButton);
        // Long enough for a return window to show, had one been opened.
        QTest::qWait(100);
        *watching = false;

        QVERIFY(lookupShown);
        QVERIFY(!returnShown);
        QCOMPARE(BarkodBulundu, 0);
        QCOMPARE(m_hook->count(), 0);
        QCOMPARE(DeskFixture::ownScalar(QStringLiteral("SELECT TESLIMAT FROM EMANET_FISI WHERE ID = :ID"),
                                        {{QStringLiteral("ID"), id}})
                     .toInt(),
                 0);
        QCOMPARE(slipFields(id).section(u'|', 0, 1), QStringLiteral("0|-"));
    }
};

QTEST_MAIN(TestEmanetVerCommand)
#include "tst_emanet_ver_command.moc"
