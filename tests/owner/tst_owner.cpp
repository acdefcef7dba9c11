/*
 * Drives the owner's history, cash-up and charts windows over a deposit database built by
 * DeskFixture, with the operators' work done through the desk windows themselves. QtTest runs the
 * slots in declaration order, and they share state. twoOperators leaves the kept slip's ID in
 * m_kept for cashUp, and the rows it writes are what the later history tests read. init gives each
 * test a fresh MessageHook, so its message boxes are counted and can be answered in advance. Every
 * save dialog of the owner grids returns one base name in the temporary folder.
 */
#include "data/databases.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/datamodul_rapor.h"
#include "data/history.h"
#include "db/schema.h"
#include "db/upgrade.h"
#include "desk/emanet_al.h"
#include "desk/emanet_ver.h"
#include "lists/liste_emanet.h"
#include "owner/Gecmis.h"
#include "owner/Grafikler.h"
#include "owner/Kasa.h"
#include "owner/ownergrid.h"
#include "platform/grid/gridview.h"
#include "platform/text/decimal.h"
#include "platform/ui/datetimeedit.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"
#include "tests/desk/deskfixture.h"
#include "tests/support/testdatabases.h"
#include "tests/platform/xls/xlsreader.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using ui::MessageButton;

// The owner's view through its windows on a real deposit database: two operators work at the
// desk, and the history, the cash-up and the charts show what each did.
class TestOwner : public QObject {
    Q_OBJECT

    std::unique_ptr<DeskFixture> m_desk;
    // Replaced for each test function by init and cleanup, so counts and queued answers never
    // carry from one test to the next.
    std::unique_ptr<ui::MessageHook> m_hook;
    // Receives exported files; the save-name provider set in initTestCase points into it.
    QTemporaryDir m_files;

    // A login of `name` on this workstation: the user record and the connection's operator.
    void operatorIs(const QString& name) {
        // Identifying the connection after the login makes history rows written from now on carry
        // this name and the KASA-1 station.
        QVERIFY(m_desk->logIn(name, false));
        history::identify(Frm_DataModule->IBDatabase.attachment(), name, QStringLiteral("KASA-1"));
    }
    // True only once the window is destroyed, since the QPointer turns null on deletion; qWaitFor
    // gives up after its default timeout.
    template <typename Window> static bool finish(Window* w, QPushButton* button) {
        QPointer<Window> window(w);
        QTest::mouseClick(button, Qt::LeftButton);
        return QTest::qWaitFor([&] { return window.isNull(); });
    }
    static void add(TFrm_Emanet_Al* w, const QString& kind) {
        QVERIFY(DeskFixture::select(w->cxGrid3, kind));
        QTest::mouseClick(w->bt_ekle, Qt::LeftButton);
    }
    static void typeAmount(QLineEdit* edit, const QString& amount) {
        // Selecting all first makes the typed text replace the field's contents instead of adding
        // to them.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, amount);
    }
    // The slip's document number as stored, to match EVRAK_NO in the history rows.
    QString slipNumber(qint64 id) const {
        return m_desk
            ->scalar(QStringLiteral("SELECT EVRAK_NO FROM EMANET_FISI WHERE ID = :ID"),
                     {{QStringLiteral("ID"), id}})
            .toString();
    }
    // The rows a dataset shows, as "FIELD1|FIELD2|..." texts.
    static QStringList rows(const Dataset& d, const QStringList& fields) {
        QStringList result;
        for (int row = 0; row < d.rowCount(); ++row) {
            QStringList values;
            for (const QString& f : fields)
                values << d.displayText(row, d.fieldIndex(f));
            result << values.join(u'|');
        }
        return result;
    }
    // "Yazdır" through the report engine with the window's shipped template: the preview is
    // closed at once; returns every text placed on the prepared pages.
    static QString printed(QPushButton* print, const QString& templateName) {
        // Copies the shipped template into the program's Rapor folder; the old copy is removed
        // first because QFile::copy does not overwrite an existing file.
        const QString folder = folders::programFolder() + QStringLiteral("/Rapor");
        QDir().mkpath(folder);
        QFile::remove(folder + u'/' + templateName);
        QFile::copy(qEnvironmentVariable("EMANET_SOURCE_DIR") + QStringLiteral("/Rapor/") + templateName,
                    folder + u'/' + templateName);
        Report& report = Frm_DataModule_Rapor->frxReport1;
        // The hook closes each report window on the next event-loop turn, so the preview does not
        // stay open; it is cleared right after the click so later reports open normally.
        report.setWindowHook([](QWidget* window) { QTimer::singleShot(0, window, &QWidget::close); });
        QTest::mouseClick(print, Qt::LeftButton);
        report.setWindowHook({});
        QStringList texts;
        for (const PreparedPage& page : report.preparedPages())
            for (const PageElement& e : page.elements)
                texts << e.item.text;
        return texts.join(u'\n');
    }
    static QString text(const Dataset& d, int row, const char* field) {
        // Raw value as a string, unlike rows(), which uses the display text.
        return d.value(row, d.fieldIndex(QLatin1String(field))).toString();
    }

private slots:
    void initTestCase() {
        m_desk = std::make_unique<DeskFixture>();
        QVERIFY(m_desk->isValid());
        m_desk->data().addUser(QStringLiteral("AYŞE"), QStringLiteral("1"));
        m_desk->data().addUser(QStringLiteral("MEHMET"), QStringLiteral("2"));
        // Every owner-grid save dialog answers "cikti" without a suffix; cashUp and charts then
        // look for cikti.xls and cikti.png.
        owner::DatasetGrid::setSaveFileNameProvider(
            [this](QWidget*, const QString&) { return m_files.filePath(QStringLiteral("cikti")); });
    }
    void cleanupTestCase() {
        // Cleared before the fixture goes, since the provider captures this test object.
        owner::DatasetGrid::setSaveFileNameProvider({});
        m_desk.reset();
    }
    void init() { m_hook = std::make_unique<ui::MessageHook>(); }
    void cleanup() { m_hook.reset(); }

