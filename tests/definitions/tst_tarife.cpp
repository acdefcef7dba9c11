/*
 * Tests for the tariff window, whose grid lists one row per kind with its unit, band bounds and
 * amount. The fixture seeds Valiz, Çanta and Koli, each with one row at unit 0, band 0 to 0 and
 * amounts 5, 2 and 3. Rows are reached through editCell(), which makes a cell current and returns
 * its editor. Values are typed into those editors, and amounts and bounds use a comma as the
 * decimal separator and dots to group digits. Stored decimals are checked as ×100 integers or as
 * text, so the comparisons do not depend on floating-point formatting.
 */
#include "deffixture.h"

#include "data/definitions.h"
#include "definitions/defgrid.h"
#include "definitions/tarife.h"
#include "platform/ui/messages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using ui::MessageButton;

namespace {
// Grid column indexes, in display order.
enum Column { Kind, Unit, From, To, Amount };
}

class TestTarife : public DefinitionTest {
    Q_OBJECT

    int tariffCount() const {
        return m_fixture->scalar(QStringLiteral("SELECT COUNT(*) FROM TARIFE")).toInt();
    }

    // The tariff window as the main window opens it (which opens the tariffs and the kind lookup).
    static TFrm_Tarife* open() {
        definitions::openTariffs(*Frm_DataModule);
        auto* window = new TFrm_Tarife;
        DefFixture::activate(window);
        return window;
    }

    // Makes the cell of the row showing `kind` current, which opens its editor.
    static QWidget* editCell(TFrm_Tarife* w, const QString& kind, int column) {
        QTableView* view = w->cxGrid2->view();
        const int row = DefFixture::findRow(view, Kind, kind);
        // Null when no row shows the kind, which a test turns into a failed QVERIFY.
        if (row < 0) return nullptr;
        view->setCurrentIndex(view->model()->index(row, column));
        // The editor opened on the current cell takes the focus, so the focus widget is that
        // editor.
        return QApplication::focusWidget();
    }

private slots:
    // The kind column shows names, sorted descending; units show their captions; an amount shows
    // with the program's separators and a trailing blank.
    void showsKindsUnitsAndAmounts() {
        // Gives Koli unit 3 and a fractional amount, so that both the caption and the amount
        // format can be checked.
        m_fixture->exec(QStringLiteral("UPDATE TARIFE SET TURU = 3, UCRET = 1234.5 WHERE CINSI_ID = "
                                       "(SELECT ID FROM CINSI WHERE EMANET_CINSI = 'Koli')"));
        TFrm_Tarife* w = open();
        QTableView* view = w->cxGrid2->view();
        QStringList kinds;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            kinds << view->model()->index(row, Kind).data().toString();
        // The kinds are sorted descending as text: "Valiz", then "Koli", then "Çanta".
        QCOMPARE(kinds, (QStringList{"Valiz", "Koli", "Çanta"}));
        const int koli = DefFixture::findRow(view, Kind, QStringLiteral("Koli"));
        // Unit 3 shows as "Ay".
        QCOMPARE(view->model()->index(koli, Unit).data().toString(), QStringLiteral("Ay"));
        // 1234.5 shows as "1.234,50 ": dots group the thousands, two decimals follow a comma, and
        // a blank trails the number.
        QCOMPARE(view->model()->index(koli, Amount).data().toString(), QStringLiteral("1.234,50 "));
        // The footer shows the row count, 3.
        QCOMPARE(w->cxGrid2->footer()->text(), QStringLiteral("3"));
        QCOMPARE(view->model()->headerData(From, Qt::Horizontal).toString(), QStringLiteral("İle"));
        QCOMPARE(view->model()->headerData(To, Qt::Horizontal).toString(), QStringLiteral("Arası"));
        QVERIFY(DefFixture::clickToClose(w, w->cxButton2));
    }

