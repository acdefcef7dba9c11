/*
 * Checks RecordEditor, a widget that lays out captioned rows whose editor depends on the row kind:
 * line edit, password, masked, read-only, check box, or memo with a pop-up button. The Window
 * helper builds one row of each kind in a fixed order, so rows 0 to 5 map to those kinds in every
 * test. It also puts a button after the editor, so leaving the last row can be seen. Tests that
 * send keys first wait for the window to be active, because focus moves only in an active window.
 */
#include "platform/ui/recordeditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using ui::RecordEditor;
using Kind = RecordEditor::RowKind;

namespace {

// A window with a record editor of every kind of row and a button after it.
struct Window {
    // Owns the editor and the button through Qt parenting, so they are deleted with the window.
    QWidget window;
    RecordEditor* editor;
    QPushButton* after;
    Window() {
        editor = new RecordEditor(&window);
        editor->addRow(QStringLiteral("Kodu"));
        editor->addRow(QStringLiteral("Şifre"), Kind::Password);
        // The mask gives the Gsm row the phone number layout checked in
        // maskedRowTakesDigitsAndDeleteClearsIt.
        editor->addRow(QStringLiteral("Gsm No"), Kind::Masked, QStringLiteral("(000)999-9999"));
        editor->addRow(QStringLiteral("Veri Tabanı Adı"), Kind::ReadOnly);
        editor->addRow(QStringLiteral("Ekle"), Kind::Check);
        editor->addRow(QStringLiteral("Notlar"), Kind::Memo);
        after = new QPushButton(QStringLiteral("Kaydet"), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(editor);
        layout->addWidget(after);
        window.resize(320, 300);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // Waits until the window is active; the focus and key tests depend on it.
    bool active() { return QTest::qWaitForWindowActive(&window); }
};

} // namespace

class TestRecordEditor : public QObject {
    Q_OBJECT

private slots:
    void rowsHaveTheirEditorsAndNames() {
        Window w;
        RecordEditor& e = *w.editor;
        QCOMPARE(e.rowCount(), 6);
        // The read-only row is still a line edit; only its focus differs.
        QVERIFY(e.lineEdit(0) && e.lineEdit(1) && e.lineEdit(2) && e.lineEdit(3));
        QVERIFY(e.checkBox(4));
        QVERIFY(e.memo(5) && e.memoButton(5));
        QCOMPARE(e.lineEdit(1)->echoMode(), QLineEdit::Password);
        QVERIFY(e.lineEdit(3)->isReadOnly());
        // NoFocus is what lets Enter and Tab pass over this row.
        QCOMPARE(e.lineEdit(3)->focusPolicy(), Qt::NoFocus);
        for (int row = 0; row < e.rowCount(); ++row) {
            // Each caption label is the buddy of its editor, and the editor's accessible name
            // repeats the caption text.
            QCOMPARE(e.captionLabel(row)->buddy(), e.editor(row));
            QCOMPARE(e.editor(row)->accessibleName(), e.captionLabel(row)->text());
        }
        QCOMPARE(e.rowOf(QStringLiteral("Gsm No")), 2);
        // An unknown caption gives -1.
        QCOMPARE(e.rowOf(QStringLiteral("Yok")), -1);
    }

    // Enter and Tab go down a row, passing over the read-only row; Shift+Tab goes back up.
    void enterAndTabMoveBetweenRows() {
        Window w;
        QVERIFY(w.active());
        RecordEditor& e = *w.editor;
        e.focusRow(0);
        QTest::keyClicks(e.lineEdit(0), QStringLiteral("ABC"));
        // Return moves on without losing what was typed.
        QTest::keyClick(e.lineEdit(0), Qt::Key_Return);
        QCOMPARE(e.focusedRow(), 1);
        QCOMPARE(e.lineEdit(0)->text(), QStringLiteral("ABC"));
        QTest::keyClick(e.lineEdit(1), Qt::Key_Tab);
        QCOMPARE(e.focusedRow(), 2);
        // Key_Enter is the keypad key, handled like Return.
        QTest::keyClick(e.lineEdit(2), Qt::Key_Enter);
        QCOMPARE(e.focusedRow(), 4); // the read-only row takes no focus
        // Backtab from row 4 skips row 3 on the way back as well.
        QTest::keyClick(e.checkBox(4), Qt::Key_Backtab);
        QCOMPARE(e.focusedRow(), 2);
        QTest::keyClick(e.lineEdit(2), Qt::Key_Tab);
        QTest::keyClick(e.checkBox(4), Qt::Key_Tab);
        QCOMPARE(e.focusedRow(), 5);
        // Enter on the last row stays there; Tab leaves the record.
        QTest::keyClick(e.memo(5), Qt::Key_Return);
        QCOMPARE(e.focusedRow(), 5);
        QVERIFY(e.memo(5)->toPlainText().isEmpty());
        QTest::keyClick(e.memo(5), Qt::Key_Tab);
        QVERIFY(w.after->hasFocus());
    }

