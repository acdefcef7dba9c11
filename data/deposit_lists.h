#pragma once

// The data side of the three deposit lists: the list statement, the list dataset Tbl_Liste of
// one list window and the operations its commands perform on it.

#include "platform/dataset/dataset.h"

#include <QDateTime>
#include <QObject>

#include <optional>

class TFrm_DataModule;

namespace deposit_lists {

enum class ListKind {
    All,     // every slip received or returned in the range
    Held,    // slips still held (TESLIMAT = 0) received in the range
    Returned // slips handed back (TESLIMAT = 1) returned in the range
};

// The filter record of a list window: the date range and the sort choice.
struct ListFilter {
    QDateTime from;          // ftarih; invalid when empty
    QDateTime to;            // etarih; invalid when empty
    std::optional<int> sort; // siralama: 0 by the (intake or return) date, 1 by slip number,
                             // 2 by return date (all-deposits list); empty counts as 0
    // Held list only: when valid, just the slips whose expected return is before this moment
    // (the overdue ones), whatever the date range.
    QDateTime overdueAt;
};

// The figures the main window shows: slips held now, and those of them past their expected
// return at `now`.
struct HeldFigures {
    qint64 held = 0;
    qint64 overdue = 0;
};
// One statement over the TESLIMAT index, on Tr_List (so another workstation's committed intakes
// and returns count at once).
HeldFigures heldFigures(TFrm_DataModule& dataModule, const QDateTime& now);

// The statement of a list, one line: the head, the kind's base condition, the date clause when
// both dates are given, the sort clause. Dates are written day-first ("01.10.2008",
// "31.10.2008 23:59:59").
QString listStatement(ListKind kind, const ListFilter& filter);

// The list dataset of one list window, on the deposit connection in Tr_List. Every column of
// EMANET_FISI plus the kinds summary OP_CINSI; a row deleted here is deleted from EMANET_FISI by
// its ID (its lines go with it).
class DepositList : public QObject {
    Q_OBJECT

public:
    DepositList(TFrm_DataModule& dataModule, ListKind kind, QObject* parent = nullptr);
    ~DepositList() override;

    ListKind kind() const { return m_kind; }
    Dataset Tbl_Liste;
    Dataset* const Ds_Liste = &Tbl_Liste;

    // "Listele": runs the statement the filter gives, from the first row.
    void list(const ListFilter& filter);
    // Runs the statement again, staying on the same slip where it is still listed.
    void reread();
    bool hasRows() const { return Tbl_Liste.isOpen() && !Tbl_Liste.isEmpty(); }
    // The ID of the current row's slip, empty without one.
    std::optional<qint64> currentSlipId() const;
    // Whether the current row's slip is handed back (TESLIMAT above 0).
    bool currentIsReturned() const;
    // Deletes the current row's slip and commits at once (commit-retaining). The row leaves the
    // list; nothing else is re-read. A failed delete leaves the row listed and nothing pending.
    void deleteCurrent();
    void close();

private:
    TFrm_DataModule& m_dm;
    ListKind m_kind;
};

} // namespace deposit_lists
