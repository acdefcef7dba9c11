/*
 * Shows a ReportTemplate as an editable page in a QGraphicsScene. Bands are stacked down from the
 * top margin, each below a caption strip, and each report item becomes a DesignerItemGraphic
 * placed at its band's origin. The canvas holds the selection as a band and item pair, which the
 * items read while painting. Items move and resize in snapped millimetres on a working copy of
 * their geometry and report the result only on release through geometryEdited. The template
 * changes only through setReportTemplate, which rebuilds every graphic. Millimetres become scene
 * units through scale.
 */
#include "designercanvas.h"

#include "ean13.h"
#include "pagepainter.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {
// Rounds to the nearest multiple of gridMm, halves away from zero, as std::round does.
double snap(double mm) { return std::round(mm / DesignerCanvas::gridMm) * DesignerCanvas::gridMm; }
// Measured in scene units, not millimetres, so the handle keeps its size whatever scale is.
constexpr double handleSize = 7.0;
const QColor captionColor(226, 232, 242);
const QColor captionText(60, 72, 96);
} // namespace

DesignerCanvas::DesignerCanvas(QObject* parent) : QGraphicsScene(parent) {}

// The selection survives when it still fits the new template. A missing band clears both parts; a
// missing item clears only the item.
void DesignerCanvas::setReportTemplate(const ReportTemplate& report) {
    m_template = report;
    if (m_band >= m_template.bands.size()) m_band = -1, m_item = -1;
    if (m_band >= 0 && m_item >= m_template.bands[m_band].items.size()) m_item = -1;
    rebuild();
}

// Returns the top of the band's content area, below its own caption: the top margin, plus every
// earlier band's caption and height, plus one caption, all times scale. Example: with a 10 mm
// margin, caption c and band 0 of 20 mm, band 1's content starts at (10 + c + 20 + c) × scale.
double DesignerCanvas::bandTop(int band) const {
    double y = m_template.page.marginsMm.top();
    for (int i = 0; i < band && i < m_template.bands.size(); ++i) y += captionMm + m_template.bands[i].heightMm;
    return (y + captionMm) * scale;
}

// A band's caption strip counts as part of it. Since bands are contiguous, -1 means above the
// first caption or below the last band.
int DesignerCanvas::bandAt(double sceneY) const {
    for (int i = 0; i < m_template.bands.size(); ++i) {
        const double top = bandTop(i) - captionMm * scale;
        const double bottom = bandTop(i) + m_template.bands[i].heightMm * scale;
        if (sceneY >= top && sceneY < bottom) return i;
    }
    return -1;
}

void DesignerCanvas::select(int band, int item) {
    m_band = band;
    m_item = band >= 0 ? item : -1;
    update();
    emit selectionChanged(m_band, m_item);
}

void DesignerCanvas::rebuild() {
    // clear() deletes the previous graphics. The scene is at least one page high, taller when the
    // bands need more, with a 10 mm border on every side.
    clear();
    const QSizeF page = m_template.page.sizeMm();
    double needed = m_template.page.marginsMm.top() + m_template.page.marginsMm.bottom();
    for (const ReportBand& b : m_template.bands) needed += captionMm + b.heightMm;
    const double height = qMax(page.height(), needed);
    setSceneRect(QRectF(-10 * scale, -10 * scale, (page.width() + 20) * scale, (height + 20) * scale));
    for (int b = 0; b < m_template.bands.size(); ++b) {
        const QPointF origin(m_template.page.marginsMm.left() * scale, bandTop(b));
        for (int i = 0; i < m_template.bands[b].items.size(); ++i)
            addItem(new DesignerItemGraphic(this, b, i, m_template.bands[b].items[i], origin));
    }
    update();
}

