/*
 * Drives the three deposit list windows (all deposits, held, returned) against a DeskFixture
 * database the way a user would, by clicking their buttons and typing into their search rows. It
 * then checks the grid, the list dataset Tbl_Liste, the database, the printed report pages and the
 * exported spreadsheet. initTestCase builds one fixture with two users and copies the report
 * template. Before each test, init installs a fresh MessageHook and deletes the stored layouts of
 * the three lists; after it, cleanup deletes any list window left open and logs KASA back in. A
 * modal window opened by a click is handled by a zero-delay timer queued before the click, which
 * fires inside that window's event loop. The tests date their slips in separate months, so listing
 * a month shows just that test's slips.
 */
#include "app/MainForm.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/datamodul_rapor.h"
#include "data/deposit_lists.h"
#include "desk/emanet_al.h"
#include "desk/emanet_ver.h"
#include "lists/Kolon_Ayarla.h"
#include "lists/liste_alinan.h"
#include "lists/liste_emanet.h"
#include "lists/liste_verilen.h"
#include "platform/grid/filterheader.h"
#include "platform/grid/gridview.h"
#include "platform/text/formats.h"
#include "platform/text/ini.h"
#include "platform/ui/datetimeedit.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"
#include "tests/desk/deskfixture.h"
#include "tests/platform/xls/xlsreader.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>

#include <memory>

using deposit_lists::ListFilter;
using deposit_lists::ListKind;
using ui::MessageButton;

