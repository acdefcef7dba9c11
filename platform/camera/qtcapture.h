#pragma once

#include "platform/camera/capture.h"

#include <QCameraDevice>
#include <QList>
#include <QMediaCaptureSession>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

class QCamera;

namespace camera {

// The capture service through Qt Multimedia: the devices are Qt's video inputs in the order the
// system gives them; the connected camera feeds a video sink that keeps the latest frame for the
// preview and for grabbing.
class QtCaptureService : public CaptureService {
    Q_OBJECT

public:
    explicit QtCaptureService(QObject* parent = nullptr);
    ~QtCaptureService() override;

    QStringList listDevices() override;
    bool connectDevice(int position) override;
    bool grab(QImage& target) override;
    void disconnectDevice() override;
    void releaseDevices() override;
    int connectedDevice() const override { return m_connected; }

private:
    void takeFrame(const QVideoFrame& frame);

    QList<QCameraDevice> m_devices;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    std::unique_ptr<QCamera> m_camera;
    QVideoFrame m_latest;
    int m_connected = -1;
};

} // namespace camera