void DesignerCanvas::drawBackground(QPainter* painter, const QRectF& rect) {
    painter->fillRect(rect, QColor(128, 134, 145));
    const QSizeF page = m_template.page.sizeMm();
    double needed = m_template.page.marginsMm.top() + m_template.page.marginsMm.bottom();
    for (const ReportBand& b : m_template.bands) needed += captionMm + b.heightMm;
    // Paper height uses the same computation as rebuild, so the white page grows with the bands.
    // The dashed margin box keeps the nominal page height.
    const QRectF paper(0, 0, page.width() * scale, qMax(page.height(), needed) * scale);
    painter->fillRect(paper.translated(3, 3), QColor(90, 94, 102));
    painter->fillRect(paper, Qt::white);

    const QMarginsF& m = m_template.page.marginsMm;
    const double left = m.left() * scale, right = (page.width() - m.right()) * scale;
    QPen marginPen(QColor(170, 180, 200), 0, Qt::DashLine);
    painter->setPen(marginPen);
    painter->drawRect(QRectF(left, m.top() * scale, right - left, (page.height() - m.top() - m.bottom()) * scale));

    QFont captionFont = painter->font();
    captionFont.setPixelSize(int(captionMm * scale * 0.6));
    painter->setFont(captionFont);
    for (int b = 0; b < m_template.bands.size(); ++b) {
        const ReportBand& band = m_template.bands[b];
        const double top = bandTop(b);
        const QRectF caption(left, top - captionMm * scale, right - left, captionMm * scale);
        // A band is highlighted only when it is selected with no item.
        const bool selected = b == m_band && m_item < 0;
        painter->fillRect(caption, selected ? QColor(180, 200, 235) : captionColor);
        painter->setPen(captionText);
        QString title = bandKindTitle(band.kind);
        if (!band.dataset.isEmpty())
            title += QStringLiteral(": ") + band.dataset + (band.currentRowOnly ? QStringLiteral(" (geçerli satır)") : QString());
        painter->drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
        // Light grid inside the band every 5 mm.
        const QRectF area(left, top, right - left, band.heightMm * scale);
        // Pen width 0 is cosmetic, one pixel at any zoom.
        painter->setPen(QPen(QColor(235, 238, 244), 0));
        for (double x = area.left(); x < area.right(); x += 5 * scale) painter->drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        for (double y = area.top(); y < area.bottom(); y += 5 * scale) painter->drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        painter->setPen(QPen(QColor(150, 160, 180), 0));
        painter->drawLine(area.bottomLeft(), area.bottomRight());
    }
}

void DesignerCanvas::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Items get the press first. If an item accepted it, the selection is the item's; otherwise
    // the band under the cursor is selected, or nothing when -1 is given.
    QGraphicsScene::mousePressEvent(event);
    if (event->isAccepted() && itemAt(event->scenePos(), QTransform())) return;
    select(bandAt(event->scenePos().y()), -1);
}

// Items ------------------------------------------------------------------------------------------

DesignerItemGraphic::DesignerItemGraphic(DesignerCanvas* canvas, int band, int item, const ReportItem& data,
                                         const QPointF& bandOrigin)
    : m_canvas(canvas), m_band(band), m_item(item), m_data(data), m_origin(bandOrigin), m_geometry(data.geometryMm) {
    // m_geometry is the working copy that drags change; m_data keeps the item as the template
    // holds it.
    setFlag(ItemIsFocusable);
    setAcceptHoverEvents(true);
    setToolTip(itemKindTitle(data.kind) + (data.text.isEmpty() ? QString() : QStringLiteral(": ") + data.text));
}

// Converts millimetres relative to the band origin into scene coordinates.
QRectF DesignerItemGraphic::sceneRectOf(const QRectF& mm) const {
    return QRectF(m_origin.x() + mm.x() * DesignerCanvas::scale, m_origin.y() + mm.y() * DesignerCanvas::scale,
                  mm.width() * DesignerCanvas::scale, mm.height() * DesignerCanvas::scale);
}

// The handle is centred on the bottom-right corner, so half of it lies outside the item.
QRectF DesignerItemGraphic::handleRect() const {
    const QRectF r = sceneRectOf(m_geometry);
    return QRectF(r.right() - handleSize / 2, r.bottom() - handleSize / 2, handleSize, handleSize);
}

QRectF DesignerItemGraphic::boundingRect() const {
    // Grown by the handle size on every side so the protruding handle and selection frame are
    // repainted and hit-tested.
    return sceneRectOf(m_geometry).adjusted(-handleSize, -handleSize, handleSize, handleSize);
}