    // Two operators take slips in, hand one back, change what was received and delete one; a
    // cancelled intake leaves nothing. The history names each with its operator, fields and
    // values; the cash-up per operator adds up to the slips; an altered or removed history row
    // is found by the check, and the database refuses to change one itself.
    void twoOperators() {
        operatorIs(QStringLiteral("AYŞE"));
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        w->cxDBTextEdit3->insert(QStringLiteral("Zeynep Kaya"));
        add(w, QStringLiteral("Valiz"));
        add(w, QStringLiteral("Valiz"));
        // Four is the amount received; the history later shows it as 4,00.
        typeAmount(w->cxDBTextEdit7, QStringLiteral("4"));
        // Read while the new slip is still the data module's current record, before the window
        // saves and closes.
        const qint64 kept = Frm_DataModule->Tbl_Emanet_Fis.value(QStringLiteral("ID")).toLongLong();
        // cxButton7 confirms a slip here, while cxButton2 below abandons one.
        QVERIFY(finish(w, w->cxButton7));

        w = DeskFixture::openNewSlip();
        add(w, QStringLiteral("Koli"));
        const qint64 deleted = Frm_DataModule->Tbl_Emanet_Fis.value(QStringLiteral("ID")).toLongLong();
        QVERIFY(finish(w, w->cxButton7));

        w = DeskFixture::openNewSlip(); // cancelled: no trace
        add(w, QStringLiteral("Çanta"));
        QVERIFY(finish(w, w->cxButton2));
        // No message box came up during the three intakes.
        QCOMPARE(m_hook->count(), 0);

        operatorIs(QStringLiteral("MEHMET"));
        // The hand-back time is the intake time plus 2 h 59 min, so it falls within the third
        // started hour.
        TFrm_Emanet_Ver* v =
            DeskFixture::openReturn(kept, Frm_DataModule->Tbl_Emanet_Fis.value(QStringLiteral("ALIS_TARIH"))
                                              .toDateTime()
                                              .addSecs(3 * 3600 - 60)); // three started hours
        QVERIFY(v);
        QVERIFY(finish(v, v->cxButton7));
        // The same slip reopened to raise the amount received from 4 to 25.
        w = DeskFixture::openForChange(kept);
        QVERIFY(w);
        typeAmount(w->cxDBTextEdit7, QStringLiteral("25"));
        QVERIFY(finish(w, w->cxButton7));
        QCOMPARE(m_hook->count(), 0);

        operatorIs(QStringLiteral("AYŞE"));
        {
            // Deleted from the list as AYŞE; two Yes answers are queued for the two questions the
            // delete is expected to ask.
            auto* list = new TFrm_Emanetler;
            list->show();
            QTest::mouseClick(list->cxButton2, Qt::LeftButton); // this month
            QVERIFY(list->Tbl_Liste().locateKey(deleted));
            list->cxGrid1->setCurrentSourceRow(list->Tbl_Liste().currentRow());
            m_hook->answerNext(MessageButton::Yes);
            m_hook->answerNext(MessageButton::Yes);
            QTest::mouseClick(list->cxButton4, Qt::LeftButton);
            QCOMPARE(m_desk
                         ->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI WHERE ID = :ID"),
                                  {{QStringLiteral("ID"), deleted}})
                         .toInt(),
                     0);
            delete list;
        }
        // The delete's own messages are dropped so later counts start from zero.
        m_hook->clear();

