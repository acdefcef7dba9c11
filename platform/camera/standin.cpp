#include "platform/camera/standin.h"

#include <QPainter>

namespace camera {

class StandInCamera::Service : public CaptureService {
public:
    explicit Service(StandInCamera& camera) : m_camera(camera) {}
    ~Service() override { disconnectDevice(); }

    QStringList listDevices() override {
        // Each service lists for itself, so a service that never listed can connect nothing.
        m_listed = m_camera.m_names;
        return m_listed;
    }

    bool connectDevice(int position) override {
        disconnectDevice();
        if (position < 0 || position >= m_listed.size()) return false;
        // A different service that holds the device loses it and counts a disconnect.
        if (m_camera.m_service) m_camera.m_service->disconnectDevice(); // one device, one user
        m_camera.m_service = this;
        m_camera.m_connected = position;
        // Frame numbering restarts, so the frame delivered on connecting is number 1.
        m_camera.m_frameNumber = 0;
        ++m_camera.m_connects;
        if (m_camera.m_frameOnConnect) m_camera.deliverFrame();
        return true;
    }

    bool grab(QImage& target) override {
        if (m_latest.isNull()) return false;
        target = m_latest;
        return true;
    }

    void disconnectDevice() override {
        // The last frame is dropped even when this service holds no device, so grab fails after
        // any disconnect.
        m_latest = QImage();
        if (m_camera.m_service != this) return;
        m_camera.m_service = nullptr;
        m_camera.m_connected = -1;
        ++m_camera.m_disconnects;
    }

    void releaseDevices() override {
        m_listed.clear();
        ++m_camera.m_releases;
    }

    int connectedDevice() const override { return m_camera.m_service == this ? m_camera.m_connected : -1; }

    void deliver(const QImage& frame) {
        m_latest = frame;
        emit frameArrived(frame);
    }

private:
    StandInCamera& m_camera;
    QStringList m_listed;
    QImage m_latest;
};

StandInCamera::StandInCamera(const QStringList& deviceNames, QSize frameSize)
    : m_names(deviceNames), m_frameSize(frameSize) {
    // Every service made by the factory refers to this object.
    setServiceFactory([this] { return std::make_unique<Service>(*this); });
}

StandInCamera::~StandInCamera() {
    if (m_service) m_service->disconnectDevice();
    setServiceFactory({});
}

QImage StandInCamera::frame(int position, int number, QSize size) {
    QImage image(size, QImage::Format_RGB888);
    // The device shows in the background, the frame number in a bar across the middle.
    image.fill(QColor::fromHsv((position * 67) % 360, 160, 220));
    QPainter painter(&image);
    painter.fillRect(QRect(0, size.height() / 3, size.width(), size.height() / 3),
                     QColor(number % 256, (number * 37) % 256, 255 - number % 256));
    return image;
}

void StandInCamera::deliverFrame() {
    // Without a connected device, no frame is delivered and the number does not advance.
    if (!m_service) return;
    ++m_frameNumber;
    m_service->deliver(frame(m_connected, m_frameNumber));
}

} // namespace camera
