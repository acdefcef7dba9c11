// Pictures of the previous-customer picker and the camera window, for a person to look at: run
// under xvfb-run; the files go to /tmp (cari_sec.png, cari_sec_arama.png, resim_cek.png,
// resim_cek_kamerasiz.png).

#include "deskfixture.h"

#include "desk/Resim_Cek.h"
#include "desk/cari_Sec.h"
#include "platform/camera/standin.h"
#include "platform/grid/filterheader.h"
#include "platform/grid/gridview.h"
#include "platform/ui/messages.h"
#include "platform/ui/style.h"
#include "shell/folders.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using screenshot::grab;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::applySilverLook(app);
    ui::MessageHook hook;
    DeskFixture desk;
    if (!desk.isValid()) return 1;

    const QList<QPair<QString, QString>> people = {
        {QStringLiteral("Mehmet Öztürk"), QStringLiteral("12345678901")},
        {QStringLiteral("Ayşe Yılmaz"), QStringLiteral("23456789012")},
        {QStringLiteral("İbrahim Işık"), QStringLiteral("34567890123")},
        {QStringLiteral("Şule Çağlar"), QStringLiteral("45678901234")},
        {QStringLiteral("Zeynep Ünal"), QString()}};
    // An empty identity is bound as a null QVariant rather than an empty string.
    for (const auto& [name, identity] : people)
        desk.exec(QStringLiteral("INSERT INTO EMANET_FISI (ALIS_TARIH, TESLIMAT, ADI_SOYADI, TC_NO) "
                                 "VALUES (CURRENT_TIMESTAMP, 0, :AD, :TC)"),
                  {{QStringLiteral("AD"), name},
                   {QStringLiteral("TC"), identity.isEmpty() ? QVariant() : identity}});

    auto* picker = new TFrm_CariSec;
    picker->show();
    grab(picker, QStringLiteral("cari_sec"));
    // Sets the search-row text of column 0 directly instead of typing it into the editor.
    picker->cxGrid2->filterHeader()->setFilterText(0, QStringLiteral("ı"));
    grab(picker, QStringLiteral("cari_sec_arama"));
    picker->close();

    {
        camera::StandInCamera cameras({QStringLiteral("USB 2.0 HD Kamera"), QStringLiteral("Dahili Kamera")},
                                      QSize(640, 480));
        auto* window = new TFrm_Resim_Cek;
        window->show();
        window->ComboBox1->setCurrentIndex(0);
        // Setting index 0 when it is already current emits no change, so the handler is called
        // directly.
        window->ComboBox1Change();
        window->cxButton5->click();
        // The frame is delivered before the grab so the picture holds camera output.
        cameras.deliverFrame();
        grab(window, QStringLiteral("resim_cek"));
        window->close();
        QCoreApplication::processEvents();
    }
    {
        // An empty camera list shows how the window looks with no device.
        camera::StandInCamera none({});
        auto* window = new TFrm_Resim_Cek;
        window->show();
        grab(window, QStringLiteral("resim_cek_kamerasiz"));
        window->close();
        QCoreApplication::processEvents();
    }
    return 0;
}
