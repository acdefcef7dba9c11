#pragma once

#include "preparedpage.h"
#include "reporttemplate.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class ReportData;

// The report engine as callers see it: bind named report datasets, load a template by path,
// prepare pages (discarding or appending), preview, print, export and design.
// Errors are thrown as ReportError with a Turkish message; the engine shows no message boxes
// of its own except inside its windows.
class Report {
public:
    enum class PrepareMode { Discard, Append };

    Report();

    // Binds `data` under `name` (case-insensitive); nullptr removes the binding. Not owned; the
    // binding stays until it is replaced.
    void bindDataset(const QString& name, const ReportData* data);
    const ReportData* dataset(const QString& name) const;
    // Names of the bound datasets as given to bindDataset, sorted.
    QStringList datasetNames() const;

    // Folder in which pictures named by a field are looked up.
    void setPicturesFolder(const QString& folder) { m_picturesFolder = folder; }
    QString picturesFolder() const { return m_picturesFolder; }

    // Loads the template at `path`. A missing file empties the report, remembers the path and
    // returns false. A file that is not a template of this engine throws ReportError and leaves
    // the report as it was. Prepared pages are kept either way.
    bool loadFromFile(const QString& path);
    // Writes the template to `path` and remembers it. Throws ReportError.
    void saveToFile(const QString& path);
    // The path last loaded or saved (also when the file was missing).
    QString fileName() const { return m_fileName; }
    // Whether the report holds the content of an existing file (false after a missing file).
    bool isLoadedFromFile() const { return m_loaded; }
    void clear(); // empties the template and forgets the path

    const ReportTemplate& reportTemplate() const { return m_template; }
    void setReportTemplate(const ReportTemplate& report) { m_template = report; }

    // Builds the pages of the template from the bound data. Throws ReportError for a field the data
    // does not offer or an invalid barcode value; the pages prepared before stay then.
    void prepare(PrepareMode mode = PrepareMode::Discard);
    const QList<PreparedPage>& preparedPages() const { return m_pages; }
    void clearPreparedPages() { m_pages.clear(); }

    // Prints the prepared pages, one job per run of pages of the same size. Returns the jobs sent.
    int print(QWidget* dialogParent = nullptr);
    // For tests and for printing to a file: jobs go to PDF files through the printer's PDF output.
    void setPrintOutputFile(const QString& fileName) { m_printOutputFile = fileName; }

    void exportPdf(const QString& fileName) const;
    QStringList exportPng(const QString& fileName, double dpi = 300) const;

    // Discards earlier pages, prepares and shows the modal preview window.
    void showPreview(QWidget* parent = nullptr);
    // Opens the modal designer on the template held. Returns true when the template was saved.
    bool design(QWidget* parent = nullptr);
    // Asked by the designer for a file name when the report has no file yet; gets the suggested
    // path and returns the chosen one or an empty string. Unset: a file dialog.
    void setFileNameProvider(std::function<QString(const QString&)> provider) {
        m_fileNameProvider = std::move(provider);
    }
    const std::function<QString(const QString&)>& fileNameProvider() const { return m_fileNameProvider; }

    // Called with each window before it is shown modally (tests drive the windows from here).
    void setWindowHook(std::function<void(QWidget*)> hook) { m_windowHook = std::move(hook); }

private:
    ReportTemplate m_template;
    QString m_fileName;
    bool m_loaded = false;
    QHash<QString, const ReportData*> m_datasets; // lower-case names
    QHash<QString, QString> m_datasetNames;        // lower-case -> as given
    QString m_picturesFolder;
    QList<PreparedPage> m_pages;
    QString m_printOutputFile;
    std::function<QString(const QString&)> m_fileNameProvider;
    std::function<void(QWidget*)> m_windowHook;
};
