#pragma once

// The work of a busy counter on a real deposit database, driven through the deposit data
// module's own operations, and the engine's figures that show whether such work can go on for
// years: transaction markers, pages, record versions, validation.

#include "data/deposit_lists.h"
#include "platform/fb/fb.h"
#include "platform/text/decimal.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TFrm_DataModule;

namespace counterwork {

// Creates a deposit database at `path` ready for the counter: three kinds priced per started
// hour (Valiz 5, Çanta 2, Koli 3), working unit hours, last slip number `lastSlipNumber`.
void prepareDeposit(const QString& path, const QString& lastSlipNumber = QStringLiteral("000000"));

// Called by the operations below at the moments a drill may stop the program: "posted" (every
// change of the slip written to the database, "Kaydet" not yet pressed) and "saved" (right
// after "Kaydet").
using Moment = std::function<void(const char* moment)>;

// An intake as the intake window runs it: a new numbered slip, one item of each kind whose row
// of the kinds grid `kindRows` names (a row named twice makes a line of two), the amount
// received, "Kaydet", the window closed. Returns the slip's number and barcode.
struct Slip {
    QString number;
    QString barcode;
};
Slip takeIn(TFrm_DataModule& dm, const QList<int>& kindRows, const std::optional<txt::Decimal>& received,
            const Moment& at = {});

// A return as the barcode lookup and the return window run it: the slip marked handed back
// now and priced again, the amount received set to its total, "Kaydet", the window closed.
// False when no slip has the barcode.
bool handBack(TFrm_DataModule& dm, const QString& barcode, const Moment& at = {});

// An intake begun and dropped with "İptal".
void takeInCancelled(TFrm_DataModule& dm);

// The transaction markers and size of a database, from its monitoring tables.
struct EngineFigures {
    qint64 oldestTransaction = 0; // oldest interesting
    qint64 oldestActive = 0;
    qint64 oldestSnapshot = 0;
    qint64 nextTransaction = 0;
    qint64 pages = 0;
    qint64 pageSize = 0;
};
// Read through `monitor`, an attachment kept for it (a fresh snapshot each call).
EngineFigures engineFigures(fb::Attachment& monitor);

// Back versions of records stored in `table`, as the engine's statistics tool counts them;
// -1 when the tool fails.
qint64 recordVersions(const QString& path, const QString& table);

// Full validation of a database nobody is attached to (gfix -v -full): empty when it finds
// nothing wrong, else what it reported.
QString validationFaults(const QString& path);

// A counter's day: intakes and returns in random turns around a working stock of held
// slips, now and then an intake dropped, with the three list windows open all the while,
// listed afresh or re-read between the operations.
class CounterDay {
public:
    CounterDay(TFrm_DataModule& dm, quint32 seed);
    ~CounterDay();

    // One operation of the operator and the list refreshes that follow it.
    void nextOperation();

    qint64 intakes() const { return m_intakes; }
    qint64 returns() const { return m_returns; }
    qint64 cancelled() const { return m_cancelled; }
    qint64 listRuns() const { return m_listRuns; }
    qint64 held() const { return m_held.size(); }

private:
    void refreshLists();

    TFrm_DataModule& m_dm;
    QRandomGenerator m_random;
    std::unique_ptr<deposit_lists::DepositList> m_lists[3];
    QStringList m_held; // barcodes of the slips in the counter's keeping
    qint64 m_operations = 0;
    qint64 m_intakes = 0;
    qint64 m_returns = 0;
    qint64 m_cancelled = 0;
    qint64 m_listRuns = 0;
};

// The figures of a database at one moment of a day's run.
struct DaySample {
    qint64 operations = 0;
    qint64 intakes = 0;
    qint64 returns = 0;
    EngineFigures engine;
    qint64 fileBytes = 0;
    double seconds = 0; // since the run began
    qint64 gap() const { return engine.nextTransaction - engine.oldestActive; }
};

// Runs `operations` operations of `day` on the database at `path`, taking a sample through
// `monitor` before the first and after every `sampleEvery` operations and the last; each sample
// is also handed to `progress` when one is given.
QList<DaySample> runDay(CounterDay& day, const QString& path, fb::Attachment& monitor, qint64 operations,
                        qint64 sampleEvery, const std::function<void(const DaySample&)>& progress = {});

} // namespace counterwork