    // Focusing a row selects its value, so that typing replaces it.
    void focusRowOpensTheValueForTyping() {
        Window w;
        QVERIFY(w.active());
        RecordEditor& e = *w.editor;
        e.lineEdit(0)->setText(QStringLiteral("ESKİ"));
        e.focusRow(0);
        QTest::keyClicks(e.lineEdit(0), QStringLiteral("YENI"));
        QCOMPARE(e.lineEdit(0)->text(), QStringLiteral("YENI"));
    }

    void maskedRowTakesDigitsAndDeleteClearsIt() {
        Window w;
        QVERIFY(w.active());
        RecordEditor& e = *w.editor;
        QLineEdit* gsm = e.lineEdit(2);
        // Blank mask places show as '_'; text() leaves them out, which is why the cleared value
        // below reads "()-".
        QCOMPARE(gsm->displayText(), QStringLiteral("(___)___-____"));
        e.focusRow(2);
        QTest::keyClicks(gsm, QStringLiteral("5321234567"));
        QCOMPARE(gsm->text(), QStringLiteral("(532)123-4567"));
        QVERIFY(gsm->hasAcceptableInput());

        // Delete clears the whole value.
        QTest::keyClick(gsm, Qt::Key_Delete);
        QCOMPARE(gsm->displayText(), QStringLiteral("(___)___-____"));
        QCOMPARE(gsm->text(), QStringLiteral("()-"));

        // Half typed: the mask is not satisfied, so a binder can refuse it.
        e.focusRow(2);
        // Qt's '9' mask places need a digit; after five digits, the three '0' places and two of
        // the seven '9' places are filled, so five '9' places are still blank.
        QTest::keyClicks(gsm, QStringLiteral("53212"));
        QCOMPARE(gsm->displayText(), QStringLiteral("(532)12_-____"));
        QVERIFY(!gsm->hasAcceptableInput());
    }

    void memoPopupPutsItsTextIntoTheRow() {
        Window w;
        QVERIFY(w.active());
        RecordEditor& e = *w.editor;
        e.memo(5)->setPlainText(QStringLiteral("ilk satır"));
        // Schedules the popup's answer before the click, because the click returns only once the
        // popup closes; the zero-time timer fires inside the popup's own event loop.
        auto answer = [](bool accept) {
            QTimer::singleShot(0, [accept] {
                auto* popup = qobject_cast<QDialog*>(QApplication::activePopupWidget());
                QVERIFY(popup);
                auto* text = popup->findChild<QPlainTextEdit*>(QStringLiteral("memoPopupText"));
                QCOMPARE(text->toPlainText(), QStringLiteral("ilk satır"));
                text->setPlainText(QStringLiteral("ilk satır\nikinci satır"));
                // Cancel must discard the edited text, while OK must copy it into the row.
                QTest::mouseClick(popup->findChild<QPushButton*>(accept ? "memoOk" : "memoCancel"),
                                  Qt::LeftButton);
            });
        };
        answer(false);
        QTest::mouseClick(e.memoButton(5), Qt::LeftButton);
        // After Cancel the row keeps its old text.
        QCOMPARE(e.memo(5)->toPlainText(), QStringLiteral("ilk satır"));
        answer(true);
        QTest::mouseClick(e.memoButton(5), Qt::LeftButton);
        QCOMPARE(e.memo(5)->toPlainText(), QStringLiteral("ilk satır\nikinci satır"));

        // A disabled record opens no pop-up.
        e.setEnabled(false);
        // openMemo on a disabled record returns without showing a popup.
        e.openMemo(5);
        QVERIFY(!QApplication::activePopupWidget());
    }
};

// QTEST_MAIN makes a QApplication, which the widgets need.
QTEST_MAIN(TestRecordEditor)
#include "tst_recordeditor.moc"