    // A new row filled in through its cell editors and stored with a mouse click on "Kaydet".
    void addedTariffIsFilledInAndStored() {
        TFrm_Tarife* w = open();
        DefFixture::click(w->cxButton3);
        // "Add" alone stores nothing; the count is still the seeded 3.
        QCOMPARE(tariffCount(), 3);
        auto* kind = qobject_cast<QComboBox*>(QApplication::focusWidget());
        QVERIFY(kind);
        // The kind editor offers the three seeded kinds.
        QCOMPARE(kind->count(), 3);
        kind->setCurrentIndex(kind->findText(QStringLiteral("Çanta")));
        QTest::keyClick(kind, Qt::Key_Tab);
        auto* unit = qobject_cast<QComboBox*>(QApplication::focusWidget());
        QVERIFY(unit);
        QCOMPARE(unit->itemText(2), QStringLiteral("Hafta"));
        unit->setCurrentIndex(2);
        // Return, like Tab, moves the focus to the next cell's editor; here that is the "İle"
        // bound.
        QTest::keyClick(unit, Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // "2,5" is read with the comma as decimal point, so SON becomes 2.50, checked as 250
        // below.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2,5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // "1.234,5" drops the grouping dot and is stored as 1234.50, checked as 123450.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1.234,5"));
        QVERIFY(DefFixture::clickToClose(w, w->cxButton1));

        QCOMPARE(tariffCount(), 4);
        const QString row = QStringLiteral("SELECT %1 FROM TARIFE WHERE ID = (SELECT MAX(ID) FROM TARIFE)");
        QCOMPARE(m_fixture->scalar(row.arg("CINSI_ID")), m_fixture->kindId(QStringLiteral("Çanta")));
        // The unit is stored as its combo index, so "Hafta" at index 2 gives TURU 2.
        QCOMPARE(m_fixture->scalar(row.arg("TURU")).toInt(), 2);
        QCOMPARE(m_fixture->scalar(row.arg("CAST(ILK * 100 AS INTEGER)")).toInt(), 100);
        QCOMPARE(m_fixture->scalar(row.arg("CAST(SON * 100 AS INTEGER)")).toInt(), 250);
        QCOMPARE(m_fixture->scalar(row.arg("CAST(UCRET * 100 AS INTEGER)")).toInt(), 123450);
        QCOMPARE(m_hook->count(), 0);
    }

    void addThenCancelLeavesTheTable() {
        TFrm_Tarife* w = open();
        DefFixture::click(w->cxButton3);
        QVERIFY(DefFixture::clickToClose(w, w->cxButton2));
        QCOMPARE(tariffCount(), 3);
        // A maximum ID of 3 shows that no row with a higher ID was written.
        QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT MAX(ID) FROM TARIFE")).toInt(), 3);
    }

    // "Tarife &Sil" and the grid's Ctrl+Delete each ask first; "Vazgeç" brings deleted rows back.
    void deletedTariffsComeBackOnCancel() {
        TFrm_Tarife* w = open();
        // Only makes Koli's row current, so that the delete button acts on it.
        QVERIFY(editCell(w, QStringLiteral("Koli"), Unit));
        m_hook->answerNext(MessageButton::No);
        DefFixture::click(w->cxButton4);
        QCOMPARE(m_hook->last().text, QStringLiteral("Seçili tarifeyi silmek istiyor musunuz?"));
        QCOMPARE(m_hook->last().caption, QStringLiteral("Dikkat"));
        // Answering No keeps all three rows.
        QCOMPARE(w->cxGrid2->view()->model()->rowCount(), 3);

        m_hook->answerNext(MessageButton::Yes);
        DefFixture::click(w->cxButton4);
        QCOMPARE(w->cxGrid2->view()->model()->rowCount(), 2);

        QWidget* editor = editCell(w, QStringLiteral("Valiz"), From);
        QVERIFY(editor);
        m_hook->answerNext(MessageButton::Yes);
        // Ctrl+Delete from an open cell editor asks with its own text and caption, unlike the
        // button.
        QTest::keyClick(editor, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_hook->last().text, QStringLiteral("Kayıt Silinsin mi?"));
        QCOMPARE(m_hook->last().caption, QStringLiteral("Onay"));
        QCOMPARE(w->cxGrid2->view()->model()->rowCount(), 1);
        // Both deletions are only pending in the window; the table still has all three rows.
        QCOMPARE(tariffCount(), 3); // not committed

        QVERIFY(DefFixture::clickToClose(w, w->cxButton2));
        QCOMPARE(tariffCount(), 3);
    }

    // An amount or a band bound that is no number, or an amount no slip line could be priced
    // with, is refused once, naming the field; "Kaydet" keeps the window open with the refused
    // text in its cell and the focus on it, and nothing of the row is stored.
    void refusedCellKeepsTheWindow_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount with a dot as decimal point") << int(Amount) << "12.5"
                                                            << "okunabilen bir sayı değil";
        QTest::newRow("amount in letters") << int(Amount) << "on iki"
                                           << "okunabilen bir sayı değil";
        QTest::newRow("band bound") << int(To) << "3x"
                                    << "okunabilen bir sayı değil";
        QTest::newRow("amount of 1e15") << int(Amount) << "1000000000000000"
                                        << "Bu alana en çok 922.337.203.685.477,58 yazılabilir.";
    }
    void refusedCellKeepsTheWindow() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TFrm_Tarife* w = open();
        m_hook->setTakesFocus(true); // boxes take the focus as shown ones do
        QWidget* from = editCell(w, QStringLiteral("Valiz"), From);
        QVERIFY(qobject_cast<QLineEdit*>(from));
        // Ctrl+A selects the editor's text, so the typed value replaces it.
        QTest::keyClick(from, Qt::Key_A, Qt::ControlModifier);
        // The valid "2" typed into "İle" first gives the row a pending good change, which must not
        // be stored either.
        QTest::keyClicks(from, QStringLiteral("2"));
        QWidget* editor = editCell(w, QStringLiteral("Valiz"), column);
        QVERIFY(qobject_cast<QLineEdit*>(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typed);
        DefFixture::click(w->cxButton1);
        // Lets queued events run before the checks.
        QTest::qWait(20);
        // The window is still alive after "Kaydet".
        QVERIFY(Frm_Tarife);
        QCOMPARE(m_hook->count(), 1);
        QCOMPARE(m_hook->last().caption, QStringLiteral("Uyarı"));
        QVERIFY2(m_hook->last().text.contains(typed) && m_hook->last().text.contains(message),
                 qPrintable(m_hook->last().text));
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), typed);
        // The focus goes back to the refused cell, with its text, in the same column.
        QCOMPARE(w->cxGrid2->view()->currentIndex().column(), column);

        // "Kaydet" again: no second message, nothing stored while the text waits.
        DefFixture::click(w->cxButton1);
        QTest::qWait(20);
        QVERIFY(Frm_Tarife);
        QCOMPARE(m_hook->count(), 1);
        QTRY_COMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), typed);
        const QString stored =
            QStringLiteral("SELECT CAST(ILK AS INTEGER) || '/' || CAST(UCRET AS INTEGER) || "
                           "'/' || CAST(SON AS INTEGER) FROM TARIFE T JOIN CINSI C ON "
                           "C.ID = T.CINSI_ID WHERE C.EMANET_CINSI = 'Valiz'");
        // "0/5/0" is Valiz's seeded ILK/UCRET/SON, so neither the refused value nor the "2"
        // reached the table.
        QCOMPARE(m_fixture->scalar(stored).toString(), QStringLiteral("0/5/0"));
        QVERIFY(DefFixture::clickToClose(w, w->cxButton2));
        // The cancel after the refusal stores nothing either.
        QCOMPARE(m_fixture->scalar(stored).toString(), QStringLiteral("0/5/0"));
    }

    // The largest amount a slip line can be priced with is taken and stored.
    void largestAmountIsStored() {
        TFrm_Tarife* w = open();
        QWidget* editor = editCell(w, QStringLiteral("Valiz"), Amount);
        QVERIFY(qobject_cast<QLineEdit*>(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        // Typed with the program's separators, so this is the largest amount accepted.
        QTest::keyClicks(editor, QStringLiteral("922.337.203.685.477,58"));
        QVERIFY(DefFixture::clickToClose(w, w->cxButton1));
        QCOMPARE(m_hook->count(), 0);
        QCOMPARE(
            m_fixture
                ->scalar(QStringLiteral("SELECT CAST(UCRET AS VARCHAR(30)) FROM TARIFE T JOIN CINSI C ON "
                                        "C.ID = T.CINSI_ID WHERE C.EMANET_CINSI = 'Valiz'"))
                .toString(),
            QStringLiteral("922337203685477.58"));
    }
};

QTEST_MAIN(TestTarife)
#include "tst_tarife.moc"
