// Pictures of the three list windows over a month of slips, for a person to look at: run under
// xvfb-run; the files go to /tmp (liste_emanet.png, liste_emanet_arama.png with a search and a
// sort by the fee, liste_alinan.png, liste_verilen.png, kolon_ayarla.png).

#include "tests/desk/deskfixture.h"

#include "lists/Kolon_Ayarla.h"
#include "lists/liste_alinan.h"
#include "lists/liste_emanet.h"
#include "lists/liste_verilen.h"
#include "platform/grid/filterheader.h"
#include "platform/grid/gridview.h"
#include "platform/text/formats.h"
#include "platform/ui/messages.h"
#include "platform/ui/style.h"
#include "platform/ui/translations.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

using screenshot::grab;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Look and number formats are set before any window is built, so the pictures show the
    // application's styling and decimal commas.
    ui::applySilverLook(app);
    txt::installApplicationFormats();
    ui::MessageHook hook;
    DeskFixture desk;
    // Without a usable database there is nothing to picture, so the run ends with status 1.
    if (!desk.isValid()) return 1;

    // Sixty slips of this month, every third one handed back the next day.
    const QStringList names = {QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Mehmet Öztürk"),
                               QStringLiteral("İsmail Işık"), QStringLiteral("Gülşen Çelik"),
                               QStringLiteral("Şükrü Ünal"),  QStringLiteral("Ali Demir")};
    const QStringList kinds = {QStringLiteral("Valiz"), QStringLiteral("Çanta"), QStringLiteral("Koli")};
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // A fixed seed makes the second line's counts the same on every run.
    QRandomGenerator random(7);
    for (int i = 0; i < 60; ++i) {
        // i % 28 keeps every day valid in any month; hours run 8 to 17. For example, i = 10 gives
        // day 11 at 08:10.
        const QDateTime intake(first.addDays(i % 28), QTime(8 + i % 10, (i * 7) % 60));
        const bool back = i % 3 == 0;
        // The first line holds 1 or 2 of one kind, the second 1 or 2 of the next kind; every third
        // slip has 40 + i received and was returned a day after intake.
        const qint64 id = desk.heldSlip(
            intake, {{kinds[i % 3], 1 + i % 2}, {kinds[(i + 1) % 3], static_cast<int>(random.bounded(1, 3))}},
            back ? QVariant(40 + i) : QVariant(), back ? QVariant(intake.addDays(1)) : QVariant());
        // TC_NO is "1" followed by 1234567890 + i, for example "11234567890" for i = 0.
        desk.exec(QStringLiteral("UPDATE EMANET_FISI SET ADI_SOYADI = :N, TC_NO = :TC, EMANET_ALAN = 'Ali', "
                                 "EMANET_VEREN = :N, TAHMINI_TESLIM = :T WHERE ID = :ID"),
                  {{QStringLiteral("N"), names[i % names.size()]},
                   {QStringLiteral("TC"), QStringLiteral("1%1").arg(1234567890 + i)},
                   {QStringLiteral("T"), intake.addDays(2)},
                   {QStringLiteral("ID"), id}});
    }

    auto* all = new TFrm_Emanetler;
    all->resize(1280, 720);
    all->show();
    all->cxGrid1->setCurrentSourceRow(3);
    grab(all, QStringLiteral("liste_emanet"));
    // Queued before the click, so it runs inside the loop of the window the click opens, grabs
    // Frm_Kolon_Ayarla and closes it so the click can return.
    QTimer::singleShot(0, [] {
        grab(Frm_Kolon_Ayarla, QStringLiteral("kolon_ayarla"));
        Frm_Kolon_Ayarla->close();
    });
    all->cxButton7->click();
    // With a search active and the rows sorted by their fee.
    QHeaderView* titles = all->cxGrid1->horizontalHeader();
    // Columns are found by caption; -1 stays if a caption is absent.
    int fee = -1, name = -1;
    for (int c = 0; c < titles->count(); ++c) {
        if (all->cxGrid1->columnCaption(c) == QStringLiteral("Ücret")) fee = c;
        if (all->cxGrid1->columnCaption(c) == QStringLiteral("Adı Soyadı")) name = c;
    }
    all->cxGrid1->filterHeader()->setFilterText(name, QStringLiteral("ş"));
    // A click 10 pixels into the fee header sorts by fee.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, QPoint(titles->sectionViewportPosition(fee) + 10, 8));
    grab(all, QStringLiteral("liste_emanet_arama"));
    // Each list window is deleted before the next one opens.
    delete all;

    auto* held = new TFrm_Alinanlar;
    held->resize(1280, 720);
    held->show();
    grab(held, QStringLiteral("liste_alinan"));
    delete held;

    auto* returned = new TFrm_Verilen;
    returned->resize(1280, 720);
    returned->show();
    grab(returned, QStringLiteral("liste_verilen"));
    delete returned;
    return 0;
}
