// Pictures of the owner's windows for a person to look at: run under xvfb-run, they are saved as
// /tmp/owner_gecmis.png, /tmp/owner_kasa.png and /tmp/owner_grafikler.png.

#include "data/datamodul.h"
#include "data/history.h"
#include "owner/Gecmis.h"
#include "owner/Grafikler.h"
#include "owner/Kasa.h"
#include "tests/desk/deskfixture.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTest>

// Builds a deposit database through the desk fixture and fills it with a month of generated slips.
// It then adds six slips and one hand-back through the data module under two operators, and opens
// the history, cash-up and charts windows in turn, grabbing a picture of each. The fixed seed 7
// makes the generated slips the same on every run, while their dates follow today. Each window
// lives in its own block, so it is destroyed before the next one opens.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    DeskFixture desk;
    if (!desk.isValid()) return 1;
    desk.data().addUser(QStringLiteral("AYŞE"), QStringLiteral("1"));
    desk.data().addUser(QStringLiteral("MEHMET"), QStringLiteral("2"));
    desk.logIn(QStringLiteral("AYŞE"), false);

    // A month of slips on another connection, then a few changes through the desk's own
    // operations under two operators, so that the history has names in it.
    QRandomGenerator random(7);
    const QStringList kinds = {QStringLiteral("Valiz"), QStringLiteral("Çanta"), QStringLiteral("Koli")};
    const QDate today = QDate::currentDate();
    for (int day = 29; day >= 0; --day)
        for (int n = 0, count = 3 + random.bounded(6); n < count; ++n) {
            const QDateTime in(today.addDays(-day), QTime(8 + random.bounded(12), random.bounded(60)));
            // Today's slips are never handed back; on earlier days bounded(10) < 8 holds for 0 to
            // 7, so about eight in ten are.
            const bool back = day > 0 && random.bounded(10) < 8;
            desk.heldSlip(in, {{kinds.at(random.bounded(3)), 1 + random.bounded(3)}},
                          10 * random.bounded(1, 6),
                          back ? QVariant(in.addSecs(3600 * random.bounded(1, 30))) : QVariant());
        }
    TFrm_DataModule& dm = *Frm_DataModule;
    for (const QString& who : {QStringLiteral("AYŞE"), QStringLiteral("MEHMET")}) {
        // Names the connection's operator before its slips are saved, so the history rows they
        // write carry that name and station.
        history::identify(dm.IBDatabase.attachment(), who, QStringLiteral("KASA-1"));
        for (int n = 0; n < 3; ++n) {
            dm.startNewSlip(who);
            dm.numberNewSlip(2, 0);
            dm.Tbl_Grd_Cinsi.locate(QStringLiteral("EMANET_CINSI"), kinds.at(n));
            dm.addKind();
            dm.setAmountReceived(txt::Decimal(1000 * (n + 1), 2));
            dm.saveSlip();
            dm.endSlipVisit();
        }
    }
    // The lowest ID among slips whose EMANET_ALAN is AYŞE is handed back, giving the history a
    // return.
    const qint64 first =
        desk.scalar(QStringLiteral("SELECT MIN(ID) FROM EMANET_FISI WHERE EMANET_ALAN = 'AYŞE'"))
            .toLongLong();
    dm.markReturned(first);
    dm.saveSlip();
    dm.endSlipVisit();

    {
        TFrm_Gecmis w;
        w.resize(1280, 600);
        w.show();
        QTest::qWait(300);
        screenshot::grab(&w, QStringLiteral("owner_gecmis"));
    }
    {
        TFrm_Kasa w;
        w.show();
        QTest::qWait(300);
        screenshot::grab(&w, QStringLiteral("owner_kasa"));
    }
    {
        TFrm_Grafikler w;
        w.show();
        // The charts get a longer wait than the other windows before the grab.
        QTest::qWait(600);
        screenshot::grab(&w, QStringLiteral("owner_grafikler"));
    }
    return 0;
}
