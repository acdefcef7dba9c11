#pragma once

#include "preparedpage.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Prepared pages onto paper, PDF and images.
namespace ReportOutput {

// One page as an image at `dpi` on white paper.
QImage renderPage(const PreparedPage& page, double dpi);

// All pages into one PDF file, each page at its own size. Throws ReportError.
void exportPdf(const QList<PreparedPage>& pages, const QString& fileName);

// One PNG per page. A single page is written to `fileName` itself; several pages to
// "name-1.png", "name-2.png", ... Returns the files written. Throws ReportError.
QStringList exportPng(const QList<PreparedPage>& pages, const QString& fileName, double dpi = 300);

// Consecutive pages with the same paper size and printer: each run is one print job.
struct PrintRun {
    int first = 0;
    int count = 0;
};
QList<PrintRun> printRuns(const QList<PreparedPage>& pages);

struct PrintSettings {
    // When set, jobs are written as PDF files through the printer's PDF output instead of a printer:
    // the first job to this name, later jobs to "name-2.pdf", "name-3.pdf", ...
    QString outputFile;
    QWidget* dialogParent = nullptr;
};

// Prints the pages at the printer's own resolution and each page's own size, without scaling.
// Returns the number of jobs sent (0 when the user cancelled the print dialog). Throws ReportError
// when no printer is available or the printer cannot be opened.
int print(const QList<PreparedPage>& pages, const PrintSettings& settings = {});

} // namespace ReportOutput
