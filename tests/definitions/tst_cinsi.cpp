/*
 * Drives the kinds window through its buttons, keys and message boxes, starting from the three
 * kinds Valiz, Çanta and Koli. Each test opens the window the way the main window does:
 * definitions::openKinds first, then a new TFrm_Cinsi, shown and active. Stored rows are checked
 * through the fixture's scalar queries, and questions are answered in advance with
 * m_hook->answerNext. finish() closes the window with a given button and waits for it to be
 * deleted; cxButton1 stores the changes and cxButton2 drops them.
 */
#include "deffixture.h"

#include "data/definitions.h"
#include "definitions/cinsi.h"
#include "definitions/defgrid.h"
#include "platform/ui/messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using ui::MessageButton;

class TestCinsi : public DefinitionTest {
    Q_OBJECT

    QVariant kindCount() const { return m_fixture->scalar(QStringLiteral("SELECT COUNT(*) FROM CINSI")); }

    // The kinds window as the main window opens it, shown and active.
    static TFrm_Cinsi* open() {
        // The kinds dataset must be open before the window is built, because the window reads its
        // grid from it.
        definitions::openKinds(*Frm_DataModule);
        auto* window = new TFrm_Cinsi;
        DefFixture::activate(window);
        return window;
    }

    // Selects the kind `name` in the grid.
    static bool select(TFrm_Cinsi* w, const QString& name) {
        // Column 1 holds the kind name, and column 0 is hidden.
        QTableView* view = w->cxGrid1->view();
        const int row = DefFixture::findRow(view, 1, name);
        if (row < 0) return false;
        // Selection goes through the current index, so the delete button acts on this row.
        view->setCurrentIndex(view->model()->index(row, 1));
        return true;
    }

    static bool finish(TFrm_Cinsi* w, QPushButton* button) { return DefFixture::clickToClose(w, button); }

private slots:
    void opensWithTheKindsInIdOrder() {
        TFrm_Cinsi* w = open();
        // Title, size, hidden column, header and the footer's row count are fixed for this window;
        // the names must come back in ID order: Valiz, Çanta, Koli.
        QCOMPARE(w->windowTitle(), QStringLiteral("Emanet Cinsi Tanım"));
        QCOMPARE(w->size(), QSize(435, 441));
        QTableView* view = w->cxGrid1->view();
        QVERIFY(view->isColumnHidden(0));
        QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Emanet Cinsi"));
        QStringList names;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            names << view->model()->index(row, 1).data().toString();
        QCOMPARE(names, (QStringList{"Valiz", "Çanta", "Koli"}));
        QCOMPARE(w->cxGrid1->footer()->text(), QStringLiteral("3"));
        QCOMPARE(w->cxButton3->accessibleName(), QStringLiteral("Kayıt Ekle"));
    }

    // A kind typed straight after "Kayıt Ekle" and stored with a mouse click on "Kaydet".
    void addedKindsAreStoredInOrder() {
        TFrm_Cinsi* w = open();
        // After "Kayıt Ekle" the focus is in a line editor of the new row, so keys typed next
        // become the name.
        DefFixture::click(w->cxButton3);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit*>(editor));
        QTest::keyClicks(editor, QStringLiteral("Sepet"));
        // A second click starts another row, and the first typed name stays in the grid at row 3,
        // right after the three existing kinds. The footer then counts 5.
        DefFixture::click(w->cxButton3);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Bavul"));
        // Uncommitted: another connection does not see them yet.
        QCOMPARE(kindCount().toInt(), 3);
        QTableView* view = w->cxGrid1->view();
        QCOMPARE(view->model()->index(3, 1).data().toString(), QStringLiteral("Sepet"));
        QCOMPARE(w->cxGrid1->footer()->text(), QStringLiteral("5"));
        QVERIFY(finish(w, w->cxButton1));

