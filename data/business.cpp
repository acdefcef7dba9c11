#include "data/business.h"

#include "platform/fb/fb.h"
#include "platform/text/decimal.h"

#include <QDateTime>

namespace business {

namespace {

QDateTime startOf(const QDate& day) {
    return QDateTime(day, QTime(0, 0));
}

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

std::vector<Day> perDay(fb::Transaction& transaction, const QDate& from, const QDate& to) {
    std::vector<Day> days;
    if (!from.isValid() || !to.isValid() || to < from) return days;
    for (QDate d = from; d <= to; d = d.addDays(1))
        days.push_back({d});
    auto at = [&](const QVariant& value) -> Day* {
        const qint64 index = from.daysTo(value.toDate());
        return index >= 0 && index < static_cast<qint64>(days.size()) ? &days[index] : nullptr;
    };
    // Each range goes through its own index (intake time, return time, held by intake time).
    eachRow(transaction,
            QStringLiteral("SELECT CAST(ALIS_TARIH AS DATE), COUNT(*) FROM EMANET_FISI "
                           "WHERE ALIS_TARIH BETWEEN :FROM_ AND :TO_ GROUP BY 1"),
            from, to, [&](const fb::Statement& s) {
                if (Day* d = at(s.value(0))) d->intakes = s.value(1).toLongLong();
            });
    eachRow(transaction,
            QStringLiteral("SELECT CAST(VERIS_TARIH AS DATE), COUNT(*), SUM(ALINAN_UCRET) FROM EMANET_FISI "
                           "WHERE VERIS_TARIH BETWEEN :FROM_ AND :TO_ AND TESLIMAT = 1 GROUP BY 1"),
            from, to, [&](const fb::Statement& s) {
                if (Day* d = at(s.value(0))) {
                    d->returns = s.value(1).toLongLong();
                    d->receivedCents += centsOf(s.value(2));
                }
            });
    eachRow(transaction,
            QStringLiteral("SELECT CAST(ALIS_TARIH AS DATE), SUM(ALINAN_UCRET) FROM EMANET_FISI "
                           "WHERE TESLIMAT = 0 AND ALIS_TARIH BETWEEN :FROM_ AND :TO_ GROUP BY 1"),
            from, to, [&](const fb::Statement& s) {
                if (Day* d = at(s.value(0))) d->receivedCents += centsOf(s.value(1));
            });
    return days;
}

std::vector<KindCount> heldByKind(fb::Transaction& transaction) {
    std::vector<KindCount> kinds;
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

WeekHours busyHours(fb::Transaction& transaction, const QDate& from, const QDate& to) {
    WeekHours hours{};
    if (!from.isValid() || !to.isValid() || to < from) return hours;
    // The engine counts week days from Sunday (0); the chart starts the week on Monday.
    auto add = [&](const fb::Statement& s) {
        const int weekday = (s.value(0).toInt() + 6) % 7;
        const int hour = s.value(1).toInt();
        if (hour >= 0 && hour < 24) hours[weekday][hour] += s.value(2).toLongLong();
    };
    eachRow(transaction,
            QStringLiteral("SELECT EXTRACT(WEEKDAY FROM ALIS_TARIH), EXTRACT(HOUR FROM ALIS_TARIH), COUNT(*) "
                           "FROM EMANET_FISI WHERE ALIS_TARIH BETWEEN :FROM_ AND :TO_ GROUP BY 1, 2"),
            from, to, add);
    eachRow(
        transaction,
        QStringLiteral("SELECT EXTRACT(WEEKDAY FROM VERIS_TARIH), EXTRACT(HOUR FROM VERIS_TARIH), COUNT(*) "
                       "FROM EMANET_FISI WHERE VERIS_TARIH BETWEEN :FROM_ AND :TO_ AND TESLIMAT = 1 "
                       "GROUP BY 1, 2"),
        from, to, add);
    return hours;
}

} // namespace business
