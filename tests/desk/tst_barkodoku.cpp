#include "data/datamodul.h"
#include "desk/BarkodOku.h"
#include "platform/ui/messages.h"
#include "tests/support/testdatabases.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using ui::MessageButton;
using ui::MessageIcon;

// The barcode lookup window on a real deposit database: a scanned barcode finds its slip, which
// is marked handed back inside the edit transaction; unknown barcodes, an empty field, Esc and a
// slip deleted by another workstation mark nothing.
class TestBarkodOku : public QObject {
    Q_OBJECT

    static constexpr int kSlips = 250; // more than one fetch step of the slip dataset
    static inline const QDateTime kIntake{QDate(2026, 3, 2), QTime(9, 30)};
    static inline const QDateTime kEarlierReturn{QDate(2026, 3, 4), QTime(17, 15)};

    TestDataFolder m_folder;
    QString m_path;
    std::unique_ptr<TFrm_DataModule> m_dm;
    std::unique_ptr<ui::MessageHook> m_hook;
    int m_counter = 0;

    // Slip n (1..kSlips) carries the barcode 869 + n in nine digits + 0; slip 7 has been handed
    // back already; slip 9 carries a barcode with letters. One line on slip 240.
    static QString barcodeOf(int n) { return QStringLiteral("869%1").arg(n, 9, 10, QLatin1Char('0')) + u'0'; }

    // Runs statements through a workstation of its own, committed.
    void otherWorkstation(const QStringList& statements, const QVariantMap& params = {}) {
        fb::Attachment other;
        other.open(TestDataFolder::params(m_path));
        fb::Transaction tr(other);
        for (const QString& sql : statements) {
            fb::Statement st(tr, sql);
            for (auto it = params.begin(); it != params.end(); ++it)
                if (st.paramNames().contains(it.key())) st.setParam(it.key(), it.value());
            st.execute();
        }
        tr.commit();
    }

    // A committed field of a slip, as another workstation sees it.
    QVariant committed(int slip, const QString& field) {
        fb::Attachment other;
        other.open(TestDataFolder::params(m_path));
        fb::Transaction tr(other);
        fb::Statement st(tr, QStringLiteral("SELECT %1 FROM EMANET_FISI WHERE ID = :ID").arg(field));
        st.setParam(QStringLiteral("ID"), slip);
        st.execute();
        QVariant v = st.fetch() ? st.value(0) : QVariant();
        st.close();
        tr.commit();
        return v;
    }

    // Slips marked handed back as the edit transaction sees them (its own changes included).
    QList<int> returnedInUnitOfWork() {
        Query q(m_dm->Tr_Edit);
        q.addLine(QStringLiteral("SELECT ID FROM EMANET_FISI WHERE TESLIMAT = 1 ORDER BY ID"));
        q.execute();
        QList<int> ids;
        for (int i = 0; i < q.rowCount(); ++i)
            ids << q.value(QStringLiteral("ID"), i).toInt();
        return ids;
    }

    static TFrm_BarkodOku* openWindow() {
        auto* window = new TFrm_BarkodOku;
        window->show();
        QTest::qWait(10);
        return window;
    }

    static void scan(TFrm_BarkodOku* window, const QString& barcode) {
        QTest::keyClicks(window->Ed_Barkod, barcode);
        QTest::keyClick(window->Ed_Barkod, Qt::Key_Return);
    }

    void expectMessage(const QString& text) {
        QCOMPARE(m_hook->count(), 1);
        const ui::MessageRecord box = m_hook->last();
        QCOMPARE(box.text, text);
        QCOMPARE(box.caption, QStringLiteral("Uyarı"));
        QCOMPARE(box.icon, MessageIcon::Warning);
        QCOMPARE(box.buttons, ui::MessageButtons(MessageButton::Ok));
        m_hook->clear();
    }

private slots:
    void init() {
        m_path = m_folder.createDeposit(QStringLiteral("B%1.FDB").arg(++m_counter));
        {
            fb::Attachment other;
            other.open(TestDataFolder::params(m_path));
            other.executeImmediate(
                QStringLiteral("EXECUTE BLOCK AS DECLARE n INTEGER = 1; BEGIN WHILE (n <= %1) DO BEGIN "
                               "INSERT INTO EMANET_FISI (ID, EVRAK_NO, BARKOD, ALIS_TARIH, TESLIMAT) VALUES "
                               "(:n, LPAD(:n, 6, '0'), '869' || LPAD(:n, 9, '0') || '0', "
                               "TIMESTAMP '2026-03-02 09:30:00', 0); n = n + 1; END END")
                    .arg(kSlips));
        }
        otherWorkstation(
            {QStringLiteral("UPDATE EMANET_FISI SET TESLIMAT = 1, VERIS_TARIH = :R WHERE ID = 7"),
             QStringLiteral("UPDATE EMANET_FISI SET BARKOD = 'Ab-77' WHERE ID = 9"),
             QStringLiteral("INSERT INTO CINSI (ID, EMANET_CINSI) VALUES (1, 'Valiz')"),
             QStringLiteral("INSERT INTO EMANET_CINSI (EMANET_ID, CINSI_ID, ADET) VALUES (240, 1, 2)")},
            {{QStringLiteral("R"), kEarlierReturn}});
        m_dm = std::make_unique<TFrm_DataModule>();
        m_dm->IBDatabase.setDatabaseName(m_path);
        m_dm->IBDatabase.open();
        m_hook = std::make_unique<ui::MessageHook>();
    }

