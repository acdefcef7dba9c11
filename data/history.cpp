/*
 * Lets the program use the history that the database keeps for itself. `identify` tags a
 * connection with the operator and workstation through session context variables. `HistoryList`
 * builds a filtered select over GECMIS with each row's changed fields folded into one text column,
 * and `CashUp` sums payments and hand-backs per operator over a period. Both `list` methods first
 * check with `hasHistory` and throw the NoHistory message of `ChainCheck` when the table is
 * absent. An invalid date on either side falls back to `kEarliest` or `kLatest`.
 */
#include "data/history.h"

#include "platform/dataset/query.h"
#include "platform/fb/fb.h"

#include <QSysInfo>

namespace history {

namespace {

// The moment a range starts and ends when a side is left open.
const QDateTime kEarliest(QDate(1900, 1, 1), QTime(0, 0));
const QDateTime kLatest(QDate(9999, 12, 31), QTime(23, 59, 59));

} // namespace

// Sets two USER_SESSION context variables through a one-row select on RDB$DATABASE; such variables
// belong to the attachment, so they outlive the read-only transaction committed here.
void identify(fb::Attachment& attachment, const QString& user, const QString& workstation) {
    fb::Transaction transaction(attachment, {.readOnly = true});
    fb::Statement statement(
        transaction, QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'EMANET_KULLANICI', :USR), "
                                    "RDB$SET_CONTEXT('USER_SESSION', 'EMANET_ISTASYON', :WS) "
                                    "FROM RDB$DATABASE"));
    // The user is cut to 50 characters and the workstation to 100, so a 60-character name is
    // stored as its first 50.
    statement.setParam(QStringLiteral("USR"), user.left(50));
    statement.setParam(QStringLiteral("WS"), workstation.left(100));
    statement.execute();
    // The single row is fetched so that the select list, which holds both RDB$SET_CONTEXT calls,
    // is evaluated.
    statement.fetch();
    statement.close();
    transaction.commit();
}

QString workstationName() {
    return QSysInfo::machineHostName();
}

// Counts the rows of RDB$RELATIONS named exactly GECMIS; a count of 0 means the table is absent.
bool hasHistory(fb::Transaction& transaction) {
    Query q(transaction);
    q.addLine(QStringLiteral("SELECT COUNT(*) AS N FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'GECMIS'"));
    q.execute();
    return q.value(QStringLiteral("N")).toInt() > 0;
}

HistoryList::HistoryList(fb::Transaction& transaction, QObject* parent)
    : QObject(parent), m_transaction(transaction) {
    Tbl_Gecmis.setObjectName(QStringLiteral("Tbl_Gecmis"));
    Tbl_Gecmis.setTransaction(&m_transaction);
    Tbl_Gecmis.setDisplayFormat(fb::ColumnType::DateTime, QStringLiteral("dd.mm.yyyy hh:mm:ss"));
    // Rows are fetched 500 at a time rather than all at once when the list opens.
    Tbl_Gecmis.setFetchBatch(500);
}

HistoryList::~HistoryList() = default;

// Two modes: a set slipId lists that slip's rows over every date; otherwise the date range applies
// with an optional operator and slip. The ALANLAR subquery joins a row's GECMIS_ALAN entries with
// "; ", shows a NULL old or new value as "(boş)" and casts the result to VARCHAR(8000).
void HistoryList::list(const HistoryFilter& filter) {
    if (!hasHistory(m_transaction))
        throw fb::Error(ChainCheck{.fault = ChainCheck::Fault::NoHistory}.message());
    QString sql =
        QStringLiteral("SELECT G.ID, G.ZAMAN, G.KULLANICI, G.ISTASYON, G.ISLEM, G.EVRAK_NO, G.BARKOD, "
                       "CAST((SELECT LIST(A.ALAN || ': ' || COALESCE(A.ESKI, '(boş)') || ' » ' || "
                       "COALESCE(A.YENI, '(boş)'), "
                       "'; ') FROM GECMIS_ALAN A WHERE A.GECMIS_ID = G.ID) AS VARCHAR(8000)) AS ALANLAR "
                       "FROM GECMIS G WHERE ");
    // A set slipId overrides the dates, the operator and the slip text.
    if (filter.slipId) {
        sql += QStringLiteral("G.TABLO = 'EMANET_FISI' AND G.KAYIT_ID = :SLIP_ID ");
    } else {
        sql += QStringLiteral("G.ZAMAN BETWEEN :FROM_ AND :TO_ ");
        if (!filter.operatorName.isEmpty()) sql += QStringLiteral("AND G.KULLANICI = :OPERATOR ");
        // One :SLIP parameter serves both sides of the OR, so one text matches either the slip
        // number or the barcode.
        if (!filter.slip.isEmpty()) sql += QStringLiteral("AND (G.EVRAK_NO = :SLIP OR G.BARKOD = :SLIP) ");
    }
    sql += QStringLiteral("ORDER BY G.ID");
    // Closed before the select text is replaced, since the text differs from call to call.
    Tbl_Gecmis.close();
    Tbl_Gecmis.setSelectSql(sql);
    // Parameters are set in the same branches that added them to the text, so each one set exists
    // in the query; an empty operatorName adds neither :OPERATOR nor its value.
    if (filter.slipId) {
        Tbl_Gecmis.setParam(QStringLiteral("SLIP_ID"), *filter.slipId);
    } else {
        // With only `to` given, the range runs from 1900-01-01 00:00 to `to`.
        Tbl_Gecmis.setParam(QStringLiteral("FROM_"), filter.from.isValid() ? filter.from : kEarliest);
        Tbl_Gecmis.setParam(QStringLiteral("TO_"), filter.to.isValid() ? filter.to : kLatest);
        if (!filter.operatorName.isEmpty())
            Tbl_Gecmis.setParam(QStringLiteral("OPERATOR"), filter.operatorName);
        if (!filter.slip.isEmpty()) Tbl_Gecmis.setParam(QStringLiteral("SLIP"), filter.slip.trimmed());
    }
    Tbl_Gecmis.open();
}

