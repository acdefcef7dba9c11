// Not a test: logs in through the program's own login window as a counter would, with the
// settings file of a program folder (Ayarlar/Db_Ayar.ini: data folder, database user and
// password), so that a set-up made outside the tests can be tried by hand:
//   emanet_login_driver PROGRAM_FOLDER COMPANY USER [PICTURE.png]
// The user's password is the first line of standard input. Prints the company database and the
// database user of the login, or the message the window showed; saves a picture of the main
// window when asked, then keeps the login until a second line (or the end) of standard input.
#include "app/MainForm.h"
#include "app/datamodules.h"
#include "app/giris.h"
#include "data/datamodul.h"
#include "platform/fb/sharedengine.h"
#include "platform/ui/messages.h"
#include "platform/ui/style.h"
#include "shell/folders.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ui::applySilverLook(app);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fputs("Kullanım: emanet_login_driver PROGRAM_KLASÖRÜ FİRMA KULLANICI [RESİM.png] < şifre\n",
                   stderr);
        return 2;
    }
    std::string password;
    std::getline(std::cin, password);
    fb::useSharedEmbeddedEngine();
    folders::setProgramFolder(args.at(1));

    ui::MessageHook hook;
    auto* login = new TFrm_Giris;
    login->show();
    login->cxComboBox1->setEditText(args.at(2));
    QTest::keyClicks(login->cxTextEdit1, args.at(3));
    QTest::keyClicks(login->cxTextEdit2, QString::fromLocal8Bit(password.c_str()));
    QTest::mouseClick(login->cxButton1, Qt::LeftButton);
    int result = 0;
    if (Frm_Ana_Form && hook.count() == 0) {
        std::printf("GİRİŞ TAMAM: firma veritabanı %s, veritabanı kullanıcısı %s\n",
                    Frm_DataModule->IBDatabase.databaseName().toUtf8().constData(),
                    fb::defaultCredentials().user.toUtf8().constData());
        if (args.size() > 4) {
            QApplication::processEvents();
            Frm_Ana_Form->grab().save(args.at(4));
        }
    } else {
        std::printf("GİRİŞ OLMADI: %s\n", hook.last().text.toUtf8().constData());
        result = 1;
    }
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    delete login;
    delete Frm_Ana_Form;
    datamodules::destroy();
    return result;
}