        // --- The history window ---------------------------------------------------------------
        auto* h = new TFrm_Gecmis;
        h->show();
        // Waits until the history dataset is open before reading it.
        QVERIFY(QTest::qWaitFor([&] { return h->list().Tbl_Gecmis.isOpen(); }));
        const Dataset& g = h->list().Tbl_Gecmis;
        const QString keptNo = slipNumber(kept);
        // The fixture's kinds, tariffs and settings came through a connection without an
        // operator: they are recorded under the database account.
        const QStringList all =
            rows(g, {QStringLiteral("KULLANICI"), QStringLiteral("ISLEM"), QStringLiteral("EVRAK_NO")});
        // The first seven rows come from the fixture's setup: three kinds, each followed by its
        // tariff, then one setting.
        QCOMPARE(
            all.mid(0, 7),
            (QStringList{QStringLiteral("SYSDBA|Cins eklendi|"), QStringLiteral("SYSDBA|Tarife eklendi|"),
                         QStringLiteral("SYSDBA|Cins eklendi|"), QStringLiteral("SYSDBA|Tarife eklendi|"),
                         QStringLiteral("SYSDBA|Cins eklendi|"), QStringLiteral("SYSDBA|Tarife eklendi|"),
                         QStringLiteral("SYSDBA|Ayar eklendi|")}));
        // Row 1, the first tariff, names its kind and its Saat type among the changed fields.
        QVERIFY2(text(g, 1, "ALANLAR").contains(QStringLiteral("Cinsi: (boş) » Valiz (")),
                 qPrintable(text(g, 1, "ALANLAR")));
        QVERIFY2(text(g, 1, "ALANLAR").contains(QStringLiteral("Türü: (boş) » Saat")),
                 qPrintable(text(g, 1, "ALANLAR")));
        // The cancelled Çanta intake left no row. The Koli slip, numbered 000043, appears twice:
        // taken by AYŞE and deleted by her.
        QCOMPARE(all.mid(7), (QStringList{QStringLiteral("AYŞE|Emanet alındı|%1").arg(keptNo),
                                          QStringLiteral("AYŞE|Emanet alındı|000043"),
                                          QStringLiteral("MEHMET|Teslim edildi|%1").arg(keptNo),
                                          QStringLiteral("MEHMET|Alınan ücret değiştirildi|%1").arg(keptNo),
                                          QStringLiteral("AYŞE|Fiş silindi|000043")}));
        const int first = 7; // the first row of the desk's work
        QCOMPARE(text(g, first, "ISTASYON"), QStringLiteral("KASA-1"));
        QVERIFY2(text(g, first, "ALANLAR").contains(QStringLiteral("Adı Soyadı: (boş) » Zeynep Kaya")),
                 qPrintable(text(g, first, "ALANLAR")));
        QVERIFY(text(g, first, "ALANLAR").contains(QStringLiteral("Parça Adet: (boş) » 2")));
        QVERIFY(text(g, first, "ALANLAR").contains(QStringLiteral("Alınan Ücret: (boş) » 4,00")));
        // Row first + 2 is MEHMET's hand-back, which moves the slip's state from Emanette to
        // Teslim edildi.
        QVERIFY2(text(g, first + 2, "ALANLAR").contains(QStringLiteral("Durum: Emanette » Teslim edildi")),
                 qPrintable(text(g, first + 2, "ALANLAR")));
        // TUTAR is the fee fixed at hand-back. Kalan Tutar is the fee minus the amount received,
        // so a fee of 30,00 would read 26,00 » 5,00.
        const txt::Decimal fee = m_desk
                                     ->scalar(QStringLiteral("SELECT TUTAR FROM EMANET_FISI WHERE ID = :ID"),
                                              {{QStringLiteral("ID"), kept}})
                                     .value<txt::Decimal>();
        // Two decimals with a comma, as the history shows money: 4 becomes 4,00.
        auto amount = [](const txt::Decimal& d) { return d.rescaled(2).toString().replace(u'.', u','); };
        const txt::Decimal four(400, 2), twentyFive(2500, 2);
        QVERIFY(text(g, first + 3, "ALANLAR").contains(QStringLiteral("Alınan Ücret: 4,00 » 25,00")));
        QVERIFY2(
            text(g, first + 3, "ALANLAR")
                .contains(
                    QStringLiteral("Kalan Tutar: %1 » %2").arg(amount(fee - four), amount(fee - twentyFive))),
            qPrintable(text(g, first + 3, "ALANLAR")));
        // Two changed fields give exactly one ';' separator.
        QCOMPARE(text(g, first + 3, "ALANLAR").count(u';'), 1); // nothing else changed
        // A deleted slip's number is recorded as going to empty.
        QVERIFY(text(g, first + 4, "ALANLAR").contains(QStringLiteral("Fiş No: 000043 » (boş)")));

