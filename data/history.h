#pragma once

// The history of changes kept by the databases themselves (table GECMIS, written by triggers in
// the transaction of each change): who the operator of a connection is, the history list, the
// check of its chain, and the per-operator cash-up drawn from it.

#include "db/historycheck.h"
#include "platform/dataset/dataset.h"

#include <QDateTime>
#include <QObject>

#include <optional>

namespace fb {
class Attachment;
class Transaction;
} // namespace fb

namespace history {

// Hands the logged-in operator and the workstation to a connection, so that the history rows
// its changes write name them instead of the database account. Lasts as long as the connection.
void identify(fb::Attachment& attachment, const QString& user, const QString& workstation);
// This machine's name as the history records it.
QString workstationName();

// Whether the database keeps a history (an older database does until it is upgraded).
bool hasHistory(fb::Transaction& transaction);

// What the history window lists.
struct HistoryFilter {
    QDateTime from;               // invalid: from the beginning
    QDateTime to;                 // invalid: to the end
    QString operatorName;         // empty: every operator
    QString slip;                 // a slip number or barcode; empty: every record
    std::optional<qint64> slipId; // one slip's own history (every date)
};

// The history rows of a filter, newest last: ID, ZAMAN, KULLANICI, ISTASYON, ISLEM, EVRAK_NO,
// BARKOD, ALANLAR (the changed fields: "Alan: eski » yeni; ...").
class HistoryList : public QObject {
    Q_OBJECT

public:
    HistoryList(fb::Transaction& transaction, QObject* parent = nullptr);
    ~HistoryList() override;

    Dataset Tbl_Gecmis;
    Dataset* const Ds_Gecmis = &Tbl_Gecmis;

    void list(const HistoryFilter& filter);
    void close() { Tbl_Gecmis.close(); }
    // The operators the history names, in order.
    QStringList operators();

private:
    fb::Transaction& m_transaction;
};

// The cash-up of each operator over a period: slips taken in and handed back, the fees of the
// slips handed back and what of them is still owed, the amounts received (each payment counted
// for the operator who recorded it), and the difference between what was received and what the
// returns brought in (fees less still owed). Fields: KULLANICI, ALINAN_FIS, TESLIM_FIS, UCRET,
// TAHSILAT, KALAN, FARK.
class CashUp : public QObject {
    Q_OBJECT

public:
    CashUp(fb::Transaction& transaction, QObject* parent = nullptr);
    ~CashUp() override;

    Dataset Tbl_Kasa;
    Dataset* const Ds_Kasa = &Tbl_Kasa;

    void list(const QDateTime& from, const QDateTime& to);
    void close() { Tbl_Kasa.close(); }
};

} // namespace history