        // Both rows are stored by "Kaydet". Their IDs are higher than Koli's and follow the order
        // they were added: Sepet before Bavul. No message is shown along the way.
        QCOMPARE(kindCount().toInt(), 5);
        const qint64 sepet = m_fixture->kindId(QStringLiteral("Sepet")).toLongLong();
        const qint64 bavul = m_fixture->kindId(QStringLiteral("Bavul")).toLongLong();
        QVERIFY(sepet > m_fixture->kindId(QStringLiteral("Koli")).toLongLong());
        QVERIFY(bavul > sepet);
        QCOMPARE(m_hook->count(), 0);
    }

    void addThenCancelLeavesTheTable() {
        TFrm_Cinsi* w = open();
        DefFixture::click(w->cxButton3);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sepet"));
        // Cancelling removes the added row from every view: the separate query, the fixture's own
        // query and the dataset all count 3.
        QVERIFY(finish(w, w->cxButton2));
        QCOMPARE(kindCount().toInt(), 3);
        QCOMPARE(m_fixture->ownScalar(QStringLiteral("SELECT COUNT(*) FROM CINSI")).toInt(), 3);
        QCOMPARE(Frm_DataModule->Tbl_Cinsi.rowCount(), 3);
    }

    // Two Yes answers delete a kind no slip line uses (its tariff does not count); a No to
    // either question keeps it; "İptal" brings a deleted kind back with its ID.
    void deletionAsksTwiceAndCancelBringsItBack() {
        const QVariant koli = m_fixture->kindId(QStringLiteral("Koli"));
        TFrm_Cinsi* w = open();
        // Pass with No: the first question is refused, one message. Pass with Yes then No: two
        // messages. Koli survives both, so the hook holds 3 records: the first question twice,
        // then the second question.
        for (MessageButton first : {MessageButton::No, MessageButton::Yes}) {
            QVERIFY(select(w, QStringLiteral("Koli")));
            m_hook->answerNext(first);
            if (first == MessageButton::Yes) m_hook->answerNext(MessageButton::No);
            DefFixture::click(w->cxButton4);
            QVERIFY(select(w, QStringLiteral("Koli")));
        }
        QCOMPARE(m_hook->count(), 3);
        QCOMPARE(m_hook->records()[0].text, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"));
        QCOMPARE(m_hook->records()[0].caption, QStringLiteral("Dikkat"));
        QCOMPARE(m_hook->records()[2].text, QStringLiteral("Programdan silmek istiyor musunuz ?"));

        m_hook->answerNext(MessageButton::Yes);
        m_hook->answerNext(MessageButton::Yes);
        // With two Yes answers the row leaves the grid. The fixture's own query still counts 3
        // because the deletion is not yet committed.
        DefFixture::click(w->cxButton4);
        QVERIFY(!select(w, QStringLiteral("Koli")));
        QCOMPARE(m_fixture->ownScalar(QStringLiteral("SELECT COUNT(*) FROM CINSI")).toInt(), 3); // Tr_Edit
        QVERIFY(finish(w, w->cxButton2));
        // Cancelling after the deletion brings Koli back with the same ID.
        QCOMPARE(m_fixture->kindId(QStringLiteral("Koli")), koli);
    }

    void kindInUseIsNotDeleted() {
        // A held slip with a Valiz line makes that kind in use. Delete then shows one "Bilgi"
        // message and asks nothing, and Valiz stays in the grid and the table.
        m_fixture->heldSlip(QDateTime::currentDateTime(), {{QStringLiteral("Valiz"), 1}});
        TFrm_Cinsi* w = open();
        QVERIFY(select(w, QStringLiteral("Valiz")));
        DefFixture::click(w->cxButton4);
        QCOMPARE(m_hook->count(), 1);
        QCOMPARE(m_hook->last().text, QStringLiteral("Kullanımdaki Kayıt Silinemez !"));
        QCOMPARE(m_hook->last().caption, QStringLiteral("Bilgi"));
        QVERIFY(select(w, QStringLiteral("Valiz")));
        QVERIFY(finish(w, w->cxButton1));
        QCOMPARE(kindCount().toInt(), 3);
    }

    void emptyListHasNothingToDelete() {
        // With the table emptied before opening, delete finds no current row and shows a single
        // "Uyarı" message.
        m_fixture->exec(QStringLiteral("DELETE FROM CINSI"));
        TFrm_Cinsi* w = open();
        DefFixture::click(w->cxButton4);
        QCOMPARE(m_hook->count(), 1);
        QCOMPARE(m_hook->last().text, QStringLiteral("Silinecek kayıt bulunamadı !"));
        QCOMPARE(m_hook->last().caption, QStringLiteral("Uyarı"));
        QVERIFY(finish(w, w->cxButton2));
    }

    // A name with a character Windows-1254 has no byte for, or longer than the column, is
    // refused once; "Kaydet" keeps the window open with the refused name in its cell and the
    // focus on it, and stores nothing. Enter on the mended name takes it.
    void refusedNameKeepsTheWindow_data() {
        QTest::addColumn<QString>("typed");
        // The umbrella character has no byte in Windows-1254; 101 characters exceed the column's
        // length.
        QTest::newRow("outside the code page") << QStringLiteral("Koli ☂");
        QTest::newRow("101 characters") << QString(101, u'K');
    }
    void refusedNameKeepsTheWindow() {
        QFETCH(QString, typed);
        TFrm_Cinsi* w = open();
        // Message boxes take the focus as real ones do, so this checks that the focus goes back to
        // the editor.
        m_hook->setTakesFocus(true); // boxes take the focus as shown ones do
        QVERIFY(select(w, QStringLiteral("Koli")));
        QTableView* view = w->cxGrid1->view();
        view->edit(view->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText(typed);
        // The refusal comes on Enter, as a single "Uyarı" message whose text starts with the
        // column caption. The editor gets the focus back with the refused text still in it.
        QTest::keyClick(editor, Qt::Key_Return); // refused on Enter: one message
        QCOMPARE(m_hook->count(), 1);
        QCOMPARE(m_hook->last().caption, QStringLiteral("Uyarı"));
        QVERIFY(m_hook->last().text.startsWith(QStringLiteral("Emanet Cinsi: ")));
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), typed);

        // "Kaydet" while the cell holds a refused name leaves the window open and adds no second
        // message. Frm_Cinsi stays non-null, the editor keeps the text, and Koli is still stored
        // under its old name.
        DefFixture::click(w->cxButton1); // "Kaydet": the cell waits, no second message
        QTest::qWait(20);
        QVERIFY(Frm_Cinsi);
        QCOMPARE(m_hook->count(), 1);
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QCOMPARE(editor->text(), typed);
        QVERIFY(m_fixture->kindId(QStringLiteral("Koli")).isValid());

        // Once the name is accepted, "Kaydet" stores it and closes the window, still with only the
        // one earlier message.
        editor->setText(QStringLiteral("Koli Büyük"));
        QVERIFY(DefFixture::clickToClose(w, w->cxButton1));
        QCOMPARE(m_hook->count(), 1);
        QVERIFY(m_fixture->kindId(QStringLiteral("Koli Büyük")).isValid());
        // Renames the row back to Koli after the test.
        m_fixture->exec(
            QStringLiteral("UPDATE CINSI SET EMANET_CINSI = 'Koli' WHERE EMANET_CINSI = 'Koli Büyük'"));
    }
};

QTEST_MAIN(TestCinsi)
#include "tst_cinsi.moc"
