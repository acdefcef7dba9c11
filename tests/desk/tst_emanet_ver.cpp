/*
 * Drives the deposit return window through its widgets on a slip made by m_desk->heldSlip. It then
 * checks three things: what the window shows, which message boxes m_hook recorded, and what the
 * database holds afterwards. Each test makes a slip, opens it with openActive at a chosen return
 * time, acts on the widgets and usually ends with finish on a button: cxButton2 is "İptal" and
 * cxButton7 is "Kaydet". prepareTest and checkAfterTest run around every test, so each test starts
 * without FYazdir.ini and must end with emanet_ver::freshReturn back at 0.
 */
#include "deskfixture.h"

#include "data/datamodul.h"
#include "desk/emanet_ver.h"
#include "platform/text/ini.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using ui::MessageButton;
using ui::MessageIcon;

// The return window through its widgets, on a real deposit database. The kinds are priced per
// started hour: Valiz 5, Çanta 2, Koli 3.
class TestEmanetVer : public DeskTestCase {
    Q_OBJECT
    const QDateTime m_intake{QDate(2024, 5, 6), QTime(9, 30)};

    static Dataset& slip() { return Frm_DataModule->Tbl_Emanet_Fis; }
    static Dataset& lines() { return Frm_DataModule->Tbl_Emanet_Fis_Satir; }

    // The window raises its warnings when it becomes active, so this waits for activation before
    // texts() is read; a window that never activates yields null and fails the caller's
    // QVERIFY(w).
    TFrm_Emanet_Ver* openActive(qint64 id, const QDateTime& returned) {
        TFrm_Emanet_Ver* w = DeskFixture::openReturn(id, returned);
        if (w) {
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w)) return nullptr;
        }
        return w;
    }
    // "TESLIMAT|VERIS_TARIH" as another workstation sees the slip.
    QString returnFields(qint64 id) const {
        // COALESCE turns a NULL return time into '-', so a held slip gives "0|-" and compares
        // equal before and after a cancel.
        return m_desk
            ->scalar(
                QStringLiteral("SELECT TESLIMAT || '|' || COALESCE(CAST(VERIS_TARIH AS VARCHAR(30)), '-') "
                               "FROM EMANET_FISI WHERE ID = :ID"),
                {{QStringLiteral("ID"), id}})
            .toString();
    }
    // Message texts in the order the boxes were raised, so a test can check both which warnings
    // came and their order.
    QStringList texts() const {
        QStringList result;
        for (const ui::MessageRecord& r : m_hook->records())
            result << r.text;
        return result;
    }

    // Removed first so that the "False" read in saveReturn can only have been written by that
    // test's save.
    void prepareTest() override { QFile::remove(folders::settingsFile(QStringLiteral("FYazdir.ini"))); }
    // Every test must leave the fresh-return flag cleared, whichever way its window closed.
    void checkAfterTest() override { QCOMPARE(emanet_ver::freshReturn, 0); }

