// Pictures of the definition windows for a person to look at: run under xvfb-run; the files go
// to /tmp (def_cinsi.png, def_tarife.png, def_tanimlar.png, def_firma*.png, def_kullanici*.png).

#include "deffixture.h"

#include "data/catalogue_ops.h"
#include "data/datamodul_firma.h"
#include "data/definitions.h"
#include "definitions/Firma.h"
#include "definitions/Kullanici.h"
#include "definitions/Tanimlar.h"
#include "definitions/cinsi.h"
#include "definitions/tarife.h"
#include "platform/text/formats.h"
#include "platform/ui/messages.h"
#include "platform/ui/recordeditor.h"
#include "platform/ui/style.h"
#include "platform/ui/translations.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// The short wait after activation gives the window time to paint before it is grabbed. Any
// existing file with the same name in /tmp is replaced.
void grab(QWidget* window, const QString& name) {
    DefFixture::activate(window);
    QTest::qWait(50);
    window->grab().save(QStringLiteral("/tmp/%1.png").arg(name));
}

} // namespace

// Opens each definition window in turn against the fixture's data, saves a picture of it, then
// closes it the way a user would. The message hook is installed before any window opens.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    txt::installApplicationFormats();
    ui::applySilverLook(app);
    ui::MessageHook hook;
    DefFixture fixture;
    if (!fixture.isValid()) return 1;
    // Fills the tariff row with ID 2 so the tariff window shows filled-in values instead of a bare
    // row.
    fixture.exec(QStringLiteral("UPDATE TARIFE SET TURU = 1, ILK = 1, SON = 7, UCRET = 1234.5 WHERE ID = 2"));
    // A second user with its two flag columns set makes the user list show more than the
    // administrator.
    fixture.data().addUser(QStringLiteral("veznedar"), QStringLiteral("1"), QStringLiteral("True"),
                           QStringLiteral("False"));
    // Company ABC is given a title, an address, a mobile number and a tax office, so the company
    // pages show filled fields.
    fixture.data().catalogue(
        QStringLiteral("UPDATE FIRMA_TANIM SET UNVANI = 'ABC Emanet Hizmetleri Ltd. Şti.', "
                       "ADRES_1 = 'İstasyon Meydanı No: 1', GSM = '(532)555-0102', "
                       "VERGI_DAIRESI = 'Ulus' WHERE FIRMA_KODU = 'ABC'"));

    definitions::openKinds(*Frm_DataModule);
    auto* cinsi = new TFrm_Cinsi;
    DefFixture::activate(cinsi);
    // "Kayıt Ekle" puts the focus in the new row's editor, so the typed name appears in the
    // picture. cxButton2 then leaves the window without storing it.
    cinsi->cxButton3->click();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sepet"));
    grab(cinsi, QStringLiteral("def_cinsi"));
    cinsi->cxButton2->click();

    // The tariff and settings datasets are opened before their windows are built and closed after
    // the windows are, in the same order the windows need.
    definitions::openTariffs(*Frm_DataModule);
    auto* tarife = new TFrm_Tarife;
    grab(tarife, QStringLiteral("def_tarife"));
    tarife->cxButton2->click();
    definitions::closeTariffs(*Frm_DataModule);

    definitions::openSettings(*Frm_DataModule);
    auto* tanimlar = new TFrm_Tanimlar;
    grab(tanimlar, QStringLiteral("def_tanimlar"));
    tanimlar->cxButton2->click();
    definitions::closeSettings(*Frm_DataModule);

    catalogue::CompanyEditing(*Frm_DataModule_Firma).open();
    auto* firma = new TFrm_Firma_Tanimlari;
    grab(firma, QStringLiteral("def_firma"));
    // The change button switches the window to its definitions page for the second picture.
    // cxButton6 cancels that edit, and cxButton4 closes the window.
    firma->cxButton2->click();
    grab(firma, QStringLiteral("def_firma_tanim"));
    firma->cxButton6->click();
    firma->cxButton4->click();

    catalogue::UserEditing(*Frm_DataModule_Firma).open();
    auto* kullanici = new TFrm_Kullanici;
    grab(kullanici, QStringLiteral("def_kullanici"));
    kullanici->cxButton2->click();
    grab(kullanici, QStringLiteral("def_kullanici_tanim"));
    kullanici->cxButton6->click();
    kullanici->cxButton4->click();
    // Pending events are handled once more before main returns.
    QCoreApplication::processEvents();
    return 0;
}
