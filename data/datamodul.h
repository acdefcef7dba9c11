#pragma once

#include "platform/dataset/database.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/query.h"
#include "platform/dataset/unitofwork.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A number format offered to grids and editors: decimal places and thousand separators.
struct NumberFormat {
    int decimals = 0;
    bool thousands = true;
};

// The deposit data module: the connection to the chosen company's deposit database, its three
// transactions, the shared datasets, the free statement and the slip number counter.
class TFrm_DataModule : public QObject {
    Q_OBJECT

public:
    explicit TFrm_DataModule(QObject* parent = nullptr);
    ~TFrm_DataModule() override;

    Database IBDatabase;
    fb::Transaction Tr_Edit;  // the slip and its lines, and Tbl_Genel
    fb::Transaction Tr_Tanim; // kinds, tariffs, settings
    fb::Transaction Tr_List;  // read-only copies of the kinds and the list windows' datasets

    // Every slip with its kinds text OP_CINSI and its record version: a slip changed on another
    // counter since it was read is not overwritten (the save fails with a message). So that the
    // version read stays this counter's own, a desk operation that changes lines writes the slip
    // first and reads it back after the lines.
    Dataset Tbl_Emanet_Fis;
    Dataset Tbl_Emanet_Fis_Satir; // lines of the current slip (detail of Tbl_Emanet_Fis)
    Dataset Tbl_Cinsi;            // kinds, editable (kind window)
    Dataset Tbl_Lkp_Cinsi;        // kinds, lookup of the tariff window
    Dataset Tbl_Grd_Cinsi;        // kinds, from which the intake window adds lines
    Dataset Tbl_Tarife;           // tariffs
    Dataset Tbl_Tanimlar;         // the working settings row

    Dataset* const Ds_Emanet_Fis = &Tbl_Emanet_Fis;
    Dataset* const Ds_Emanet_Fis_Satir = &Tbl_Emanet_Fis_Satir;
    Dataset* const Ds_Cinsi = &Tbl_Cinsi;
    Dataset* const Ds_Lkp_Cinsi = &Tbl_Lkp_Cinsi;
    Dataset* const Ds_Grd_Cinsi = &Tbl_Grd_Cinsi;
    Dataset* const Ds_Tarife = &Tbl_Tarife;
    Dataset* const Ds_Tanimlar = &Tbl_Tanimlar;

    Query Tbl_Genel; // the free statement, on Tr_Edit

    const NumberFormat para_ondalik_format{3, true};   // unit price of a line
    const NumberFormat miktar_ondalik_format{0, true}; // counts; amounts in the lists

    static const QString kSlipSelect; // the select statement of Tbl_Emanet_Fis

    // --- Slip numbers ---------------------------------------------------------------------
    // TANIMLAR.FIS_NO holds the last slip number given out, as text ("000001"). A new slip is
    // shown the number that follows it when it is opened; the number becomes its own only when
    // the slip is saved: it is claimed inside the saving transaction, so that two counters
    // saving new slips at the same moment never store the same number, and a cancelled slip
    // uses up none.

    // The number the next saved slip is expected to get: the one that follows the committed
    // FIS_NO ("000001" while there is none). Writes nothing.
    QString nextSlipNumber();
    // Claims the next free slip number in Tr_Edit for the new slip being saved: FIS_NO is
    // advanced only if no other counter has advanced it since it was read (otherwise it is read
    // again), and a number some stored slip already carries is passed over. While another
    // counter holds FIS_NO in a save not yet committed, the claim waits a few seconds for it;
    // then it fails with a Turkish message and nothing is written. The claim stays uncommitted
    // until Tr_Edit commits.
    QString claimSlipNumber();
    // How long a claim waits, in milliseconds, for another counter that holds the counter in a
    // save not yet committed (printing its slip, say).
    int claimPatienceMs = 8000;

    // --- Desk operations: one visit of a slip in the intake or return window ----------------
    // A visit is one unit of work on Tr_Edit over the slip and its lines: it begins when the
    // slip is created or marked handed back, and ends with saveSlip() or cancelSlip(); a visit
    // that ends otherwise (endSlipVisit() without a save) is dropped like a cancel.

    // A new slip: opens the slip, its lines and the kinds, inserts a slip with ALIS_TARIH now,
    // TESLIMAT 0 and EMANET_ALAN `takenBy` (the operator; empty leaves it null), posts it
    // (uncommitted) and leaves it in edit state.
    void startNewSlip(const QString& takenBy = QString());
    // The opening of a new slip in the intake window: the next slip number, the expected return
    // `count` units of `unit` after the intake time, a new barcode; the slip is posted and its
    // lines priced.
    void numberNewSlip(int count, int unit);
    // Opens a stored slip (the current row of Tbl_Emanet_Fis) for change.
    void startSlipChange();

