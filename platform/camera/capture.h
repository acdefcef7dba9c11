#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

// The video capture service the camera window works with: five operations over the machine's
// video input devices, and the frames of the connected device for a live preview.
namespace camera {

class CaptureService : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~CaptureService() override = default;

    // 1. The names of the video input devices, in the order in which the system lists them.
    //    A device is known by its position in this list from then on.
    virtual QStringList listDevices() = 0;
    // 2. Disconnects the current device and connects the one at `position` of the last list,
    //    whose frames then arrive through frameArrived(). A position outside the list connects
    //    nothing; returns whether a device is connected.
    virtual bool connectDevice(int position) = 0;
    // 3. Copies the most recent frame of the connected device into `target` as a 24-bit RGB
    //    picture of the frame's size. Without a frame `target` keeps its content; returns
    //    whether a frame was copied.
    virtual bool grab(QImage& target) = 0;
    // 4. Stops the connected device; nothing is connected afterwards.
    virtual void disconnectDevice() = 0;
    // 5. Forgets the device list; positions mean nothing until it is listed again.
    virtual void releaseDevices() = 0;

    // The position of the connected device, or -1.
    virtual int connectedDevice() const = 0;

signals:
    // A new frame of the connected device, for the preview.
    void frameArrived(const QImage& frame);
    // The connected device stopped because of a failure; the text is for the user.
    void failed(const QString& message);
};

// The service of this machine (Qt Multimedia), or the stand-in while a test has one in place.
std::unique_ptr<CaptureService> createService();

// While a factory is installed, createService() asks it instead; an empty function restores
// the machine's service. Used by the test stand-in.
using ServiceFactory = std::function<std::unique_ptr<CaptureService>()>;
void setServiceFactory(ServiceFactory factory);

} // namespace camera
