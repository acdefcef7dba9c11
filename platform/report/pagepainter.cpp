/*
 * Turns prepared page elements into painter calls at a given dpi, with millimetres converted by
 * dpi / 25.4. paintPage sets antialiasing once and hands each element's rectangle to paintElement,
 * which fills the background, draws the item by kind and then its frame on top. makeFont scales
 * point sizes so they come out right whatever logical dpi the target device reports, and
 * textHeightMm measures on a fixed 600-dpi image so layout heights do not depend on the screen.
 */
#include "pagepainter.h"

#include "ean13.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace {
constexpr double mmPerInch = 25.4;

void paintFrame(QPainter& painter, const ItemFrame& frame, const QRectF& r, double dpi) {
    if (!frame.any() || frame.widthMm <= 0) return;
    QPen pen(frame.color, qMax(1.0, frame.widthMm * dpi / mmPerInch));
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (frame.left) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.top) painter.drawLine(r.topLeft(), r.topRight());
    if (frame.right) painter.drawLine(r.topRight(), r.bottomRight());
    if (frame.bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// A device whose logical resolution is fixed, to measure text independently of any screen.
QImage& measuringDevice() {
    // Built once on first use; 600 / 0.0254 dots per metre is 600 dots per inch.
    static QImage image = [] {
        QImage i(8, 8, QImage::Format_RGB32);
        i.setDotsPerMeterX(int(600 / 0.0254));
        i.setDotsPerMeterY(int(600 / 0.0254));
        return i;
    }();
    return image;
}
} // namespace

