/*
 * Builds report items and bands for the tests, and reads results back by running the external
 * tools pdftotext and pdfinfo. Every reader goes through run, which waits up to a minute and
 * returns only the tool's standard output. A tool that cannot start or hangs therefore yields a
 * marker text in which the parsers below find no page count or sizes. fillSlips loads a memory
 * dataset with the slip fields that the engine tests bind as Fr_Rapor.
 */
#pragma once

#include "platform/report/reportdata.h"
#include "platform/report/reporttemplate.h"

#include <QDateTime>
#include <QProcess>
#include <QString>
#include <QStringList>

// Small builders and external checks shared by the report engine's tests.
namespace ReportTest {

// Only kind, text, geometry in millimetres and format are set; every other property keeps the
// ReportItem default.
inline ReportItem text(const QString& content, const QRectF& geometry, const QString& format = {}) {
    ReportItem item;
    item.kind = ItemKind::Text;
    item.text = content;
    item.geometryMm = geometry;
    item.format = format;
    return item;
}

// The item list is taken by value and moved into the band, so callers can pass a braced list
// directly.
inline ReportBand band(BandKind kind, double height, const QString& dataset = {}, QList<ReportItem> items = {}) {
    ReportBand b;
    b.kind = kind;
    b.heightMm = height;
    b.dataset = dataset;
    b.items = std::move(items);
    return b;
}

inline QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A program that fails to start or runs past 60 seconds gives this marker instead of output,
    // so the comparison that follows fails with the program named.
    if (!process.waitForFinished(60000)) return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString pdfText(const QString& file) {
    // pdftotext may hand out decomposed letters (C + cedilla) and ligatures (fi); compare plain composed text.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")})
        .normalized(QString::NormalizationForm_KC);
}

inline int pdfPageCount(const QString& file) {
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    // -1 when no Pages line came back, as with the marker from run.
    return -1;
}

// Page sizes in millimetres, rounded to whole millimetres, as "80x200".
inline QStringList pdfPageSizes(const QString& file) {
    // Giving a first and last page makes pdfinfo print a size line for each page in that range, up
    // to page 999.
    const QString info = run(QStringLiteral("pdfinfo"),
                             {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("999"), file});
    QStringList sizes;
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("Page")) || !line.contains(QLatin1String("size:"))) continue;
        // After "size:" the line reads like "226.77 x 425.197 pts", so parts 0 and 2 are width and
        // height in points.
        const QStringList parts = line.mid(line.indexOf(QLatin1String("size:")) + 5).simplified().split(QLatin1Char(' '));
        if (parts.size() < 3) continue;
        // 72 points per inch and 25.4 mm per inch: 226.77 pt gives 80.0 mm and 425.197 pt gives
        // 150.0 mm.
        const double w = parts[0].toDouble() / 72.0 * 25.4, h = parts[2].toDouble() / 72.0 * 25.4;
        sizes.append(QStringLiteral("%1x%2").arg(qRound(w)).arg(qRound(h)));
    }
    return sizes;
}

// Slips and their lines as the desk hands them over.
inline void fillSlips(MemoryReportData& slips, int count) {
    slips.setFields({QStringLiteral("ID"), QStringLiteral("FIS_NO"), QStringLiteral("ADI_SOYADI"),
                     QStringLiteral("BARKOD"), QStringLiteral("ALIS_TARIHI"), QStringLiteral("TUTAR")});
    // Row i gets ID i, FIS_NO zero-padded to four digits (7 gives F0007), a 12-digit BARKOD, the
    // same date and time on every row, and TUTAR 1234.5 × i as a double, so 40 rows end at 49380.
    for (int i = 1; i <= count; ++i)
        slips.addRow({i, QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Müşteri %1").arg(i),
                      QStringLiteral("869000000%1").arg(i, 3, 10, QLatin1Char('0')),
                      QDateTime(QDate(2024, 3, 5), QTime(14, 30)), QVariant::fromValue(1234.5 * i)});
}

} // namespace ReportTest
