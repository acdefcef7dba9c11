/*
 * Drives the deposit data module as a counter operator would, on a real database. prepareDeposit
 * creates and seeds the database; takeIn, handBack and takeInCancelled each run one window's
 * operation on a TFrm_DataModule, closing the slip visit through VisitEnd however they leave, and
 * takeIn and handBack report "posted" and "saved" to an optional callback around saveSlip.
 * engineFigures, recordVersions and validationFaults read the engine's state through a monitoring
 * attachment or its command-line tools. CounterDay picks operations with a seeded generator and
 * refreshes three list windows after each; runDay repeats it and samples the figures.
 */
#include "tests/reliability/counterwork.h"

#include "data/datamodul.h"
#include "db/schema.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace counterwork {

namespace {

// Each map entry fills the parameter of the same name, e.g. {"N", "Valiz"} fills :N, before the
// statement runs once.
void exec(fb::Transaction& tr, const QString& sql, const QVariantMap& params = {}) {
    fb::Statement st(tr, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
}

// Closes the slip's window when an operation ends, however it ends.
struct VisitEnd {
    TFrm_DataModule& dm;
    // Runs on normal return and during exception unwinding alike, so a throwing addKind check
    // still ends the visit.
    ~VisitEnd() { dm.endSlipVisit(); }
};

void reach(const Moment& at, const char* moment) {
    // An empty std::function is skipped; calling it would throw std::bad_function_call.
    if (at) at(moment);
}

// Runs one of the engine's command-line tools on a database, as the database's owner.
QString runTool(const QString& program, const QStringList& args, int* exitCode) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, args + QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    // Five minutes at most; a timeout reports exit code -1 with a text naming the tool, which
    // every caller treats as a failure.
    if (!tool.waitForFinished(300000)) {
        *exitCode = -1;
        return QStringLiteral("%1 did not finish: %2").arg(program, tool.errorString());
    }
    *exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    // Both output channels were merged, so this text holds whatever the tool printed on either.
    return QString::fromLocal8Bit(tool.readAll());
}

} // namespace

void prepareDeposit(const QString& path, const QString& lastSlipNumber) {
    schema::createDeposit(path);
    fb::ConnectionParams params;
    params.database = path;
    fb::Attachment db;
    db.open(params);
    fb::Transaction tr(db);
    const QList<QPair<QString, int>> kinds = {
        {QStringLiteral("Valiz"), 5}, {QStringLiteral("Çanta"), 2}, {QStringLiteral("Koli"), 3}};
    for (const auto& [name, price] : kinds) {
        exec(tr, QStringLiteral("INSERT INTO CINSI (EMANET_CINSI) VALUES (:N)"),
             {{QStringLiteral("N"), name}});
        // One hourly row whose band fits no duration: the price is charged per started hour.
        exec(tr,
             QStringLiteral("INSERT INTO TARIFE (CINSI_ID, TURU, ILK, SON, UCRET) "
                            "SELECT ID, 0, 0, 0, :P FROM CINSI WHERE EMANET_CINSI = :N"),
             {{QStringLiteral("N"), name}, {QStringLiteral("P"), price}});
    }
    // One settings row: working unit 0 and the starting slip number, from which numbering
    // continues.
    exec(tr, QStringLiteral("INSERT INTO TANIMLAR (CALISMA_TURU, FIS_NO) VALUES (0, :NO)"),
         {{QStringLiteral("NO"), lastSlipNumber}});
    // All kinds, tariffs and settings become visible together at this commit.
    tr.commit();
    db.close();
}

