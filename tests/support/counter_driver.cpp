// One counter of a several-counter run (see counterrun.h): the deposit data module attached to
// the database named on the command line, a seeded series of desk operations in a busy counter's
// mix (intakes, returns, list refreshes, changes, deletions), optionally paced, and an account of
// every operation the program reported done, one line each, written as it happens:
//   B <ms since the epoch>              connected, the first operation starts
//   I <slip id> <slip number> <items>   an intake saved
//   R <slip id>                         a return saved
//   C <slip id>                         a change saved: one more unit received, one more item
//   D <slip id>                         a slip deleted from the list
//   L <rows>                            the held list of today listed again
//   T <step> <microseconds>             how long one step took (see Counter::timed)
//   X <error kind>                      a step refused with a message (the visit dropped): the
//                                       database error's kind as a number, or "input"
//   E <step>: <message>                 any other error, with the timed step it came from
//   F <ms since the epoch>              the last operation ended

#include "data/datamodul.h"
#include "data/deposit_lists.h"
#include "platform/text/formats.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

class Counter {
public:
    Counter(const QStringList& args, const QString& password, QFile& log)
        : m_log(log), m_random(args.at(3).toUInt()), m_list(m_dm, deposit_lists::ListKind::All) {
        fb::setDefaultCredentials({args.at(2), password});
        m_dm.IBDatabase.setDatabaseName(args.at(1));
        m_dm.IBDatabase.open();
    }

    // One operation of the mix; then, when `paceMs` is above 0, a wait of half to one and a half
    // times it (an operator between two customers), so that paced counters do not keep step.
    void operation(int paceMs) {
        const int pick = int(m_random.bounded(100));
        m_failedStep.clear();
        try {
            // The whole operation is timed as well as its "Kaydet": the visit's other steps
            // (opening, numbering, adding items, the lookups) are the rest of the operator's wait.
            if (pick < 35)
                timed(QStringLiteral("op-intake"), [this] { intake(); });
            else if (pick < 60)
                timed(QStringLiteral("op-return"), [this] { giveBack(); });
            else if (pick < 80)
                refreshList();
            else if (pick < 95)
                timed(QStringLiteral("op-change"), [this] { change(); });
            else
                timed(QStringLiteral("op-delete"), [this] { remove(); });
        } catch (const fb::Error& e) {
            m_dm.endSlipVisit();
            write(e.kind() == fb::ErrorKind::Other
                      ? QStringLiteral("E %1: %2").arg(m_failedStep, e.message().simplified())
                      : QStringLiteral("X %1").arg(int(e.kind())));
        } catch (const txt::InputError&) {
            // Refused at "Kaydet" with a message to the operator (a barcode another counter's
            // held slip carries, say); nothing is stored, as the check confirms.
            m_dm.endSlipVisit();
            write(QStringLiteral("X input"));
        } catch (const std::exception& e) {
            m_dm.endSlipVisit();
            write(
                QStringLiteral("E %1: %2").arg(m_failedStep, QString::fromLocal8Bit(e.what()).simplified()));
        }
        if (paceMs > 0) QThread::msleep(paceMs / 2 + m_random.bounded(quint32(paceMs) + 1));
    }

    void write(const QString& line) {
        m_log.write((line + u'\n').toUtf8());
        m_log.flush();
    }

private:
    TFrm_DataModule m_dm;
    QFile& m_log;
    QRandomGenerator m_random;
    deposit_lists::DepositList m_list;
    deposit_lists::DepositList m_held{m_dm, deposit_lists::ListKind::Held};
    QString m_failedStep; // the timed step an error of the running operation came from

    // Runs `step` and writes how long it took as "T <name> <microseconds>"; a step that throws
    // is written as "<name>-refused" (the operator waited for it all the same).
    template <typename Step> void timed(const QString& name, Step&& step) {
        QElapsedTimer clock;
        clock.start();
        try {
            step();
        } catch (...) {
            if (m_failedStep.isEmpty()) m_failedStep = name; // the innermost step that failed
            write(QStringLiteral("T %1-refused %2").arg(name).arg(clock.nsecsElapsed() / 1000));
            throw;
        }
        write(QStringLiteral("T %1 %2").arg(name).arg(clock.nsecsElapsed() / 1000));
    }
    // A short pause inside a visit, so that the other counters' steps fall between its own.
    void pause() { QThread::usleep(m_random.bounded(3000)); }

    void addItem() {
        Dataset& kinds = m_dm.Tbl_Grd_Cinsi;
        kinds.moveTo(int(m_random.bounded(kinds.rowCount())));
        if (m_dm.addKind() != TFrm_DataModule::AddKind::Added) throw std::runtime_error("no item added");
    }
    QVariant slipId() const { return m_dm.Tbl_Emanet_Fis.value(QStringLiteral("ID")); }

