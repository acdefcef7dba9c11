#pragma once

#include "preparedpage.h"

#include <QFont>

class QPainter;
class QPaintDevice;

// Draws prepared pages and single items. Painter coordinates are units of 1/dpi inch with the
// origin at the paper's corner; on output devices one unit is one device dot.
namespace PagePainter {

void paintPage(QPainter& painter, const PreparedPage& page, double dpi);
// `rect` in painter units.
void paintElement(QPainter& painter, const PageElement& element, const QRectF& rect, double dpi);

// The item's font for a painter on `device` whose units are 1/dpi inch.
QFont makeFont(const ItemFont& font, double dpi, const QPaintDevice* device);
// Height in mm that `text` needs in the item's font, broken to `widthMm` when the item wraps.
double textHeightMm(const ReportItem& item, const QString& text, double widthMm);
int textFlags(const ReportItem& item);

} // namespace PagePainter
