#pragma once

#include "reporttemplate.h"

#include <QGraphicsObject>
#include <QGraphicsScene>

// The designer's page: bands stacked under captions, items inside them. Scene units are
// `scale` per millimetre.
class DesignerCanvas : public QGraphicsScene {
    Q_OBJECT

public:
    static constexpr double scale = 4.0;
    static constexpr double captionMm = 5.0;
    static constexpr double gridMm = 0.5;

    explicit DesignerCanvas(QObject* parent = nullptr);

    void setReportTemplate(const ReportTemplate& report);
    // band -1: the page; item -1: the band itself.
    void select(int band, int item);
    int selectedBand() const { return m_band; }
    int selectedItem() const { return m_item; }
    // Top of a band's printable area in scene units.
    double bandTop(int band) const;
    const ReportTemplate& reportTemplate() const { return m_template; }

signals:
    void selectionChanged(int band, int item);
    void geometryEdited(int band, int item, const QRectF& geometryMm);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    friend class DesignerItemGraphic;
    void rebuild();
    int bandAt(double sceneY) const;

    ReportTemplate m_template;
    int m_band = -1;
    int m_item = -1;
};

// One template item on the canvas; dragging moves it, the corner handle resizes it.
class DesignerItemGraphic : public QGraphicsObject {
    Q_OBJECT

public:
    DesignerItemGraphic(DesignerCanvas* canvas, int band, int item, const ReportItem& data, const QPointF& bandOrigin);
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int band() const { return m_band; }
    int item() const { return m_item; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    QRectF sceneRectOf(const QRectF& mm) const;
    QRectF handleRect() const;

    DesignerCanvas* m_canvas;
    int m_band, m_item;
    ReportItem m_data;
    QPointF m_origin; // band origin in scene units
    QRectF m_geometry; // mm, while dragging
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    QPointF m_pressPos;
    QRectF m_pressGeometry;
};
