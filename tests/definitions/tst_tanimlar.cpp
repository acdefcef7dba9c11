/*
 * Tests for the settings window, which edits the single row of TANIMLAR. The work type is picked
 * from a four-entry combo, and its index is stored as CALISMA_TURU, so index 2 shows "Hafta" and
 * stores 2. The slip number is typed into a text field and stored as FIS_NO. Each test pairs
 * open() with close(), which opens and closes the settings data around every window.
 */
#include "deffixture.h"

#include "data/definitions.h"
#include "definitions/Tanimlar.h"
#include "platform/ui/messages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TestTanimlar : public DefinitionTest {
    Q_OBJECT

    QVariant setting(const char* column) const {
        // No WHERE clause: the query relies on TANIMLAR holding at most one row.
        return m_fixture->scalar(QStringLiteral("SELECT %1 FROM TANIMLAR").arg(QLatin1String(column)));
    }

    static TFrm_Tanimlar* open() {
        definitions::openSettings(*Frm_DataModule);
        auto* window = new TFrm_Tanimlar;
        DefFixture::activate(window);
        return window;
    }
    static bool close(TFrm_Tanimlar* w, QPushButton* button) {
        const bool closed = DefFixture::clickToClose(w, button);
        // The settings data is closed even when the window did not close, so the next open starts
        // fresh.
        definitions::closeSettings(*Frm_DataModule);
        return closed;
    }

private slots:
    void showsTheSettingsRow() {
        TFrm_Tanimlar* w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Ayarlar"));
        // The seeded CALISMA_TURU of 1 shows as "Gün".
        QCOMPARE(w->cxDBImageComboBox1->currentText(), QStringLiteral("Gün"));
        QCOMPARE(w->cxDBImageComboBox1->count(), 4);
        QCOMPARE(w->cxDBTextEdit1->text(), QStringLiteral("000041"));
        // The work-type combo has the focus when the window opens.
        QVERIFY(w->cxDBImageComboBox1->hasFocus());
        QCOMPARE(w->cxDBTextEdit1->accessibleName(), QStringLiteral("Emanet Fiş No :"));
        QVERIFY(close(w, w->cxButton2));
    }

    // "Hafta" and a slip number typed, then a mouse click on "Kaydet": both stored; the window
    // opened again shows them.
    void savedSettingsAreStoredAndShownAgain() {
        TFrm_Tanimlar* w = open();
        w->cxDBImageComboBox1->setCurrentIndex(2);
        w->cxDBTextEdit1->setFocus();
        w->cxDBTextEdit1->selectAll();
        QTest::keyClicks(w->cxDBTextEdit1, QStringLiteral("A00100"));
        QVERIFY(close(w, w->cxButton1));
        QCOMPARE(setting("CALISMA_TURU").toInt(), 2);
        QCOMPARE(setting("FIS_NO").toString(), QStringLiteral("A00100"));

        w = open();
        QCOMPARE(w->cxDBImageComboBox1->currentText(), QStringLiteral("Hafta"));
        QCOMPARE(w->cxDBTextEdit1->text(), QStringLiteral("A00100"));
        QVERIFY(close(w, w->cxButton2));
    }

    void cancelLeavesTheSlipNumber() {
        TFrm_Tanimlar* w = open();
        w->cxDBTextEdit1->setFocus();
        w->cxDBTextEdit1->selectAll();
        QTest::keyClicks(w->cxDBTextEdit1, QStringLiteral("999999"));
        // Tab ends the edit, so the new number reaches the field before the cancel discards it.
        QTest::keyClick(w->cxDBTextEdit1, Qt::Key_Tab);
        QVERIFY(close(w, w->cxButton2));
        // The cancel leaves both seeded values, "000041" and 1.
        QCOMPARE(setting("FIS_NO").toString(), QStringLiteral("000041"));
        QCOMPARE(setting("CALISMA_TURU").toInt(), 1);
    }

    // With no settings row, the first change creates it and "Kaydet" inserts it.
    void saveInsertsTheRowIntoAnEmptyTable() {
        m_fixture->exec(QStringLiteral("DELETE FROM TANIMLAR"));
        TFrm_Tanimlar* w = open();
        // With no row, the combo shows no selection (-1) and the slip number is empty.
        QCOMPARE(w->cxDBImageComboBox1->currentIndex(), -1);
        QVERIFY(w->cxDBTextEdit1->text().isEmpty());
        w->cxDBImageComboBox1->setCurrentIndex(1);
        QVERIFY(close(w, w->cxButton1));
        QCOMPARE(m_fixture->scalar(QStringLiteral("SELECT COUNT(*) FROM TANIMLAR")).toInt(), 1);
        QCOMPARE(setting("CALISMA_TURU").toInt(), 1);
        // Only the field that was changed is filled in, so FIS_NO stays NULL, while ID is still
        // given a positive value.
        QVERIFY(setting("FIS_NO").isNull());
        QVERIFY(setting("ID").toInt() > 0);
    }
};

QTEST_MAIN(TestTanimlar)
#include "tst_tanimlar.moc"
