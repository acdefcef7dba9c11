#pragma once

#include <QString>

class QWidget;

// The desk's documents: at intake the deposit slip and the barcode label, at return the receipt.
// Each is a template in the Rapor folder beside the program, filled from the slip on which the
// deposit data module's Tbl_Emanet_Fis stands and its lines (changes posted but not committed
// included). Every command binds the report datasets anew, loads its template (a missing file
// empties the report without a message) and runs; none changes the slip. Errors of the report
// engine or the printer are thrown (ReportError) for the caller's command guard; nothing is
// printed then. Fr_Firma is bound to the current company as well, for templates that want it.
namespace deskprint {

enum class Document {
    Slip,   // Barkod.fr3
    Label,  // Barkod2.fr3
    Receipt // Fis.fr3
};

// Program folder + "/Rapor/" + the document's template file name.
QString templatePath(Document document);

// Prepares the document (discarding earlier pages) and prints it.
void print(QWidget* parent, Document document);
// Shows the document in the preview window (modal).
void preview(QWidget* parent, Document document);
// The slip's preview, and when that is closed, the label's.
void previewSlipThenLabel(QWidget* parent);
// Opens the designer on the document's template (modal).
void design(QWidget* parent, Document document);
// The print-on-save of a new slip: the slip's pages followed by the label's, as one job (one job
// per run of pages of the same paper size, in order). A missing label template prints the slip
// alone; an error in either template prints nothing.
void printSlipAndLabel(QWidget* parent);

} // namespace deskprint