// Qt turns points into device units through the device's logical dpi, while painter units here are
// 1/dpi inch, so the size is multiplied by dpi / deviceDpi. Example: 10 pt at dpi 600 on a 96-dpi
// device becomes 62.5 pt, drawn 83.3 units high, which is 10 pt at 600 dpi. Without a device or
// with no logical dpi, 72 is assumed.
QFont PagePainter::makeFont(const ItemFont& f, double dpi, const QPaintDevice* device) {
    QFont font(f.family);
    const double deviceDpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72.0;
    font.setPointSizeF(qMax(0.5, f.pointSize * dpi / deviceDpi));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The alignment bits pass through as Qt text flags, with word wrap added when the item wraps.
int PagePainter::textFlags(const ReportItem& item) {
    int flags = int(item.alignment);
    if (item.wordWrap) flags |= Qt::TextWordWrap;
    return flags;
}

// Vertical alignment is masked out and the height 1e7 left open because only the needed height is
// wanted; empty text is measured as a space so it still gets one line. The result returns to mm
// through 25.4 / 600.
double PagePainter::textHeightMm(const ReportItem& item, const QString& text, double widthMm) {
    const double dpi = 600;
    const QImage& device = measuringDevice();
    const QFontMetricsF metrics(makeFont(item.font, dpi, &device), &device);
    const double widthUnits = widthMm * dpi / mmPerInch;
    const QRectF bound =
        metrics.boundingRect(QRectF(0, 0, widthUnits, 1e7), textFlags(item) & ~Qt::AlignVertical_Mask,
                             text.isEmpty() ? QStringLiteral(" ") : text);
    // A little room for the rounding of other devices.
    return (bound.height() + metrics.descent() * 0.25) * mmPerInch / dpi;
}

void PagePainter::paintElement(QPainter& painter, const PageElement& element, const QRectF& r, double dpi) {
    const ReportItem& item = element.item;
    const double unitsPerMm = dpi / mmPerInch;
    // Every element sets the pen, brush and font it needs, so no painter state is saved per
    // element (a list report has tens of thousands of them); only a clip is undone.
    if (item.fillColor.isValid() && item.kind != ItemKind::Line) painter.fillRect(r, item.fillColor);

    // Lines take no fill, so their fill colour is ignored.
    switch (item.kind) {
    case ItemKind::Text: {
        const QFont font = makeFont(item.font, dpi, painter.device());
        if (painter.font() != font) painter.setFont(font);
        painter.setPen(item.textColor.isValid() ? item.textColor : QColor(Qt::black));
        // A hair of padding keeps text clear of its frame.
        const double pad = item.frame.any() ? 0.5 * unitsPerMm : 0.0;
        // Half a millimetre of padding applies only when the item has a frame.
        const QRectF box = r.adjusted(pad, 0, -pad, 0);
        // Text that fits its box needs no clipping; clipping every cell costs a list report
        // much of its time.
        const QFontMetricsF metrics(font, painter.device());
        const double advance = metrics.horizontalAdvance(item.text);
        // The fast path needs one line, a line height within the box plus 0.2 mm, and an advance
        // within the padded width.
        const bool fits = !item.text.contains(u'\n') && metrics.height() <= r.height() + unitsPerMm * 0.2 &&
                          advance <= box.width();
        if (fits) {
            // One line that fits: placed by hand at its baseline, which spares the text layout.
            const Qt::Alignment align = item.alignment;
            double x = box.left();
            if (align & Qt::AlignRight)
                x = box.right() - advance;
            else if (align & Qt::AlignHCenter)
                x = box.center().x() - advance / 2;
            // y is a baseline. Example for vertical centring: box centre minus half the line
            // height plus the ascent.
            double y = box.top() + metrics.ascent();
            if (align & Qt::AlignBottom)
                y = box.bottom() - metrics.descent();
            else if (align & Qt::AlignVCenter)
                y = box.center().y() - metrics.height() / 2 + metrics.ascent();
            painter.drawText(QPointF(x, y), item.text);
        } else {
            painter.save();
            // Clips 0.2 mm beyond the box, intersected with any clip already set; save and restore
            // undo it.
            painter.setClipRect(
                r.adjusted(-unitsPerMm * 0.2, -unitsPerMm * 0.2, unitsPerMm * 0.2, unitsPerMm * 0.2),
                Qt::IntersectClip);
            painter.drawText(box, textFlags(item), item.text);
            painter.restore();
        }
        break;
    }
    case ItemKind::Line: {
        QPen pen(item.textColor.isValid() ? item.textColor : QColor(Qt::black),
                 qMax(1.0, item.lineWidthMm * unitsPerMm));
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        // Draws the diagonal of its rectangle, so a zero-height rectangle gives a horizontal line;
        // flat caps stop it at its ends.
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
    }
    case ItemKind::Rectangle: {
        QPen pen(item.textColor.isValid() ? item.textColor : QColor(Qt::black),
                 qMax(1.0, item.lineWidthMm * unitsPerMm));
        pen.setJoinStyle(Qt::MiterJoin);
        // A zero line width draws no outline, although the pen above would be at least one unit
        // wide.
        painter.setPen(item.lineWidthMm > 0 ? pen : QPen(Qt::NoPen));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        break;
    }
    case ItemKind::Picture: {
        // A null image draws nothing, but the fill and frame still apply.
        if (element.image.isNull()) break;
        QRectF target = r;
        if (item.keepAspect) {
            QSizeF size = element.image.size();
            size.scale(r.size(), Qt::KeepAspectRatio);
            target =
                QRectF(QPointF(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2), size);
        }
        // Smooth scaling is switched on only for this image and off again afterwards.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(target, element.image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        break;
    }
    case ItemKind::Barcode:
        if (!item.text.isEmpty()) {
            painter.save();
            // dpi / 72 is the painter units per font point.
            Ean13::paint(painter, r, item.text, item.showDigits, dpi / 72.0, item.font.family);
            painter.restore();
        }
        break;
    }
    // Drawn last so the frame lies over the fill and the content.
    paintFrame(painter, item.frame, r, dpi);
}

void PagePainter::paintPage(QPainter& painter, const PreparedPage& page, double dpi) {
    const double unitsPerMm = dpi / mmPerInch;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PageElement& element : page.elements) {
        const QRectF& g = element.item.geometryMm;
        paintElement(
            painter, element,
            QRectF(g.x() * unitsPerMm, g.y() * unitsPerMm, g.width() * unitsPerMm, g.height() * unitsPerMm),
            dpi);
    }
}