    enum class Lookup { Found, NotFound, Gone, Shared };
    // What a barcode lookup found besides its result: the number of the slip marked and, when
    // that slip had been handed back already, the hand-back time the new mark replaced; when
    // several held slips carry the barcode, their numbers.
    struct LookupDetail {
        QString slipNumber;
        bool handedBack = false; // the slip had been handed back before this lookup
        QDateTime handedBackAt;
        QStringList sharedBy;
    };
    // The first step of a return: finds the slip by its barcode, marks it handed back now
    // (VERIS_TARIH, TESLIMAT 1) and posts it, uncommitted. A held slip is taken before one
    // handed back already, and of several handed back the latest. NotFound: no slip has the
    // barcode; Gone: the slip was deleted on another workstation between the search and the
    // mark; Shared: more than one held slip carries the barcode, none is marked (old data: a
    // new barcode is refused at "Kaydet" while a held slip carries it).
    Lookup markReturned(const QString& barcode, LookupDetail* detail = nullptr);
    // The number of a held slip other than `slipId` that carries `barcode` (its ID in brackets
    // when it has no number); nothing when none does.
    std::optional<QString> heldSlipWithBarcode(const QString& barcode, const QVariant& slipId);
    // The same for the slip with `slipId` (a list's row): false when it is gone.
    bool markReturned(qint64 slipId);
    // Opens the stored slip with `slipId` for change in the intake window; false when it is gone.
    bool openSlipForChange(qint64 slipId);

    // TAHMINI_TESLIM = `count` units of `unit` after ALIS_TARIH; then the lines are priced again.
    void setExpectedReturn(int count, int unit);
    // A date of the slip typed or picked in a date editor (an invalid value empties it); when it
    // changed, the lines are priced again. Returns whether it changed.
    bool setSlipDate(const QString& field, const QDateTime& value);
    // Writes the slip and reads it back, so the database's totals and durations show. A slip
    // that may not be stored as it stands (an amount received below zero; while it is held, an
    // expected return before the intake time) is refused with txt::InputError naming the fields,
    // and nothing is written.
    void postSlip();
    // The re-pricing pass: posts the slip and raises GUNCEL of every line, so the database
    // prices each line again for the slip's present dates; reads the slip's totals back.
    void repriceSlip();
    void newBarcode();

    enum class AddKind { Added, NeedsExpectedReturn, NoKind };
    // Adds one item of the kind on which Tbl_Grd_Cinsi stands: a line of that kind grows by one,
    // or a new line is made. The database prices it; the slip's totals are read back.
    AddKind addKind();
    // Removes the current line, whatever its count. False when there is no line to remove.
    bool removeCurrentLine();
    // Makes `row` of the lines the current one, posting a line being edited first.
    void selectLine(int row);
    // The file name of the slip's photograph (empty: none), written with the slip by "Kaydet".
    void setPhotoName(const QString& name);
    // The amount received (empty: none); the slip is posted.
    void setAmountReceived(const std::optional<txt::Decimal>& amount);

    // "Kaydet": refuses (txt::InputError, nothing written) a held slip without any item and a
    // held slip whose barcode another held slip carries (checked inside the saving transaction
    // while the counter is held, so that two counters cannot both store it). Then the slip is
    // written once, with the photo name given and, for a new slip, the number it claims
    // (claimSlipNumber) unless the operator typed another one over the number offered; then a
    // line still being edited; then `beforeCommit` runs (printing the slip with its final
    // number) and Tr_Edit commits with commit-retaining. On an error nothing is committed, the
    // claim is undone, what the operator typed stays and the visit goes on.
    struct SlipSave {
        // The slip's photograph file name when it changed; an empty name removes it.
        std::optional<QString> photoName;
        // What must happen before the commit; it reads the stored slip and writes nothing.
        std::function<void()> beforeCommit;
    };
    void saveSlip(const SlipSave& save = {});
    // "İptal": every change of the visit is dropped (rollback-retaining).
    void cancelSlip();
    // The window of the visit closes: a visit neither saved nor cancelled is dropped, and the
    // slip datasets are closed.
    void endSlipVisit();
    bool slipVisitOpen() const { return m_visit != nullptr; }
    bool isNewSlip() const { return m_newSlip; }

    // The expected return time: `count` units of `unit` (0 hours, 1 days, 2 weeks, 3 months)
    // after `base`; a month step ending beyond the target month's last day stops on that day.
    // An invalid base counts as 30.12.1899 00:00. An invalid unit gives an invalid time.
    static QDateTime expectedReturn(const QDateTime& base, int count, int unit);
    // A new slip barcode: "869", nine digits from 0 to 8 and the EAN-13 check digit.
    static QString newSlipBarcode();

private:
    void openSlipDatasets();
    bool locateSlip(qint64 slipId);
    void beginVisit(bool newSlip);
    void readSlipBack();
    // Undoes what a save did inside its savepoint (a claimed number, the counter held, the
    // slip's write): the slip shows again what the operator had typed, with the number shown
    // before the save.
    void undoSaveSteps(bool written, const std::vector<QVariant>& typed, const QString& shown);
    void checkSlip();
    // Refuses a held slip without any item (a line still being edited counts as it stands).
    void checkSlipHasItems();
    // Holds the counter row in Tr_Edit until the commit, waiting as a claim does while another
    // counter holds it: saves that must not overlap (a barcode checked for other held slips)
    // take turns through it.
    void holdCounter();
    bool barcodeNeedsCheck();
    // A new slip barcode that no held slip carries yet.
    QString freeSlipBarcode();

    std::unique_ptr<UnitOfWork> m_visit;
    QVariant m_visitBarcode; // the barcode the slip carried when the visit began
    QString m_offeredNumber; // the number a new slip was shown when it was opened
    bool m_newSlip = false;
};

extern TFrm_DataModule* Frm_DataModule;
