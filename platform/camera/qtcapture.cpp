/*
 * Implements CaptureService with Qt Multimedia. listDevices keeps a snapshot of the video inputs,
 * and connectDevice builds a QCamera for a position in that snapshot and attaches it to the
 * capture session. The session's video sink hands each frame to takeFrame, which keeps it for grab
 * and passes it to the preview as an image. A camera error disconnects the device and emits failed
 * with a message for the user.
 */
#include "platform/camera/qtcapture.h"

#include <QCamera>
#include <QMediaDevices>

namespace camera {

QtCaptureService::QtCaptureService(QObject* parent) : CaptureService(parent) {
    // The sink is attached once, for the whole life of the service; cameras come and go through
    // the session.
    m_session.setVideoSink(&m_sink);
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, &QtCaptureService::takeFrame);
}

QtCaptureService::~QtCaptureService() {
    disconnectDevice();
}

QStringList QtCaptureService::listDevices() {
    m_devices = QMediaDevices::videoInputs();
    QStringList names;
    for (const QCameraDevice& device : m_devices)
        names << device.description();
    return names;
}

bool QtCaptureService::connectDevice(int position) {
    disconnectDevice();
    // Positions refer to the last listDevices call, so before any listing, or after
    // releaseDevices, every position fails.
    if (position < 0 || position >= m_devices.size()) return false;
    m_camera = std::make_unique<QCamera>(m_devices.at(position));
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
        disconnectDevice();
        emit failed(text.isEmpty() ? QStringLiteral("Kamera açılamadı.")
                                   : QStringLiteral("Kamera açılamadı: %1").arg(text));
    });
    m_session.setCamera(m_camera.get());
    // The position is set before start() because an error during start disconnects the device and
    // puts it back to -1.
    m_connected = position;
    m_camera->start();
    return m_camera != nullptr; // a failure while starting has already disconnected
}

bool QtCaptureService::grab(QImage& target) {
    if (!m_latest.isValid()) return false;
    QImage image = m_latest.toImage();
    if (image.isNull()) return false;
    // Converted to 24-bit RGB, whatever pixel format the device delivers.
    target = image.convertToFormat(QImage::Format_RGB888);
    return true;
}

void QtCaptureService::disconnectDevice() {
    if (m_camera) {
        // Freed through the event loop: a failure reported by the camera disconnects it from
        // inside the camera's own signal.
        QCamera* camera = m_camera.release();
        // Cutting the camera's connections to this service first means a camera being dropped can
        // no longer report a failure or reach the error handler.
        camera->disconnect(this);
        camera->stop();
        m_session.setCamera(nullptr);
        camera->deleteLater();
    }
    // After a disconnect, grab finds no frame until a new device delivers one.
    m_latest = QVideoFrame();
    m_connected = -1;
}

void QtCaptureService::releaseDevices() {
    m_devices.clear();
}

void QtCaptureService::takeFrame(const QVideoFrame& frame) {
    // Frames that arrive from the sink while no camera is held are ignored.
    if (!m_camera || !frame.isValid()) return;
    m_latest = frame;
    emit frameArrived(frame.toImage());
}

} // namespace camera