private slots:

    // The warnings at activation, in order; the fee is the elapsed one (one Valiz, 5 an hour).
    void warnings_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("received");
        QTest::addColumn<QStringList>("expected");
        const QString late = QStringLiteral("Günü Geçmiş");
        const QString due = QStringLiteral("Ücret Alınacak");
        // Fee is 5 per started hour. 1440 minutes gives 24 hours, 120, so 120 received gives
        // nothing. 1441 minutes starts hour 25, 125, which is late but paid. 1500 minutes with 100
        // received is both late and short. 60 minutes costs 5, and 500 received raises nothing.
        QTest::newRow("24 hours, paid") << 24 * 60 << 120 << QStringList();
        QTest::newRow("25th hour started, paid") << 24 * 60 + 1 << 125 << QStringList{late};
        QTest::newRow("24 hours, unpaid") << 24 * 60 << 0 << QStringList{due};
        QTest::newRow("25 hours, part paid") << 25 * 60 << 100 << QStringList{late, due};
        QTest::newRow("paid more than the fee") << 60 << 500 << QStringList();
    }
    void warnings() {
        QFETCH(int, minutes);
        QFETCH(int, received);
        QFETCH(QStringList, expected);
        const qint64 id = m_desk->heldSlip(m_intake, {{QStringLiteral("Valiz"), 1}}, received);
        TFrm_Emanet_Ver* w = openActive(id, m_intake.addSecs(minutes * 60));
        QVERIFY(w);
        QCOMPARE(texts(), expected);
        if (!expected.isEmpty()) {
            QCOMPARE(m_hook->records().first().caption, QStringLiteral("Uyarı"));
            // Only the first box is checked: the late notice uses the information icon, the fee
            // notice the warning icon.
            QCOMPARE(m_hook->records().first().icon, expected.first() == QStringLiteral("Günü Geçmiş")
                                                         ? MessageIcon::Information
                                                         : MessageIcon::Warning);
        }
        // Started hours, rounded up: 1441 minutes gives (1441 + 59) / 60 = 25, while 1440 gives
        // 1499 / 60 = 24.
        QCOMPARE(w->cxDBLabel3->text(), QString::number((minutes + 59) / 60));
    }

    // "İptal" of a fresh return puts the slip back as it was: held, or returned at its earlier time.
    void cancelFreshReturn_data() {
        QTest::addColumn<QDateTime>("earlier");
        QTest::newRow("held slip") << QDateTime();
        QTest::newRow("returned earlier") << QDateTime(QDate(2024, 5, 7), QTime(12, 15));
    }
    void cancelFreshReturn() {
        QFETCH(QDateTime, earlier);
        // Two Koli, no amount received, and a return time only in the "returned earlier" row.
        const qint64 id = m_desk->heldSlip(m_intake, {{QStringLiteral("Koli"), 2}}, {},
                                           earlier.isValid() ? QVariant(earlier) : QVariant());
        const QString before = returnFields(id);
        TFrm_Emanet_Ver* w = openActive(id, QDateTime::currentDateTime());
        QVERIFY(w);
        // A name typed into the taker field gives the cancel an unsaved edit to throw away.
        QTest::keyClicks(w->cxDBTextEdit10, QStringLiteral("Veli"));
        QVERIFY(finish(w, w->cxButton2));
        QCOMPARE(returnFields(id), before);
        // The flag goes back to 1 for a slip returned earlier and to 0 for a held one.
        QCOMPARE(DeskFixture::ownScalar(QStringLiteral("SELECT TESLIMAT FROM EMANET_FISI WHERE ID = :ID"),
                                        {{QStringLiteral("ID"), id}})
                     .toInt(),
                 earlier.isValid() ? 1 : 0);
        // The typed taker name must not reach the database.
        QVERIFY(m_desk
                    ->scalar(QStringLiteral("SELECT EMANET_ALAN FROM EMANET_FISI WHERE ID = :ID"),
                             {{QStringLiteral("ID"), id}})
                    .isNull());
    }

    // A later return time re-prices every line and the slip's durations and totals.
    void laterReturnTime() {
        const qint64 id =
            m_desk->heldSlip(m_intake, {{QStringLiteral("Valiz"), 2}, {QStringLiteral("Çanta"), 1}}, 10);
        // At 3 hours a Valiz costs 15 and a Çanta 6, so 2 × 15 + 6 = 36; minus the 10 received
        // leaves 26.
        TFrm_Emanet_Ver* w = openActive(id, m_intake.addSecs(3 * 3600));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Emanet Ver"));
        QCOMPARE(w->size(), QSize(693, 529));
        QCOMPARE(w->lbl_Ucret->text(), QStringLiteral("36,00")); // 2 × 15 + 6
        QCOMPARE(w->lbl_Kalan->text(), QStringLiteral("26,00"));

        w->cxDBDateEdit2->setValue(m_intake.addSecs(10 * 3600));
        // Re-pricing follows editingFinished, which is emitted by hand here because the value was
        // set in code.
        emit w->cxDBDateEdit2->editingFinished();
        QCOMPARE(w->cxDBLabel3->text(), QStringLiteral("10"));
        QCOMPARE(w->cxDBLabel4->text(), QStringLiteral("1"));
        QCOMPARE(w->lbl_Ucret->text(), QStringLiteral("120,00")); // 2 × 50 + 20
        QCOMPARE(w->lbl_Kalan->text(), QStringLiteral("110,00"));
        QMap<QString, QString> prices;
        // Kind name from column 0, unit price from column 2; prices are shown with a trailing
        // space.
        for (int row = 0; row < w->cxGrid1->model()->rowCount(); ++row) {
            const QModelIndex index = w->cxGrid1->model()->index(row, 0);
            prices.insert(index.data().toString(), index.siblingAtColumn(2).data().toString());
        }
        QCOMPARE(prices, (QMap<QString, QString>{{QStringLiteral("Valiz"), QStringLiteral("50,00 ")},
                                                 {QStringLiteral("Çanta"), QStringLiteral("20,00 ")}}));
        QCOMPARE(m_hook->count(), 1); // "Ücret Alınacak" at the first activation only
    }

    // The amount received is posted at once; "Kaydet" makes the return permanent and keeps the
    // return window's box apart from the intake window's.
    void saveReturn() {
        // One Çanta for 2 hours: a fee of 4 and nothing received, so the fee warning comes at
        // activation.
        const qint64 id = m_desk->heldSlip(m_intake, {{QStringLiteral("Çanta"), 1}});
        TFrm_Emanet_Ver* w = openActive(id, m_intake.addSecs(2 * 3600));
        QVERIFY(w);
        // Intake fields stay read-only on return; only the taker field is editable.
        QVERIFY(!w->cxDBTextEdit3->isEnabled());
        QVERIFY(!w->cxDBDateEdit1->isEnabled());
        QVERIFY(w->cxDBTextEdit10->isEnabled());
        w->cxDBTextEdit7->setFocus();
        w->cxDBTextEdit7->selectAll();
        // Typing replaces the selected amount, so 4 received against a fee of 4 leaves 0.
        QTest::keyClicks(w->cxDBTextEdit7, QStringLiteral("4"));
        QTest::keyClick(w->cxDBTextEdit7, Qt::Key_Return); // Enter moves on, which ends the edit
        QCOMPARE(w->lbl_Kalan->text(), QStringLiteral("0,00"));
        QTest::keyClicks(w->cxDBTextEdit10, QStringLiteral("Veli Kaya"));
        QVERIFY(finish(w, w->cxButton7));
        QCOMPARE(m_desk
                     ->scalar(QStringLiteral(
                                  "SELECT TESLIMAT || '|' || ALINAN_UCRET || '|' || KALAN_TUTAR || '|' || "
                                  "EMANET_ALAN FROM EMANET_FISI WHERE ID = :ID"),
                              {{QStringLiteral("ID"), id}})
                     .toString(),
                 QStringLiteral("1|4.00|0.00|Veli Kaya"));
        // The return window writes its print choice to FYazdir.ini and never creates the intake
        // window's BYazdir.ini.
        QCOMPARE(IniFile::readValue(folders::settingsFile(QStringLiteral("FYazdir.ini")),
                                    QStringLiteral("Yazdir"), QStringLiteral("Yazdir")),
                 QStringLiteral("False"));
        QVERIFY(!QFile::exists(folders::settingsFile(QStringLiteral("BYazdir.ini"))));
        QCOMPARE(m_hook->count(), 1); // "Ücret Alınacak" before the payment
    }

    // An amount received typed over an earlier one: a readable amount replaces it; an unreadable
    // one is refused with a message and the earlier amount stays, on screen and when saved.
    void typedAmount_data() {
        QTest::addColumn<QVariant>("earlier");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("refused");
        QTest::newRow("amount over an amount")
            << QVariant(10) << QStringLiteral("1.234,50") << QStringLiteral("1234.50") << false;
        QTest::newRow("letters") << QVariant(10) << QStringLiteral("abc") << QStringLiteral("10.00") << true;
        QTest::newRow("point as decimal")
            << QVariant(10) << QStringLiteral("12.5") << QStringLiteral("10.00") << true;
        QTest::newRow("letters over nothing")
            << QVariant() << QStringLiteral("abc") << QStringLiteral("-") << true;
        QTest::newRow("emptied") << QVariant(10) << QString() << QStringLiteral("-") << false;
    }
    void typedAmount() {
        QFETCH(QVariant, earlier);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, refused);
        const qint64 id = m_desk->heldSlip(m_intake, {{QStringLiteral("Çanta"), 1}}, earlier);
        TFrm_Emanet_Ver* w = openActive(id, m_intake.addSecs(2 * 3600));
        QVERIFY(w);
        // Drops the activation warnings so only boxes from the typed amount are counted.
        m_hook->clear();
        const QString shownBefore = w->cxDBTextEdit7->text();
        w->cxDBTextEdit7->setFocus();
        w->cxDBTextEdit7->selectAll();
        // Backspace clears the selection, so the "emptied" row leaves the field blank.
        QTest::keyClick(w->cxDBTextEdit7, Qt::Key_Backspace);
        QTest::keyClicks(w->cxDBTextEdit7, typed);
        QTest::keyClick(w->cxDBTextEdit7, Qt::Key_Return);
        QCOMPARE(texts().size(), refused ? 1 : 0);
        if (refused) {
            QVERIFY2(
                texts().first().startsWith(QStringLiteral("\"ALINAN ÜCRET\" alanındaki \"%1\" okunamadı. "
                                                          "Tutarı 1.234,50 biçiminde giriniz")
                                               .arg(typed)),
                qPrintable(texts().first()));
            QCOMPARE(w->cxDBTextEdit7->text(), typed); // left as typed, to be mended
            // The earlier text goes back before saving, so the stored value shows the refused
            // amount never reached the record.
            w->cxDBTextEdit7->setText(shownBefore);
        }
        QVERIFY(finish(w, w->cxButton7));
        QCOMPARE(m_desk
                     ->scalar(QStringLiteral("SELECT COALESCE(CAST(ALINAN_UCRET AS VARCHAR(20)), '-') "
                                             "FROM EMANET_FISI WHERE ID = :ID"),
                              {{QStringLiteral("ID"), id}})
                     .toString(),
                 stored);
    }
};

QTEST_MAIN(TestEmanetVer)
#include "tst_emanet_ver.moc"
