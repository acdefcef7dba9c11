/*
 * Builds the statement of a deposit list from its kind and filter, counts held and overdue slips,
 * and drives one window's list dataset on the module's Tr_List. The statement is built by
 * appending text in a fixed order: the head, the kind's condition, the optional overdue cut, the
 * optional date range and the sort clause. DepositList configures Tbl_Liste once in its
 * constructor. list() then swaps its select text and reopens it, and deleteCurrent either commits
 * on Tr_List or rolls back and rethrows.
 */
#include "data/deposit_lists.h"

#include "data/datamodul.h"
#include "platform/text/formats.h"

namespace deposit_lists {

QString listStatement(ListKind kind, const ListFilter& filter) {
    QString sql = QStringLiteral(
        "select emanet_fisi.*,(SELECT OP_CINSI FROM SP_CINSI(emanet_fisi.ID)) from emanet_fisi ");
    switch (kind) {
    case ListKind::All:
        // "1=1" gives every kind a WHERE, so each later clause can start with " and" whichever
        // kind is chosen.
        sql += QStringLiteral("where 1=1 ");
        break;
    case ListKind::Held:
        sql += QStringLiteral("where 1=1 AND TESLIMAT=0 ");
        break;
    case ListKind::Returned:
        sql += QStringLiteral("where 1=1 AND TESLIMAT=1  ");
        break;
    }
    if (kind == ListKind::Held && filter.overdueAt.isValid())
        sql += QStringLiteral(" and tahmini_teslim < '%1'").arg(txt::sqlDateTimeText(filter.overdueAt));
    if (filter.from.isValid() && filter.to.isValid()) {
        const QString range = QStringLiteral(" between '%1' and '%2'")
                                  .arg(txt::sqlDateTimeText(filter.from), txt::sqlDateTimeText(filter.to));
        switch (kind) {
        case ListKind::All:
            // Received in the range, or returned in it.
            sql += QStringLiteral(" and alis_tarih") + range + QStringLiteral(" OR  veris_tarih") + range;
            break;
        case ListKind::Held:
            sql += QStringLiteral(" and alis_tarih") + range;
            break;
        case ListKind::Returned:
            sql += QStringLiteral(" and veris_tarih") + range;
            break;
        }
    }
    // An unset sort counts as 0. A sort of 2 adds an order clause only for the All list, and any
    // other value leaves the rows unordered.
    switch (filter.sort.value_or(0)) {
    case 0:
        sql += kind == ListKind::Returned ? QStringLiteral("order by veris_tarih ")
                                          : QStringLiteral("order by alis_tarih ");
        break;
    case 1:
        sql += QStringLiteral("order by evrak_no ");
        break;
    case 2:
        if (kind == ListKind::All) sql += QStringLiteral("order by veris_tarih ");
        break;
    default:
        break;
    }
    return sql;
}

HeldFigures heldFigures(TFrm_DataModule& dataModule, const QDateTime& now) {
    Query q(dataModule.Tr_List);
    // COUNT of a CASE without ELSE counts only the rows that yield 1. For three held slips, one
    // due yesterday, one due tomorrow and one with no date, this gives HELD 3 and OVERDUE 1.
    q.addLine(QStringLiteral("SELECT COUNT(*) AS HELD, COUNT(CASE WHEN TAHMINI_TESLIM < :NOW THEN 1 END) "
                             "AS OVERDUE FROM EMANET_FISI WHERE TESLIMAT = 0"));
    q.setParam(QStringLiteral("NOW"), now);
    q.execute();
    return {q.value(QStringLiteral("HELD")).toLongLong(), q.value(QStringLiteral("OVERDUE")).toLongLong()};
}

DepositList::DepositList(TFrm_DataModule& dataModule, ListKind kind, QObject* parent)
    : QObject(parent), m_dm(dataModule), m_kind(kind) {
    Tbl_Liste.setObjectName(QStringLiteral("Tbl_Liste"));
    Tbl_Liste.setTransaction(&m_dm.Tr_List);
    Tbl_Liste.setUpdateTable(QStringLiteral("EMANET_FISI"), QStringLiteral("ID"));
    // Deletes go through this statement, keyed on the row's old ID.
    Tbl_Liste.setDeleteSql(QStringLiteral("delete from emanet_fisi where ID = :OLD_ID"));
    Tbl_Liste.setDisplayFormat(fb::ColumnType::DateTime, QStringLiteral("dd.mm.yyyy HH:mm "));
    Tbl_Liste.setDisplayFormat(fb::ColumnType::Time, QStringLiteral("HH:MM"));
    // Rows are fetched from the server in batches of 500 as the grid needs them.
    Tbl_Liste.setFetchBatch(500);
}

DepositList::~DepositList() = default;

void DepositList::list(const ListFilter& filter) {
    // Closing first lets the new select text take effect when the dataset opens again.
    Tbl_Liste.close();
    Tbl_Liste.setSelectSql(listStatement(m_kind, filter));
    Tbl_Liste.open();
}

void DepositList::reread() {
    if (Tbl_Liste.isOpen()) Tbl_Liste.reread();
}

std::optional<qint64> DepositList::currentSlipId() const {
    // Empty when the list is closed or empty, when there is no current row, or when the row's ID
    // is null.
    if (!hasRows() || Tbl_Liste.currentRow() < 0) return std::nullopt;
    const QVariant id = Tbl_Liste.value(QStringLiteral("ID"));
    if (id.isNull()) return std::nullopt;
    return id.toLongLong();
}

bool DepositList::currentIsReturned() const {
    const QVariant teslimat = Tbl_Liste.value(QStringLiteral("TESLIMAT"));
    // A null TESLIMAT counts as not returned, as does 0.
    return !teslimat.isNull() && teslimat.toInt() > 0;
}

void DepositList::deleteCurrent() {
    try {
        Tbl_Liste.remove();
        // Commit-retaining keeps the transaction's context, so the open list stays readable after
        // the delete.
        m_dm.Tr_List.commitRetaining();
    } catch (...) {
        // Rolls back only when something is pending, then rethrows the original error to the
        // caller.
        if (m_dm.Tr_List.hasPendingChanges()) m_dm.Tr_List.rollbackRetaining();
        throw;
    }
}

void DepositList::close() {
    Tbl_Liste.close();
}

} // namespace deposit_lists
