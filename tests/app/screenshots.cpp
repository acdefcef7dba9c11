// Saves pictures of the login, main and about windows for a person to look at:
//   xvfb-run -a -s "-screen 0 1366x768x24" build/tests/app_screenshots /tmp
#include "app/Hakkinda.h"
#include "app/MainForm.h"
#include "app/datamodules.h"
#include "app/giris.h"
#include "platform/ui/messages.h"
#include "platform/ui/style.h"
#include "platform/ui/translations.h"
#include "testdata.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace {
void save(QWidget* window, const QString& path) {
    QApplication::processEvents();
    window->grab().save(path);
    qInfo("%s", qPrintable(path));
}

// Lets the windows lay themselves out and paint.
void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ui::installTurkishTranslations(app);
    ui::applySilverLook(app);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");

    TestData data;
    data.addUser(QStringLiteral("ADMIN"), QStringLiteral("1234"));
    // Slips held now, three of them past their expected return, for the figures.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 27; ++i)
        data.deposit(
            QStringLiteral("INSERT INTO EMANET_FISI (EVRAK_NO, ALIS_TARIH, TAHMINI_TESLIM, TESLIMAT) "
                           "VALUES (:NO, :ALIS, :TAHMINI, 0)"),
            {{QStringLiteral("NO"), QStringLiteral("%1").arg(i + 1, 6, 10, QChar(u'0'))},
             {QStringLiteral("ALIS"), now.addDays(-2)},
             {QStringLiteral("TAHMINI"), now.addDays(i < 3 ? -1 : 1)}});
    ui::MessageHook hook;

    auto* login = new TFrm_Giris;
    login->show();
    wait(200);
    login->cxComboBox1->setEditText(QStringLiteral("ABC"));
    login->cxTextEdit1->setText(QStringLiteral("ADMIN"));
    login->cxTextEdit2->setText(QStringLiteral("1234"));
    save(login, out + QStringLiteral("/giris.png"));
    login->cxButton1Click();
    delete login;
    if (!Frm_Ana_Form) return 1;

    wait(300);
    // The whole screen, so that the window's place in the work area shows too.
    QApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/anaform_screen.png"));
    save(Frm_Ana_Form, out + QStringLiteral("/anaform.png"));

    Frm_Ana_Form->pm_tanimlar->popup(
        Frm_Ana_Form->dxBarLargeButton2->mapToGlobal(QPoint(0, Frm_Ana_Form->dxBarLargeButton2->height())));
    wait(300);
    QApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/anaform_menu.png"));
    Frm_Ana_Form->pm_tanimlar->close();

    QTimer::singleShot(300, &app, [&] {
        if (FRMHAKKINDA) {
            QApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/hakkinda_screen.png"));
            save(FRMHAKKINDA, out + QStringLiteral("/hakkinda.png"));
            FRMHAKKINDA->close();
        }
    });
    Frm_Ana_Form->dxBarLargeButton3Click();

    delete Frm_Ana_Form;
    datamodules::destroy();
    return 0;
}
