/*
 * Implements the Report facade by delegating: templates are read and written through TemplateXml,
 * pages are built by ReportLayout from the bound datasets and pictures folder, and output goes
 * through ReportOutput, ReportPreview and ReportDesigner. Bindings live in two hashes keyed by the
 * trimmed lower-case name, one with the data pointer and one with the name as given, kept in step.
 */
#include "report.h"

#include "reportdata.h"
#include "reportlayout.h"
#include "reportoutput.h"
#include "reportdesigner.h"
#include "reportpreview.h"
#include "templatexml.h"

#include <QFileInfo>

Report::Report() = default;

void Report::bindDataset(const QString& name, const ReportData* data) {
    // Example: "Sales " and "sales" share one binding; the later call decides the spelling
    // datasetNames returns.
    const QString key = name.trimmed().toLower();
    if (data) {
        m_datasets.insert(key, data);
        m_datasetNames.insert(key, name.trimmed());
    } else {
        m_datasets.remove(key);
        m_datasetNames.remove(key);
    }
}

const ReportData* Report::dataset(const QString& name) const { return m_datasets.value(name.trimmed().toLower()); }

QStringList Report::datasetNames() const {
    QStringList names = m_datasetNames.values();
    names.sort(Qt::CaseInsensitive);
    return names;
}

// A missing file still sets the path; m_pages is never touched here.
bool Report::loadFromFile(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        m_template = ReportTemplate();
        m_fileName = path;
        m_loaded = false;
        return false;
    }
    // Read into a local first so a throw leaves the template, path and flag unchanged.
    ReportTemplate loaded = TemplateXml::readFile(path); // throws before anything changes
    m_template = std::move(loaded);
    m_fileName = path;
    m_loaded = true;
    return true;
}

void Report::saveToFile(const QString& path) {
    TemplateXml::writeFile(m_template, path);
    m_fileName = path;
    m_loaded = true;
}

void Report::clear() {
    m_template = ReportTemplate();
    m_fileName.clear();
    m_loaded = false;
}

void Report::prepare(PrepareMode mode) {
    ReportLayout layout(m_template, m_datasets, m_picturesFolder);
    // run() completes before m_pages changes, so a throw keeps the pages prepared before; Append
    // adds to them.
    QList<PreparedPage> pages = layout.run();
    if (mode == PrepareMode::Discard)
        m_pages = std::move(pages);
    else
        m_pages.append(pages);
}

int Report::print(QWidget* dialogParent) {
    ReportOutput::PrintSettings settings;
    settings.outputFile = m_printOutputFile;
    settings.dialogParent = dialogParent;
    return ReportOutput::print(m_pages, settings);
}

void Report::exportPdf(const QString& fileName) const { ReportOutput::exportPdf(m_pages, fileName); }

QStringList Report::exportPng(const QString& fileName, double dpi) const {
    return ReportOutput::exportPng(m_pages, fileName, dpi);
}

void Report::showPreview(QWidget* parent) {
    // The preview always rebuilds the pages, discarding any appended ones.
    prepare(PrepareMode::Discard);
    ReportPreview preview(*this, parent);
    if (m_windowHook) m_windowHook(&preview);
    preview.exec();
}

bool Report::design(QWidget* parent) {
    ReportDesigner designer(*this, parent);
    if (m_windowHook) m_windowHook(&designer);
    designer.exec();
    return designer.saved();
}
