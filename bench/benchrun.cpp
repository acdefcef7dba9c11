/*
 * Shared helpers of the benchmark programs: process setup, flushed output, timing and the
 * generated database. measure reads this thread's CPU clock and a wall timer around one piece of
 * work; wallMs, median and mean reduce those samples. databaseIn makes the folder and names the
 * file by slip count, and ensureDatabase generates it through benchdb::create under a .part name
 * only when it is missing.
 */
#include "bench/benchrun.h"

#include "bench/benchdb.h"
#include "platform/fb/fb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace benchrun {

void likeTheProgram() {
    // With TZ unset the C library reads /etc/localtime again for every local time it converts;
    // the program names the zone file once, which every date-time read from the database costs.
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

void say(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Seconds and nanoseconds are added in milliseconds: 2 s and 500,000 ns give 2000.5 ms.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// CPU time is read before the timer starts and after the wall time is taken, so each clock
// brackets the work.
Sample measure(const std::function<void()>& work) {
    QElapsedTimer t;
    const double cpu0 = threadCpuMs();
    t.start();
    work();
    return {double(t.nsecsElapsed()) / 1e6, threadCpuMs() - cpu0};
}

double wallMs(const std::function<void()>& work) {
    return measure(work).wall;
}

// The vector is taken by value, so sorting leaves the caller's samples in their order. An even
// count averages the two middle values, {1, 3, 5, 9} giving 4, and an empty one gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

QString databaseIn(const QString& folder, qint64 slips) {
    QDir().mkpath(folder);
    const QString path = QDir(folder).absoluteFilePath(QStringLiteral("EMANET_BENCH_%1.FDB").arg(slips));
    ensureDatabase(path, slips);
    return path;
}

void ensureDatabase(const QString& path, qint64 slips) {
    if (QFileInfo::exists(path)) {
        say(QStringLiteral("Database: %1 (reused)").arg(path));
        return;
    }
    // Built under another name and renamed when complete, so an interrupted run is never reused.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    say(QStringLiteral("Database: %1 (generating %2 slips, two lines each)").arg(path).arg(slips));
    QElapsedTimer t;
    t.start();
    // Phases are always printed; slip progress only at multiples of 100,000. Since create reports
    // once per 20,000-slip commit, that is every fifth report.
    benchdb::create(part, slips, [](const benchdb::Progress& p) {
        if (!p.phase.isEmpty())
            say(QStringLiteral("  %1 after %2 s").arg(p.phase).arg(p.seconds, 0, 'f', 1));
        else if (p.slips % 100000 == 0)
            say(QStringLiteral("  %1 slips, %2 s, %3 slips/s")
                    .arg(p.slips)
                    .arg(p.seconds, 0, 'f', 1)
                    .arg(double(p.slips) / std::max(p.seconds, 0.001), 0, 'f', 0));
    });
    // A failed rename throws and leaves the .part file, which the next run removes before
    // generating again.
    if (!QFile::rename(part, path)) throw fb::Error(QStringLiteral("cannot rename %1").arg(part));
    say(QStringLiteral("  generated in %1 s").arg(double(t.elapsed()) / 1000.0, 0, 'f', 1));
}

} // namespace benchrun
