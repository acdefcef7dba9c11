#pragma once

// What the benchmark programs share: output, timing of one piece of work and the generated
// database of the size asked for.

#include <QString>

#include <functional>
#include <vector>

namespace benchrun {

// Sets the process up as the program's main() does before its windows are made: the time zone
// file named once (TZ, unless set), and the offscreen platform unless another one is set.
void likeTheProgram();

// Prints a line and flushes it, so that progress shows while the work goes on.
void say(const QString& text);

// CPU time of this thread: the embedded engine runs in the calling thread, so this is the
// work of one fetch without the waits that other programs on the machine cause.
double threadCpuMs();

struct Sample {
    double wall = 0; // ms
    double cpu = 0;  // ms
};

Sample measure(const std::function<void()>& work);
// Only the wall time of the work, in ms.
double wallMs(const std::function<void()>& work);
double median(std::vector<double> v);
double mean(const std::vector<double>& v);

// Generates the database of `slips` slips at `path` unless it exists (see benchdb::create).
void ensureDatabase(const QString& path, qint64 slips);
// The benchmark database of `slips` slips in `folder` (EMANET_BENCH_<slips>.FDB), the folder made
// and the database generated when missing; returns its path.
QString databaseIn(const QString& folder, qint64 slips);

} // namespace benchrun
