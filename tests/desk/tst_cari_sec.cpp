#include "deskfixture.h"

#include "data/customers.h"
#include "data/datamodul.h"
#include "desk/cari_Sec.h"
#include "desk/emanet_al.h"
#include "platform/grid/filterheader.h"
#include "platform/grid/gridview.h"
#include "platform/ui/messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

// The previous-customer picker through its widgets, on a real deposit database: the distinct
// pairs of committed slips, the search row and its count, picking and closing.
class TestCariSec : public QObject {
    Q_OBJECT

    std::unique_ptr<DeskFixture> m_desk;
    std::unique_ptr<ui::MessageHook> m_hook;

    void storedSlip(const QVariant& name, const QVariant& identity) {
        m_desk->exec(QStringLiteral("INSERT INTO EMANET_FISI (ALIS_TARIH, TESLIMAT, ADI_SOYADI, TC_NO) "
                                    "VALUES (CURRENT_TIMESTAMP, 0, :AD, :TC)"),
                     {{QStringLiteral("AD"), name}, {QStringLiteral("TC"), identity}});
    }

    // Pairs beyond what the picker reads at first ("Dolgu 000" .. , identity numbers 7000...),
    // none of which the searches below find.
    void storedFillers(int count) {
        m_desk->exec(QStringLiteral(
                         "INSERT INTO EMANET_FISI (ALIS_TARIH, TESLIMAT, ADI_SOYADI, TC_NO) "
                         "WITH RECURSIVE N AS (SELECT 0 AS I FROM RDB$DATABASE UNION ALL "
                         "SELECT I + 1 FROM N WHERE I < %1 - 1) "
                         "SELECT CURRENT_TIMESTAMP, 0, 'Dolgu ' || LPAD(I, 3, '0'), '7' || LPAD(I, 10, '0') FROM N")
                         .arg(count));
    }

    static TFrm_CariSec* openPicker() {
        auto* picker = new TFrm_CariSec;
        picker->show();
        return picker;
    }

    // The rows of the grid as "name|identity".
    static QStringList rows(TFrm_CariSec* picker) {
        QStringList out;
        const QAbstractItemModel* model = picker->cxGrid2->model();
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, 0).data().toString() + u'|' + model->index(r, 1).data().toString();
        return out;
    }

    // Types text with Turkish letters, which QTest::keyClicks cannot send.
    static void typeText(QWidget* widget, const QString& text) {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    static bool selectRow(TFrm_CariSec* picker, const QString& name) {
        const QAbstractItemModel* model = picker->cxGrid2->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == name) {
                const QRect cell = picker->cxGrid2->visualRect(model->index(r, 0));
                QTest::mouseClick(picker->cxGrid2->viewport(), Qt::LeftButton, {}, cell.center());
                return true;
            }
        return false;
    }

