/*
 * Sets up the deposit data module's datasets on three transactions of one connection, and gives
 * out slip numbers from the TANIMLAR settings row inside Tr_Edit. The constructor gives each
 * dataset its transaction, its select and the table, key and generator it writes through, then
 * publishes itself in Frm_DataModule. nextSlipNumber only reads. claimSlipNumber advances FIS_NO
 * with a compare-and-set update and retries on a stale read or a lock. holdCounter locks the row
 * with an unchanged rewrite. Both give up with a Turkish fb::Error once claimPatienceMs has
 * passed.
 */
#include "data/datamodul.h"

#include "data/datamodul_firma.h"
#include "data/slipnumber.h"
#include "platform/text/formats.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <optional>

// Set by the constructor once everything is set up, and cleared by the destructor only while it
// still points at that instance.
TFrm_DataModule* Frm_DataModule = nullptr;

// Each slip row also carries its record version and the OP_CINSI that SP_CINSI returns for its ID.
const QString TFrm_DataModule::kSlipSelect =
    QStringLiteral("select emanet_fisi.*,emanet_fisi.rdb$record_version,(SELECT OP_CINSI FROM "
                   "SP_CINSI(emanet_fisi.ID)) from emanet_fisi");

namespace {

// The three kind datasets share this select and update table and differ only in name and
// transaction.
void setUpKinds(Dataset& d, const char* name, fb::Transaction& tr) {
    d.setObjectName(QLatin1String(name));
    d.setTransaction(&tr);
    d.setSelectSql(QStringLiteral("select * from cinsi"));
    d.setUpdateTable(QStringLiteral("CINSI"), QStringLiteral("ID"), QStringLiteral("GEN_CINSI_ID"));
}

} // namespace

// The transactions take IBDatabase's attachment, and Tbl_Genel takes Tr_Edit. This works only
// because the header declares IBDatabase first, the transactions next and Tbl_Genel after them;
// reordering those members would hand over objects not yet built.
TFrm_DataModule::TFrm_DataModule(QObject* parent)
    : QObject(parent), IBDatabase({}, {}), Tr_Edit(IBDatabase.attachment()),
      Tr_Tanim(IBDatabase.attachment()), Tr_List(IBDatabase.attachment()), Tbl_Genel(Tr_Edit) {
    setObjectName(QStringLiteral("Frm_DataModule"));

    Tbl_Emanet_Fis.setObjectName(QStringLiteral("Tbl_Emanet_Fis"));
    Tbl_Emanet_Fis.setTransaction(&Tr_Edit);
    Tbl_Emanet_Fis.setSelectSql(kSlipSelect);
    Tbl_Emanet_Fis.setUpdateTable(QStringLiteral("EMANET_FISI"), QStringLiteral("ID"),
                                  QStringLiteral("GEN_EMANET_FISI_ID"));
    Tbl_Emanet_Fis.setUpdateWritesKey(true);
    Tbl_Emanet_Fis.setDisplayFormat(fb::ColumnType::DateTime, QStringLiteral("dd.mm.yyyy HH:mm "));
    Tbl_Emanet_Fis.setDisplayFormat(fb::ColumnType::Time, QStringLiteral("HH:MM"));

    Tbl_Emanet_Fis_Satir.setObjectName(QStringLiteral("Tbl_Emanet_Fis_Satir"));
    Tbl_Emanet_Fis_Satir.setTransaction(&Tr_Edit);
    Tbl_Emanet_Fis_Satir.setSelectSql(
        QStringLiteral("select emanet_cinsi.*,cinsi.emanet_cinsi from emanet_cinsi\n"
                       "   LEFT join cinsi on (emanet_cinsi.cinsi_id = cinsi.id)\n"
                       "where emanet_id=:id"));
    Tbl_Emanet_Fis_Satir.setUpdateTable(QStringLiteral("EMANET_CINSI"), QStringLiteral("ID"),
                                        QStringLiteral("GEN_EMANET_CINSI_ID"));
    Tbl_Emanet_Fis_Satir.setUpdateWritesKey(true);
    // The lines follow the slip as their master; their select keeps only the lines whose emanet_id
    // matches :id.
    Tbl_Emanet_Fis_Satir.setMaster(&Tbl_Emanet_Fis);
    Tbl_Emanet_Fis_Satir.setDisplayFormat(QStringLiteral("UCRET"), txt::kMoneyFormat);
    Tbl_Emanet_Fis_Satir.setDisplayFormat(QStringLiteral("TUTAR"), txt::kMoneyFormat);

    setUpKinds(Tbl_Cinsi, "Tbl_Cinsi", Tr_Tanim);
    setUpKinds(Tbl_Lkp_Cinsi, "Tbl_Lkp_Cinsi", Tr_List);
    setUpKinds(Tbl_Grd_Cinsi, "Tbl_Grd_Cinsi", Tr_List);

    Tbl_Tarife.setObjectName(QStringLiteral("Tbl_Tarife"));
    Tbl_Tarife.setTransaction(&Tr_Tanim);
    Tbl_Tarife.setSelectSql(QStringLiteral("select * from tarife"));
    Tbl_Tarife.setUpdateTable(QStringLiteral("TARIFE"), QStringLiteral("ID"),
                              QStringLiteral("GEN_TARIFE_ID"));
    Tbl_Tarife.setDisplayFormat(QStringLiteral("UCRET"), txt::kMoneyFormat);

    Tbl_Tanimlar.setObjectName(QStringLiteral("Tbl_Tanimlar"));
    Tbl_Tanimlar.setTransaction(&Tr_Tanim);
    Tbl_Tanimlar.setSelectSql(QStringLiteral("select * from tanimlar"));
    Tbl_Tanimlar.setUpdateTable(QStringLiteral("TANIMLAR"), QStringLiteral("ID"),
                                QStringLiteral("GEN_TANIMLAR_ID"));

    // Done last, so the global never points at a module that is only half set up.
    Frm_DataModule = this;
}

