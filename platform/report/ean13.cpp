/*
 * Validates EAN-13 values and draws them from zint's vector rectangles mapped onto whole painter
 * units. normalize trims the value, requires 12 or 13 ASCII digits, and adds or verifies the check
 * digit through checkDigit. paint encodes only the first 12 digits with zint, derives a module
 * width from the box so bars stay crisp, and draws `code` itself as the digits below.
 * minimumWidthMm gives the box width a printer needs for a chosen number of dots per module.
 */
#include "ean13.h"

#include "reporterror.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <zint.h>

#include <cmath>
#include <memory>

namespace {
// EAN-13 with its quiet zones spans 113 modules (11 left, 95 symbol, 7 right).
constexpr int totalModules = 113;
// The digits are centred under the 95 symbol modules, which start after the left quiet zone.
constexpr int symbolModules = 95;
constexpr int leftQuietModules = 11;

// Lets unique_ptr free the zint symbol on every exit from paint, including the throw after a
// failed encode.
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
} // namespace

// Weights the digits 1,3,1,3… from the left and returns what brings the sum up to a multiple of
// ten; the outer % 10 turns 10 into 0. Example: 123456789012 gives 26 + 3 * 22 = 92, so the check
// digit is 8. Reads only the first 12 characters and expects them to be digits.
int Ean13::checkDigit(const QString& twelveDigits) {
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const int d = twelveDigits.at(i).digitValue();
        sum += (i % 2 == 0) ? d : 3 * d;
    }
    return (10 - sum % 10) % 10;
}

// Example: " 123456789012 " becomes "1234567890128"; "1234567890127" is refused with an error
// naming 8. Only ASCII digits pass, and an empty or all-blank value fails because allDigits starts
// false.
QString Ean13::normalize(const QString& value, QString* error) {
    const QString digits = value.trimmed();
    bool allDigits = !digits.isEmpty();
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) allDigits = false;
    if (!allDigits || (digits.size() != 12 && digits.size() != 13)) {
        if (error)
            *error = QStringLiteral("\"%1\" EAN-13 barkodu olarak basılamaz: 12 ya da 13 rakam olmalı.").arg(value);
        return {};
    }
    // checkDigit reads only the first 12 characters, so a 13-digit value can be checked directly.
    const int check = checkDigit(digits);
    if (digits.size() == 13 && digits.at(12).digitValue() != check) {
        if (error)
            *error = QStringLiteral("\"%1\" EAN-13 barkodu olarak basılamaz: kontrol hanesi %2 olmalı.")
                         .arg(value)
                         .arg(check);
        return {};
    }
    return digits.left(12) + QString::number(check);
}

// 113 modules times the dots per module gives dots, divided by dpi gives inches, times 25.4 gives
// mm. Example: 600 dpi at 3 dots per module gives 339 / 600 * 25.4 = 14.351 mm.
double Ean13::minimumWidthMm(double dpi, int dotsPerModule) {
    return totalModules * dotsPerModule / dpi * 25.4;
}

void Ean13::paint(QPainter& painter, const QRectF& box, const QString& code, bool showDigits,
                  double unitsPerPoint, const QString& fontFamily) {
    // Whole painter units, so that every module covers the same number of device dots.
    const int left = int(std::lround(box.left())), top = int(std::lround(box.top()));
    const int width = int(std::lround(box.right())) - left, height = int(std::lround(box.bottom())) - top;
    // Returns before save(), so no restore is owed.
    if (width <= 0 || height <= 0) return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(left, top, width, height), Qt::white);

    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    symbol->symbology = BARCODE_EANX;
    symbol->show_hrt = 0;
    const QByteArray data = code.left(12).toLatin1();
    // Either a failed encode or a failed vector build restores the painter first and then throws
    // with zint's own error text.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) >=
            ZINT_ERROR ||
        ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR) {
        painter.restore();
        throw ReportError(QStringLiteral("Barkod çizilemedi (%1): %2")
                              .arg(code, QString::fromLatin1(symbol->errtxt)));
    }
    const zint_vector* vector = symbol->vector;
    // Treats zint's vector width as spanning all 113 modules, so dividing a rectangle's x and
    // width by this gives module counts.
    const double unit = vector->width / totalModules; // zint's units per module

    // Module width: whole units when the box gives at least one per module, else plain scaling.
    const int wholeModule = width / totalModules;
    const double module = wholeModule >= 1 ? double(wholeModule) : double(width) / totalModules;
    const double x0 = wholeModule >= 1 ? left + (width - wholeModule * totalModules) / 2 : double(left);

    // The digits take the lower part of the box; their size fits the symbol's width.
    double digitsHeight = 0;
    QFont font(fontFamily.isEmpty() ? QStringLiteral("DejaVu Sans") : fontFamily);
    if (showDigits) {
        // The digit band is at most 28% of the box and 12 points, floored to whole units; the
        // glyphs use 80% of it and shrink further when the code is wider than the 95 symbol
        // modules.
        digitsHeight = std::floor(qMin(height * 0.28, 12.0 * unitsPerPoint));
        font.setPixelSize(qMax(1, int(digitsHeight * 0.8)));
        QFontMetricsF metrics(font, painter.device());
        const double textWidth = metrics.horizontalAdvance(code);
        const double room = symbolModules * module;
        if (textWidth > room && textWidth > 0)
            font.setPixelSize(qMax(1, int(std::floor(font.pixelSize() * room / textWidth))));
    }
    const double barsHeight = height - digitsHeight;
    // Guards the divisions below against a zero height.
    const double vectorHeight = vector->height > 0 ? vector->height : 1;
    for (const zint_vector_rect* r = vector->rectangles; r; r = r->next) {
        // Rounding to whole modules snaps every bar onto the module grid, so each bar is a whole
        // multiple of `module`.
        const double modulesX = std::round(r->x / unit), modulesW = std::round(r->width / unit);
        const double y = std::round(top + r->y / vectorHeight * barsHeight);
        const double h = std::round(r->height / vectorHeight * barsHeight);
        painter.fillRect(QRectF(x0 + modulesX * module, y, modulesW * module, h), Qt::black);
    }
    if (showDigits && digitsHeight > 0) {
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QRectF textBox(x0 + leftQuietModules * module, top + barsHeight, symbolModules * module, digitsHeight);
        painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignVCenter, code);
    }
    painter.restore();
}
