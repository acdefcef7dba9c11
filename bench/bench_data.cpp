// bench_data: times the data layer against plain client calls on a deposit database of a
// million slips (generated once into the folder given, then reused). See README.md.

#include "bench/benchdb.h"
#include "bench/benchrun.h"
#include "bench/rawfb.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/datamodul_rapor.h"
#include "data/slipnumber.h"
#include "db/schema.h"
#include "desk/emanet_al.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/query.h"
#include "platform/fb/fb.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace benchrun;

// The literal form of a moment in a list statement: day first, the time only when not midnight.
QString literal(const QDateTime& t) {
    // Midnight gives the date alone and any other time adds it: 2023-03-01 00:00 becomes
    // "01.03.2023" and 2023-03-31 23:59:59 becomes "31.03.2023 23:59:59", which is how the month
    // bounds in main come out.
    return t.time() == QTime(0, 0) ? t.toString(QStringLiteral("dd.MM.yyyy"))
                                   : t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// The heading and a row of a table of rounds: mean and median wall time, mean CPU time.
QString roundsHeading() {
    // The first column is 36 blanks so that the headings sit over roundsRow's labels, which are
    // padded to 36 with dots; the widths 9, 10 and 12 match roundsRow's number columns.
    return QStringLiteral("  %1 %2 %3 %4")
        .arg(QString().leftJustified(36), QStringLiteral("mean ms").rightJustified(9),
             QStringLiteral("median ms").rightJustified(10), QStringLiteral("mean cpu ms").rightJustified(12));
}

// Wall times give both the mean and the median, but CPU times give only the mean, each to three
// decimals; both vectors hold one entry per timed round.
QString roundsRow(const QString& side, const std::vector<double>& wallMs, const std::vector<double>& cpuMs) {
    return QStringLiteral("  %1 %2 %3 %4")
        .arg(side.leftJustified(36, u'.'))
        .arg(mean(wallMs), 9, 'f', 3)
        .arg(median(wallMs), 10, 'f', 3)
        .arg(mean(cpuMs), 12, 'f', 3);
}

// These defaults hold until main's argument loop replaces them. The folder stays empty until the
// first argument that does not start with "--", and main rejects an empty folder.
struct Options {
    QString folder;
    qint64 slips = 1000000;
    int runs = 5;
    int rounds = 200;
    QDate month = QDate(2023, 3, 1);
};

// The 2 is returned so main can pass it straight on as the exit status for a bad command line.
int usage() {
    std::fputs("Usage: bench_data FOLDER [--slips N] [--runs N] [--rounds N] [--month YYYY-MM]\n"
               "  FOLDER    where the generated database is kept (created on the first run, reused after)\n"
               "  --slips   slips in the database (default 1000000, two lines each)\n"
               "  --runs    timed runs of each month statement (default 5; the median is shown)\n"
               "  --rounds  add-a-line round trips per side (default 200)\n"
               "  --month   the month listed (default 2023-03; the data spans 2021-01 to 2024-12)\n",
               stderr);
    return 2;
}

// A kind of the generated database (CINSI IDs 1 to 8) that the slip has no line of yet, so that
// "Emanet Ekle >>" inserts a line.
int freeKind(fb::Transaction& tr, qint64 slipId) {
    // This returns the lowest kind from 1 to 8 that the slip has no line of: with lines of kinds
    // 1, 2 and 4 it returns 3. It throws when all eight are used.
    fb::Statement st(tr, QStringLiteral("SELECT CINSI_ID FROM EMANET_CINSI WHERE EMANET_ID = :ID"));
    st.setParam(QStringLiteral("ID"), slipId);
    st.execute();
    QList<int> used;
    while (st.fetch())
        used << st.value(0).toInt();
    for (int kind = 1; kind <= 8; ++kind)
        if (!used.contains(kind)) return kind;
    throw fb::Error(QStringLiteral("slip %1 has a line of every kind").arg(slipId));
}

// The intake window's "Emanet Ekle >>" on a slip of the database, opened in change mode as a
// list window's "Düzenle" opens it, against the statements the command issues, through
// fb::Statement on the same transaction. Every round is undone: the window's "İptal" rolls
// Tr_Edit back.
// A current company row, as a login leaves it: a catalogue of one company in a temporary
// folder, which is also the program folder (Resimler, Ayarlar/BYazdir.ini go there).
class ProgramSetUp {
public:
    // The steps run in order: the catalogue file is created, opened and given one company row, and
    // Tbl_Firmalar opens only after that row exists. Only then are the program and data folders
    // pointed into the temporary folder. An invalid temporary folder throws before anything is
    // changed.
    explicit ProgramSetUp(TFrm_DataModule_Firma& firma) : m_firma(firma) {
        if (!m_temp.isValid()) throw fb::Error(QStringLiteral("no temporary folder"));
        const QString catalogue = m_temp.filePath(QStringLiteral("FIRMA.FDB"));
        schema::createCatalogue(catalogue);
        firma.IBDatabase.setDatabaseName(catalogue);
        firma.IBDatabase.open();
        firma.IBDatabase.attachment().executeImmediate(QStringLiteral(
            "INSERT INTO FIRMA_TANIM (FIRMA_KODU, UNVANI, DATA_YOL) VALUES ('BENCH', 'BENCH', 'BENCH')"));
        firma.Tbl_Firmalar.open();
        const QString program = m_temp.filePath(QStringLiteral("program"));
        QDir().mkpath(program + QStringLiteral("/Ayarlar"));
        folders::setProgramFolder(program);
        folders::setDataFolder(m_temp.path());
    }
    // This undoes the constructor in reverse: the table closes before its database, and both
    // folders are set back to empty.
    ~ProgramSetUp() {
        m_firma.Tbl_Firmalar.close();
        m_firma.IBDatabase.close();
        folders::setProgramFolder({});
        folders::setDataFolder({});
    }

private:
    // QTemporaryDir removes its folder when destroyed, and members are destroyed after the
    // destructor body has run. So the catalogue is closed before its file goes.
    QTemporaryDir m_temp;
    TFrm_DataModule_Firma& m_firma;
};

// Every value of every row is read so that the statement side pays for fetching and converting the
// whole result, as the dataset sides do.
void readAll(fb::Statement& st) {
    st.execute();
    const int columns = static_cast<int>(st.columns().size());
    while (st.fetch())
        for (int c = 0; c < columns; ++c)
            (void)st.value(c);
}

// Four sides run per round (the window, the datasets alone, and fb::Statement with the look-up
// prepared once or each time). Each side works on slips that no other side or round touches, and
// each round is rolled back.
void benchIntake(int rounds, TFrm_DataModule& dm) {
    // Any message box would mean the command did not run as measured: record it and stop.
    ui::MessageHook hook;

    Dataset& slips = dm.Tbl_Emanet_Fis;
    Dataset& lines = dm.Tbl_Emanet_Fis_Satir;
    Dataset& kinds = dm.Tbl_Grd_Cinsi;
    // Any dataset that is closed is opened first. The slip must then be found by its key, or the
    // round throws rather than timing the wrong row.
    auto openOn = [&](qint64 slipId) {
        for (Dataset* d : {&slips, &lines, &kinds})
            if (!d->isOpen()) d->open();
        if (!slips.locateKey(slipId)) throw fb::Error(QStringLiteral("slip %1 not found").arg(slipId));
    };

    // Slips far from those of the add-a-line rounds, one per round and side.
    std::vector<qint64> ids;
    {
        // The IDs are split up as follows: [0, rounds) go to the window, [rounds, 2·rounds) to
        // raw, [2·rounds, 3·rounds) to raw with the look-up prepared each time, [3·rounds,
        // 3·rounds+20) to the warm-ups, and the rest to the timed dataset rounds. With rounds =
        // 200 that makes 820 slips, taken after the first 100000 by ID.
        const int needed = 4 * rounds + 20;
        fb::Statement st(
            dm.Tr_List,
            QStringLiteral("SELECT FIRST %1 SKIP 100000 ID FROM EMANET_FISI ORDER BY ID").arg(needed));
        st.execute();
        while (st.fetch())
            ids.push_back(st.value(0).toLongLong());
        if (int(ids.size()) < needed) throw fb::Error(QStringLiteral("too few slips for the intake rounds"));
    }

    // What the command issues, in its order: the slip written and read back (the post before the
    // look-up), the free statement looking for a line of the kind, the line's key, its insert and
    // read-back, and the slip read again for its totals.
    openOn(ids.front());
    // Each statement is prepared once on Tr_Edit and reused by every raw round.
    fb::Statement slipWrite(dm.Tr_Edit, slips.updateSql());
    fb::Statement slipBack(dm.Tr_Edit, slips.refreshSql());
    const QString checkSql =
        QStringLiteral("select CINSI_ID from EMANET_CINSI\n where CINSI_ID=:p1 AND EMANET_ID=:P2");
    // The look-up is held in a unique_ptr so that a round with prepareCheck can replace it with a
    // newly prepared statement.
    auto check = std::make_unique<fb::Statement>(dm.Tr_Edit, checkSql);
    // Firebird generators are not undone by a rollback, so every round uses up a line ID even
    // though its line is rolled back.
    fb::Statement gen(dm.Tr_Edit, QStringLiteral("SELECT GEN_ID(GEN_EMANET_CINSI_ID, 1) FROM RDB$DATABASE"));
    fb::Statement insert(dm.Tr_Edit, lines.insertSql());
    fb::Statement lineBack(dm.Tr_Edit, lines.refreshSql());
    say(QStringLiteral(
            "\nIntake window, \"Emanet Ekle >>\" on a slip opened for change (%1 rounds each side):")
            .arg(rounds));
    say(QStringLiteral("  slip write:   %1").arg(slipWrite.sql().simplified()));
    say(QStringLiteral("  look-up:      %1").arg(check->sql().simplified()));
    say(QStringLiteral("  insert:       %1").arg(insert.sql().simplified()));

    // The window opened on the slip (not timed), the kind chosen in the kinds grid, the command
    // run by a click on its button (timed), then "İptal".
    auto windowRound = [&](qint64 slipId) {
        // The kind is chosen before the window opens, so the kind located in the grid has no line
        // on this slip and the click must insert one.
        const int kind = freeKind(dm.Tr_Edit, slipId);
        openOn(slipId);
        slips.edit();
        emanet_al::newSlip = 0;
        // The window is created with new and not deleted here. It is closed by the click below,
        // and the round ends by handling the pending deferred deletions.
        auto* window = new TFrm_Emanet_Al;
        window->show();
        // This lets the show and any queued events finish, so none of that work falls inside the
        // timed click.
        QApplication::processEvents();
        if (!kinds.locate(QStringLiteral("ID"), kind))
            throw fb::Error(QStringLiteral("kind %1 missing").arg(kind));
        // All lines are fetched first, so that rowCount counts every line both before and after
        // the click; exactly one more means the command added its line.
        lines.fetchAll();
        const int before = lines.rowCount();
        const Sample sample = measure([&] { window->bt_ekle->click(); });
        const bool added = lines.rowCount() == before + 1;
        window->cxButton2->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Any message recorded by the hook during the round fails the whole bench, with the last
        // text shown.
        if (hook.count() > 0)
            throw fb::Error(QStringLiteral("the window showed \"%1\"").arg(hook.last().text));
        if (!added)
            throw fb::Error(QStringLiteral("\"Emanet Ekle >>\" added no line to slip %1").arg(slipId));
        return sample;
    };

    // The command's steps on the data module's datasets with no window open: where the window's
    // share of the time ends and the data layer's begins.
    auto datasetRound = [&](qint64 slipId) {
        // This side runs the same order of steps as the command, but straight on the module's
        // datasets, so the difference from windowRound is the window's share.
        const int kind = freeKind(dm.Tr_Edit, slipId);
        openOn(slipId);
        slips.edit();
        lines.fetchAll();
        const Sample sample = measure([&] {
            // Posting writes the slip, and edit puts it back into change mode, as the command does
            // before its look-up.
            slips.post();
            slips.edit();
            Query& q = dm.Tbl_Genel;
            // The shared query is closed and its text rebuilt line by line on every call. That is
            // why the raw side also has a variant that prepares the look-up each time.
            q.close();
            q.clearSql();
            q.addLine(QStringLiteral("select CINSI_ID from EMANET_CINSI"));
            q.addLine(QStringLiteral(" where CINSI_ID=:p1 AND EMANET_ID=:P2"));
            q.setParam(QStringLiteral("p1"), kind);
            q.setParam(QStringLiteral("P2"), slipId);
            q.execute();
            lines.append();
            lines.setValue(QStringLiteral("EMANET_ID"), slipId);
            lines.setValue(QStringLiteral("CINSI_ID"), kind);
            lines.post();
            // The edit is cancelled, the row is read back for its totals, and change mode is
            // entered again, leaving the slip as the command leaves it.
            slips.cancel();
            slips.refreshRow();
            slips.edit();
        });
        // After timing, every dataset is closed and Tr_Edit is rolled back while retained. This
        // removes the line and the slip write and keeps the transaction for the next round.
        slips.cancel();
        slips.close();
        lines.close();
        kinds.close();
        dm.Tr_Edit.rollbackRetaining();
        return sample;
    };

    // The same statements through fb::Statement; the slip's values are read before (not timed).
    // `prepareCheck`: the look-up prepared anew each time, as the free statement whose text the
    // command writes on every call is.
    auto rawRound = [&](qint64 slipId, bool prepareCheck) {
        // The slip's current values are collected outside the timing. A parameter named OLD_X
        // takes the value of field X, so OLD_ID and ID both get the slip's ID, and the write
        // stores the row unchanged.
        const int kind = freeKind(dm.Tr_Edit, slipId);
        openOn(slipId);
        QVariantMap row;
        for (const QString& name : slipWrite.paramNames()) {
            const QString field = name.startsWith(QLatin1String("OLD_")) ? name.mid(4) : name;
            row.insert(name, slips.value(field));
        }
        const Sample sample = measure([&] {
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                slipWrite.setParam(it.key(), it.value());
            slipWrite.execute();
            for (const QString& name : slipBack.paramNames())
                slipBack.setParam(name, slipId);
            readAll(slipBack);

            // Replacing the pointer destroys the previous look-up and prepares its text again, so
            // this side pays a prepare every round.
            if (prepareCheck) check = std::make_unique<fb::Statement>(dm.Tr_Edit, checkSql);
            check->setParam(QStringLiteral("p1"), kind);
            check->setParam(QStringLiteral("P2"), slipId);
            readAll(*check);

            // The generator row is read for the new line's ID, and the statement is closed so that
            // it can run again in the next round.
            gen.execute();
            gen.fetch();
            const QVariant lineId = gen.value(0);
            gen.close();
            // Parameters are cleared so that nothing from the previous round's line carries over
            // before the five values are set.
            insert.clearParams();
            insert.setParam(QStringLiteral("ID"), lineId);
            insert.setParam(QStringLiteral("EMANET_ID"), slipId);
            insert.setParam(QStringLiteral("CINSI_ID"), kind);
            insert.setParam(QStringLiteral("ADET"), 1);
            insert.setParam(QStringLiteral("GUNCEL"), 0);
            insert.execute();
            // In the line's re-read, OLD_ID gets the new line's ID and any other parameter gets
            // the slip ID.
            for (const QString& name : lineBack.paramNames())
                lineBack.setParam(name, name == QLatin1String("OLD_ID") ? lineId : QVariant(slipId));
            readAll(lineBack);

            for (const QString& name : slipBack.paramNames())
                slipBack.setParam(name, slipId);
            readAll(slipBack);
        });
        slips.close();
        lines.close();
        kinds.close();
        // As in datasetRound, the write and the insert are undone but the transaction stays open.
        dm.Tr_Edit.rollbackRetaining();
        return sample;
    };

    // Warm-up w uses IDs 3·rounds+w, +5+w, +10+w and +15+w, so each of the four sides warms on
    // five slips of its own, apart from the timed ones.
    for (int w = 0; w < 5; ++w) { // warm-up: statements prepared, pages cached, the window's first build
        windowRound(ids[size_t(3 * rounds + w)]);
        rawRound(ids[size_t(3 * rounds + 5 + w)], false);
        rawRound(ids[size_t(3 * rounds + 10 + w)], true);
        datasetRound(ids[size_t(3 * rounds + 15 + w)]);
    }
    std::vector<double> windowMs, rawMs, windowCpu, rawCpu, preparedMs, preparedCpu, datasetMs, datasetCpu;
    // All four sides run within each round, so any drift in cache or load over the bench reaches
    // every side alike.
    for (int r = 0; r < rounds; ++r) {
        const Sample d = windowRound(ids[size_t(r)]);
        const Sample w = rawRound(ids[size_t(rounds + r)], false);
        const Sample p = rawRound(ids[size_t(2 * rounds + r)], true);
        windowMs.push_back(d.wall);
        windowCpu.push_back(d.cpu);
        rawMs.push_back(w.wall);
        rawCpu.push_back(w.cpu);
        preparedMs.push_back(p.wall);
        preparedCpu.push_back(p.cpu);
        // The dataset rounds start at 3·rounds+20, past the twenty warm-up slips.
        const Sample q = datasetRound(ids[size_t(3 * rounds + 20 + r)]);
        datasetMs.push_back(q.wall);
        datasetCpu.push_back(q.cpu);
    }
    say(roundsHeading());
    say(roundsRow(QStringLiteral("window, \"Emanet Ekle >>\" clicked"), windowMs, windowCpu));
    say(roundsRow(QStringLiteral("its steps on the datasets, no window"), datasetMs, datasetCpu));
    say(roundsRow(QStringLiteral("same statements, fb::Statement"), rawMs, rawCpu));
    say(roundsRow(QStringLiteral("same, look-up prepared each time"), preparedMs, preparedCpu));
    // The first figure is the ratio of the median wall times: medians of 3.0 and 2.0 ms print as
    // 1.50. The bracketed one is the ratio of the mean CPU times.
    say(QStringLiteral("  window / raw              = %1 (%2)  target <= 1.5")
            .arg(median(windowMs) / median(rawMs), 0, 'f', 2)
            .arg(mean(windowCpu) / mean(rawCpu), 0, 'f', 2));
    say(QStringLiteral("  window / raw, look-up prepared each time = %1 (%2)")
            .arg(median(windowMs) / median(preparedMs), 0, 'f', 2)
            .arg(mean(windowCpu) / mean(preparedCpu), 0, 'f', 2));
    say(QStringLiteral("  datasets / raw, look-up prepared each time = %1 (%2)")
            .arg(median(datasetMs) / median(preparedMs), 0, 'f', 2)
            .arg(mean(datasetCpu) / mean(preparedCpu), 0, 'f', 2));

    // The rounds have already rolled back while retaining; this ends Tr_Edit itself.
    dm.Tr_Edit.rollback();
}

// "Kaydet" of a new slip with one item, as the intake window's command runs it
// (TFrm_DataModule::saveSlip: the number claimed, the barcode checked with the counter held, the
// slip written once and read back, the commit), against the same statements through
// fb::Statement prepared once on the same transaction. The slip is made and its item added
// beforehand (not timed). The slips saved are deleted afterwards and the slip counter put back.
void benchSave(int rounds, TFrm_DataModule& dm) {
    ui::MessageHook hook;
    Dataset& slips = dm.Tbl_Emanet_Fis;
    Dataset& kinds = dm.Tbl_Grd_Cinsi;
    // The counter is read before any save, from the first TANIMLAR row by ID, so the tidy-up at
    // the end can put it back. It stays null when there is no row.
    const QVariant counterBefore = [&] {
        fb::Statement st(dm.Tr_List, QStringLiteral("SELECT FIRST 1 FIS_NO FROM TANIMLAR ORDER BY ID"));
        st.execute();
        return st.fetch() ? st.value(0) : QVariant();
    }();
    std::vector<qint64> saved;
    // Each new slip is given a name with the round number and one line of kind 1 + round % 8, so
    // round 9 adds kind 2. Its ID is recorded for the deletion at the end, and the round throws
    // unless addKind reports Added.
    auto newSlip = [&](int round) {
        dm.startNewSlip(QStringLiteral("BENCH"));
        dm.numberNewSlip(1, 1);
        slips.setValue(QStringLiteral("ADI_SOYADI"), QStringLiteral("Kaydet Ölçümü %1").arg(round));
        if (!kinds.locate(QStringLiteral("ID"), 1 + round % 8))
            throw fb::Error(QStringLiteral("kind %1 missing").arg(1 + round % 8));
        if (dm.addKind() != TFrm_DataModule::AddKind::Added) throw fb::Error(QStringLiteral("no item added"));
        const qint64 id = slips.value(QStringLiteral("ID")).toLongLong();
        saved.push_back(id);
        return id;
    };

    fb::StatementTally perSave;
    auto oursRound = [&](int round) {
        newSlip(round);
        // The tally is taken just before and just after saveSlip, so perSave counts only the
        // statements of one save. It holds the last round's figures when it is printed.
        const fb::StatementTally before = fb::statementTally();
        const Sample sample = measure([&] { dm.saveSlip(); });
        perSave = {fb::statementTally().executed - before.executed, fb::statementTally().writes - before.writes};
        // The visit is ended after every round, so the next newSlip starts from a closed slip.
        dm.endSlipVisit();
        if (hook.count() > 0) throw fb::Error(QStringLiteral("a message: \"%1\"").arg(hook.last().text));
        return sample;
    };

    // A slip is started so that the slip dataset is in place while the raw statements are
    // prepared. It is then ended unsaved, and its ID is dropped from saved.
    newSlip(0);
    fb::Statement savepoint(dm.Tr_Edit, QStringLiteral("SAVEPOINT SLIP_NUMBER"));
    fb::Statement counter(dm.Tr_Edit, QStringLiteral("SELECT FIRST 1 ID, FIS_NO FROM TANIMLAR ORDER BY ID"));
    // This checks whether another slip already has the number. IS DISTINCT FROM leaves the slip
    // itself out, even when :ID is null.
    fb::Statement used(dm.Tr_Edit, QStringLiteral("SELECT FIRST 1 1 FROM EMANET_FISI WHERE EVRAK_NO = :N AND "
                                                  "ID IS DISTINCT FROM :ID"));
    // The counter moves only if FIS_NO still holds the value just read. IS NOT DISTINCT FROM lets
    // a null counter match a null :OLD.
    fb::Statement claim(dm.Tr_Edit, QStringLiteral("UPDATE TANIMLAR SET FIS_NO = :NEW WHERE ID = :ID AND "
                                                   "FIS_NO IS NOT DISTINCT FROM :OLD"));
    // This looks for another slip with the same BARKOD and TESLIMAT 0, taking the lowest ID.
    fb::Statement held(dm.Tr_Edit, QStringLiteral("SELECT FIRST 1 ID, EVRAK_NO FROM EMANET_FISI WHERE BARKOD = :B "
                                                  "AND TESLIMAT = 0 AND ID IS DISTINCT FROM :ID ORDER BY ID"));
    fb::Statement slipWrite(dm.Tr_Edit, slips.updateSql());
    fb::Statement slipBack(dm.Tr_Edit, slips.refreshSql());
    dm.endSlipVisit();
    saved.pop_back(); // never saved

    auto rawRound = [&](int round) {
        // As in the intake bench, the values for the write are read outside the timing, with OLD_X
        // mapped to field X.
        const qint64 id = newSlip(round);
        QVariantMap row;
        for (const QString& name : slipWrite.paramNames()) {
            const QString field = name.startsWith(QLatin1String("OLD_")) ? name.mid(4) : name;
            row.insert(name, slips.value(field));
        }
        const Sample sample = measure([&] {
            savepoint.execute();
            counter.execute();
            counter.fetch();
            // The first column is the row key, used in the claim's WHERE. The second is the last
            // number, which is both incremented and passed as :OLD.
            const QVariant key = counter.value(0), last = counter.value(1);
            counter.close();
            const QString number = incrementSlipNumber(last.toString());
            used.setParam(QStringLiteral("N"), number);
            used.setParam(QStringLiteral("ID"), id);
            readAll(used);
            claim.setParam(QStringLiteral("NEW"), number);
            claim.setParam(QStringLiteral("ID"), key);
            claim.setParam(QStringLiteral("OLD"), last);
            claim.execute();
            held.setParam(QStringLiteral("B"), row.value(QStringLiteral("BARKOD")));
            held.setParam(QStringLiteral("ID"), id);
            readAll(held);
            // Only EVRAK_NO changes in the collected row; the OLD_ parameters keep the values read
            // before.
            row.insert(QStringLiteral("EVRAK_NO"), number);
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                slipWrite.setParam(it.key(), it.value());
            slipWrite.execute();
            for (const QString& name : slipBack.paramNames())
                slipBack.setParam(name, id);
            readAll(slipBack);
            // The commit is retained, so the save is durable, as saveSlip's commit is, while
            // Tr_Edit stays usable for the next round.
            dm.Tr_Edit.commitRetaining();
        });
        dm.endSlipVisit();
        return sample;
    };

    // The warm-up slips are saved too and are listed in saved, so the tidy-up deletes them with
    // the rest.
    for (int w = 0; w < 5; ++w) { // warm-up
        oursRound(w);
        rawRound(w);
    }
    std::vector<double> oursMs, oursCpu, rawMs, rawCpu;
    for (int r = 0; r < rounds; ++r) {
        const Sample o = oursRound(r);
        const Sample w = rawRound(r);
        oursMs.push_back(o.wall);
        oursCpu.push_back(o.cpu);
        rawMs.push_back(w.wall);
        rawCpu.push_back(w.cpu);
    }
    say(QStringLiteral("\n\"Kaydet\" of a new slip with one item (%1 rounds each side; %2 statements, %3 of them "
                       "writing, per save):")
            .arg(rounds)
            .arg(perSave.executed)
            .arg(perSave.writes));
    say(roundsHeading());
    say(roundsRow(QStringLiteral("saveSlip (the window's command)"), oursMs, oursCpu));
    say(roundsRow(QStringLiteral("same statements, fb::Statement"), rawMs, rawCpu));
    say(QStringLiteral("  save / raw                = %1 (%2)  target <= 1.3")
            .arg(median(oursMs) / median(rawMs), 0, 'f', 2)
            .arg(mean(oursCpu) / mean(rawCpu), 0, 'f', 2));

    // The database as it was: the slips of the rounds go, the counter goes back.
    QStringList ids;
    for (qint64 id : saved)
        ids << QString::number(id);
    // The tidy-up runs in a transaction of its own. Lines are deleted before their slips, and then
    // FIS_NO is written back with the value read at the start.
    fb::Transaction tidy(dm.IBDatabase.attachment());
    for (const QString& sql : {QStringLiteral("DELETE FROM EMANET_CINSI WHERE EMANET_ID IN (%1)"),
                               QStringLiteral("DELETE FROM EMANET_FISI WHERE ID IN (%1)")}) {
        fb::Statement st(tidy, sql.arg(ids.join(u',')));
        st.execute();
    }
    fb::Statement back(tidy, QStringLiteral("UPDATE TANIMLAR SET FIS_NO = :F"));
    back.setParam(QStringLiteral("F"), counterBefore);
    back.execute();
    tidy.commit();
}

} // namespace