TFrm_DataModule::~TFrm_DataModule() {
    if (Frm_DataModule == this) Frm_DataModule = nullptr;
    try {
        // The catch swallows every failure, since an exception leaving a destructor would end the
        // program.
        IBDatabase.close(); // commits what is still pending
    } catch (...) {
    }
}

namespace {

// The settings row that holds the counter: its key and FIS_NO, as committed (or as changed in
// `tr` itself). Empty when the database has no settings row yet.
std::optional<std::pair<qint64, QVariant>> readCounter(fb::Transaction& tr) {
    // With several settings rows, the one with the lowest key is the counter.
    fb::Statement st(tr, QStringLiteral("SELECT FIRST 1 ID, FIS_NO FROM TANIMLAR ORDER BY ID"));
    st.execute();
    std::optional<std::pair<qint64, QVariant>> row;
    if (st.fetch()) row = std::pair(st.value(0).toLongLong(), st.value(1));
    st.close();
    return row;
}

// The first number after `last` that no stored slip other than `slipId` carries. A null
// counter starts from "000000", so the first slip of a database is "000001".
QString nextFreeNumber(fb::Transaction& tr, const QVariant& last, const QVariant& slipId) {
    // Example: a null counter starts from "000000", so the first candidate is "000001". A
    // candidate that another stored slip carries is stepped past. When the stepping comes back
    // round to start, every number is in use and the Turkish error is thrown.
    const QString start = incrementSlipNumber(last.isNull() ? QStringLiteral("000000") : last.toString());
    fb::Statement used(tr, QStringLiteral("SELECT FIRST 1 1 FROM EMANET_FISI WHERE EVRAK_NO = :N AND "
                                          "ID IS DISTINCT FROM :ID"));
    // With a null slipId, "IS DISTINCT FROM" holds for every stored slip, so any slip carrying the
    // candidate makes it taken.
    used.setParam(QStringLiteral("ID"), slipId);
    QString candidate = start;
    for (;;) {
        used.setParam(QStringLiteral("N"), candidate);
        used.execute();
        const bool taken = used.fetch();
        used.close();
        if (!taken) return candidate;
        candidate = incrementSlipNumber(candidate);
        if (candidate == start)
            throw fb::Error(QStringLiteral("Boş fiş numarası kalmadı: \"%1\" ile başlayan bütün numaralar "
                                           "kullanılmış. Tanımlar penceresinden fiş numarasını değiştirin.")
                                .arg(start));
    }
}

// UniqueKey is here too: two counters inserting the settings row with key 1 at once collide on it.
bool isContention(const fb::Error& e) {
    return e.kind() == fb::ErrorKind::LockConflict || e.kind() == fb::ErrorKind::UpdateConflict ||
           e.kind() == fb::ErrorKind::UniqueKey;
}

} // namespace

