#include "app/MainForm.h"
#include "app/datamodules.h"
#include "app/giris.h"
#include "platform/fb/fb.h"
#include "platform/fb/sharedengine.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/messages.h"
#include "platform/ui/style.h"
#include "platform/ui/translations.h"

#include <QApplication>
#include <QFile>

#include <sys/stat.h>

int main(int argc, char* argv[]) {
    // With TZ unset the C library reads /etc/localtime again for every local time it converts;
    // naming the zone file once keeps reading dates from the database cheap.
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    // Settings, photos and layouts hold customers' data and passwords: what the program writes is
    // for the counter's group alone.
    ::umask(027);
    QApplication app(argc, argv);
    ui::installTurkishTranslations(app);
    ui::applySilverLook(app);
    // A termination signal (log-out, shut-down) closes the windows like the user would, so every
    // window ends its unit of work and the connections close in order.
    fb::setTerminationHandler([] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });

    // Several copies of the program on this machine may open the same data folder.
    try {
        fb::useSharedEmbeddedEngine();
    } catch (const fb::Error& e) {
        ui::showError(nullptr, e.message());
    }

    // The login window creates the data modules; a successful login creates the main window.
    auto* login = new TFrm_Giris;
    login->exec();
    delete login;

    int result = 0;
    if (Frm_Ana_Form) result = app.exec();
    delete Frm_Ana_Form;
    datamodules::destroy();
    return result;
}