// Each option takes the next argument as its value. The first other argument is the folder, and a
// second one, an unknown option or an option at the end with no value shows the usage. For
// example, "bench_data /data --rounds 50" keeps the defaults except for the 50 rounds.
int main(int argc, char* argv[]) {
    // As the program: the zone file named once; the intake window driven without a screen.
    likeTheProgram();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    Options o;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--slips") && hasValue)
            o.slips = args.at(++i).toLongLong();
        else if (a == QLatin1String("--runs") && hasValue)
            o.runs = args.at(++i).toInt();
        else if (a == QLatin1String("--rounds") && hasValue)
            o.rounds = args.at(++i).toInt();
        else if (a == QLatin1String("--month") && hasValue)
            o.month = QDate::fromString(args.at(++i) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        else if (!a.startsWith(QLatin1String("--")) && o.folder.isEmpty())
            o.folder = a;
        else
            return usage();
    }
    // toLongLong and toInt give 0 on text that is not a number, so "--runs x" fails here as runs <
    // 1.
    if (o.folder.isEmpty() || o.slips < 1000 || o.runs < 1 || o.rounds < 1 || !o.month.isValid())
        return usage();

    try {
        const QString path = databaseIn(o.folder, o.slips);

        // With TZ unset the C library looks at /etc/localtime again for every local time it
        // converts, which every date-time value read costs; show which case this run measures.
        say(QStringLiteral("TZ: %1").arg(qEnvironmentVariableIsSet("TZ") ? qEnvironmentVariable("TZ")
                                                                         : QStringLiteral("(unset)")));

        // The three data modules as the program creates them; the report module is freed first.
        TFrm_DataModule_Firma firma;
        // Locals are destroyed in reverse order, so declaring report last frees it first.
        TFrm_DataModule dm;
        TFrm_DataModule_Rapor report;
        dm.IBDatabase.setDatabaseName(path);
        dm.IBDatabase.open();
        // A second connection to the same file, opened directly through the client library, is the
        // baseline with no data layer in between.
        rawfb::Connection raw(path);

        // --- The all-deposits month statement --------------------------------------------------
        const QDateTime from(o.month, QTime(0, 0));
        // The range is the first day at midnight to the last day at 23:59:59: March 2023 gives
        // 01.03.2023 .. 31.03.2023 23:59:59, since 1 April minus one day is 31 March.
        const QDateTime to(o.month.addMonths(1).addDays(-1), QTime(23, 59, 59));
        const QString range = QStringLiteral("'%1' and '%2'").arg(literal(from), literal(to));
        // All three statements share the same WHERE and ORDER BY. monthSql uses the module's slip
        // select, plainSql only the table's columns, and eitherSql also accepts veris_tarih in the
        // range.
        const QString head = TFrm_DataModule::kSlipSelect + u' ';
        const QString plainHead = QStringLiteral("select emanet_fisi.* from emanet_fisi ");
        const QString where = QStringLiteral("where 1=1  and alis_tarih between %1").arg(range);
        const QString whereEither = where + QStringLiteral(" OR  veris_tarih between %1").arg(range);
        const QString order = QStringLiteral("order by evrak_no ");
        const QString monthSql = head + where + order;
        const QString plainSql = plainHead + where + order;
        const QString eitherSql = head + whereEither + order;

        say(QStringLiteral("\nMonth statement (%1 .. %2):\n  %3").arg(literal(from), literal(to), monthSql));
        say(QStringLiteral("  plan: %1").arg(raw.plan(monthSql).simplified()));

        // Each way of reading sets rows to the count of its last run, and the timing loop copies
        // it into its Timing right after.
        qint64 rows = 0;
        auto viaDataset = [&](const QString& sql) {
            Dataset ds;
            ds.setTransaction(&dm.Tr_List);
            ds.setSelectSql(sql);
            ds.open();
            ds.fetchAll();
            rows = ds.rowCount();
            ds.close();
        };
        auto viaStatement = [&](const QString& sql) {
            fb::Statement st(dm.Tr_List, sql);
            st.execute();
            const int columns = static_cast<int>(st.columns().size());
            qint64 n = 0;
            while (st.fetch()) {
                for (int c = 0; c < columns; ++c)
                    (void)st.value(c);
                ++n;
            }
            rows = n;
        };
        auto viaRaw = [&](const QString& sql) { rows = raw.fetchAll(sql).rows; };

        struct Timing {
            QString name;
            std::function<void()> work;
            std::vector<double> wall, cpu;
            qint64 rows = 0;
            // There is one entry per run and runs is at least 1, so the vectors are never empty
            // here.
            double best() const { return *std::min_element(wall.begin(), wall.end()); }
            double bestCpu() const { return *std::min_element(cpu.begin(), cpu.end()); }
        };
        std::vector<Timing> timings{
            {QStringLiteral("Dataset open + fetchAll"), [&] { viaDataset(monthSql); }, {}, {}, 0},
            {QStringLiteral("fb::Statement, every value read"), [&] { viaStatement(monthSql); }, {}, {}, 0},
            {QStringLiteral("libfbclient, raw buffers"), [&] { viaRaw(monthSql); }, {}, {}, 0},
            {QStringLiteral("libfbclient, without SP_CINSI"), [&] { viaRaw(plainSql); }, {}, {}, 0},
            {QStringLiteral("libfbclient, all-deposits OR form"), [&] { viaRaw(eitherSql); }, {}, {}, 0},
        };
        // Every way runs once untimed, so the first timed run does not pay for reading pages from
        // disk.
        for (Timing& t : timings) // warm-up: the month's pages into the cache
            t.work();
        // Runs are the outer loop, so each run times all five ways in turn.
        for (int r = 0; r < o.runs; ++r)
            for (Timing& t : timings) {
                const Sample sample = measure(t.work);
                t.wall.push_back(sample.wall);
                t.cpu.push_back(sample.cpu);
                t.rows = rows;
            }
        say(QStringLiteral("  %1 %2 %3 %4 %5")
                .arg(QString().leftJustified(36), QStringLiteral("best ms").rightJustified(9),
                     QStringLiteral("median ms").rightJustified(10),
                     QStringLiteral("best cpu ms").rightJustified(12),
                     QStringLiteral("rows").rightJustified(8)));
        for (const Timing& t : timings)
            say(QStringLiteral("  %1 %2 %3 %4 %5")
                    .arg(t.name.leftJustified(36, u'.'))
                    .arg(t.best(), 9, 'f', 1)
                    .arg(median(t.wall), 10, 'f', 1)
                    .arg(t.bestCpu(), 12, 'f', 1)
                    .arg(t.rows, 8));
        const Timing &dataset = timings[0], &statement = timings[1], &rawFetch = timings[2],
                     &plain = timings[3];
        say(QStringLiteral("  (best of %1 runs; ratios of the best wall times, cpu ratios in brackets)")
                .arg(o.runs));
        say(QStringLiteral("  dataset / libfbclient     = %1 (%2)  target <= 1.3")
                .arg(dataset.best() / rawFetch.best(), 0, 'f', 2)
                .arg(dataset.bestCpu() / rawFetch.bestCpu(), 0, 'f', 2));
        say(QStringLiteral("  dataset / fb::Statement   = %1 (%2)")
                .arg(dataset.best() / statement.best(), 0, 'f', 2)
                .arg(dataset.bestCpu() / statement.bestCpu(), 0, 'f', 2));
        say(QStringLiteral("  with / without SP_CINSI   = %1 (%2)  target <= 2.0")
                .arg(rawFetch.best() / plain.best(), 0, 'f', 2)
                .arg(rawFetch.bestCpu() / plain.bestCpu(), 0, 'f', 2));
        say(QStringLiteral("  all-deposits plan: %1").arg(raw.plan(eitherSql).simplified()));

        // --- Add a line to a slip, post it, re-read the slip ------------------------------------
        Dataset& slips = dm.Tbl_Emanet_Fis;
        Dataset& lines = dm.Tbl_Emanet_Fis_Satir;
        slips.open();
        lines.open();
        // Rows [0, rounds) are for dataset rounds, [rounds, 2·rounds) for raw rounds, and the next
        // ten for the two warm-ups: 410 rows for 200 rounds. The loop stops early when fetchMore
        // returns no more rows.
        const int needed = 2 * o.rounds + 10;
        while (slips.rowCount() < needed && slips.fetchMore(needed - slips.rowCount()) > 0) {
        }
        // The field index lets rawRound read any row's ID without moving the current slip.
        const int idField = slips.fieldIndex(QStringLiteral("ID"));

        fb::Statement gen(dm.Tr_Edit,
                          QStringLiteral("SELECT GEN_ID(GEN_EMANET_CINSI_ID, 1) FROM RDB$DATABASE"));
        fb::Statement insert(dm.Tr_Edit, lines.insertSql());
        fb::Statement lineBack(dm.Tr_Edit, lines.refreshSql());
        fb::Statement slipBack(dm.Tr_Edit, slips.refreshSql());
        say(QStringLiteral("\nAdd-a-line round trip (%1 rounds each side, on %2 slips):")
                .arg(o.rounds)
                .arg(2 * o.rounds));
        say(QStringLiteral("  insert:       %1").arg(insert.sql().simplified()));
        say(QStringLiteral("  line re-read: %1").arg(lineBack.sql().simplified()));
        say(QStringLiteral("  slip re-read: %1").arg(slipBack.sql().simplified()));

        auto datasetRound = [&](int row, int kind) {
            // Moving to the slip makes the lines follow it before timing, so the append lands on
            // that slip.
            slips.moveTo(row); // the lines follow their slip (not timed)
            return measure([&] {
                lines.append();
                lines.setValue(QStringLiteral("EMANET_ID"), slips.value(QStringLiteral("ID")));
                lines.setValue(QStringLiteral("CINSI_ID"), kind);
                lines.post();
                slips.refreshRow();
            });
        };
        auto rawRound = [&](int row, int kind) {
            // The ID is read by row and field index, so the current row is not moved.
            const QVariant slipId = slips.value(row, idField);
            return measure([&] {
                gen.execute();
                gen.fetch();
                const QVariant lineId = gen.value(0);
                gen.close();
                insert.clearParams();
                insert.setParam(QStringLiteral("ID"), lineId);
                insert.setParam(QStringLiteral("EMANET_ID"), slipId);
                insert.setParam(QStringLiteral("CINSI_ID"), kind);
                insert.setParam(QStringLiteral("ADET"), 1);
                insert.setParam(QStringLiteral("GUNCEL"), 0);
                insert.execute();
                // Both re-reads run in turn, slip after line. In the line's re-read OLD_ID gets
                // the new line ID, and every other parameter of either statement gets the slip ID.
                for (fb::Statement* back : {&lineBack, &slipBack}) {
                    for (const QString& name : back->paramNames())
                        back->setParam(name, name == QLatin1String("OLD_ID") && back == &lineBack ? lineId
                                                                                                  : slipId);
                    back->execute();
                    const int columns = static_cast<int>(back->columns().size());
                    while (back->fetch())
                        for (int c = 0; c < columns; ++c)
                            (void)back->value(c);
                }
            });
        };
        for (int w = 0; w < 5; ++w) { // warm-up: statements prepared, pages cached
            datasetRound(2 * o.rounds + w, 1 + w % 8);
            rawRound(2 * o.rounds + 5 + w, 1 + w % 8);
        }
        std::vector<double> datasetMs, rawMsRounds, datasetCpu, rawCpu;
        // Both sides use the same kind for a given round: r = 10 gives kind 3 for both.
        for (int r = 0; r < o.rounds; ++r) {
            const Sample d = datasetRound(r, 1 + r % 8);
            const Sample w = rawRound(o.rounds + r, 1 + r % 8);
            datasetMs.push_back(d.wall);
            datasetCpu.push_back(d.cpu);
            rawMsRounds.push_back(w.wall);
            rawCpu.push_back(w.cpu);
        }
        say(roundsHeading());
        say(roundsRow(QStringLiteral("Dataset append + post + refreshRow"), datasetMs, datasetCpu));
        say(roundsRow(QStringLiteral("same statements, fb::Statement"), rawMsRounds, rawCpu));
        say(QStringLiteral("  dataset / raw             = %1 (%2)")
                .arg(median(datasetMs) / median(rawMsRounds), 0, 'f', 2)
                .arg(mean(datasetCpu) / mean(rawCpu), 0, 'f', 2));

        // Nothing of the round trips stays in the database.
        slips.close();
        lines.close();
        // Rolling Tr_Edit back removes every line inserted by the rounds and their warm-ups.
        dm.Tr_Edit.rollback();

        {
            // The company row and folders exist only while the two window benches run, and are
            // taken down before the database closes.
            ProgramSetUp program(firma);
            benchIntake(o.rounds, dm);
            benchSave(o.rounds, dm);
        }
        dm.IBDatabase.close();
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "bench_data: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
