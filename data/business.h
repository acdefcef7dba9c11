#pragma once

// The figures of the business at a glance, each one aggregate statement run by the database:
// the windows only draw what comes back.

#include <QDate>
#include <QString>

#include <array>
#include <vector>

namespace fb {
class Transaction;
}

namespace business {

// One day of the range: slips taken in, slips handed back, and the amounts received on the
// slips closed that day (handed back) or, for slips still held, on the day they were taken in.
struct Day {
    QDate date;
    qint64 intakes = 0;
    qint64 returns = 0;
    qint64 receivedCents = 0;
};

// Slips taken in plus slips handed back, by day of the week (0 Monday .. 6 Sunday) and hour of
// the day.
using WeekHours = std::array<std::array<qint64, 24>, 7>;

// The figures of a range: every day from `from` to `to` (days without slips included) and the
// hours of the week. One pass over the intakes of the range and one over its returns (each
// through its date index), grouped by day and hour, give both.
struct Range {
    std::vector<Day> days;
    WeekHours hours{};
};
Range range(fb::Transaction& transaction, const QDate& from, const QDate& to);

// Items held now, by kind (kinds deleted since are grouped under an empty name).
struct KindCount {
    QString kind;
    qint64 items = 0;
};
std::vector<KindCount> heldByKind(fb::Transaction& transaction);

} // namespace business
