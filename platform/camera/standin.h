#pragma once

#include "platform/camera/capture.h"

#include <QSize>

// A stand-in for the machine's cameras, for tests: while a StandInCamera exists, every capture
// service created is a view of it. Its devices deliver known frames, one when connected and one
// more at each deliverFrame(), so that a test can tell which frame a grab copied.
namespace camera {

class StandInCamera {
public:
    explicit StandInCamera(const QStringList& deviceNames, QSize frameSize = QSize(320, 240));
    ~StandInCamera();
    StandInCamera(const StandInCamera&) = delete;
    StandInCamera& operator=(const StandInCamera&) = delete;

    // The frame number `number` of the device at `position`: a 24-bit RGB picture of
    // `size` whose colours tell the device and the number apart.
    static QImage frame(int position, int number, QSize size);
    QImage frame(int position, int number) const { return frame(position, number, m_frameSize); }

    // The connected device delivers its next frame (numbers start at 1 on connecting).
    void deliverFrame();
    // Whether a device delivers its first frame as soon as it is connected (default true).
    void setFrameOnConnect(bool on) { m_frameOnConnect = on; }

    // What the services made of the stand-in did.
    int connectedDevice() const { return m_connected; }
    int lastFrameNumber() const { return m_frameNumber; }
    int connects() const { return m_connects; }       // successful connections
    int disconnects() const { return m_disconnects; } // disconnections of a connected device
    int releases() const { return m_releases; }

private:
    class Service;
    friend class Service;

    QStringList m_names;
    QSize m_frameSize;
    bool m_frameOnConnect = true;
    Service* m_service = nullptr; // the service with the connected device
    int m_connected = -1;
    int m_frameNumber = 0;
    int m_connects = 0;
    int m_disconnects = 0;
    int m_releases = 0;
};

} // namespace camera