QString TFrm_DataModule::nextSlipNumber() {
    // Read in Tr_Edit, so a claim this transaction made but has not committed counts as the last
    // number.
    const auto counter = readCounter(Tr_Edit);
    return nextFreeNumber(Tr_Edit, counter ? counter->second : QVariant(),
                          Tbl_Emanet_Fis.isOpen() ? Tbl_Emanet_Fis.value(QStringLiteral("ID")) : QVariant());
}

void TFrm_DataModule::holdCounter() {
    QElapsedTimer waited;
    // The patience runs from the first attempt and is checked only after a failed one, so at least
    // one attempt is always made.
    waited.start();
    for (;;) {
        try {
            // Rewriting the row unchanged is enough: it stays locked to this transaction.
            fb::Statement hold(Tr_Edit, QStringLiteral("UPDATE TANIMLAR SET FIS_NO = FIS_NO"));
            hold.execute();
            return;
        } catch (const fb::Error& e) {
            // Only a lock, update conflict or unique key clash is waited out; any other error
            // leaves at once.
            if (!isContention(e)) throw;
            if (waited.elapsed() > claimPatienceMs)
                throw fb::Error::ofKind(
                    e.kind(),
                    QStringLiteral("Fiş kaydedilemedi: başka bir kasa şu anda fiş kaydediyor. Biraz sonra "
                                   "yeniden \"Kaydet\"e basın.\n\nAyrıntı (veritabanı): %1")
                        .arg(e.engineText().isEmpty() ? e.message() : e.engineText()));
        }
        // A random pause of 20 to 99 ms, so counters that are retrying together do not keep
        // colliding in step.
        QThread::msleep(20 + QRandomGenerator::global()->bounded(80));
    }
}

QString TFrm_DataModule::claimSlipNumber() {
    // Read once, before the loop: the slip's own stored number never counts as taken.
    const QVariant slipId = Tbl_Emanet_Fis.isOpen() ? Tbl_Emanet_Fis.value(QStringLiteral("ID")) : QVariant();
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            const auto counter = readCounter(Tr_Edit);
            if (!counter) {
                // The first slip of a database without a settings row: the row is made with a
                // fixed key, so that two counters doing this at once collide on it instead of
                // making two rows; the loser reads the winner's row on its next round.
                fb::Statement insert(Tr_Edit, QStringLiteral("INSERT INTO TANIMLAR (ID) VALUES (1)"));
                insert.execute();
                // Goes straight back to read the new row, without the pause.
                continue;
            }
            const QString number = nextFreeNumber(Tr_Edit, counter->second, slipId);
            fb::Statement claim(Tr_Edit,
                                QStringLiteral("UPDATE TANIMLAR SET FIS_NO = :NEW WHERE ID = :ID AND "
                                               "FIS_NO IS NOT DISTINCT FROM :OLD"));
            claim.setParam(QStringLiteral("NEW"), number);
            claim.setParam(QStringLiteral("ID"), counter->first);
            // The null-safe comparison lets a null FIS_NO match a null read. With no match, no row
            // is affected and the loop pauses and reads the counter again.
            claim.setParam(QStringLiteral("OLD"), counter->second);
            claim.execute();
            if (claim.rowsAffected() == 1) return number;
            // Another counter saved a slip since FIS_NO was read: read it again.
        } catch (const fb::Error& e) {
            // Another counter holds the counter in a save not yet committed. The failed statement
            // left nothing behind; try again shortly, for a while.
            if (!isContention(e)) throw;
            // The Turkish message carries the engine's text, or the error's own message when the
            // engine gave none.
            if (waited.elapsed() > claimPatienceMs)
                throw fb::Error::ofKind(
                    e.kind(),
                    QStringLiteral("Fiş numarası alınamadı: başka bir kasa şu anda fiş kaydediyor. Fiş "
                                   "kaydedilmedi; biraz sonra yeniden \"Kaydet\"e basın.\n\nAyrıntı "
                                   "(veritabanı): %1")
                        .arg(e.engineText().isEmpty() ? e.message() : e.engineText()));
        }
        // Reached both after a failed compare-and-set and after a contention error.
        QThread::msleep(20 + QRandomGenerator::global()->bounded(80));
    }
}
