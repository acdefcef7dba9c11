// Pictures of the intake and the return window on a slip of three kinds, for a person to look
// at: run under xvfb-run; the files go to /tmp (emanet_al.png, emanet_ver.png and their tabs).

#include "deskfixture.h"

#include "data/datamodul.h"
#include "desk/emanet_al.h"
#include "desk/emanet_ver.h"
#include "platform/ui/messages.h"
#include "platform/ui/style.h"
#include "platform/ui/translations.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using screenshot::grab;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::applySilverLook(app);
    ui::MessageHook hook; // the return window's warnings are answered without showing
    DeskFixture desk;
    if (!desk.isValid()) return 1;

    TFrm_Emanet_Al* al = DeskFixture::openNewSlip();
    al->cxDBTextEdit3->insert(QStringLiteral("Mehmet Öztürk"));
    QTest::keyClicks(al->cxDBTextEdit4, QStringLiteral("12345678901"));
    QTest::keyClicks(al->cxDBTextEdit8, QStringLiteral("B-4"));
    al->cxDBTextEdit9->insert(QStringLiteral("Mehmet Öztürk"));
    QTest::keyClicks(al->cxDBTextEdit10, QStringLiteral("Ali Demir"));
    for (const QString& kind : {QStringLiteral("Valiz"), QStringLiteral("Valiz"), QStringLiteral("Çanta"),
                                QStringLiteral("Koli")}) {
        DeskFixture::select(al->cxGrid3, kind);
        al->bt_ekle->click();
    }
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 190));
    al->cxImage1->setImage(picture);
    grab(al, QStringLiteral("emanet_al"));
    al->cxPageControl1->setCurrentIndex(2);
    grab(al, QStringLiteral("emanet_al_resim"));
    al->cxPageControl1->setCurrentIndex(0);
    const qint64 id = Frm_DataModule->Tbl_Emanet_Fis.value(QStringLiteral("ID")).toLongLong();
    al->cxButton7->click();
    QCoreApplication::processEvents();

    TFrm_Emanet_Ver* ver = DeskFixture::openReturn(id, QDateTime::currentDateTime().addSecs(30 * 3600));
    grab(ver, QStringLiteral("emanet_ver"));
    ver->cxButton2->click();
    QCoreApplication::processEvents();
    return 0;
}
