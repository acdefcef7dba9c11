#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// A deposit database filled for the benchmark: `slips` slips with two lines each, spread evenly
// over the four years from firstIntake() to lastIntake(), slip numbers rising with the intake
// time. The rows go in through plain insert statements, so the database's own rules compute
// every duration, price and total exactly as at the counter.
namespace benchdb {

QDateTime firstIntake(); // 01.01.2021 00:00
QDateTime lastIntake();  // 31.12.2024 23:59

struct Progress {
    QString phase; // empty while slips are written
    qint64 slips = 0;
    double seconds = 0;
};

// Creates the database at `path` (which must not exist): the deposit schema, eight kinds with
// tariffs, the working settings row and the slips; then refreshes the index statistics and
// turns synchronous writes back on. Synchronous writes are off during the load.
void create(const QString& path, qint64 slips, const std::function<void(const Progress&)>& progress);

} // namespace benchdb
