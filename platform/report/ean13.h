#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// EAN-13 barcodes: the check digit, the check of a value, and drawing through zint's vectors.
namespace Ean13 {

// The check digit of 12 digits.
int checkDigit(const QString& twelveDigits);

// Turns 12 digits (check digit added) or 13 digits (check digit verified) into the 13-digit code.
// Surrounding blanks are ignored. Returns an empty string and sets `error` (Turkish) otherwise.
QString normalize(const QString& value, QString* error);

// Draws the code into `box` (painter units) on a white background: bars of whole painter units per
// module when the box allows, antialiasing off, the digits below the bars when `showDigits`.
// `unitsPerPoint` converts font points to painter units. Throws ReportError when zint refuses.
void paint(QPainter& painter, const QRectF& box, const QString& code, bool showDigits, double unitsPerPoint,
           const QString& fontFamily);

// The narrowest box that holds a code at `dpi` with `dotsPerModule` device dots per module, in mm.
double minimumWidthMm(double dpi, int dotsPerModule);

} // namespace Ean13
