#include "deffixture.h"

#include "app/MainForm.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/login.h"
#include "definitions/Firma.h"
#include "definitions/Kullanici.h"
#include "definitions/Tanimlar.h"
#include "definitions/cinsi.h"
#include "definitions/tarife.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

// The main window's "Tanımlar" entries and its "Ayarlar" button open their windows; the two
// administrator entries ask the rights gate first.
class TestDefinitionsMenu : public DefinitionTest {
    Q_OBJECT

    // Runs `command` of the main window and returns the caption of the modal window it opened,
    // which its button `closeButton` then closed; an empty text when none opened.
    static QString opened(const std::function<void()>& command, const char* closeButton) {
        QString caption;
        QTimer::singleShot(0, [&] {
            QWidget* window = QApplication::activeModalWidget();
            if (!window) return;
            caption = window->windowTitle();
            window->findChild<QPushButton*>(QLatin1String(closeButton))->click();
        });
        command();
        QCoreApplication::processEvents();
        return caption;
    }

private slots:
    void entriesOpenTheirWindows() {
        auto* main = new TFrm_Ana_Form;
        QCOMPARE(opened([&] { main->dxBarButton7->trigger(); }, "cxButton2"),
                 QStringLiteral("Emanet Cinsi Tanım"));
        QCOMPARE(opened([&] { main->dxBarButton4->trigger(); }, "cxButton2"),
                 QStringLiteral("Emanet Tarifeleri"));
        QCOMPARE(opened([&] { main->dxBarLargeButton9->click(); }, "cxButton2"), QStringLiteral("Ayarlar"));
        QCOMPARE(opened([&] { main->dxBarButton1->trigger(); }, "cxButton4"),
                 QStringLiteral("Kullanıcı Bilgisi"));
        QCOMPARE(opened([&] { main->dxBarButton2->trigger(); }, "cxButton4"),
                 QStringLiteral("Firma Bilgisi"));
        QCOMPARE(m_hook->count(), 0);
        // The windows closed their datasets again.
        QVERIFY(!Frm_DataModule->Tbl_Tarife.isOpen());
        QVERIFY(!Frm_DataModule->Tbl_Tanimlar.isOpen());
        QVERIFY(!Frm_DataModule_Firma->Tbl_Kullanici.isOpen());
        QVERIFY(!Frm_DataModule_Firma->Tbl_Firma_Tanim.isOpen());
    }

    void administratorEntriesAskTheGate() {
        m_fixture->data().catalogue(QStringLiteral("UPDATE KULLANICI SET YONETICI = NULL"));
        login::refreshRights(*Frm_DataModule_Firma);
        auto* main = new TFrm_Ana_Form;
        QVERIFY(main->dxBarLargeButton2->isEnabled());
        QCOMPARE(opened([&] { main->dxBarButton1->trigger(); }, "cxButton4"), QString());
        QCOMPARE(m_hook->last().text, QStringLiteral("Yetkiniz Yok !"));
        QCOMPARE(opened([&] { main->dxBarButton2->trigger(); }, "cxButton4"), QString());
        QCOMPARE(m_hook->count(), 2);
        QCOMPARE(opened([&] { main->dxBarButton7->trigger(); }, "cxButton2"),
                 QStringLiteral("Emanet Cinsi Tanım"));
    }
};

QTEST_MAIN(TestDefinitionsMenu)
#include "tst_definitions_menu.moc"
