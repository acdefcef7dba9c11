/*
 * Paints the latest frame of the followed capture service, scaled and centred on black, with an
 * optional note over it. follow() swaps the single frame connection, and each new frame replaces
 * the note.
 */
#include "platform/camera/preview.h"

#include "platform/camera/capture.h"

#include <QPainter>

namespace camera {

PreviewArea::PreviewArea(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole area black before drawing, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Kamera Görüntüsü"));
}

void PreviewArea::follow(CaptureService* service) {
    // The previous service's connection is dropped first, so frames of only one service ever reach
    // the area; disconnecting an empty connection does nothing.
    disconnect(m_frames);
    clear();
    if (service) m_frames = connect(service, &CaptureService::frameArrived, this, &PreviewArea::showFrame);
}

void PreviewArea::clear() {
    m_frame = QImage();
    m_note.clear();
    update();
}

void PreviewArea::setNote(const QString& note) {
    m_note = note;
    update();
}

void PreviewArea::showFrame(const QImage& frame) {
    m_frame = frame;
    // A frame arriving means the device works again, so any failure note goes.
    m_note.clear();
    update();
}

void PreviewArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_frame.isNull()) {
        // The frame keeps its proportions: a 320×240 frame in a 400×400 area becomes 400×300,
        // centred with 50 black rows above and below it.
        QSize size = m_frame.size().scaled(this->size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), size);
        target.moveCenter(rect().center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_frame);
    }
    if (!m_note.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_note);
    }
}

} // namespace camera