private slots:
    void init() {
        m_desk = std::make_unique<DeskFixture>();
        QVERIFY(m_desk->isValid());
        m_hook = std::make_unique<ui::MessageHook>();
        storedSlip(QStringLiteral("Ahmet Yılmaz"), QStringLiteral("11111111110"));
        storedSlip(QStringLiteral("Ahmet Yılmaz"), QStringLiteral("11111111110"));
        storedSlip(QStringLiteral("AHMET YILMAZ"), QStringLiteral("11111111110"));
        storedSlip(QStringLiteral("İbrahim Işık"), QStringLiteral("22222222220"));
        storedSlip(QStringLiteral("Zeynep Kaya"), QVariant());
        storedSlip(QVariant(), QStringLiteral("33333333330"));
    }

    void cleanup() {
        // Closed windows free themselves through the event loop; they go before what they use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(m_hook->count() == 0, qPrintable(m_hook->last().text));
        m_hook.reset();
        m_desk.reset();
    }

    // Each pair once, names descending; a name written in two ways twice; empty values listed.
    void listsDistinctPairsOfStoredSlips() {
        TFrm_CariSec* picker = openPicker();
        QCOMPARE(rows(picker),
                 QStringList({QStringLiteral("Zeynep Kaya|"), QStringLiteral("İbrahim Işık|22222222220"),
                              QStringLiteral("AHMET YILMAZ|11111111110"),
                              QStringLiteral("Ahmet Yılmaz|11111111110"), QStringLiteral("|33333333330")}));
        QCOMPARE(picker->lb_Adet->text(), QStringLiteral("5"));
        QCOMPARE(picker->cxGrid2->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Adı Soyadı"));
        QCOMPARE(picker->cxGrid2->model()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("T.C. No"));
        QCOMPARE(picker->cxGrid2->filterHeader()->prompt(), QStringLiteral("Arama için tıklayınız."));
        picker->close();
    }

    // The slip being entered is posted but not committed: the list does not show it until it is
    // stored, and then shows it when the picker is opened again.
    void slipBeingEnteredIsNotListed() {
        TFrm_DataModule& dm = *Frm_DataModule;
        dm.Tbl_Emanet_Fis.open();
        dm.Tbl_Emanet_Fis.append();
        dm.Tbl_Emanet_Fis.setValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("Yeni Müşteri"));
        dm.Tbl_Emanet_Fis.setValue(QStringLiteral("TC_NO"), QStringLiteral("44444444440"));
        dm.Tbl_Emanet_Fis.post();

        TFrm_CariSec* picker = openPicker();
        QVERIFY(!rows(picker).contains(QStringLiteral("Yeni Müşteri|44444444440")));
        picker->close();

        saveChanges(dm.Tr_Edit, {&dm.Tbl_Emanet_Fis});
        picker = openPicker();
        QVERIFY(rows(picker).contains(QStringLiteral("Yeni Müşteri|44444444440")));
        QCOMPARE(picker->lb_Adet->text(), QStringLiteral("6"));
        picker->close();
    }

    // Each search on a short list (every pair read, narrowed in memory) and on a long one
    // (narrowed by the database): both fold letter case the same Turkish way.
    void search_data() {
        QTest::addColumn<bool>("longList");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        const QString ahmet = QStringLiteral("Ahmet Yılmaz"), AHMET = QStringLiteral("AHMET YILMAZ");
        const QString ibrahim = QStringLiteral("İbrahim Işık");
        for (const bool longList : {false, true}) {
            const char* list = longList ? "long list: " : "short list: ";
            auto row = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(QLatin1String(list) + QLatin1String(name))) << longList; };
            row("lower finds both spellings") << 0 << QStringLiteral("ahmet") << QStringList{AHMET, ahmet};
            row("dotless capital I") << 0 << QStringLiteral("YILMAZ") << QStringList{AHMET, ahmet};
            row("dotted capital İ") << 0 << QStringLiteral("ibrahim") << QStringList{ibrahim};
            row("I is not i") << 0 << QStringLiteral("işık") << QStringList{};
            row("middle of a name") << 0 << QStringLiteral("IŞI") << QStringList{ibrahim};
            row("identity number") << 1 << QStringLiteral("3333") << QStringList{QString()};
            row("nothing") << 0 << QStringLiteral("xyz") << QStringList{};
        }
    }

    // Typing narrows the list at once; the footer count follows; emptying shows every row (on a
    // long list, the first ones read and a "+" for the rest).
    void search() {
        QFETCH(bool, longList);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        if (longList) storedFillers(450);
        TFrm_CariSec* picker = openPicker();
        QLineEdit* search = picker->cxGrid2->filterHeader()->editor(column);
        typeText(search, typed);
        QStringList shown;
        for (const QString& row : rows(picker))
            shown << row.section(u'|', 0, 0);
        QCOMPARE(shown, names);
        QCOMPARE(picker->lb_Adet->text(), QString::number(names.size()));
        search->clear();
        QCOMPARE(picker->lb_Adet->text(), longList ? QStringLiteral("200+") : QStringLiteral("5"));
        picker->close();
    }

    // A long list is read as the grid scrolls: the first rows at once, the rest when the
    // operator goes down to them, in the same order; then the footer shows the whole count.
    void longListIsReadAsItScrolls() {
        storedFillers(450);
        TFrm_CariSec* picker = openPicker();
        QCOMPARE(picker->lb_Adet->text(), QStringLiteral("200+"));
        QCOMPARE(picker->cxGrid2->model()->rowCount(), 200);
        QVERIFY(QTest::qWaitFor([&] {
            picker->cxGrid2->scrollToBottom();
            QCoreApplication::processEvents();
            return !picker->lb_Adet->text().endsWith(u'+');
        }));
        QCOMPARE(picker->lb_Adet->text(), QStringLiteral("455"));
        const QStringList all = rows(picker);
        QCOMPARE(all.size(), 455);
        QCOMPARE(all.first(), QStringLiteral("Zeynep Kaya|"));
        QCOMPARE(all.at(1), QStringLiteral("İbrahim Işık|22222222220"));
        QCOMPARE(all.last(), QStringLiteral("|33333333330"));
        QVERIFY(all.contains(QStringLiteral("Dolgu 000|70000000000")));

        // A pair far down the list, not read yet when the search starts, is found and picked.
        picker->close();
        picker = openPicker();
        typeText(picker->cxGrid2->filterHeader()->editor(1), QStringLiteral("0000000"));
        QCOMPARE(picker->lb_Adet->text(), QStringLiteral("200+")); // 450 pairs, read as needed
        typeText(picker->cxGrid2->filterHeader()->editor(0), QStringLiteral("dolgu 001"));
        QCOMPARE(rows(picker), QStringList{QStringLiteral("Dolgu 001|70000000001")});
        QTest::mouseClick(picker->cxButton1, Qt::LeftButton);
        QCOMPARE(picker->picked(), std::optional<Customer>(Customer{QStringLiteral("Dolgu 001"),
                                                                    QStringLiteral("70000000001")}));
    }

    // The button and a double click return the focused pair; an empty or fully filtered list
    // returns an empty pair, and "Kapat" returns nothing.
    void picking() {
        TFrm_CariSec* picker = openPicker();
        QVERIFY(selectRow(picker, QStringLiteral("İbrahim Işık")));
        QTest::mouseClick(picker->cxButton1, Qt::LeftButton);
        QCOMPARE(picker->picked(), std::optional<Customer>(Customer{QStringLiteral("İbrahim Işık"),
                                                                    QStringLiteral("22222222220")}));
        QVERIFY(picker->isHidden());

        picker = openPicker();
        const QModelIndex zeynep = picker->cxGrid2->model()->index(0, 1);
        const QPoint at = picker->cxGrid2->visualRect(zeynep).center();
        QTest::mouseClick(picker->cxGrid2->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(picker->cxGrid2->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(picker->picked(),
                 std::optional<Customer>(Customer{QStringLiteral("Zeynep Kaya"), QString()}));

        picker = openPicker();
        QTest::keyClicks(picker->cxGrid2->filterHeader()->editor(0), QStringLiteral("xyz"));
        QTest::mouseClick(picker->cxButton1, Qt::LeftButton);
        QCOMPARE(picker->picked(), std::optional<Customer>(Customer{}));

        picker = openPicker();
        QTest::mouseClick(picker->cxButton2, Qt::LeftButton);
        QCOMPARE(picker->picked(), std::nullopt);
        QVERIFY(picker->isHidden());
    }

    // Through the intake window: "Kişi Seç" opens the picker; "Kapat" leaves what was typed,
    // a picked pair replaces both values on the slip (posted, not committed), and a pick from
    // a fully filtered list empties them.
    void intakeWindowTakesThePick() {
        TFrm_Emanet_Al* al = DeskFixture::openNewSlip();
        QPointer<TFrm_Emanet_Al> alive(al);
        al->cxDBTextEdit3->setFocus();
        QTest::keyClicks(al->cxDBTextEdit3, QStringLiteral("Yazilan Ad"));
        QTest::keyClicks(al->cxDBTextEdit4, QStringLiteral("99999999990"));
        const QVariant id = Frm_DataModule->Tbl_Emanet_Fis.value(QStringLiteral("ID"));
        auto stored = [&](const char* field) {
            return DeskFixture::ownScalar(
                QStringLiteral("SELECT %1 FROM EMANET_FISI WHERE ID = :ID").arg(QLatin1String(field)),
                {{QStringLiteral("ID"), id}});
        };

        QTimer::singleShot(0, this, [] { QTest::mouseClick(Frm_CariSec->cxButton2, Qt::LeftButton); });
        QTest::mouseClick(al->cxButton1, Qt::LeftButton);
        QCOMPARE(al->cxDBTextEdit3->text(), QStringLiteral("Yazilan Ad"));
        QCOMPARE(al->cxDBTextEdit4->text(), QStringLiteral("99999999990"));

        QTimer::singleShot(0, this, [] {
            QVERIFY(selectRow(Frm_CariSec, QStringLiteral("İbrahim Işık")));
            QTest::mouseClick(Frm_CariSec->cxButton1, Qt::LeftButton);
        });
        QTest::mouseClick(al->cxButton1, Qt::LeftButton);
        QCOMPARE(al->cxDBTextEdit3->text(), QStringLiteral("İbrahim Işık"));
        QCOMPARE(al->cxDBTextEdit4->text(), QStringLiteral("22222222220"));
        QCOMPARE(stored("ADI_SOYADI").toString(), QStringLiteral("İbrahim Işık"));
        QCOMPARE(stored("TC_NO").toString(), QStringLiteral("22222222220"));
        QVERIFY(m_desk
                    ->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI WHERE ID = :ID"),
                             {{QStringLiteral("ID"), id}})
                    .toInt() == 0); // not committed

        QTimer::singleShot(0, this, [] {
            QTest::keyClicks(Frm_CariSec->cxGrid2->filterHeader()->editor(0), QStringLiteral("xyz"));
            QTest::mouseClick(Frm_CariSec->cxButton1, Qt::LeftButton);
        });
        QTest::mouseClick(al->cxButton1, Qt::LeftButton);
        QVERIFY(al->cxDBTextEdit3->text().isEmpty());
        QVERIFY(al->cxDBTextEdit4->text().isEmpty());
        QVERIFY(stored("ADI_SOYADI").isNull());
        QVERIFY(stored("TC_NO").isNull());

        QTest::mouseClick(al->cxButton2, Qt::LeftButton); // "İptal"
        QVERIFY(QTest::qWaitFor([&] { return alive.isNull(); }));
    }

    void emptyList() {
        m_desk->exec(QStringLiteral("DELETE FROM EMANET_FISI"));
        TFrm_CariSec* picker = openPicker();
        QCOMPARE(picker->lb_Adet->text(), QStringLiteral("0"));
        QTest::mouseDClick(picker->cxGrid2->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(picker->picked(), std::optional<Customer>(Customer{}));
    }
};

QTEST_MAIN(TestCariSec)
#include "tst_cari_sec.moc"
