// One counter of a several-counter run (see counterrun.h): the deposit data module attached to
// the database named on the command line, a seeded series of desk operations, and an account of
// every operation the program reported done, one line each, written as it happens:
//   I <slip id> <slip number> <items>   an intake saved
//   R <slip id>                         a return saved
//   C <slip id>                         a change saved: one more unit received, one more item
//   D <slip id>                         a slip deleted from the list
//   X <error kind>                      a step refused with a message (the visit dropped)
//   E <message>                         any other error

#include "data/datamodul.h"
#include "data/deposit_lists.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

namespace {

class Counter {
public:
    Counter(const QStringList& args, QFile& log)
        : m_log(log), m_random(args.at(4).toUInt()), m_list(m_dm, deposit_lists::ListKind::All) {
        fb::setDefaultCredentials({args.at(2), args.at(3)});
        m_dm.IBDatabase.setDatabaseName(args.at(1));
        m_dm.IBDatabase.open();
    }

    void operation() {
        const int pick = int(m_random.bounded(100));
        try {
            if (pick < 35)
                intake();
            else if (pick < 55)
                giveBack();
            else if (pick < 85)
                change();
            else
                remove();
        } catch (const fb::Error& e) {
            m_dm.endSlipVisit();
            write(e.kind() == fb::ErrorKind::Other ? QStringLiteral("E ") + e.message().simplified()
                                                   : QStringLiteral("X %1").arg(int(e.kind())));
        } catch (const std::exception& e) {
            m_dm.endSlipVisit();
            write(QStringLiteral("E ") + QString::fromLocal8Bit(e.what()).simplified());
        }
    }

private:
    TFrm_DataModule m_dm;
    QFile& m_log;
    QRandomGenerator m_random;
    deposit_lists::DepositList m_list;

    void write(const QString& line) {
        m_log.write((line + u'\n').toUtf8());
        m_log.flush();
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
        m_dm.saveSlip();
        write(QStringLiteral("I %1 %2 %3")
                  .arg(slipId().toString(), m_dm.Tbl_Emanet_Fis.value(QStringLiteral("EVRAK_NO")).toString())
                  .arg(items));
        m_dm.endSlipVisit();
    }

    void giveBack() {
        const auto id = latestSlip(true);
        if (!id || !m_dm.markReturned(*id)) return;
        pause();
        m_dm.saveSlip();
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
        m_dm.saveSlip();
        write(QStringLiteral("C %1").arg(*id));
        m_dm.endSlipVisit();
    }

    void remove() {
        const auto id = latestSlip(false);
        if (!id) return;
        m_list.list({});
        if (!m_list.Tbl_Liste.locateKey(*id)) return;
        pause();
        m_list.deleteCurrent();
        write(QStringLiteral("D %1").arg(*id));
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: emanet_counter_driver DATABASE USER PASSWORD SEED OPERATIONS LOG\n");
        return 2;
    }
    QFile log(args.at(6));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 2;
    try {
        Counter counter(args, log);
        const int operations = args.at(5).toInt();
        for (int i = 0; i < operations; ++i)
            counter.operation();
    } catch (const std::exception& e) {
        log.write(QByteArray("E ") + e.what() + '\n');
        return 1;
    }
    return 0;
}