// Unlike `list`, a database without a history gives an empty list instead of throwing.
QStringList HistoryList::operators() {
    if (!hasHistory(m_transaction)) return {};
    Query q(m_transaction);
    q.addLine(QStringLiteral("SELECT DISTINCT KULLANICI FROM GECMIS WHERE KULLANICI IS NOT NULL ORDER BY 1"));
    q.execute();
    QStringList names;
    for (int row = 0; row < q.rowCount(); ++row)
        names << q.value(QStringLiteral("KULLANICI"), row).toString();
    return names;
}

// The select text is fixed here; `list` only sets FROM_ and TO_. The first branch adds TAHSILAT as
// new minus old ALINAN, with NULL read as 0, so 20 raised to 50 counts 30. The second branch
// counts a hand-back only while the slip still has TESLIMAT = 1 and no later hand-back exists up
// to :TO_. FARK for 30 received and a slip with fee 100 and 70 still owed is 30 - 100 + 70 = 0.
CashUp::CashUp(fb::Transaction& transaction, QObject* parent) : QObject(parent) {
    Tbl_Kasa.setObjectName(QStringLiteral("Tbl_Kasa"));
    Tbl_Kasa.setTransaction(&transaction);
    // Every payment recorded in the period counts for the operator who recorded it (a deletion
    // takes back no money: what was received stays in the till). A slip handed back counts for
    // the operator of its latest hand-back in the period, with its fee and what is still owed
    // as they stand now.
    Tbl_Kasa.setSelectSql(QStringLiteral(
        "SELECT K.KULLANICI, SUM(K.ALINAN_FIS) AS ALINAN_FIS, SUM(K.TESLIM_FIS) AS TESLIM_FIS, "
        "CAST(SUM(K.UCRET) AS NUMERIC(18,2)) AS UCRET, CAST(SUM(K.TAHSILAT) AS NUMERIC(18,2)) AS TAHSILAT, "
        "CAST(SUM(K.KALAN) AS NUMERIC(18,2)) AS KALAN, "
        "CAST(SUM(K.TAHSILAT) - SUM(K.UCRET) + SUM(K.KALAN) AS NUMERIC(18,2)) AS FARK "
        "FROM ("
        " SELECT G.KULLANICI, IIF(G.ISLEM = 'Emanet alındı', 1, 0) AS ALINAN_FIS, 0 AS TESLIM_FIS,"
        " CAST(0 AS NUMERIC(18,2)) AS UCRET,"
        " CAST(IIF(G.ISLEM = 'Fiş silindi', 0, COALESCE(G.ALINAN_YENI, 0) - COALESCE(G.ALINAN_ESKI, 0))"
        " AS NUMERIC(18,2)) AS TAHSILAT, CAST(0 AS NUMERIC(18,2)) AS KALAN"
        " FROM GECMIS G WHERE G.TABLO = 'EMANET_FISI' AND G.ZAMAN BETWEEN :FROM_ AND :TO_"
        " UNION ALL"
        " SELECT G.KULLANICI, 0, 1, COALESCE(F.TUTAR, 0), 0, COALESCE(F.KALAN_TUTAR, 0)"
        " FROM GECMIS G JOIN EMANET_FISI F ON F.ID = G.KAYIT_ID"
        " WHERE G.TABLO = 'EMANET_FISI' AND G.ISLEM = 'Teslim edildi' AND G.ZAMAN BETWEEN :FROM_ AND :TO_"
        " AND F.TESLIMAT = 1 AND NOT EXISTS (SELECT 1 FROM GECMIS L WHERE L.TABLO = 'EMANET_FISI'"
        " AND L.KAYIT_ID = G.KAYIT_ID AND L.ISLEM = 'Teslim edildi' AND L.ID > G.ID AND L.ZAMAN <= :TO_)"
        ") K GROUP BY K.KULLANICI ORDER BY K.KULLANICI"));
    // The four money columns show thousands separators and two decimals, with a minus sign on
    // negatives.
    Tbl_Kasa.setDisplayFormat(QStringLiteral("UCRET"), QStringLiteral(",0.00 ;-,0.00 "));
    Tbl_Kasa.setDisplayFormat(QStringLiteral("TAHSILAT"), QStringLiteral(",0.00 ;-,0.00 "));
    Tbl_Kasa.setDisplayFormat(QStringLiteral("KALAN"), QStringLiteral(",0.00 ;-,0.00 "));
    Tbl_Kasa.setDisplayFormat(QStringLiteral("FARK"), QStringLiteral(",0.00 ;-,0.00 "));
}

CashUp::~CashUp() = default;

void CashUp::list(const QDateTime& from, const QDateTime& to) {
    // Closed before the check, so a database without a history leaves the dataset closed.
    Tbl_Kasa.close();
    // Payments and returns are attributed from the history; a database without one says so.
    if (!hasHistory(*Tbl_Kasa.transaction()))
        throw fb::Error(ChainCheck{.fault = ChainCheck::Fault::NoHistory}.message());
    Tbl_Kasa.setParam(QStringLiteral("FROM_"), from.isValid() ? from : kEarliest);
    Tbl_Kasa.setParam(QStringLiteral("TO_"), to.isValid() ? to : kLatest);
    Tbl_Kasa.open();
    // Every operator's row is loaded at once.
    Tbl_Kasa.fetchAll();
}

} // namespace history