namespace {

// Every list statement starts with this select of the slip columns plus one computed column.
// statementText compares kHead plus the expected tail against the whole text, so the head is
// checked character for character as well.
const QString kHead =
    QStringLiteral("select emanet_fisi.*,(SELECT OP_CINSI FROM SP_CINSI(emanet_fisi.ID)) from emanet_fisi ");

// Builds a timestamp on the hour, 10:00 by default. listMonth's range, from 00:00 on the 1st to
// 23:59:59 on the last day, contains any such time in that month.
QDateTime at(int year, int month, int day, int hour = 10) {
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

// The slip numbers a list window shows, in the grid's order.
QStringList shownSlips(TFrm_Liste* w) {
    // Reads column 0 of the grid's model, so it follows the order and filtering the view applies.
    // It relies on column 0 holding the slip number.
    QStringList numbers;
    QAbstractItemModel* model = w->cxGrid1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        numbers << model->index(row, 0).data().toString();
    return numbers;
}

// Sets both date edits to cover a whole calendar month, then clicks cxButton2 ("Listele") to
// re-read the list. For example, 2008, 2 gives 01.02.2008 00:00 to 29.02.2008 23:59:59: adding a
// month to the 1st and stepping back one day lands on the month's last day, leap years included.
void listMonth(TFrm_Liste* w, int year, int month) {
    w->cxDBDateEdit1->setValue(QDateTime(QDate(year, month, 1), QTime(0, 0)));
    w->cxDBDateEdit2->setValue(QDateTime(QDate(year, month, 1).addMonths(1).addDays(-1), QTime(23, 59, 59)));
    QTest::mouseClick(w->cxButton2, Qt::LeftButton);
}

// Types text key by key, Turkish letters included.
void type(QWidget* widget, const QString& text) {
    // Each character goes out as its own click with Key_unknown and the character as event text.
    // The editor therefore receives letters such as "ı" or "ş" without any key-code mapping, and
    // any per-keystroke filtering runs once per letter.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Finds a column by caption rather than position, so the tests do not depend on the designed
// column order. It returns -1 when no column has that caption; returnedSlipsInRed uses this to
// check that the returned list lacks the in/out column.
int columnOf(TFrm_Liste* w, const QString& caption) {
    for (int c = 0; c < w->cxGrid1->model()->columnCount(); ++c)
        if (w->cxGrid1->columnCaption(c) == caption) return c;
    return -1;
}

} // namespace

// One DeskFixture and its database serve all the test slots in turn. m_hook is rebuilt in init, so
// recorded messages and answers queued with answerNext start empty for each test.
class TestLists : public QObject {
    Q_OBJECT

    std::unique_ptr<DeskFixture> m_desk;
    // Records the text and caption of the message boxes the windows raise and answers them from
    // buttons queued with answerNext. Tests check count() to prove that a step raised no message
    // at all.
    std::unique_ptr<ui::MessageHook> m_hook;

    // The slip number the tests expect the lists to show for a slip id: "T" followed by the id, so
    // id 42 is listed as T42.
    QString slipNo(qint64 id) const { return QStringLiteral("T%1").arg(id); }
    // QVERIFY inside this helper returns only from the helper. A failed login is recorded as a
    // failure, but the calling test carries on.
    void login(const QString& user) { QVERIFY(m_desk->logIn(user, false)); }
    // Counts the matching rows through the fixture's own query rather than the window's dataset,
    // so a deletion counts only once it has reached the database.
    bool slipExists(qint64 id) const {
        return m_desk
                   ->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI WHERE ID = :ID"),
                            {{QStringLiteral("ID"), id}})
                   .toInt() == 1;
    }

private slots:
    // The application's text formats are installed before any window formats a value; the expected
    // strings such as "17.01.2011 17:36" are written in those formats.
    void initTestCase() {
        txt::installApplicationFormats();
        m_desk = std::make_unique<DeskFixture>();
        QVERIFY(m_desk->isValid());
        // KASA is the user the tests run as. MISAFIR is added with a third argument of "False" and
        // then given SIL 'False' and DEGISTIR 'true', the set of rights that refusals logs in
        // with.
        m_desk->data().addUser(QStringLiteral("KASA"), QStringLiteral("1"));
        m_desk->data().addUser(QStringLiteral("MISAFIR"), QStringLiteral("1"), QStringLiteral("False"));
        m_desk->data().catalogue(QStringLiteral("UPDATE KULLANICI SET SIL = 'False', DEGISTIR = 'true' "
                                                "WHERE KULLANICI_ADI = 'MISAFIR'"));
        login(QStringLiteral("KASA"));
        // The list report loads its template from TFrm_Liste::reportTemplatePath(), so Rapor.fr3
        // is copied there from the folder named by EMANET_SOURCE_DIR. QFile::copy does not
        // overwrite an existing file and then returns false, which the QVERIFY reports.
        QDir().mkpath(folders::programFolder() + QStringLiteral("/Rapor"));
        QVERIFY(QFile::copy(qEnvironmentVariable("EMANET_SOURCE_DIR") + QStringLiteral("/Rapor/Rapor.fr3"),
                            TFrm_Liste::reportTemplatePath()));
    }
    // Runs after the last test's cleanup, when no list window is left that still uses the
    // fixture's database.
    void cleanupTestCase() { m_desk.reset(); }
    // Removing the three settings files makes each list open with its designed layout rather than
    // one stored by an earlier test, for example the hidden "Notlar" column saved in
    // layoutSurvivesReopening.
    void init() {
        m_hook = std::make_unique<ui::MessageHook>();
        QFile::remove(folders::settingsFile(QStringLiteral("Emanetler")));
        QFile::remove(folders::settingsFile(QStringLiteral("Alinan")));
        QFile::remove(folders::settingsFile(QStringLiteral("Verilen")));
    }
    // Deletes whichever of the three list windows are still set, including ones a test created but
    // did not delete. It then drops the hook and logs KASA in again, so a test that switched to
    // MISAFIR does not pass its rights on.
    void cleanup() {
        for (TFrm_Liste* w : std::initializer_list<TFrm_Liste*>{Frm_Emanetler, Frm_Alinanlar, Frm_Verilen})
            if (w) delete w;
        m_hook.reset();
        login(QStringLiteral("KASA"));
    }

    // The statement of each list, with and without the date range, for every sort choice.
    void statementText_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dates");
        QTest::addColumn<QVariant>("sort");
        QTest::addColumn<QString>("tail");
        // The range is printed as day.month.year and to whole seconds. statementText sets the end
        // to 23:59:59.999, yet the expected text reads 23:59:59.
        const QString range = QStringLiteral(" between '01.10.2008' and '31.10.2008 23:59:59'");
        // Kinds travel as int because the data column is declared int; statementText turns them
        // back with ListKind(kind).
        const int all = int(ListKind::All), held = int(ListKind::Held), returned = int(ListKind::Returned);
        // In the all-deposits list, a slip qualifies when either its intake or its return time
        // falls in the range. That is why a slip received in September and returned in October is
        // listed in both months in listsByMonth.
        QTest::newRow("all, by intake")
            << all << true << QVariant(0)
            << QStringLiteral("where 1=1  and alis_tarih") + range + QStringLiteral(" OR  veris_tarih") +
                   range + QStringLiteral("order by alis_tarih ");
        QTest::newRow("all, by slip no")
            << all << true << QVariant(1)
            << QStringLiteral("where 1=1  and alis_tarih") + range + QStringLiteral(" OR  veris_tarih") +
                   range + QStringLiteral("order by evrak_no ");
        QTest::newRow("all, by return, no dates")
            << all << false << QVariant(2) << QStringLiteral("where 1=1 order by veris_tarih ");
        // With no sort value, the all-deposits list orders by intake time, the same result as
        // choice 0.
        QTest::newRow("all, empty sort")
            << all << false << QVariant() << QStringLiteral("where 1=1 order by alis_tarih ");
        QTest::newRow("held, by date") << held << true << QVariant(0)
                                       << QStringLiteral("where 1=1 AND TESLIMAT=0  and alis_tarih") + range +
                                              QStringLiteral("order by alis_tarih ");
        QTest::newRow("held, by slip no, no dates")
            << held << false << QVariant(1) << QStringLiteral("where 1=1 AND TESLIMAT=0 order by evrak_no ");
        // Sort choice 2 adds no order clause to the held list, while for the all-deposits list the
        // same choice orders by return time.
        QTest::newRow("held, no third sort")
            << held << false << QVariant(2) << QStringLiteral("where 1=1 AND TESLIMAT=0 ");
        // The returned list filters on the return time veris_tarih and orders by it for choice 0,
        // where the other two lists use alis_tarih.
        QTest::newRow("returned, by date") << returned << true << QVariant(0)
                                           << QStringLiteral("where 1=1 AND TESLIMAT=1   and veris_tarih") +
                                                  range + QStringLiteral("order by veris_tarih ");
        QTest::newRow("returned, by slip no, no dates")
            << returned << false << QVariant(1)
            << QStringLiteral("where 1=1 AND TESLIMAT=1  order by evrak_no ");
    }
    // Builds the filter the way a window would from its date edits: both ends or neither, with the
    // end at the last millisecond of 31 October. The sort is left at its default when the row's
    // QVariant is invalid.
    void statementText() {
        QFETCH(int, kind);
        QFETCH(bool, dates);
        QFETCH(QVariant, sort);
        QFETCH(QString, tail);
        ListFilter filter;
        if (dates) {
            filter.from = at(2008, 10, 1, 0);
            filter.to = QDateTime(QDate(2008, 10, 31), QTime(23, 59, 59, 999));
        }
        if (sort.isValid()) filter.sort = sort.toInt();
        QCOMPARE(deposit_lists::listStatement(ListKind(kind), filter), kHead + tail);
    }