Slip takeIn(TFrm_DataModule& dm, const QList<int>& kindRows, const std::optional<txt::Decimal>& received,
            const Moment& at) {
    VisitEnd end{dm};
    dm.startNewSlip();
    // The window reads the settings row again for the working unit before numbering.
    Dataset& settings = dm.Tbl_Tanimlar;
    // Reread only when open and not being edited; a closed table is opened instead. An empty table
    // leaves unit null, which numbers with unit 0.
    if (settings.isOpen() && !settings.isEditing())
        settings.reread();
    else if (!settings.isOpen())
        settings.open();
    const QVariant unit = settings.isEmpty() ? QVariant() : settings.value(QStringLiteral("CALISMA_TURU"));
    dm.numberNewSlip(1, unit.isNull() ? 0 : unit.toInt());
    for (int row : kindRows) {
        dm.Tbl_Grd_Cinsi.moveTo(row);
        // Any result other than Added aborts the intake with fb::Error before anything is saved.
        if (dm.addKind() != TFrm_DataModule::AddKind::Added)
            throw fb::Error(QStringLiteral("no line added for kind row %1").arg(row));
    }
    dm.setAmountReceived(received);
    // Number and barcode are read before saveSlip, so the caller gets them even when the "saved"
    // callback never returns.
    const Slip slip{dm.Tbl_Emanet_Fis.value(QStringLiteral("EVRAK_NO")).toString(),
                    dm.Tbl_Emanet_Fis.value(QStringLiteral("BARKOD")).toString()};
    reach(at, "posted");
    dm.saveSlip();
    reach(at, "saved");
    return slip;
}

bool handBack(TFrm_DataModule& dm, const QString& barcode, const Moment& at) {
    VisitEnd end{dm};
    // An unknown barcode returns false with nothing repriced or saved.
    if (dm.markReturned(barcode) != TFrm_DataModule::Lookup::Found) return false;
    dm.repriceSlip(); // the return window prices the lines for the actual duration
    // Received is set to the total computed just above, so the amount left becomes zero.
    dm.setAmountReceived(dm.Tbl_Emanet_Fis.value(QStringLiteral("TUTAR")).value<txt::Decimal>());
    reach(at, "posted");
    dm.saveSlip();
    reach(at, "saved");
    return true;
}

void takeInCancelled(TFrm_DataModule& dm) {
    VisitEnd end{dm};
    dm.startNewSlip();
    dm.numberNewSlip(1, 0);
    dm.Tbl_Grd_Cinsi.moveTo(0);
    // The result is not checked: the slip is cancelled whether or not a line was added.
    dm.addKind();
    dm.cancelSlip();
}

EngineFigures engineFigures(fb::Attachment& monitor) {
    // The monitoring tables are a snapshot per transaction: each reading has one of its own.
    fb::Transaction tr(monitor, fb::TransactionParams{true});
    fb::Statement st(tr, QStringLiteral("SELECT MON$OLDEST_TRANSACTION, MON$OLDEST_ACTIVE, "
                                        "MON$OLDEST_SNAPSHOT, MON$NEXT_TRANSACTION, MON$PAGES, "
                                        "MON$PAGE_SIZE FROM MON$DATABASE"));
    st.execute();
    st.fetch();
    EngineFigures f;
    f.oldestTransaction = st.value(0).toLongLong();
    f.oldestActive = st.value(1).toLongLong();
    f.oldestSnapshot = st.value(2).toLongLong();
    f.nextTransaction = st.value(3).toLongLong();
    f.pages = st.value(4).toLongLong();
    f.pageSize = st.value(5).toLongLong();
    // The statement is closed before the commit ends its transaction.
    st.close();
    tr.commit();
    return f;
}

qint64 recordVersions(const QString& path, const QString& table) {
    int exitCode = 0;
    const QString report = runTool(QStringLiteral("fbstat"),
                                   {QStringLiteral("-r"), QStringLiteral("-t"), table, path}, &exitCode);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("total versions: (\\d+)")).match(report);
    // -1 when the tool fails or its report lacks "total versions: N"; with several matches the
    // first one counts.
    return exitCode == 0 && m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

QString validationFaults(const QString& path) {
    int exitCode = 0;
    const QString report =
        runTool(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), path}, &exitCode);
    // Empty only when the tool exits 0 and prints nothing but whitespace; anything else yields its
    // exit code and text.
    if (exitCode == 0 && report.trimmed().isEmpty()) return {};
    return QStringLiteral("gfix exit code %1: %2").arg(exitCode).arg(report.trimmed());
}

// ---------------------------------------------------------------------------------------------