void DesignerItemGraphic::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF r = sceneRectOf(m_geometry);
    // Painted with the working geometry so a drag shows live.
    PageElement element{m_data, {}};
    element.item.geometryMm = m_geometry;
    if (m_data.kind == ItemKind::Barcode) {
        // Literal digits show as they are; an expression shows a sample code.
        QString error;
        // A text that normalizes to nothing shows a fixed sample code instead.
        element.item.text = Ean13::normalize(m_data.text, &error);
        if (element.item.text.isEmpty()) element.item.text = QStringLiteral("8690000000001");
    } else if (m_data.kind == ItemKind::Picture && !m_data.embeddedImage.isEmpty()) {
        element.image = QImage::fromData(m_data.embeddedImage);
    }
    // Scale is scene units per millimetre, so scale × 25.4 gives units per inch for PagePainter.
    const double dpi = DesignerCanvas::scale * 25.4;
    painter->save();
    PagePainter::paintElement(*painter, element, r, dpi);
    painter->restore();
    // A picture without an image gets a placeholder; frameless text or a nearly empty rectangle
    // gets a dotted outline so it can still be seen and grabbed.
    if (m_data.kind == ItemKind::Picture && element.image.isNull()) {
        painter->setPen(QPen(QColor(120, 130, 150), 0, Qt::DotLine));
        painter->drawRect(r);
        painter->drawText(r, Qt::AlignCenter, m_data.text.isEmpty() ? QStringLiteral("Resim") : m_data.text);
    } else if ((m_data.kind == ItemKind::Text && !m_data.frame.any()) || r.width() < 2 || r.height() < 2) {
        painter->setPen(QPen(QColor(200, 206, 218), 0, Qt::DotLine));
        painter->drawRect(r);
    }
    if (m_canvas->selectedBand() == m_band && m_canvas->selectedItem() == m_item) {
        painter->setPen(QPen(QColor(30, 90, 200), 0, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
        painter->fillRect(handleRect(), QColor(30, 90, 200));
    }
}

void DesignerItemGraphic::hoverMoveEvent(QGraphicsSceneHoverEvent* event) {
    // Hover position and handleRect are compared directly, both in the item's coordinates.
    const bool onHandle = handleRect().contains(event->pos());
    setCursor(onHandle ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
}

void DesignerItemGraphic::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Other buttons are ignored and pass on to the canvas, which then selects the band.
    if (event->button() != Qt::LeftButton) return event->ignore();
    const bool selected = m_canvas->selectedBand() == m_band && m_canvas->selectedItem() == m_item;
    // Resizing needs an item that is already selected and a press on its handle; the first press
    // on an unselected item always moves it.
    m_drag = selected && handleRect().contains(event->pos()) ? Drag::Resize : Drag::Move;
    m_pressPos = event->scenePos();
    // Drags are measured from the press, not step by step, so snapping never accumulates rounding.
    m_pressGeometry = m_geometry;
    if (!selected) m_canvas->select(m_band, m_item);
    event->accept();
}

void DesignerItemGraphic::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (m_drag == Drag::None) return;
    // The pointer offset is converted back into millimetres before snapping.
    const QPointF delta = (event->scenePos() - m_pressPos) / DesignerCanvas::scale;
    // Needed before m_geometry changes because boundingRect depends on it.
    prepareGeometryChange();
    if (m_drag == Drag::Move) {
        // Moving stops at the band's left and top edges; no limit applies to the right or below.
        m_geometry.moveTo(qMax(0.0, snap(m_pressGeometry.x() + delta.x())), qMax(0.0, snap(m_pressGeometry.y() + delta.y())));
    } else {
        // Width and height are clamped at zero.
        m_geometry.setWidth(qMax(0.0, snap(m_pressGeometry.width() + delta.x())));
        m_geometry.setHeight(qMax(0.0, snap(m_pressGeometry.height() + delta.y())));
    }
    update();
}

void DesignerItemGraphic::mouseReleaseEvent(QGraphicsSceneMouseEvent*) {
    const Drag drag = m_drag;
    m_drag = Drag::None;
    // A click without movement, or a drag back to the start, emits nothing.
    if (drag != Drag::None && m_geometry != m_pressGeometry) emit m_canvas->geometryEdited(m_band, m_item, m_geometry);
}
