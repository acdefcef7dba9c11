#include "platform/camera/capture.h"
#include "platform/camera/preview.h"
#include "platform/camera/qtcapture.h"
#include "platform/camera/standin.h"

#include <QtTest>

using camera::CaptureService;
using camera::StandInCamera;

// The capture service's five operations on the stand-in camera, the preview following a device,
// and the machine's own service on a machine that may have no camera at all.
class TestCamera : public QObject {
    Q_OBJECT

private slots:
    void standInOperations() {
        StandInCamera cameras({QStringLiteral("USB Kamera"), QStringLiteral("Dahili Kamera")}, QSize(64, 48));
        std::unique_ptr<CaptureService> service = camera::createService();
        QCOMPARE(service->listDevices(),
                 QStringList({QStringLiteral("USB Kamera"), QStringLiteral("Dahili Kamera")}));

        // Positions outside the list connect nothing.
        for (int position : {-1, 2, 99}) {
            QVERIFY(!service->connectDevice(position));
            QCOMPARE(service->connectedDevice(), -1);
        }
        QImage target = StandInCamera::frame(7, 7, QSize(8, 8));
        const QImage before = target;
        QVERIFY(!service->grab(target));
        QCOMPARE(target, before);

        // Connecting delivers frame 1; each grab copies the latest frame, 24-bit RGB.
        QVERIFY(service->connectDevice(1));
        QCOMPARE(service->connectedDevice(), 1);
        QVERIFY(service->grab(target));
        QCOMPARE(target.format(), QImage::Format_RGB888);
        QCOMPARE(target, cameras.frame(1, 1));
        cameras.deliverFrame();
        QVERIFY(service->grab(target));
        QCOMPARE(target, cameras.frame(1, 2));
        QVERIFY(cameras.frame(1, 2) != cameras.frame(1, 1));
        QVERIFY(cameras.frame(0, 1) != cameras.frame(1, 1));

        // Another device replaces the first; disconnecting leaves no frame to grab.
        QVERIFY(service->connectDevice(0));
        QCOMPARE(cameras.disconnects(), 1);
        QVERIFY(service->grab(target));
        QCOMPARE(target, cameras.frame(0, 1));
        service->disconnectDevice();
        QCOMPARE(service->connectedDevice(), -1);
        QVERIFY(!service->grab(target));
        QCOMPARE(target, cameras.frame(0, 1));

        // Released devices have no positions until they are listed again.
        service->releaseDevices();
        QVERIFY(!service->connectDevice(0));
        service->listDevices();
        QVERIFY(service->connectDevice(0));
    }

    void connectedWithoutFrameYet() {
        StandInCamera cameras({QStringLiteral("USB Kamera")});
        cameras.setFrameOnConnect(false);
        std::unique_ptr<CaptureService> service = camera::createService();
        service->listDevices();
        QVERIFY(service->connectDevice(0));
        QImage target;
        QVERIFY(!service->grab(target));
        QVERIFY(target.isNull());
        cameras.deliverFrame();
        QVERIFY(service->grab(target));
        QCOMPARE(target, cameras.frame(0, 1));
    }

    void previewFollowsFrames() {
        StandInCamera cameras({QStringLiteral("USB Kamera")});
        std::unique_ptr<CaptureService> service = camera::createService();
        camera::PreviewArea preview;
        preview.resize(100, 100);
        preview.follow(service.get());
        service->listDevices();
        service->connectDevice(0);
        QCOMPARE(preview.frame(), cameras.frame(0, 1));
        cameras.deliverFrame();
        QCOMPARE(preview.frame(), cameras.frame(0, 2));
        preview.follow(nullptr);
        cameras.deliverFrame();
        QVERIFY(preview.frame().isNull());
        preview.grab(); // paints without a frame
    }

    // The machine's service: whatever cameras it has, nothing beyond the list connects and
    // nothing is grabbed without a connected device.
    void machineService() {
        std::unique_ptr<CaptureService> service = camera::createService();
        QVERIFY(dynamic_cast<camera::QtCaptureService*>(service.get()));
        const QStringList devices = service->listDevices();
        QVERIFY(!service->connectDevice(int(devices.size())));
        QCOMPARE(service->connectedDevice(), -1);
        QImage target;
        QVERIFY(!service->grab(target));
        QVERIFY(target.isNull());
        service->disconnectDevice();
        service->releaseDevices();
        QVERIFY(!service->connectDevice(0));
    }
};

QTEST_MAIN(TestCamera)
#include "tst_camera.moc"