    // One of the latest slips (held ones only, when `held`): the counters work on the same few.
    std::optional<qint64> latestSlip(bool held) {
        fb::Statement st(m_dm.Tr_List,
                         held ? QStringLiteral("SELECT FIRST 12 ID FROM EMANET_FISI WHERE "
                                               "TESLIMAT = 0 ORDER BY ID DESC")
                              : QStringLiteral("SELECT FIRST 12 ID FROM EMANET_FISI ORDER BY ID DESC"));
        st.execute();
        QList<qint64> ids;
        while (st.fetch())
            ids << st.value(0).toLongLong();
        if (ids.isEmpty()) return std::nullopt;
        return ids.at(int(m_random.bounded(ids.size())));
    }

    void intake() {
        m_dm.startNewSlip();
        m_dm.numberNewSlip(1, 1);
        const int items = 1 + int(m_random.bounded(3));
        for (int i = 0; i < items; ++i) {
            pause();
            addItem();
        }
        pause();
        timed(QStringLiteral("kaydet-intake"), [this] { m_dm.saveSlip(); });
        write(QStringLiteral("I %1 %2 %3")
                  .arg(slipId().toString(), m_dm.Tbl_Emanet_Fis.value(QStringLiteral("EVRAK_NO")).toString())
                  .arg(items));
        m_dm.endSlipVisit();
    }

    void giveBack() {
        const auto id = latestSlip(true);
        if (!id || !m_dm.markReturned(*id)) return;
        pause();
        timed(QStringLiteral("kaydet-return"), [this] { m_dm.saveSlip(); });
        write(QStringLiteral("R %1").arg(*id));
        m_dm.endSlipVisit();
    }

    void change() {
        const auto id = latestSlip(false);
        if (!id || !m_dm.openSlipForChange(*id)) return;
        const QVariant received = m_dm.Tbl_Emanet_Fis.value(QStringLiteral("ALINAN_UCRET"));
        const txt::Decimal was = received.isNull() ? txt::Decimal(0, 0) : received.value<txt::Decimal>();
        pause();
        m_dm.setAmountReceived(was + txt::Decimal(1, 0));
        pause();
        addItem();
        pause();
        timed(QStringLiteral("kaydet-change"), [this] { m_dm.saveSlip(); });
        write(QStringLiteral("C %1").arg(*id));
        m_dm.endSlipVisit();
    }

    void remove() {
        const auto id = latestSlip(false);
        if (!id) return;
        m_list.list({});
        if (!m_list.Tbl_Liste.locateKey(*id)) return;
        pause();
        timed(QStringLiteral("delete"), [this] { m_list.deleteCurrent(); });
        write(QStringLiteral("D %1").arg(*id));
    }

    // "Listele" in the held-deposits window over today, as a counter does between customers to
    // see what is on the shelf: the list statement run again and its first screen of rows read.
    void refreshList() {
        const QDate today = QDate::currentDate();
        deposit_lists::ListFilter filter;
        filter.from = QDateTime(today, QTime(0, 0));
        filter.to = QDateTime(today, QTime(23, 59, 59, 999));
        timed(QStringLiteral("list"), [this, &filter] {
            m_held.list(filter);
            m_held.Tbl_Liste.fetchMore(40);
        });
        write(QStringLiteral("L %1").arg(m_held.Tbl_Liste.rowCount()));
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6 && args.size() != 7) {
        std::fprintf(stderr, "usage: emanet_counter_driver DATABASE USER SEED OPERATIONS LOG [PACE_MS]\n"
                             "The password is read from the first line of the standard input. Once\n"
                             "connected the driver prints \"ready\" and starts on a line \"go\".\n");
        return 2;
    }
    // The password comes through a pipe, never on the command line where any user sees it.
    std::string password;
    if (!std::getline(std::cin, password)) return 2;
    QFile log(args.at(5));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 2;
    try {
        Counter counter(args, QString::fromStdString(password), log);
        const int operations = args.at(4).toInt();
        const int paceMs = args.value(6).toInt();
        // The counters start together once all of them are connected, so that their operations
        // overlap from the first one on, whatever each program's start took.
        std::cout << "ready" << std::endl;
        std::string go;
        if (!std::getline(std::cin, go) || go != "go") return 2;
        counter.write(QStringLiteral("B %1").arg(QDateTime::currentMSecsSinceEpoch()));
        for (int i = 0; i < operations; ++i)
            counter.operation(paceMs);
        counter.write(QStringLiteral("F %1").arg(QDateTime::currentMSecsSinceEpoch()));
    } catch (const std::exception& e) {
        log.write(QByteArray("E ") + e.what() + '\n');
        return 1;
    }
    return 0;
}
