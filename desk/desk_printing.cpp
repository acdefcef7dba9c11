#include "desk/desk_printing.h"

#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/datamodul_rapor.h"
#include "platform/report/reporterror.h"
#include "shell/folders.h"

namespace deskprint {
namespace {

QString templateFileName(Document document) {
    switch (document) {
    case Document::Slip:
        return QStringLiteral("Barkod.fr3");
    case Document::Label:
        return QStringLiteral("Barkod2.fr3");
    case Document::Receipt:
        return QStringLiteral("Fis.fr3");
    }
    return {};
}

TFrm_DataModule_Rapor& reports() {
    if (!Frm_DataModule_Rapor || !Frm_DataModule)
        throw ReportError(QStringLiteral("Rapor hizmeti hazır değil; yazdırma yapılamadı."));
    return *Frm_DataModule_Rapor;
}

// Binds the slip and its lines anew and loads the document's template. The slip dataset offers
// the rows it holds: the desk's templates read the slip it stands on, so the whole table need
// not be read from the server for each printout. The company row is bound as well, so that a
// template may carry the company's name; the default desk templates do not use it.
Report& load(Document document) {
    TFrm_DataModule_Rapor& module = reports();
    module.bind(module.Fr_Rapor, Frm_DataModule->Ds_Emanet_Fis, DatasetReportData::Rows::Fetched);
    module.bind(module.Fr_RaporSatir, Frm_DataModule->Ds_Emanet_Fis_Satir);
    if (Frm_DataModule_Firma) module.bind(module.Fr_Firma, Frm_DataModule_Firma->Ds_Firmalar);
    Report& report = module.frxReport1;
    report.setPicturesFolder(folders::picturesFolder());
    report.loadFromFile(templatePath(document)); // a missing file empties the report, silently
    return report;
}

} // namespace

QString templatePath(Document document) {
    return folders::programFolder() + QStringLiteral("/Rapor/") + templateFileName(document);
}

void print(QWidget* parent, Document document) {
    Report& report = load(document);
    report.prepare(Report::PrepareMode::Discard);
    report.print(parent);
}

void preview(QWidget* parent, Document document) {
    load(document).showPreview(parent);
}

void previewSlipThenLabel(QWidget* parent) {
    preview(parent, Document::Slip);
    preview(parent, Document::Label);
}

void design(QWidget* parent, Document document) {
    load(document).design(parent);
}

void printSlipAndLabel(QWidget* parent) {
    Report& report = load(Document::Slip);
    report.prepare(Report::PrepareMode::Discard);
    // Loading the label keeps the slip's pages; its pages follow them.
    load(Document::Label);
    report.prepare(Report::PrepareMode::Append);
    report.print(parent);
}

} // namespace deskprint