        // Printed with the history template.
        const QString page = printed(h->btn_Yazdir, TFrm_Gecmis::reportTemplateName());
        QCOMPARE(m_hook->count(), 0);
        QVERIFY2(page.contains(QStringLiteral("KİM NE YAPTI")) &&
                     page.contains(QStringLiteral("Alınan ücret değiştirildi")),
                 qPrintable(page));

        // Narrowed by operator, and by slip.
        QCOMPARE(h->cb_Kullanici->findText(QStringLiteral("MEHMET")), 2);
        h->cb_Kullanici->setCurrentIndex(2);
        QTest::mouseClick(h->btn_Listele, Qt::LeftButton);
        QCOMPARE(g.rowCount(), 2);
        // Back to index 0 before filtering by slip number, so that filter is tried without the
        // operator one.
        h->cb_Kullanici->setCurrentIndex(0);
        QTest::keyClicks(h->ed_Fis, QStringLiteral("000043"));
        QTest::mouseClick(h->btn_Listele, Qt::LeftButton);
        QCOMPARE(rows(g, {QStringLiteral("ISLEM")}),
                 (QStringList{QStringLiteral("Emanet alındı"), QStringLiteral("Fiş silindi")}));

        delete h;
        // Handed to cashUp, which runs next.
        m_kept = kept;
    }

    // The cash-up of the day: each operator's intakes, returns, fees, amounts received, what is
    // still owed and the difference; the amounts received add up to what the slips hold.
    void cashUp() {
        // Zero means twoOperators did not reach its end.
        QVERIFY(m_kept > 0);
        auto* k = new TFrm_Kasa;
        k->show();
        QVERIFY(QTest::qWaitFor([&] { return k->cashUp().Tbl_Kasa.isOpen(); }));
        const Dataset& c = k->cashUp().Tbl_Kasa;
        const txt::Decimal fee = m_desk
                                     ->scalar(QStringLiteral("SELECT TUTAR FROM EMANET_FISI WHERE ID = :ID"),
                                              {{QStringLiteral("ID"), m_kept}})
                                     .value<txt::Decimal>();
        // Dot separator here, unlike the history's comma format.
        auto money = [](const txt::Decimal& d) { return d.rescaled(2).toString(); };
        auto plain = [&](int row) {
            QStringList values;
            for (const char* f :
                 {"KULLANICI", "ALINAN_FIS", "TESLIM_FIS", "UCRET", "TAHSILAT", "KALAN", "FARK"}) {
                const QVariant v = c.value(row, c.fieldIndex(QLatin1String(f)));
                values << (v.metaType() == QMetaType::fromType<txt::Decimal>()
                               ? money(v.value<txt::Decimal>())
                               : v.toString());
            }
            return values.join(u'|');
        };
        QCOMPARE(c.rowCount(), 2);
        // AYŞE's two intakes include the deleted slip. MEHMET's 21.00 is the raise from 4 to 25.
        // In both rows FARK equals TAHSILAT − (UCRET − KALAN): 4.00 − 0 and 21.00 − 25.00.
        QCOMPARE(plain(0), QStringLiteral("AYŞE|2|0|0.00|4.00|0.00|4.00"));
        QCOMPARE(plain(1), QStringLiteral("MEHMET|0|1|%1|21.00|%2|-4.00")
                               .arg(money(fee), money(fee - txt::Decimal(2500, 2))));
        // Received by both together: what the remaining slip holds (the deleted one held nothing).
        QCOMPARE(
            m_desk->scalar(QStringLiteral("SELECT SUM(ALINAN_UCRET) FROM EMANET_FISI")).value<txt::Decimal>(),
            txt::Decimal(2500, 2));

        // A day without work lists nobody.
        k->ed_Baslangic->setValue(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        k->ed_Bitis->setValue(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
        QTest::mouseClick(k->btn_Listele, Qt::LeftButton);
        QCOMPARE(c.rowCount(), 0);
        // Back to today so the print and the export hold both operators.
        k->ed_Baslangic->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        k->ed_Bitis->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        QTest::mouseClick(k->btn_Listele, Qt::LeftButton);

        // Printed with the cash-up template, totals included.
        const QString page = printed(k->btn_Yazdir, TFrm_Kasa::reportTemplateName());
        QCOMPARE(m_hook->count(), 0);
        QVERIFY2(page.contains(QStringLiteral("KASA HESABI")) && page.contains(QStringLiteral("MEHMET")) &&
                     page.contains(QStringLiteral("25,00")),
                 qPrintable(page));

        // Exported as the grid shows it.
        QTest::mouseClick(k->btn_Excel, Qt::LeftButton);
        QCOMPARE(m_hook->count(), 0);
        // Row 0 is the header, followed by one row per operator; each cell reads as "type:value".
        XlsReader xls(m_files.filePath(QStringLiteral("cikti.xls")));
        QCOMPARE(xls.rows(), 3);
        QCOMPARE(xls.cell(0, 4), QStringLiteral("text:Alınan Tutar"));
        QCOMPARE(xls.cell(2, 0), QStringLiteral("text:MEHMET"));
        // Column 4, Alınan Tutar, holds MEHMET's 21 as a number cell.
        QCOMPARE(xls.cell(2, 4), QStringLiteral("number:21"));
        delete k;
    }

    // The charts of the month: the database's counts per day and kind drawn as they came;
    // each chart saved as PNG and as PDF.
    void charts() {
        auto* w = new TFrm_Grafikler;
        w->show();
        // Waits until the per-day chart has its series before reading it.
        QVERIFY(
            QTest::qWaitFor([&] { return !w->views[TFrm_Grafikler::PerDay]->chart()->series().isEmpty(); }));
        auto* intakes = qobject_cast<QLineSeries*>(w->views[TFrm_Grafikler::PerDay]->chart()->series().at(0));
        QVERIFY(intakes);
        // One point per day over the 30 days ending today, so index 29 is today.
        QCOMPARE(intakes->count(), 30);
        QCOMPARE(intakes->at(29).y(), 1.0); // today: the slip kept (the deleted one is gone)
        auto* held = qobject_cast<QBarSeries*>(w->views[TFrm_Grafikler::HeldByKind]->chart()->series().at(0));
        QVERIFY(held);
        QCOMPARE(held->barSets().at(0)->count(), 0); // the one slip left is handed back
        // The busy-hours chart holds seven series.
        QCOMPARE(w->views[TFrm_Grafikler::BusyHours]->chart()->series().size(), 7);
        QCOMPARE(m_hook->count(), 0);

        const QString png = m_files.filePath(QStringLiteral("gunluk.png"));
        const QString pdf = m_files.filePath(QStringLiteral("gunluk.pdf"));
        w->saveChart(TFrm_Grafikler::PerDay, png);
        w->saveChart(TFrm_Grafikler::PerDay, pdf);
        QVERIFY(!QImage(png).isNull());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5).startsWith("%PDF"));
        QTest::mouseClick(w->saveButtons[TFrm_Grafikler::Received], Qt::LeftButton); // name without a suffix
        // The grid added .png to the provider's name.
        QVERIFY(!QImage(m_files.filePath(QStringLiteral("cikti.png"))).isNull());
        delete w;
    }

    // The catalogue keeps the history of companies, users and their rights; the window shows it
    // under "Kayıtlar". A password is recorded as changed, never with its value.
    void catalogueHistory() {
        // Changes MEHMET's password and admin flag in one statement, so the catalogue history gets
        // one change with two fields.
        m_desk->data().catalogue(QStringLiteral("UPDATE KULLANICI SET SIFRE = 'gizli-9', YONETICI = 'False' "
                                                "WHERE KULLANICI_ADI = 'MEHMET'"));
        auto* h = new TFrm_Gecmis;
        h->show();
        QVERIFY(QTest::qWaitFor([&] { return h->list().Tbl_Gecmis.isOpen(); }));
        // Index 1 is the catalogue. setCurrentIndex does not emit activated, which QComboBox sends
        // only on user action, so the signal is emitted by hand.
        h->cb_Kaynak->setCurrentIndex(1);
        emit h->cb_Kaynak->activated(1);
        QCOMPARE(m_hook->count(), 0);
        const Dataset& g = h->list().Tbl_Gecmis;
        QVERIFY(g.rowCount() >= 3);
        const int last = g.rowCount() - 1;
        QCOMPARE(text(g, last, "ISLEM"), QStringLiteral("Kullanıcı değiştirildi"));
        // The password shows as *** on both sides with "(yeni)"; the loop below checks that no row
        // holds the real value.
        QCOMPARE(text(g, last, "ALANLAR"), QStringLiteral("Şifre: *** » *** (yeni); Yönetici: True » False"));
        for (int row = 0; row <= last; ++row)
            QVERIFY(!text(g, row, "ALANLAR").contains(QStringLiteral("gizli-9")));
        QVERIFY(rows(g, {QStringLiteral("ISLEM")}).contains(QStringLiteral("Kullanıcı eklendi")));
        // The chain check also covers the catalogue history just written.
        QTest::mouseClick(h->btn_Denetle, Qt::LeftButton);
        QVERIFY2(m_hook->last().text.startsWith(QStringLiteral("Geçmiş kayıtları sağlam")),
                 qPrintable(m_hook->last().text));
        delete h;
    }

    // The history itself: the database refuses to change or delete a row; a row changed or
    // removed behind the program's back (the guard switched off by the database's own account)
    // is found by the check, which names the first broken link.
    void tamperedHistoryFound() {
        auto* h = new TFrm_Gecmis;
        h->show();
        QVERIFY(QTest::qWaitFor([&] { return h->list().Tbl_Gecmis.isOpen(); }));
        // The chain is whole; a row changed or removed behind the program's back is found.
        QTest::mouseClick(h->btn_Denetle, Qt::LeftButton);
        // A whole chain is reported as "Bilgi", a broken one as "Uyarı".
        QCOMPARE(m_hook->last().caption, QStringLiteral("Bilgi"));
        QVERIFY2(m_hook->last().text.startsWith(QStringLiteral("Geçmiş kayıtları sağlam")),
                 qPrintable(m_hook->last().text));
        // The first hand-back row, and the row that links back to it through ONCEKI_ID; the delete
        // case breaks that link and the check names both.
        const qint64 returnRow = m_desk
                                     ->scalar(QStringLiteral("SELECT MIN(ID) FROM GECMIS WHERE ISLEM = "
                                                             "'Teslim edildi'"))
                                     .toLongLong();
        const QVariantMap row{{QStringLiteral("ID"), returnRow}};
        const qint64 nextRow =
            m_desk->scalar(QStringLiteral("SELECT MIN(ID) FROM GECMIS WHERE ONCEKI_ID = :ID"), row)
                .toLongLong();
        try {
            // With the triggers active, the database raises its own error naming the rule.
            m_desk->exec(QStringLiteral("UPDATE GECMIS SET KULLANICI = 'AYŞE' WHERE ID = :ID"), row);
            QFAIL("a history row was changed");
        } catch (const fb::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("Geçmiş kayıtları değiştirilemez ve silinemez.")),
                     qPrintable(e.message()));
        }
        struct Tampering {
            QString sql;
            QString found;
        };
        const QList<Tampering> tamperings = {
            {QStringLiteral("UPDATE GECMIS SET KULLANICI = 'AYŞE' WHERE ID = :ID"),
             QStringLiteral("%1 numaralı kayıt, yazıldıktan sonra değiştirilmiş").arg(returnRow)},
            {QStringLiteral(
                 "UPDATE GECMIS_ALAN SET YENI = 'Emanette' WHERE GECMIS_ID = :ID AND ALAN = 'Durum'"),
             QStringLiteral("%1 numaralı kayıt, yazıldıktan sonra değiştirilmiş").arg(returnRow)},
            {QStringLiteral("DELETE FROM GECMIS WHERE ID = :ID"),
             QStringLiteral("%1 numaralı kaydın bağlı olduğu %2 numaralı kayıt silinmiş")
                 .arg(nextRow)
                 .arg(returnRow)},
        };
        // Each tampering is made with both guard triggers off and checked with them on. Update
        // cases are undone afterwards so the next starts from a whole chain. The delete comes last
        // and ends the loop, since its row is not put back.
        for (const Tampering& t : tamperings) {
            // Someone with the database's own account switches the guard off to do it.
            m_desk->exec(QStringLiteral("ALTER TRIGGER GECMIS_BUD INACTIVE"));
            m_desk->exec(QStringLiteral("ALTER TRIGGER GECMIS_ALAN_BIUD INACTIVE"));
            m_desk->exec(t.sql, row);
            m_desk->exec(QStringLiteral("ALTER TRIGGER GECMIS_BUD ACTIVE"));
            m_desk->exec(QStringLiteral("ALTER TRIGGER GECMIS_ALAN_BIUD ACTIVE"));
            m_hook->clear();
            QTest::mouseClick(h->btn_Denetle, Qt::LeftButton);
            QCOMPARE(m_hook->count(), 1);
            QCOMPARE(m_hook->last().caption, QStringLiteral("Uyarı"));
            QVERIFY2(m_hook->last().text.contains(t.found), qPrintable(m_hook->last().text));
            if (t.sql.startsWith(QStringLiteral("DELETE"))) break;
            // Put back as it was: the chain is whole again.
            m_desk->exec(QStringLiteral("ALTER TRIGGER GECMIS_BUD INACTIVE"));
            m_desk->exec(QStringLiteral("ALTER TRIGGER GECMIS_ALAN_BIUD INACTIVE"));
            m_desk->exec(QStringLiteral("UPDATE GECMIS SET KULLANICI = 'MEHMET' WHERE ID = :ID"), row);
            m_desk->exec(
                QStringLiteral("UPDATE GECMIS_ALAN SET YENI = 'Teslim edildi' WHERE GECMIS_ID = :ID AND "
                               "ALAN = 'Durum'"),
                row);
            m_desk->exec(QStringLiteral("ALTER TRIGGER GECMIS_BUD ACTIVE"));
            m_desk->exec(QStringLiteral("ALTER TRIGGER GECMIS_ALAN_BIUD ACTIVE"));
            // Confirms the repair through the chain check directly, without the window.
            QVERIFY(history::checkChain(Frm_DataModule->IBDatabase.attachment()).whole());
        }
        delete h;
    }

    // A database made by an earlier version, before it is upgraded, has no history: the history
    // and cash-up windows say so in Turkish, the charts still work. Opened as the login opens a
    // company's database, it is upgraded once, keeps its slips, and the next hand-back at the
    // desk shows in the history with its operator.
    void databaseWithoutHistory() {
        // A new database given only the deposit script, one kind and one held slip, before any
        // upgrade.
        const QString old = m_files.filePath(QStringLiteral("ESKI.FDB"));
        fb::ConnectionParams params;
        params.database = old;
        fb::Attachment::createDatabase(params);
        {
            fb::Attachment db;
            db.open(params);
            schema::runScript(db, schema::depositScript());
            db.executeImmediate(QStringList{
                QStringLiteral("INSERT INTO CINSI (ID, EMANET_CINSI) VALUES (1, 'Valiz')"),
                QStringLiteral("INSERT INTO EMANET_FISI (ID, EVRAK_NO, BARKOD, ADI_SOYADI, ALIS_TARIH, TESLIMAT) "
                               "VALUES (7, '000007', '2000000000077', 'Eski Müşteri', '2024-03-01 10:00', 0)"),
                QStringLiteral("INSERT INTO EMANET_CINSI (ID, EMANET_ID, CINSI_ID, ADET) VALUES (1, 7, 1, 1)")});
            db.close();
        }
        Database& deposit = Frm_DataModule->IBDatabase;
        // Kept so the fixture's own database is reopened at the end.
        const QString current = deposit.databaseName();
        deposit.close();
        deposit.setDatabaseName(old);
        deposit.open();
        // The text the check gives for a database without history, compared with what each window
        // reports.
        const QString expected =
            history::ChainCheck{.fault = history::ChainCheck::Fault::NoHistory}.message();
        {
            TFrm_Kasa k;
            k.show();
            // The cash-up says so in a message when it opens, so the test waits for one.
            QVERIFY(QTest::qWaitFor([&] { return m_hook->count() > 0; }));
            QVERIFY2(m_hook->last().text.startsWith(expected), qPrintable(m_hook->last().text));
        }
        m_hook->clear();
        {
            TFrm_Gecmis h;
            h.show();
            QVERIFY(QTest::qWaitFor([&] { return m_hook->count() > 0; }));
            QVERIFY2(m_hook->last().text.startsWith(expected), qPrintable(m_hook->last().text));
            m_hook->clear();
            QTest::mouseClick(h.btn_Denetle, Qt::LeftButton);
            QCOMPARE(m_hook->last().text, expected);
        }
        m_hook->clear();
        {
            TFrm_Grafikler g;
            g.show();
            QVERIFY(QTest::qWaitFor(
                [&] { return !g.views[TFrm_Grafikler::PerDay]->chart()->series().isEmpty(); }));
            QCOMPARE(m_hook->count(), 0);
        }
        // Closed so that openCompany opens it as the login does.
        deposit.close();

        auto single = [&](const QString& sql) { return firstValue(deposit.attachment(), sql).toString(); };
        // Opened twice: the first opening upgrades and records a hand-back, the second must add no
        // step.
        for (int opening = 0; opening < 2; ++opening) {
            databases::openCompany(deposit, old);
            QCOMPARE(schema::depositVersion(deposit.attachment()), schema::latestVersion());
            QCOMPARE(single(QStringLiteral("SELECT COUNT(*) || ' ' || MIN(ADI_SOYADI) FROM EMANET_FISI")),
                     QStringLiteral("1 Eski Müşteri"));
            // Each step recorded once, however often the database is opened.
            QCOMPARE(single(QStringLiteral("SELECT COUNT(*) FROM SEMA_SURUMU")).toInt(), schema::latestVersion());
            if (opening == 0) {
                operatorIs(QStringLiteral("MEHMET"));
                // The slip tables are reopened on the upgraded database before the return window
                // uses them.
                Frm_DataModule->Tbl_Emanet_Fis.open();
                Frm_DataModule->Tbl_Emanet_Fis_Satir.open();
                // Slip 7 is the one inserted before the upgrade.
                TFrm_Emanet_Ver* v = DeskFixture::openReturn(7, QDateTime::currentDateTime());
                QVERIFY(v);
                QVERIFY(finish(v, v->cxButton7));
                QCOMPARE(m_hook->count(), 0);
            }
            deposit.close();
        }
        databases::openCompany(deposit, old);
        {
            TFrm_Gecmis h;
            h.show();
            QVERIFY(QTest::qWaitFor([&] { return h.list().Tbl_Gecmis.isOpen(); }));
            QCOMPARE(m_hook->count(), 0);
            // Only the hand-back made after the upgrade appears, with its operator.
            QCOMPARE(rows(h.list().Tbl_Gecmis, {QStringLiteral("KULLANICI"), QStringLiteral("ISLEM"),
                                                 QStringLiteral("EVRAK_NO")}),
                     QStringList{QStringLiteral("MEHMET|Teslim edildi|000007")});
        }
        // Back on the fixture's database, with its slip tables open again.
        deposit.close();
        deposit.setDatabaseName(current);
        deposit.open();
        Frm_DataModule->Tbl_Emanet_Fis.open();
        Frm_DataModule->Tbl_Emanet_Fis_Satir.open();
    }

private:
    // The kept slip's ID, set at the end of twoOperators.
    qint64 m_kept = 0;
};

// Runs the slots in order inside a QApplication, which the windows need.
QTEST_MAIN(TestOwner)
#include "tst_owner.moc"
