/*
 * Computes the business figures with grouped selects in one caller-supplied transaction. range
 * lays out one Day per date, then runs one select over intakes and one over returns through
 * eachRow, which binds the first and last moments of the range. Each grouped row adds its count
 * and amount to its day and its count to the weekday-hour table. heldByKind sums the items of
 * slips still held, per kind.
 */
#include "data/business.h"

#include "platform/fb/fb.h"
#include "platform/text/decimal.h"

#include <QDateTime>

namespace business {

namespace {

QDateTime startOf(const QDate& day) {
    return QDateTime(day, QTime(0, 0));
}

// Ending the day at its last millisecond lets BETWEEN :FROM_ AND :TO_ take in the whole of the
// `to` day.
QDateTime endOf(const QDate& day) {
    return QDateTime(day, QTime(23, 59, 59, 999));
}

// Runs a select with the range's two moments as :FROM_ and :TO_ and hands each row to `row`.
template <typename RowFn>
void eachRow(fb::Transaction& transaction, const QString& sql, const QDate& from, const QDate& to,
             RowFn row) {
    fb::Statement statement(transaction, sql);
    statement.setParam(QStringLiteral("FROM_"), startOf(from));
    statement.setParam(QStringLiteral("TO_"), endOf(to));
    statement.execute();
    while (statement.fetch())
        row(statement);
    statement.close();
}

qint64 centsOf(const QVariant& value) {
    if (value.isNull()) return 0;
    if (value.metaType() == QMetaType::fromType<txt::Decimal>())
        return value.value<txt::Decimal>().rescaled(2).units();
    return qRound64(value.toDouble() * 100);
}

} // namespace

Range range(fb::Transaction& transaction, const QDate& from, const QDate& to) {
    Range result;
    // An invalid or reversed range gives no days and an all-zero hour table, and no statement is
    // run.
    if (!from.isValid() || !to.isValid() || to < from) return result;
    for (QDate d = from; d <= to; d = d.addDays(1))
        result.days.push_back({d});
    auto at = [&](const QVariant& value) -> Day* {
        // Days hold one entry per date from `from`, so a row two days after it lands at index 2; a
        // date outside the range yields null, and only its hour is counted.
        const qint64 index = from.daysTo(value.toDate());
        return index >= 0 && index < static_cast<qint64>(result.days.size()) ? &result.days[index] : nullptr;
    };
    // The engine counts week days from Sunday (0); the chart starts the week on Monday.
    auto addHour = [&](const fb::Statement& s, qint64 count) {
        // Sunday (0) becomes 6 and Monday (1) becomes 0.
        const int weekday = (s.value(1).toInt() + 6) % 7;
        const int hour = s.value(2).toInt();
        if (hour >= 0 && hour < 24) result.hours[weekday][hour] += count;
    };
    // Intakes of the range; what was received on those still held counts on their intake day.
    eachRow(transaction,
            QStringLiteral("SELECT CAST(ALIS_TARIH AS DATE), EXTRACT(WEEKDAY FROM ALIS_TARIH), "
                           "EXTRACT(HOUR FROM ALIS_TARIH), COUNT(*), SUM(IIF(TESLIMAT = 0, ALINAN_UCRET, 0)) "
                           "FROM EMANET_FISI WHERE ALIS_TARIH BETWEEN :FROM_ AND :TO_ GROUP BY 1, 2, 3"),
            from, to, [&](const fb::Statement& s) {
                const qint64 count = s.value(3).toLongLong();
                if (Day* d = at(s.value(0))) {
                    d->intakes += count;
                    d->receivedCents += centsOf(s.value(4));
                }
                addHour(s, count);
            });
    // Returns of the range, with what was received on them.
    eachRow(transaction,
            QStringLiteral("SELECT CAST(VERIS_TARIH AS DATE), EXTRACT(WEEKDAY FROM VERIS_TARIH), "
                           "EXTRACT(HOUR FROM VERIS_TARIH), COUNT(*), SUM(ALINAN_UCRET) "
                           "FROM EMANET_FISI WHERE VERIS_TARIH BETWEEN :FROM_ AND :TO_ AND TESLIMAT = 1 "
                           "GROUP BY 1, 2, 3"),
            from, to, [&](const fb::Statement& s) {
                const qint64 count = s.value(3).toLongLong();
                if (Day* d = at(s.value(0))) {
                    d->returns += count;
                    d->receivedCents += centsOf(s.value(4));
                }
                addHour(s, count);
            });
    return result;
}

std::vector<KindCount> heldByKind(fb::Transaction& transaction) {
    std::vector<KindCount> kinds;
    // ORDER BY 2 DESC, 1 lists the largest counts first and breaks ties by kind name.
    fb::Statement statement(transaction,
                            QStringLiteral("SELECT K.EMANET_CINSI, SUM(C.ADET) FROM EMANET_FISI F "
                                           "JOIN EMANET_CINSI C ON C.EMANET_ID = F.ID "
                                           "LEFT JOIN CINSI K ON K.ID = C.CINSI_ID "
                                           "WHERE F.TESLIMAT = 0 GROUP BY 1 ORDER BY 2 DESC, 1"));
    statement.execute();
    while (statement.fetch())
        kinds.push_back({statement.value(0).toString(), statement.value(1).toLongLong()});
    statement.close();
    return kinds;
}

} // namespace business
