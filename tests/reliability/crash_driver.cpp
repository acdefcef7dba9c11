// The counter program cut off in the middle of its work: runs intakes and returns through the
// deposit data module on a real database and kills itself (SIGKILL: no clean-up of any kind)
// at the moment it is told.
//
//   crash_driver DATABASE intake KILL_AT
//   crash_driver DATABASE return KILL_AT BARCODE
//   crash_driver DATABASE loop
//
// KILL_AT is "posted" (the slip's changes written, "Kaydet" not pressed), "saving:N" (inside
// "Kaydet", just before its N-th commit of changes) or "saved" (right after "Kaydet"). "loop"
// takes slips in and hands every other one back until it is killed from outside. Each step is
// reported on its own line of standard output, flushed before the next one begins:
//   slip NUMBER BARCODE     the slip being worked on (once its changes are posted)
//   kill MOMENT             the process kills itself now
//   saved NUMBER            (loop) the intake of slip NUMBER is saved
//   returned BARCODE        (loop) the return of that slip is saved
//   done                    the work ended without reaching the moment to kill at
// Errors end the program with exit code 2 and their text.

#include "data/datamodul.h"
#include "platform/fb/sharedengine.h"
#include "tests/reliability/counterwork.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {

void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

[[noreturn]] void killNow(const QString& moment) {
    say(QStringLiteral("kill ") + moment);
    std::raise(SIGKILL);
    std::abort(); // not reached
}

// Stops the program at the moment `killAt` names.
struct Drill {
    TFrm_DataModule& dm;
    QString killAt;
    int commits = 0;

    void at(const char* moment) {
        const QString name = QString::fromLatin1(moment);
        if (name == QLatin1String("posted")) {
            say(QStringLiteral("slip %1 %2")
                    .arg(dm.Tbl_Emanet_Fis.value(QStringLiteral("EVRAK_NO")).toString(),
                         dm.Tbl_Emanet_Fis.value(QStringLiteral("BARKOD")).toString()));
            if (killAt.startsWith(QLatin1String("saving:"))) {
                // From here on "Kaydet" runs: count its commits of changes.
                const int wanted = killAt.section(u':', 1).toInt();
                fb::setBeforeCommitHook([this, wanted] {
                    if (++commits == wanted) killNow(killAt);
                });
            }
        }
        if (name == killAt) killNow(name);
    }
};

int run(const QStringList& args) {
    const QString database = args.value(1);
    const QString work = args.value(2);
    fb::useSharedEmbeddedEngine(); // the folders the parent names through the environment
    TFrm_DataModule dm;
    dm.IBDatabase.setDatabaseName(database);
    dm.IBDatabase.open();

    if (work == QLatin1String("loop")) {
        for (int i = 0;; ++i) {
            const counterwork::Slip slip = counterwork::takeIn(dm, {0, i % 3}, txt::Decimal(500, 2));
            say(QStringLiteral("saved ") + slip.number);
            if (i % 2 == 1) {
                counterwork::handBack(dm, slip.barcode);
                say(QStringLiteral("returned ") + slip.barcode);
            }
        }
    }

    Drill drill{dm, args.value(3)};
    const counterwork::Moment at = [&drill](const char* moment) { drill.at(moment); };
    if (work == QLatin1String("intake")) {
        counterwork::takeIn(dm, {0, 0, 1}, txt::Decimal(500, 2), at);
    } else if (work == QLatin1String("return")) {
        if (!counterwork::handBack(dm, args.value(4), at)) {
            say(QStringLiteral("no slip has barcode ") + args.value(4));
            return 2;
        }
    } else {
        say(QStringLiteral("unknown work: ") + work);
        return 2;
    }
    fb::setBeforeCommitHook({});
    say(QStringLiteral("done"));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        return run(app.arguments());
    } catch (const fb::Error& e) {
        say(QStringLiteral("error ") + e.message());
    } catch (const std::exception& e) {
        say(QStringLiteral("error ") + QString::fromLocal8Bit(e.what()));
    }
    return 2;
}
