/*
 * Turns prepared pages into raster images, one multi-page PDF, or print jobs, and all of them draw
 * through PagePainter::paintPage at the target device's resolution. layoutFor picks each page's
 * layout from its size. samePaper and printRuns split the page list into runs that can share one
 * print job. numberedFile derives the extra file names when one output name has to become several.
 * Exporting an empty page list throws ReportError, while printing one returns 0; a missing printer
 * or a target that cannot be opened or written also throws ReportError.
 */
#include "reportoutput.h"

#include "pagepainter.h"
#include "reporterror.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace {

// A standard paper lying on its side is named as that paper turned to landscape, so that printers
// pick their usual media; any other size (labels, receipt rolls) is sent exactly as it is.
QPageLayout layoutFor(const QSizeF& sizeMm) {
    // The size with its sides swapped. It is used only when the page is wider than tall, to look
    // up the upright form of a standard paper: 297 x 210 becomes 210 x 297, which matches A4.
    const QSizeF upright = sizeMm.transposed();
    if (sizeMm.width() > sizeMm.height()) {
        // ExactMatch returns Custom for any size that is not exactly a standard one, so a
        // near-standard label size is not rounded to a standard paper.
        const QPageSize::PageSizeId id = QPageSize::id(upright, QPageSize::Millimeter, QPageSize::ExactMatch);
        if (id != QPageSize::Custom)
            return QPageLayout(QPageSize(id), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    // The exact size as given, with zero margins like the landscape branch, so painting starts at
    // the paper's corner. A wide custom size whose upright form is no standard paper also ends
    // here, unturned.
    return QPageLayout(QPageSize(sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The 0.01 mm tolerance absorbs floating-point noise in computed sizes. Printer name, copies and
// the dialog flag must agree as well, because print() takes all of these for a whole job from the
// job's first page.
bool samePaper(const PreparedPage& a, const PreparedPage& b) {
    return std::abs(a.sizeMm.width() - b.sizeMm.width()) < 0.01 &&
           std::abs(a.sizeMm.height() - b.sizeMm.height()) < 0.01 && a.print.printerName == b.print.printerName &&
           a.print.copies == b.print.copies && a.print.showDialog == b.print.showDialog;
}

// Inserts "-N" before the extension: "out.pdf" with 2 gives "out-2.pdf", and "out" gives "out-2".
// The suffix is the text after the last dot of the file name only, so "a.tar.gz" gives
// "a.tar-2.gz".
QString numberedFile(const QString& fileName, int number) {
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size());
    return base + QLatin1Char('-') + QString::number(number) + suffix;
}

} // namespace

// Pixel size is millimetres / 25.4 * dpi, rounded, with at least 1 pixel per side; 210 mm at 96
// dpi is 793.7, so 794 pixels. Dots per metre (dpi / 0.0254, 3780 at 96 dpi) records the
// resolution in the image, so saved PNGs carry it.
QImage ReportOutput::renderPage(const PreparedPage& page, double dpi) {
    const QSize size(qMax(1, int(std::lround(page.sizeMm.width() / 25.4 * dpi))),
                     qMax(1, int(std::lround(page.sizeMm.height() / 25.4 * dpi))));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // RGB32 has no alpha, so the white fill is the paper that paintPage draws on.
    image.fill(Qt::white);
    QPainter painter(&image);
    PagePainter::paintPage(painter, page, dpi);
    return image;
}

void ReportOutput::exportPdf(const QList<PreparedPage>& pages, const QString& fileName) {
    // An empty list throws instead of producing an empty file.
    if (pages.isEmpty()) throw ReportError(QStringLiteral("Dışa aktarılacak sayfa yok."));
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Emanet"));
    // The first page's layout must be set before painter.begin, which opens the first page.
    writer.setPageLayout(layoutFor(pages.first().sizeMm));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("\"%1\" PDF dosyası yazılamadı.").arg(fileName));
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // The layout is set before newPage so that the new page takes this page's size; pages
            // of different sizes can share one file.
            writer.setPageLayout(layoutFor(pages[i].sizeMm));
            writer.newPage();
        }
        // The writer's resolution (1200) is passed so that millimetre geometry maps to the
        // writer's device units.
        PagePainter::paintPage(painter, pages[i], writer.resolution());
    }
    // end() finishes the file, so a failure here is also reported as the file not being written.
    if (!painter.end()) throw ReportError(QStringLiteral("\"%1\" PDF dosyası yazılamadı.").arg(fileName));
}