    // Opening lists the current month by slip number; emptying a date lists without a limit. A
    // slip received in one month and returned in the next is listed once in each month of the
    // all-deposits list; the held and returned lists take it by their own date.
    void listsByMonth() {
        const QDate today = QDate::currentDate();
        // Dated on the 1st of the current month, so it must appear in the range the window opens
        // with.
        const qint64 now = m_desk->heldSlip(QDateTime(QDate(today.year(), today.month(), 1), QTime(8, 0)),
                                            {{QStringLiteral("Valiz"), 1}});
        // Received 28.09.2008 and returned 02.10.2008. It is the slip the month checks turn on:
        // listed in September by intake and in October by return.
        const qint64 moved =
            m_desk->heldSlip(at(2008, 9, 28), {{QStringLiteral("Valiz"), 2}}, 10, at(2008, 10, 2));
        // Received in October 2008 and not returned, so only the held and all-deposits lists take
        // it.
        const qint64 held = m_desk->heldSlip(at(2008, 10, 5), {{QStringLiteral("Koli"), 1}});

        auto* all = new TFrm_Emanetler;
        all->show();
        // On opening, the statement ends with the slip-number order, the sort combo shows "Fiş No"
        // and the range is the current month. So the slip dated this month is listed and the 2008
        // one is not.
        QVERIFY(all->Tbl_Liste().selectSql().endsWith(QStringLiteral("order by evrak_no ")));
        QCOMPARE(all->cxDBImageComboBox1->currentText(), QStringLiteral("Sıralama:Fiş No"));
        QVERIFY(shownSlips(all).contains(slipNo(now)));
        QVERIFY(!shownSlips(all).contains(slipNo(moved)));
        // September holds only "moved", since the current month's slip and "held" have intake
        // dates outside it and neither was returned in September.
        listMonth(all, 2008, 9);
        QCOMPARE(shownSlips(all), QStringList{slipNo(moved)});
        // A sort set by clicking a title lasts until the next "Listele".
        listMonth(all, 2008, 10);
        QHeaderView* header = all->cxGrid1->horizontalHeader();
        const int name = columnOf(all, QStringLiteral("Fiş No"));
        // Two clicks on the "Fiş No" title sort ascending, then descending. Waiting longer than
        // the double-click interval between them keeps the second click from counting as a double
        // click.
        for (int click = 0; click < 2; ++click) { // ascending, then descending
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(name) + 5, 5));
            QTest::qWait(QApplication::doubleClickInterval() + 50);
        }
        // After the descending click, "held" comes before "moved", the reverse of the listed
        // order.
        QCOMPARE(shownSlips(all), (QStringList{slipNo(held), slipNo(moved)}));
        // Listing again drops the title sort and returns to the statement's slip-number order, so
        // "moved" is first again.
        listMonth(all, 2008, 10);
        QCOMPARE(shownSlips(all), (QStringList{slipNo(moved), slipNo(held)}));
        // With the start date empty the statement has no "between" at all, so an empty date
        // removes the whole range rather than just its lower end. Both the current month's slip
        // and the 2008 one appear.
        all->cxDBDateEdit1->setNull();
        QTest::mouseClick(all->cxButton2, Qt::LeftButton);
        QVERIFY(!all->Tbl_Liste().selectSql().contains(QStringLiteral("between")));
        QVERIFY(shownSlips(all).contains(slipNo(now)) && shownSlips(all).contains(slipNo(moved)));
        delete all;

        // In October the held list takes only "held", because "moved" has been returned. The
        // returned list takes "moved" by its return date and shows nothing for September, its
        // intake month.
        auto* heldList = new TFrm_Alinanlar;
        heldList->show();
        listMonth(heldList, 2008, 10);
        QCOMPARE(shownSlips(heldList), QStringList{slipNo(held)});
        auto* returned = new TFrm_Verilen;
        returned->show();
        listMonth(returned, 2008, 10);
        QCOMPARE(shownSlips(returned), QStringList{slipNo(moved)});
        listMonth(returned, 2008, 9);
        QCOMPARE(shownSlips(returned), QStringList());
        // None of these listings raised a message.
        QCOMPARE(m_hook->count(), 0);
    }

    // "Emanet Ver" from the held list: the return window opens on the current slip as a fresh
    // return; once it stores the return, the re-read list no longer holds the slip.
    void heldListDropsReturnedSlip() {
        // A held slip in November 2008, a month no other test uses, so it is the only row the held
        // list can show.
        const qint64 id = m_desk->heldSlip(at(2008, 11, 3), {{QStringLiteral("Çanta"), 1}});
        auto* w = new TFrm_Alinanlar;
        w->show();
        listMonth(w, 2008, 11);
        QVERIFY(shownSlips(w).contains(slipNo(id)));
        // The index comes from the shown order but is used as a source row. The two agree only
        // while the grid is neither sorted nor filtered, as here.
        w->cxGrid1->setCurrentSourceRow(shownSlips(w).indexOf(slipNo(id)));
        bool opened = false;
        // Queued before the click: the return window opens modally inside the click and this timer
        // fires in its event loop. The lambda records whether emanet_ver::freshReturn is 1 and
        // then stores the return. If no return window is open, it does nothing and "opened" stays
        // false.
        QTimer::singleShot(0, [&] {
            if (!Frm_Emanet_Ver) return;
            opened = emanet_ver::freshReturn == 1;
            QTest::mouseClick(Frm_Emanet_Ver->cxButton7, Qt::LeftButton); // "Kaydet"
        });
        // cxButton3 is "Emanet Ver", which opens the return window on the current slip and returns
        // only after that window has closed.
        QTest::mouseClick(w->cxButton3, Qt::LeftButton);
        QVERIFY(opened);
        // Once stored and closed, the return window's global pointer is cleared.
        QVERIFY(!Frm_Emanet_Ver);
        // The database now marks the slip as handed back (TESLIMAT 1), which is what the held
        // list's "TESLIMAT=0" condition excludes.
        QCOMPARE(m_desk
                     ->scalar(QStringLiteral("SELECT TESLIMAT FROM EMANET_FISI WHERE ID = :ID"),
                              {{QStringLiteral("ID"), id}})
                     .toInt(),
                 1);
        // The list was re-read after the return window closed, without another "Listele" from the
        // test.
        QVERIFY(!shownSlips(w).contains(slipNo(id)));
    }

    // Refusals: a missing right, a returned slip for "Emanet Ver", an empty list for "Sil".
    void refusals() {
        // A slip received 01.12.2008 and returned the next day, so "Emanet Ver" has no held slip
        // to act on.
        const qint64 back =
            m_desk->heldSlip(at(2008, 12, 1), {{QStringLiteral("Valiz"), 1}}, 5, at(2008, 12, 2));
        auto* w = new TFrm_Emanetler;
        w->show();
        listMonth(w, 2008, 12);
        QCOMPARE(shownSlips(w), QStringList{slipNo(back)});

        // "Emanet Ver" on a returned slip shows the "Bilgi" notice and leaves TESLIMAT at 1, so
        // nothing was returned twice.
        QTest::mouseClick(w->cxButton3, Qt::LeftButton);
        QCOMPARE(m_hook->last().text, QStringLiteral("Emanet Giriş Seçiniz !"));
        QCOMPARE(m_hook->last().caption, QStringLiteral("Bilgi"));
        QCOMPARE(m_desk
                     ->scalar(QStringLiteral("SELECT TESLIMAT FROM EMANET_FISI WHERE ID = :ID"),
                              {{QStringLiteral("ID"), back}})
                     .toInt(),
                 1);

        login(QStringLiteral("MISAFIR")); // EKLE False, DEGISTIR "true", SIL False
        // In order, these are "Emanet Al", "Emanet Ver", "Düzenle" and "Sil". For MISAFIR, each
        // one must raise exactly one "Uyarı" message and nothing more, so the refusal comes before
        // any other dialog or question.
        for (QPushButton* button : {w->cxButton1, w->cxButton3, w->cxButton25, w->cxButton4}) {
            m_hook->clear();
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(m_hook->count(), 1);
            QCOMPARE(m_hook->last().text, QStringLiteral("Yetkiniz Yok !"));
            QCOMPARE(m_hook->last().caption, QStringLiteral("Uyarı"));
        }
        // The refused "Sil" left the slip in the database.
        QVERIFY(slipExists(back));
        login(QStringLiteral("KASA"));

        // January 1990 holds no slips, so the list is empty for the checks that follow.
        listMonth(w, 1990, 1);
        m_hook->clear();
        // On an empty list, "Sil" reports that there is nothing to delete instead of asking for
        // confirmation.
        QTest::mouseClick(w->cxButton4, Qt::LeftButton);
        QCOMPARE(m_hook->last().text, QStringLiteral("Silinecek kayıt bulunumadı !"));
        QCOMPARE(m_hook->last().caption, QStringLiteral("Bilgi"));
        // "Emanet Ver" and "Düzenle" on an empty list do nothing.
        m_hook->clear();
        QTest::mouseClick(w->cxButton3, Qt::LeftButton);
        QTest::mouseClick(w->cxButton25, Qt::LeftButton);
        QCOMPARE(m_hook->count(), 0);
    }

    // "Sil" asks twice; only two "Evet" delete, committed at once, and the row leaves the list.
    void deleteAsksTwice() {
        // Two slips a day apart. Listing by slip number puts "id" in row 1, which the ID check on
        // the dataset confirms before any deleting.
        const qint64 keep = m_desk->heldSlip(at(2009, 1, 2), {{QStringLiteral("Valiz"), 1}});
        const qint64 id = m_desk->heldSlip(at(2009, 1, 3), {{QStringLiteral("Koli"), 2}});
        auto* w = new TFrm_Alinanlar;
        w->show();
        listMonth(w, 2009, 1);
        w->cxGrid1->setCurrentSourceRow(1);
        QCOMPARE(w->Tbl_Liste().value(QStringLiteral("ID")).toLongLong(), id);
        // "No" at the first question stops after one message, and "Yes" then "No" stops after two.
        // Each time the message count equals the answers given, so the second question comes only
        // after a "Yes", and the slip survives both refusals.
        const QList<QList<MessageButton>> refusals = {{MessageButton::No},
                                                      {MessageButton::Yes, MessageButton::No}};
        for (const auto& answers : refusals) {
            m_hook->clear();
            for (MessageButton b : answers)
                m_hook->answerNext(b);
            QTest::mouseClick(w->cxButton4, Qt::LeftButton);
            QCOMPARE(m_hook->count(), answers.size());
            QVERIFY(slipExists(id));
        }
        // Records from the last refusal round: index 1 is the second question, asked after the
        // first "Yes".
        QCOMPARE(m_hook->records().at(1).text, QStringLiteral("Programdan silmek istiyor musunuz ?"));
        QCOMPARE(m_hook->records().at(1).caption, QStringLiteral("Dikkat"));
        m_hook->answerNext(MessageButton::Yes);
        m_hook->answerNext(MessageButton::Yes);
        QTest::mouseClick(w->cxButton4, Qt::LeftButton);
        QVERIFY(!slipExists(id)); // seen by another connection: committed
        // The slip's item rows in EMANET_CINSI are removed along with it.
        QCOMPARE(m_desk
                     ->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_CINSI WHERE EMANET_ID = :ID"),
                              {{QStringLiteral("ID"), id}})
                     .toInt(),
                 0);
        // The re-read list keeps only the other slip of the month.
        QCOMPARE(shownSlips(w), QStringList{slipNo(keep)});
    }

    // A condition in the search row narrows the grid, the list dataset and the list report; case
    // is ignored the Turkish way; "Listele" and "Kayıt Ara" clear it.
    void searchRowNarrowsGridDatasetAndReport() {
        m_desk->heldSlip(at(2009, 2, 1), {{QStringLiteral("Valiz"), 1}});
        m_desk->heldSlip(at(2009, 2, 2), {{QStringLiteral("Koli"), 1}});
        // The second slip is renamed; the first keeps the fixture's name, which the later checks
        // expect to be "Ayşe Yılmaz".
        m_desk->exec(
            QStringLiteral("UPDATE EMANET_FISI SET ADI_SOYADI = 'İSMAİL IŞIK' WHERE ALIS_TARIH = :T"),
            {{QStringLiteral("T"), at(2009, 2, 2)}});
        auto* w = new TFrm_Emanetler;
        w->show();
        listMonth(w, 2009, 2);
        QCOMPARE(w->Tbl_Liste().rowCount(), 2);
        QLineEdit* nameSearch = w->cxGrid1->filterHeader()->editor(columnOf(w, QStringLiteral("Adı Soyadı")));
        QTest::mouseClick(nameSearch, Qt::LeftButton);
        // Lower-case "ismail ışık" matches "İSMAİL IŞIK" only under Turkish casing, where i pairs
        // with İ and ı pairs with I. Plain casing would lower "I" to "i" and miss "ışık".
        type(nameSearch, QStringLiteral("ismail ışık"));
        QCOMPARE(w->cxGrid1->model()->rowCount(), 1);
        // The dataset Tbl_Liste shrinks as well as the grid's model, so the search reaches the
        // data behind the report, not just the view.
        QCOMPARE(w->Tbl_Liste().rowCount(), 1);
        QCOMPARE(w->Tbl_Liste().value(QStringLiteral("ADI_SOYADI")).toString(),
                 QStringLiteral("İSMAİL IŞIK"));
        // "Yazdır": the list report shows the one row, and its totals line counts and adds it.
        QTimer::singleShot(0, [] {
            if (QWidget* preview = QApplication::activeModalWidget()) preview->close();
        });
        QTest::mouseClick(w->cxButton8, Qt::LeftButton);
        QCOMPARE(m_hook->count(), 0);
        QCOMPARE(Frm_DataModule_Rapor->Fr_Rapor.rowCount(), 1);
        QStringList printed;
        // Gathers the text of every element on the prepared pages, in page order, so that single
        // values and the totals line can be looked up.
        for (const PreparedPage& page : Frm_DataModule_Rapor->frxReport1.preparedPages())
            for (const PageElement& e : page.elements)
                printed << e.item.text;
        QVERIFY2(printed.contains(QStringLiteral("Fiş Sayısı: 1")), qPrintable(printed.join(u'|')));
        QVERIFY(printed.contains(QStringLiteral("İSMAİL IŞIK")));
        QVERIFY(!printed.contains(QStringLiteral("Ayşe Yılmaz")));
        // The in/out condition combines with the name condition. The one remaining slip is still
        // held, so searching for "çıkış" leaves no rows.
        QLineEdit* inOut = w->cxGrid1->filterHeader()->editor(columnOf(w, QStringLiteral("Giriş/Çıkış")));
        type(inOut, QStringLiteral("çıkış"));
        QCOMPARE(w->Tbl_Liste().rowCount(), 0);

        // "Listele" empties the search row and re-reads the month, bringing both slips back.
        QTest::mouseClick(w->cxButton2, Qt::LeftButton); // "Listele"
        QCOMPARE(nameSearch->text(), QString());
        QCOMPARE(w->Tbl_Liste().rowCount(), 2);

        type(nameSearch, QStringLiteral("ayşe"));
        QCOMPARE(w->Tbl_Liste().rowCount(), 1);
        // "Kayıt Ara" also empties the search row. It puts the focus on the slip-number editor,
        // ready for a new search.
        QTest::mouseClick(w->cxButton6, Qt::LeftButton); // "Kayıt Ara"
        QCOMPARE(nameSearch->text(), QString());
        QLineEdit* slipSearch = w->cxGrid1->filterHeader()->editor(columnOf(w, QStringLiteral("Fiş No")));
        QCOMPARE(w->focusWidget(), slipSearch);
        QCOMPARE(w->Tbl_Liste().rowCount(), 2);
    }

    // A search stays true through the re-read after each desk window a list opens: the rows
    // shown are exactly those that match the search row now and the list stands on one of them
    // (or on none). Meanwhile another workstation deletes the first slip of the month, so that
    // the re-read numbers every row anew.
    void searchHoldsThroughRereads_data() {
        // Window codes give the list class, and command codes pick the button: cxButton1,
        // cxButton3 or cxButton25.
        QTest::addColumn<int>("window");  // 0 all deposits, 1 held, 2 returned
        QTest::addColumn<int>("command"); // 0 "Emanet Al", 1 "Emanet Ver", 2 "Düzenle"
        QTest::addColumn<bool>("stillListed");
        QTest::newRow("held, Emanet Al") << 1 << 0 << true;
        QTest::newRow("held, Emanet Ver") << 1 << 1 << false; // handed back: it leaves the list
        QTest::newRow("held, Düzenle") << 1 << 2 << true;
        QTest::newRow("all, Emanet Al") << 0 << 0 << true;
        QTest::newRow("all, Emanet Ver") << 0 << 1 << true;
        QTest::newRow("all, Düzenle") << 0 << 2 << true;
        QTest::newRow("returned, Düzenle") << 2 << 2 << true;
    }
    void searchHoldsThroughRereads() {
        QFETCH(int, window);
        QFETCH(int, command);
        QFETCH(bool, stillListed);
        // Each row gets its own month of 2010, so slips left by earlier rows stay out of the list.
        // For example, held with "Düzenle" is 1 + 1*3 + 2 = 6, and returned with "Düzenle" is 9.
        const int month = 1 + window * 3 + command;
        // The returned list needs returned slips, so in that row each slip is handed back the day
        // after its intake.
        const bool returned = window == 2;
        const QStringList names = {QStringLiteral("Ayşe Kaya"), QStringLiteral("Bora Demir"),
                                   QStringLiteral("Cem Ak"), QStringLiteral("Deniz Su")};
        QList<qint64> ids;
        // Four slips on the 2nd to the 5th. Listed by slip number, they appear in the order of
        // "names", so "Bora Demir" is ids[1].
        for (int i = 0; i < names.size(); ++i) {
            const QDateTime intake = at(2010, month, 2 + i);
            ids << m_desk->heldSlip(intake, {{QStringLiteral("Valiz"), 1}}, 5,
                                    returned ? QVariant(intake.addDays(1)) : QVariant());
            m_desk->exec(QStringLiteral("UPDATE EMANET_FISI SET ADI_SOYADI = :N WHERE ID = :ID"),
                         {{QStringLiteral("N"), names[i]}, {QStringLiteral("ID"), ids.last()}});
        }
        TFrm_Liste* w = window == 0   ? static_cast<TFrm_Liste*>(new TFrm_Emanetler)
                        : window == 1 ? static_cast<TFrm_Liste*>(new TFrm_Alinanlar)
                                      : static_cast<TFrm_Liste*>(new TFrm_Verilen);
        w->show();
        listMonth(w, 2010, month);
        QCOMPARE(w->Tbl_Liste().rowCount(), 4);
        QLineEdit* nameSearch = w->cxGrid1->filterHeader()->editor(columnOf(w, QStringLiteral("Adı Soyadı")));
        QTest::mouseClick(nameSearch, Qt::LeftButton);
        // "bora" leaves one row, and the current dataset row follows it to ids[1].
        type(nameSearch, QStringLiteral("bora"));
        QCOMPARE(w->cxGrid1->model()->rowCount(), 1);
        QCOMPARE(w->Tbl_Liste().value(QStringLiteral("ID")).toLongLong(), ids[1]);

        bool opened = false;
        QTimer::singleShot(0, [&] {
            // "Emanet Al" and "Düzenle" outside the returned list are expected to open
            // Frm_Emanet_Al; "Emanet Ver" and "Düzenle" in the returned list open Frm_Emanet_Ver.
            TFrm_Slip_Form* desk = command == 0 || (command == 2 && window != 2)
                                       ? static_cast<TFrm_Slip_Form*>(Frm_Emanet_Al)
                                       : static_cast<TFrm_Slip_Form*>(Frm_Emanet_Ver);
            if (!desk) return;
            opened = true;
            // Deleting ids[0] while the window is open shifts every row down by one in the next
            // read, so "Bora Demir" moves from dataset row 1 to row 0.
            m_desk->exec(QStringLiteral("DELETE FROM EMANET_FISI WHERE ID = :ID"),
                         {{QStringLiteral("ID"), ids[0]}});
            // The return is stored; the new slip and the change are dropped.
            QTest::mouseClick(command == 1 ? desk->cxButton7 : desk->cxButton2, Qt::LeftButton);
        });
        QPushButton* button = command == 0 ? w->cxButton1 : command == 1 ? w->cxButton3 : w->cxButton25;
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(opened);
        QCOMPARE(m_hook->count(), 0);

        // The search text survives the re-read that follows the window.
        QCOMPARE(nameSearch->text(), QStringLiteral("bora"));
        QStringList shown;
        const int nameColumn = columnOf(w, QStringLiteral("Adı Soyadı"));
        for (int row = 0; row < w->cxGrid1->model()->rowCount(); ++row)
            shown << w->cxGrid1->model()->index(row, nameColumn).data().toString();
        // Only the held list after "Emanet Ver" loses the slip, because it was handed back. In
        // every other row the one match is still "Bora Demir".
        QCOMPARE(shown, stillListed ? QStringList{names[1]} : QStringList());
        QCOMPARE(w->Tbl_Liste().rowCount(), shown.size());
        if (stillListed) {
            QCOMPARE(w->Tbl_Liste().value(QStringLiteral("ID")).toLongLong(), ids[1]);
            // After the renumbering, the grid's current source row and the dataset's current row
            // must still point to the same slip.
            QCOMPARE(w->cxGrid1->currentSourceRow(), w->Tbl_Liste().currentRow());
        } else {
            // With no matching row, the dataset stands on no row (-1) rather than on a slip hidden
            // by the search.
            QCOMPARE(w->Tbl_Liste().currentRow(), -1);
        }
        // The search row emptied: the other slips of the month come back.
        QTest::mouseClick(w->cxButton6, Qt::LeftButton); // "Kayıt Ara"
        // Four slips minus the deleted ids[0] leave 3. When "Bora Demir" has also left the held
        // list, 2 remain.
        QCOMPARE(w->Tbl_Liste().rowCount(), stillListed ? 3 : 2);
    }

    // "Yazdır" prints under "Geri Alış Tarihi" the date the grid shows there: the expected
    // return in the held and all-deposits lists, the hand-back time in the returned list.
    void printoutShowsTheGridsDates() {
        const qint64 held = m_desk->heldSlip(at(2011, 1, 5), {{QStringLiteral("Valiz"), 1}});
        // "held" is never returned and "back" is returned on 15.01.2011 01:31. Both are then given
        // the expected return 17.01.2011 17:36, so the two dates can be told apart on the
        // printout.
        const qint64 back = m_desk->heldSlip(at(2011, 1, 6), {{QStringLiteral("Koli"), 1}}, 5,
                                             QDateTime(QDate(2011, 1, 15), QTime(1, 31)));
        for (qint64 id : {held, back})
            m_desk->exec(QStringLiteral("UPDATE EMANET_FISI SET TAHMINI_TESLIM = :T WHERE ID = :ID"),
                         {{QStringLiteral("T"), QDateTime(QDate(2011, 1, 17), QTime(17, 36))},
                          {QStringLiteral("ID"), id}});
        // For each window: the date expected under "Geri Alış Tarihi" and the date that must not
        // appear on the printout.
        const struct {
            int window;
            QString printed;
            QString notPrinted;
        } cases[] = {{0, QStringLiteral("17.01.2011 17:36"), QStringLiteral("15.01.2011 01:31")},
                     {1, QStringLiteral("17.01.2011 17:36"), QStringLiteral("15.01.2011 01:31")},
                     {2, QStringLiteral("15.01.2011 01:31"), QStringLiteral("17.01.2011 17:36")}};
        for (const auto& c : cases) {
            TFrm_Liste* w = c.window == 0   ? static_cast<TFrm_Liste*>(new TFrm_Emanetler)
                            : c.window == 1 ? static_cast<TFrm_Liste*>(new TFrm_Alinanlar)
                                            : static_cast<TFrm_Liste*>(new TFrm_Verilen);
            w->show();
            listMonth(w, 2011, 1);
            const int column = columnOf(w, QStringLiteral("Geri Alış Tarihi"));
            QStringList grid;
            for (int row = 0; row < w->cxGrid1->model()->rowCount(); ++row)
                grid << w->cxGrid1->model()->index(row, column).data().toString().trimmed();
            QVERIFY2(grid.join(u'|').contains(c.printed), qPrintable(grid.join(u'|')));
            QTimer::singleShot(0, [] {
                if (QWidget* preview = QApplication::activeModalWidget()) preview->close();
            });
            // The timer queued just above closes the modal preview opened by "Yazdır".
            QTest::mouseClick(w->cxButton8, Qt::LeftButton);
            QCOMPARE(m_hook->count(), 0);
            QStringList printed;
            for (const PreparedPage& page : Frm_DataModule_Rapor->frxReport1.preparedPages())
                for (const PageElement& e : page.elements)
                    printed << e.item.text;
            QVERIFY2(printed.contains(c.printed), qPrintable(printed.join(u'|')));
            QVERIFY2(!printed.contains(c.notPrinted), qPrintable(printed.join(u'|')));
            // Deleting the window before the next case lets the next list open fresh; the report
            // module Frm_DataModule_Rapor is reused across cases.
            delete w;
        }
    }

    // In the all-deposits list the rows of returned slips carry red text; not in the others.
    void returnedSlipsInRed() {
        // One slip returned on 2 March and one still held, both in March 2009, listed in that
        // order.
        const qint64 back =
            m_desk->heldSlip(at(2009, 3, 1), {{QStringLiteral("Valiz"), 1}}, 5, at(2009, 3, 2));
        const qint64 held = m_desk->heldSlip(at(2009, 3, 3), {{QStringLiteral("Valiz"), 1}});
        auto* w = new TFrm_Emanetler;
        w->show();
        listMonth(w, 2009, 3);
        QCOMPARE(shownSlips(w), (QStringList{slipNo(back), slipNo(held)}));
        const int inOut = columnOf(w, QStringLiteral("Giriş/Çıkış"));
        QAbstractItemModel* model = w->cxGrid1->model();
        QCOMPARE(model->index(0, inOut).data().toString(), QStringLiteral("Emanet Çıkış"));
        QCOMPARE(model->index(1, inOut).data().toString(), QStringLiteral("Emanet Giriş"));
        // The in/out column is hidden before the colours are read, so the colour must come from
        // the slip itself rather than from that column's text.
        w->cxGrid1->setColumnHidden(inOut, true); // the rule reads the slip, shown column or not
        for (int c = 0; c < model->columnCount(); ++c) {
            // Every column of the returned slip's row carries pure red text (255, 0, 0). The held
            // row has no foreground value at all, so it uses the view's default colour.
            QCOMPARE(model->index(0, c).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
            QVERIFY(!model->index(1, c).data(Qt::ForegroundRole).isValid());
        }
        delete w;
        auto* returned = new TFrm_Verilen;
        returned->show();
        listMonth(returned, 2009, 3);
        QCOMPARE(shownSlips(returned), QStringList{slipNo(back)});
        // The returned list gives its rows no colour, starts with "Fiş No" and has no in/out
        // column.
        QVERIFY(!returned->cxGrid1->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
        QCOMPARE(returned->cxGrid1->columnCaption(0), QStringLiteral("Fiş No"));
        QCOMPARE(columnOf(returned, QStringLiteral("Giriş/Çıkış")), -1);
    }

    // The layout: a column hidden with the chooser stays hidden across close and reopen; Shift
    // held at closing keeps the stored layout, Shift held at opening shows the designed one.
    void layoutSurvivesReopening() {
        // Each call makes a new held list. After a close, Frm_Alinanlar is deleted so that the
        // next open reads the settings file again.
        auto open = [] {
            auto* w = new TFrm_Alinanlar;
            w->show();
            return w;
        };
        TFrm_Liste* w = open();
        const int notes = columnOf(w, QStringLiteral("Notlar"));
        QStringList lines;
        // Runs inside the column chooser's modal loop. It collects the item texts and unchecks the
        // item at the "Notlar" column index, which relies on the items following column order. It
        // then clicks cxButton2 to apply.
        QTimer::singleShot(0, [&] {
            QListWidget* list = Frm_Kolon_Ayarla->cxCheckListBox2;
            for (int i = 0; i < list->count(); ++i)
                lines << list->item(i)->text();
            list->item(notes)->setCheckState(Qt::Unchecked);
            QTest::mouseClick(Frm_Kolon_Ayarla->cxButton2, Qt::LeftButton);
        });
        QTest::mouseClick(w->cxButton7, Qt::LeftButton);
        // The list sets kolon_ayarla::selector to 1 before opening the chooser, and
        // Frm_Kolon_Ayarla is cleared once the chooser closes.
        QCOMPARE(kolon_ayarla::selector, 1);
        QVERIFY(!Frm_Kolon_Ayarla);
        QCOMPARE(lines.first(), QStringLiteral("Fiş No"));
        QCOMPARE(lines.at(1), QStringLiteral("Alış Tarih")); // column order, not places
        QVERIFY(w->cxGrid1->isColumnHidden(notes));
        // 140 differs from the designed width of 85 checked below, so the reopened width shows
        // whether the layout was read from the file.
        w->cxGrid1->horizontalHeader()->resizeSection(0, 140);
        w->close();
        // Closing hides the window or clears its pointer; the plain close writes the "Alinan"
        // layout file.
        QVERIFY(!Frm_Alinanlar || !Frm_Alinanlar->isVisible());
        delete Frm_Alinanlar;
        QVERIFY(QFile::exists(folders::settingsFile(QStringLiteral("Alinan"))));

        w = open();
        QVERIFY(w->cxGrid1->isColumnHidden(notes));
        QCOMPARE(w->cxGrid1->horizontalHeader()->sectionSize(0), 140);
        // Shown again, closed with Shift held: the file keeps the column hidden.
        bool shift = false;
        // The shift reader stands in for the keyboard state. The scope guard puts back the default
        // reader even if a failed QCOMPARE returns early from the test.
        TFrm_Liste::setShiftReader([&shift] { return shift; });
        auto keyboardBack = qScopeGuard([] { TFrm_Liste::setShiftReader({}); });
        // The column is shown again but the window is closed with Shift held, so the file keeps
        // the earlier hidden state and the reopened list hides "Notlar".
        w->cxGrid1->setColumnHidden(notes, false);
        shift = true;
        w->close();
        shift = false;
        delete Frm_Alinanlar;
        w = open();
        QVERIFY(w->cxGrid1->isColumnHidden(notes));

        // Opened with Shift held: the designed layout, which a normal close then stores.
        delete w;
        // Shift held while opening ignores the stored file: "Notlar" is visible and column 0 has
        // its designed width of 85. The normal close that follows stores this layout, so the next
        // open shows it too.
        shift = true;
        w = open();
        shift = false;
        QVERIFY(!w->cxGrid1->isColumnHidden(notes));
        QCOMPARE(w->cxGrid1->horizontalHeader()->sectionSize(0), 85);
        w->close();
        delete Frm_Alinanlar;
        w = open();
        QVERIFY(!w->cxGrid1->isColumnHidden(notes));
        QCOMPARE(w->cxGrid1->horizontalHeader()->sectionSize(0), 85);
    }

    // "Excel'e Aktar": the name's extension becomes .xls; the shown columns in their places with
    // their captions, the rows after the search row, numbers and dates in their own types.
    void exportToSpreadsheet() {
        // The first slip has two "Valiz" items, 7 in "Alınan Ücret" and a return at 12:00 on 2
        // April. The second is a "Koli" slip renamed "Şükrü Ünal".
        m_desk->heldSlip(at(2009, 4, 1), {{QStringLiteral("Valiz"), 2}}, 7, at(2009, 4, 2, 12));
        m_desk->heldSlip(at(2009, 4, 3), {{QStringLiteral("Koli"), 1}});
        m_desk->exec(QStringLiteral("UPDATE EMANET_FISI SET ADI_SOYADI = 'Şükrü Ünal' WHERE ALIS_TARIH = :T"),
                     {{QStringLiteral("T"), at(2009, 4, 3)}});
        auto* w = new TFrm_Emanetler;
        w->show();
        listMonth(w, 2009, 4);
        QCOMPARE(w->Tbl_Liste().rowCount(), 2);
        QHeaderView* header = w->cxGrid1->horizontalHeader();
        // Every column is hidden, then only these four are shown again, so the export has exactly
        // four columns.
        for (int c = 0; c < header->count(); ++c)
            w->cxGrid1->setColumnHidden(c, true);
        const int name = columnOf(w, QStringLiteral("Adı Soyadı"));
        const int fee = columnOf(w, QStringLiteral("Ücret"));
        const int intake = columnOf(w, QStringLiteral("Alış Tarih"));
        const int received = columnOf(w, QStringLiteral("Alınan Ücret"));
        for (int c : {name, fee, intake, received})
            w->cxGrid1->setColumnHidden(c, false);
        // "Ücret" moves to visual position 0 while the other three keep their designed order. The
        // export follows visual order: Ücret, Adı Soyadı, Alış Tarih, Alınan Ücret.
        header->moveSection(header->visualIndex(fee), 0); // "Ücret" first
        // A "valiz" condition on "Emanet Cinsi" keeps only the first slip. This text is plain
        // ASCII, so keyClicks is enough here.
        QTest::keyClicks(w->cxGrid1->filterHeader()->editor(columnOf(w, QStringLiteral("Emanet Cinsi"))),
                         QStringLiteral("valiz"));
        QCOMPARE(w->Tbl_Liste().rowCount(), 1);

        // The name's last suffix is replaced, not appended to: "Ekim.Listesi" is written as
        // "Ekim.xls".
        const QString chosen = QDir(folders::programFolder()).filePath(QStringLiteral("Ekim.Listesi"));
        // The provider replaces the save dialog for one click and is reset to empty right after
        // it.
        TFrm_Liste::setSaveFileNameProvider([&](QWidget*) { return chosen; });
        QTest::mouseClick(w->cxButton26, Qt::LeftButton);
        TFrm_Liste::setSaveFileNameProvider({});
        QCOMPARE(m_hook->count(), 0);
        const QString path = QDir(folders::programFolder()).filePath(QStringLiteral("Ekim.xls"));
        QVERIFY(QFile::exists(path));
        XlsReader r(path);
        // One title row plus the single row left by the search. Hidden columns are left out of the
        // file.
        QCOMPARE(r.rows(), 2);
        QCOMPARE(r.columns(), 4);
        QCOMPARE(r.cell(0, 0), QStringLiteral("text:Ücret"));
        QCOMPARE(r.cell(0, 1), QStringLiteral("text:Adı Soyadı"));
        QCOMPARE(r.cell(0, 2), QStringLiteral("text:Alış Tarih"));
        QCOMPARE(r.cell(0, 3), QStringLiteral("text:Alınan Ücret"));
        QVERIFY(r.cell(1, 0).startsWith(QStringLiteral("number:")));
        // The fee is written as a number equal to the slip's TUTAR in the database, not as the
        // grid's formatted text.
        QCOMPARE(r.cell(1, 0),
                 QStringLiteral("number:%1")
                     .arg(m_desk
                              ->scalar(QStringLiteral("SELECT TUTAR FROM EMANET_FISI WHERE ALIS_TARIH = :T"),
                                       {{QStringLiteral("T"), at(2009, 4, 1)}})
                              .toDouble()));
        QCOMPARE(r.cell(1, 1), QStringLiteral("text:Ayşe Yılmaz"));
        // Dates are written as date-time cells, and the reader renders them in year-month-day
        // form.
        QCOMPARE(r.cell(1, 2), QStringLiteral("datetime:2009-04-01 10:00:00"));
        QCOMPARE(r.cell(1, 3), QStringLiteral("number:7"));

        // A folder that does not exist: a clear message, no file.
        const QString missing = QDir(folders::programFolder()).filePath(QStringLiteral("yok/Liste"));
        TFrm_Liste::setSaveFileNameProvider([&](QWidget*) { return missing; });
        QTest::mouseClick(w->cxButton26, Qt::LeftButton);
        TFrm_Liste::setSaveFileNameProvider({});
        QCOMPARE(m_hook->count(), 1);
        QVERIFY(m_hook->last().text.contains(QStringLiteral("Excel dosyası yazılamadı")));
        QVERIFY(!QFile::exists(missing + QStringLiteral(".xls")));
    }

    // The main window's list buttons open the three lists.
    void mainWindowOpensLists() {
        // Each button opens a window modally. The timer reads that window's title and closes it
        // with Escape, so the click returns before the next case.
        auto* main = new TFrm_Ana_Form;
        const struct {
            QPushButton* button;
            QString caption;
        } cases[] = {{main->cxButton3, QStringLiteral("Alınan Emanet Listesi")},
                     {main->cxButton4, QStringLiteral("Geri Verilen Emanet Listesi")},
                     {main->cxButton5, QStringLiteral("Emanet Raporu")}};
        for (const auto& c : cases) {
            QString shown;
            QTimer::singleShot(0, [&] {
                if (QWidget* w = QApplication::activeModalWidget()) {
                    shown = w->windowTitle();
                    QTest::keyClick(w, Qt::Key_Escape);
                }
            });
            QTest::mouseClick(c.button, Qt::LeftButton);
            QCOMPARE(shown, c.caption);
        }
        // After Escape closes them, none of the three list pointers is left set.
        QVERIFY(!Frm_Emanetler && !Frm_Alinanlar && !Frm_Verilen);
        delete main;
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs the slots in declaration order.
// The moc include is required because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestLists)
#include "tst_lists.moc"