    void cleanup() {
        if (Frm_BarkodOku) delete Frm_BarkodOku;
        m_hook.reset();
        m_dm.reset();
    }

    void layout() {
        BarkodBulundu = 1;
        QPointer<TFrm_BarkodOku> window = openWindow();
        QCOMPARE(BarkodBulundu, 0); // reset each time the window is shown
        QCOMPARE(Frm_BarkodOku, window.data());
        QCOMPARE(window->windowTitle(), QStringLiteral("Barkod Okut"));
        QCOMPARE(window->size(), QSize(311, 133));
        QCOMPARE(window->cxGroupBox1->title(), QStringLiteral(" Barkod Okutunuz "));
        QCOMPARE(window->cxButton2->text(), QStringLiteral("Kapat"));
        QVERIFY(window->Ed_Barkod->hasFocus());
        QVERIFY(!window->Ed_Barkod->accessibleName().isEmpty());
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    }

    // A held slip and a slip handed back earlier are both found and marked handed back now; the
    // mark stays inside the edit transaction, and the cancel convention restores the slip.
    void lookUpMarksTheSlip_data() {
        QTest::addColumn<int>("slip");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QVariant>("earlierReturn");
        QTest::addColumn<int>("lines");
        QTest::newRow("held slip beyond the first fetch") << 240 << barcodeOf(240) << QVariant() << 1;
        QTest::newRow("held slip, first row") << 1 << barcodeOf(1) << QVariant() << 0;
        QTest::newRow("slip handed back earlier") << 7 << barcodeOf(7) << QVariant(kEarlierReturn) << 0;
        QTest::newRow("barcode with letters") << 9 << QStringLiteral("Ab-77") << QVariant() << 0;
    }
    void lookUpMarksTheSlip() {
        QFETCH(int, slip);
        QFETCH(QString, barcode);
        QFETCH(QVariant, earlierReturn);
        QFETCH(int, lines);

        QPointer<TFrm_BarkodOku> window = openWindow();
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        scan(window, barcode);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        if (earlierReturn.isNull())
            QCOMPARE(m_hook->count(), 0);
        else // said plainly before the return window opens on it
            expectMessage(QStringLiteral("%1 numaralı fiş %2 tarihinde geri verildi !")
                              .arg(slip, 6, 10, QLatin1Char('0'))
                              .arg(earlierReturn.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
        QTRY_VERIFY(window.isNull()); // closed and freed
        QVERIFY(!Frm_BarkodOku);
        QCOMPARE(BarkodBulundu, 1);

        Dataset& fis = m_dm->Tbl_Emanet_Fis;
        QCOMPARE(fis.value("ID").toInt(), slip);
        QCOMPARE(fis.state(), Dataset::State::Edit);
        // Found by key, not by walking every slip.
        QVERIFY(fis.rowCount() <= 201);
        const QDateTime returned = fis.value("VERIS_TARIH").toDateTime();
        QVERIFY2(returned >= before && returned <= after, qPrintable(returned.toString()));
        QCOMPARE(fis.value("TESLIMAT").toInt(), 1);
        // The database has computed the elapsed durations for the post.
        QVERIFY(!fis.value("SAAT").isNull());
        QVERIFY(fis.value("SAAT").toInt() > 24);
        QVERIFY(m_dm->Tbl_Emanet_Fis_Satir.isOpen());
        QCOMPARE(m_dm->Tbl_Emanet_Fis_Satir.rowCount(), lines);

        // Only this slip is marked, and only inside the unit of work.
        QList<int> expected{slip};
        if (slip != 7) expected << 7;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(returnedInUnitOfWork(), expected);
        QCOMPARE(committed(slip, "TESLIMAT").toInt(), slip == 7 ? 1 : 0);
        QCOMPARE(committed(slip, "VERIS_TARIH"), earlierReturn.isNull() ? QVariant() : earlierReturn);

        // The return window's "İptal": the slip is as it was before the scan.
        cancelChanges(m_dm->Tr_Edit, {&fis, &m_dm->Tbl_Emanet_Fis_Satir});
        fis.refreshRow();
        QCOMPARE(fis.value("TESLIMAT").toInt(), slip == 7 ? 1 : 0);
        QCOMPARE(fis.value("VERIS_TARIH").toDateTime(), earlierReturn.toDateTime());
    }

    // The routine the main window calls: modal, and reporting the found flag.
    void executeReportsTheFlag() {
        QTimer::singleShot(50, [] {
            if (Frm_BarkodOku) scan(Frm_BarkodOku, barcodeOf(3));
        });
        QVERIFY(TFrm_BarkodOku::execute(nullptr));
        QCOMPARE(BarkodBulundu, 1);
        QCOMPARE(m_dm->Tbl_Emanet_Fis.value("ID").toInt(), 3);

        QTimer::singleShot(50, [] {
            if (Frm_BarkodOku) QTest::keyClick(Frm_BarkodOku->Ed_Barkod, Qt::Key_Escape);
        });
        QVERIFY(!TFrm_BarkodOku::execute(nullptr));
        QCOMPARE(BarkodBulundu, 0);
    }

    // Barcodes that are not on file (one character off, letter case included) show the message,
    // empty the field and change nothing; a known barcode in the same visit is then found.
    void unknownThenKnown_data() {
        QTest::addColumn<QString>("unknown");
        QTest::newRow("not on file") << QStringLiteral("8690000099990");
        QTest::newRow("one digit off") << QStringLiteral("8690000002401");
        QTest::newRow("letter case") << QStringLiteral("ab-77");
    }
    void unknownThenKnown() {
        QFETCH(QString, unknown);
        QPointer<TFrm_BarkodOku> window = openWindow();
        scan(window, unknown);
        expectMessage(QStringLiteral("Barkod Bulunamadı !"));
        QVERIFY(!window.isNull());
        QVERIFY(window->isVisible());
        QVERIFY(window->Ed_Barkod->text().isEmpty());
        QVERIFY(window->Ed_Barkod->hasFocus());
        QCOMPARE(BarkodBulundu, 0);
        QCOMPARE(returnedInUnitOfWork(), QList<int>{7});

        scan(window, barcodeOf(240));
        QTRY_VERIFY(window.isNull());
        QCOMPARE(BarkodBulundu, 1);
        QCOMPARE(m_dm->Tbl_Emanet_Fis.value("ID").toInt(), 240);
        QCOMPARE(returnedInUnitOfWork(), (QList<int>{7, 240}));
    }

    // Enter on an empty field does nothing; Esc (from the field or the button) and "Kapat" close
    // without a slip found.
    void emptyEnterAndClosing_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("Esc in the field") << 0;
        QTest::newRow("Esc on the button") << 1;
        QTest::newRow("Kapat") << 2;
    }
    void emptyEnterAndClosing() {
        QFETCH(int, how);
        QPointer<TFrm_BarkodOku> window = openWindow();
        QTest::keyClick(window->Ed_Barkod, Qt::Key_Return);
        QTest::keyClick(window->Ed_Barkod, Qt::Key_Enter);
        QCOMPARE(m_hook->count(), 0);
        QVERIFY(window->isVisible());
        QVERIFY(!m_dm->Tbl_Emanet_Fis.isOpen());

        window->Ed_Barkod->setText(barcodeOf(5)); // typed, but never entered
        if (how == 0) {
            QTest::keyClick(window->Ed_Barkod, Qt::Key_Escape);
        } else if (how == 1) {
            window->cxButton2->setFocus();
            QTest::keyClick(window->cxButton2, Qt::Key_Escape);
        } else {
            QTest::mouseClick(window->cxButton2, Qt::LeftButton);
        }
        QTRY_VERIFY(window.isNull());
        QCOMPARE(BarkodBulundu, 0);
        QCOMPARE(m_hook->count(), 0);
        QCOMPARE(returnedInUnitOfWork(), QList<int>{7});
    }

    // Another workstation deletes the slip after the barcode was found: before the window moves
    // to it, or after the move and before the mark is written. Neither that slip nor any other
    // is marked; a message ends the lookup and the window stays open for the next scan.
    void slipDeletedMeanwhile_data() {
        QTest::addColumn<bool>("afterTheMove");
        QTest::newRow("before the move") << false;
        QTest::newRow("between the move and the mark") << true;
    }
    void slipDeletedMeanwhile() {
        QFETCH(bool, afterTheMove);
        Dataset& fis = m_dm->Tbl_Emanet_Fis;
        fis.open(); // left open by earlier work, with the slip among its rows
        QVERIFY(fis.locateKey(12));
        fis.first();

        bool deleted = false;
        const auto deleteSlip = [&] {
            if (deleted) return;
            deleted = true;
            otherWorkstation({QStringLiteral("DELETE FROM EMANET_FISI WHERE ID = 12")});
        };
        const auto connection = connect(&fis, &Dataset::stateChanged, this, [&](Dataset::State state) {
            if (state == (afterTheMove ? Dataset::State::Edit : Dataset::State::Inactive)) deleteSlip();
        });

        QPointer<TFrm_BarkodOku> window = openWindow();
        scan(window, barcodeOf(12));
        disconnect(connection);
        QVERIFY(deleted);
        expectMessage(QStringLiteral("Barkodun fişi bulunamadı; başka bir bilgisayarda silinmiş olabilir !"));
        QVERIFY(!window.isNull());
        QVERIFY(window->Ed_Barkod->text().isEmpty());
        QCOMPARE(BarkodBulundu, 0);
        QCOMPARE(returnedInUnitOfWork(), QList<int>{7});
        QVERIFY(!fis.isOpen() || fis.value("ID").toInt() != 12);
        QVERIFY(!fis.isEditing());

        // The next scan in the same visit works as usual.
        scan(window, barcodeOf(13));
        QTRY_VERIFY(window.isNull());
        QCOMPARE(BarkodBulundu, 1);
        QCOMPARE(returnedInUnitOfWork(), (QList<int>{7, 13}));
    }

    // One barcode on several slips (old data): a held slip is taken before one handed back; of
    // two held ones neither is handed over, and the message names both.
    void sharedBarcode() {
        otherWorkstation({QStringLiteral("UPDATE EMANET_FISI SET BARKOD = :B WHERE ID = 30"),
                          QStringLiteral("UPDATE EMANET_FISI SET BARKOD = :S WHERE ID IN (41, 42)")},
                         {{QStringLiteral("B"), barcodeOf(7)}, {QStringLiteral("S"), barcodeOf(40)}});
        QPointer<TFrm_BarkodOku> window = openWindow();
        scan(window, barcodeOf(40));
        expectMessage(
            QStringLiteral("Bu barkod geri verilmemiş birden çok fişte var: 000040, 000041, 000042. "
                           "Hiçbiri açılmadı; emaneti \"Alınan Emanet Listesi\"nden fişini seçerek "
                           "veriniz."));
        QVERIFY(!window.isNull());
        QVERIFY(window->Ed_Barkod->text().isEmpty());
        QCOMPARE(BarkodBulundu, 0);
        QCOMPARE(returnedInUnitOfWork(), QList<int>{7});

        scan(window, barcodeOf(7)); // slip 7 handed back, slip 30 held
        QTRY_VERIFY(window.isNull());
        QCOMPARE(m_hook->count(), 0);
        QCOMPARE(m_dm->Tbl_Emanet_Fis.value("ID").toInt(), 30);
        QCOMPARE(returnedInUnitOfWork(), (QList<int>{7, 30}));
    }

    // A refusal of the database while posting: the standard error box, the window stays open,
    // the flag stays 0 and the slip is not left in edit state.
    void refusedPost() {
        // Another workstation holds the slip changed and uncommitted: the update conflicts.
        fb::Attachment other;
        other.open(TestDataFolder::params(m_path));
        fb::Transaction tr(other);
        fb::Statement st(tr, QStringLiteral("UPDATE EMANET_FISI SET RAF = 'B2' WHERE ID = 20"));
        st.execute();

        QPointer<TFrm_BarkodOku> window = openWindow();
        scan(window, barcodeOf(20));
        QCOMPARE(m_hook->count(), 1);
        QCOMPARE(m_hook->last().caption, QStringLiteral("Nesko Saklamo 1.0.2"));
        QCOMPARE(m_hook->last().icon, MessageIcon::Stop);
        QVERIFY(!window.isNull());
        QCOMPARE(BarkodBulundu, 0);
        QVERIFY(!m_dm->Tbl_Emanet_Fis.isEditing());
        QCOMPARE(returnedInUnitOfWork(), QList<int>{7});
        tr.rollback();
    }
};

QTEST_MAIN(TestBarkodOku)
#include "tst_barkodoku.moc"