QStringList ReportOutput::exportPng(const QList<PreparedPage>& pages, const QString& fileName, double dpi) {
    if (pages.isEmpty()) throw ReportError(QStringLiteral("Dışa aktarılacak sayfa yok."));
    QStringList written;
    for (int i = 0; i < pages.size(); ++i) {
        // A single page keeps the given name exactly; with several pages every file is numbered
        // from 1. The first failed save throws, and the files written before it stay on disk.
        const QString name = pages.size() == 1 ? fileName : numberedFile(fileName, i + 1);
        if (!renderPage(pages[i], dpi).save(name, "PNG"))
            throw ReportError(QStringLiteral("\"%1\" resim dosyası yazılamadı.").arg(name));
        written.append(name);
    }
    return written;
}

// A page starts a new run when it differs from the first page of the current run. Sizes A4, A4,
// A5, A4 give runs {0,2}, {2,1}, {3,1}. An empty list gives no runs.
QList<ReportOutput::PrintRun> ReportOutput::printRuns(const QList<PreparedPage>& pages) {
    QList<PrintRun> runs;
    for (int i = 0; i < pages.size(); ++i) {
        if (runs.isEmpty() || !samePaper(pages[runs.last().first], pages[i]))
            runs.append(PrintRun{i, 1});
        else
            ++runs.last().count;
    }
    return runs;
}

int ReportOutput::print(const QList<PreparedPage>& pages, const PrintSettings& settings) {
    if (pages.isEmpty()) return 0;
    const bool toFile = !settings.outputFile.isEmpty();
    // The printer check is skipped when writing to a file. With no printer installed, this throws
    // before anything is sent.
    if (!toFile && QPrinterInfo::availablePrinters().isEmpty())
        throw ReportError(QStringLiteral("Yazıcı bulunamadı: bu bilgisayarda tanımlı bir yazıcı yok. "
                                         "Yazdırma yapılmadı; bir yazıcı tanımlayıp yeniden deneyin."));
    const QList<PrintRun> runs = printRuns(pages);
    int jobs = 0;
    for (int r = 0; r < runs.size(); ++r) {
        const PrintRun& run = runs[r];
        const PreparedPage& first = pages[run.first];
        QPrinter printer(QPrinter::HighResolution);
        if (toFile) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            // Job 1 goes to outputFile itself, and job r + 1 goes to the numbered name: "out.pdf",
            // "out-2.pdf".
            printer.setOutputFileName(r == 0 ? settings.outputFile : numberedFile(settings.outputFile, r + 1));
        } else if (!first.print.printerName.isEmpty()) {
            const QPrinterInfo named = QPrinterInfo::printerInfo(first.print.printerName);
            // A named printer that is not installed is ignored, and the printer stays on its
            // default.
            if (!named.isNull()) printer.setPrinterName(named.printerName());
        }
        printer.setDocName(QStringLiteral("Emanet"));
        printer.setFullPage(true);
        printer.setPageLayout(layoutFor(first.sizeMm));
        // Copy counts below 1 become 1.
        printer.setCopyCount(qMax(1, first.print.copies));
        // The dialog is shown only for real printers and once for each run whose first page asks
        // for it.
        if (first.print.showDialog && !toFile) {
            QPrintDialog dialog(&printer, settings.dialogParent);
            dialog.setWindowTitle(QStringLiteral("Yazdır"));
            // The page range is turned off because a run always prints whole.
            dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
            // Cancelling returns the number of jobs already sent, and later runs are not printed.
            if (dialog.exec() != QDialog::Accepted) return jobs;
            // The dialog may have changed the paper; the page's own size is what must print.
            printer.setFullPage(true);
            printer.setPageLayout(layoutFor(first.sizeMm));
        }
        QPainter painter;
        if (!painter.begin(&printer))
            throw ReportError(QStringLiteral("Yazıcıya ulaşılamadı (%1). Yazdırma yapılmadı.")
                                  .arg(toFile ? settings.outputFile : printer.printerName()));
        const double dpi = printer.resolution();
        for (int i = 0; i < run.count; ++i) {
            // newPage comes only between pages, so no blank leading sheet is produced.
            if (i > 0) printer.newPage();
            PagePainter::paintPage(painter, pages[run.first + i], dpi);
        }
        painter.end();
        // A job is counted only after all its pages have been painted.
        ++jobs;
    }
    return jobs;
}