CounterDay::CounterDay(TFrm_DataModule& dm, quint32 seed) : m_dm(dm), m_random(seed) {
    using deposit_lists::ListKind;
    // Index 0 is the held list, which refreshLists scrolls to the end; indices 1 and 2 are
    // returned and all.
    const ListKind kinds[3] = {ListKind::Held, ListKind::Returned, ListKind::All};
    for (int i = 0; i < 3; ++i)
        m_lists[i] = std::make_unique<deposit_lists::DepositList>(dm, kinds[i]);
}

CounterDay::~CounterDay() = default;

void CounterDay::nextOperation() {
    ++m_operations;
    // Intakes and returns take turns at random; a few slips are always in the counter's keeping.
    const bool intake = m_held.size() < 10 || m_random.bounded(2) == 0;
    // One intake in 25 on average is cancelled.
    if (intake && m_random.bounded(25) == 0) {
        takeInCancelled(m_dm); // the customer changed their mind
        ++m_cancelled;
    } else if (intake) {
        QList<int> rows;
        // 1 to 3 items, each on grid row 0 to 2; a row drawn twice makes a line of two.
        const int items = 1 + int(m_random.bounded(3));
        for (int i = 0; i < items; ++i)
            rows << int(m_random.bounded(3));
        std::optional<txt::Decimal> received;
        // Half the intakes state an amount: 1.00 to 20.00 in whole units, e.g. draw 4 gives 500 at
        // scale 2, 5.00.
        if (m_random.bounded(2) == 0) received = txt::Decimal(100 * (1 + m_random.bounded(20)), 2);
        m_held << takeIn(m_dm, rows, received).barcode;
        ++m_intakes;
    } else {
        // takeAt removes the barcode, so no slip is handed back twice.
        const QString barcode = m_held.takeAt(int(m_random.bounded(m_held.size())));
        if (!handBack(m_dm, barcode))
            throw fb::Error(QStringLiteral("slip with barcode %1 not found for its return").arg(barcode));
        ++m_returns;
    }
    refreshLists();
}

void CounterDay::refreshLists() {
    // The three list windows stay open all day on today's slips. After each operation the one
    // in front is re-read; every tenth operation each is listed afresh ("Listele"), and now and
    // then the operator scrolls the held slips to the end.
    const QDateTime now = QDateTime::currentDateTime();
    deposit_lists::ListFilter today;
    today.from = QDateTime(now.date(), QTime(0, 0));
    today.to = QDateTime(now.date(), QTime(23, 59, 59));
    today.sort = 1;
    // m_operations is already 1 after the first operation, so all three lists are listed at
    // operations 1, 11, 21 and so on.
    if (m_operations % 10 == 1) {
        for (auto& list : m_lists) {
            list->list(today);
            ++m_listRuns;
        }
    } else {
        // The re-read list rotates with the count: operation 2 re-reads index 2, operation 3 index
        // 0.
        m_lists[m_operations % 3]->reread();
        ++m_listRuns;
    }
    // Every fifth operation the held list fetches all its rows.
    if (m_operations % 5 == 0) m_lists[0]->Tbl_Liste.fetchAll();
}

QList<DaySample> runDay(CounterDay& day, const QString& path, fb::Attachment& monitor, qint64 operations,
                        qint64 sampleEvery, const std::function<void(const DaySample&)>& progress) {
    QElapsedTimer clock;
    clock.start();
    QList<DaySample> samples;
    // Captures by reference: each sample reads the day's counters and the clock at the moment it
    // is taken.
    auto sample = [&](qint64 done) {
        DaySample s;
        s.operations = done;
        s.intakes = day.intakes();
        s.returns = day.returns();
        s.engine = engineFigures(monitor);
        s.fileBytes = QFileInfo(path).size();
        s.seconds = double(clock.elapsed()) / 1000.0;
        samples << s;
        if (progress) progress(s);
    };
    sample(0);
    for (qint64 done = 1; done <= operations; ++done) {
        day.nextOperation();
        // E.g. 25 operations sampled every 10 give samples at 0, 10, 20 and 25.
        if (done % sampleEvery == 0 || done == operations) sample(done);
    }
    return samples;
}

} // namespace counterwork
