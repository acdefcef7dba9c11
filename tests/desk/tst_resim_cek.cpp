#include "deskfixture.h"

#include "desk/Resim_Cek.h"
#include "desk/emanet_al.h"
#include "desk/slip_form.h"
#include "platform/camera/capture.h"
#include "platform/camera/preview.h"
#include "platform/camera/standin.h"
#include "platform/text/ini.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using camera::StandInCamera;

// The camera window through its widgets with the stand-in camera: the remembered camera in
// Ayarlar/ResimCek.ini, connecting, grabbing, handing over and the ways of closing.
class TestResimCek : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ui::MessageHook> m_hook;
    std::unique_ptr<StandInCamera> m_cameras;
    const QStringList kCameras{QStringLiteral("USB Kamera"), QStringLiteral("Dahili Kamera")};

    QString iniPath() const { return folders::settingsFile(QStringLiteral("ResimCek.ini")); }
    QString stored() const {
        return IniFile::readValue(iniPath(), QStringLiteral("RESIM"), QStringLiteral("KAMERA"));
    }
    void store(const QString& value) const {
        IniFile::writeValue(iniPath(), QStringLiteral("RESIM"), QStringLiteral("KAMERA"), value);
    }

    static TFrm_Resim_Cek* openWindow() {
        auto* window = new TFrm_Resim_Cek;
        window->show();
        return window;
    }
    // Clicks a button that closes the window and waits until the window has freed itself.
    static bool closeWith(TFrm_Resim_Cek* window, QAbstractButton* button) {
        QPointer<TFrm_Resim_Cek> alive(window);
        QTest::mouseClick(button, Qt::LeftButton);
        return QTest::qWaitFor([&] { return alive.isNull(); });
    }

private slots:
    void init() {
        m_folder = std::make_unique<QTemporaryDir>();
        folders::setProgramFolder(m_folder->path());
        m_hook = std::make_unique<ui::MessageHook>();
        m_cameras = std::make_unique<StandInCamera>(kCameras);
    }

    void cleanup() {
        // Closed windows free themselves through the event loop; they go before what they use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(m_hook->count() == 0, qPrintable(m_hook->last().text));
        m_cameras.reset();
        m_hook.reset();
        folders::setProgramFolder({});
        m_folder.reset();
    }

    // First use: nothing chosen or connected; choosing a camera connects it at once, closing
    // remembers it, and the next visit connects it as soon as the window shows.
    void firstUseRemembersTheChosenCamera() {
        TFrm_Resim_Cek* w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Fotograf Çek"));
        QCOMPARE(w->ComboBox1->count(), 2);
        QCOMPARE(w->ComboBox1->itemText(1), QStringLiteral("Dahili Kamera"));
        QCOMPARE(w->ComboBox1->currentIndex(), -1);
        QCOMPARE(w->ComboBox1->placeholderText(), QStringLiteral("Kamera Seçiniz ..."));
        QCOMPARE(m_cameras->connectedDevice(), -1);
        QVERIFY(w->VideoWindow1->frame().isNull());

        w->ComboBox1->setFocus();
        QTest::keyClick(w->ComboBox1, Qt::Key_Down);
        QTest::keyClick(w->ComboBox1, Qt::Key_Down);
        QCOMPARE(w->ComboBox1->currentIndex(), 1);
        QCOMPARE(m_cameras->connectedDevice(), 1);
        QCOMPARE(w->VideoWindow1->frame(), m_cameras->frame(1, 1));
        QVERIFY(closeWith(w, w->cxButton1));
        QCOMPARE(stored(), QStringLiteral("1"));
        QCOMPARE(m_cameras->connectedDevice(), -1);
        QCOMPARE(m_cameras->releases(), 1);

        w = openWindow();
        QCOMPARE(w->ComboBox1->currentIndex(), 1);
        QCOMPARE(m_cameras->connectedDevice(), 1);
        QVERIFY(closeWith(w, w->cxButton1));
    }

    void storedPosition_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("chosen");
        QTest::newRow("first camera") << QStringLiteral("0") << 0;
        QTest::newRow("none") << QStringLiteral("-1") << -1;
        QTest::newRow("beyond the cameras") << QStringLiteral("2") << -1;
        QTest::newRow("not a number") << QStringLiteral("bir") << -1;
        QTest::newRow("empty") << QString() << -1;
    }

    // A stored position selects and connects its camera; anything else selects nothing, and
    // closing then stores -1.
    void storedPosition() {
        QFETCH(QString, value);
        QFETCH(int, chosen);
        store(value);
        TFrm_Resim_Cek* w = openWindow();
        QCOMPARE(w->ComboBox1->currentIndex(), chosen);
        QCOMPARE(m_cameras->connectedDevice(), chosen);
        QCOMPARE(m_cameras->connects(), chosen >= 0 ? 1 : 0);
        QTest::mouseClick(w->cxButton4, Qt::LeftButton); // "Kameraya Bağlan" connects the same again
        QCOMPARE(m_cameras->connectedDevice(), chosen);
        QVERIFY(closeWith(w, w->cxButton1));
        QCOMPARE(stored(), QString::number(chosen));
    }

    // Each grab replaces the still with the latest frame; a grab without a frame keeps it.
    void twoGrabs() {
        store(QStringLiteral("0"));
        TFrm_Resim_Cek* w = openWindow();
        QTest::mouseClick(w->cxButton5, Qt::LeftButton);
        QCOMPARE(w->still(), m_cameras->frame(0, 1));
        m_cameras->deliverFrame();
        QTest::mouseClick(w->cxButton5, Qt::LeftButton);
        QCOMPARE(w->still(), m_cameras->frame(0, 2));
        QCOMPARE(w->still().format(), QImage::Format_RGB888);

        // "Kameraya Bağlan" restarts the camera, which has no frame until it delivers one.
        m_cameras->setFrameOnConnect(false);
        QTest::mouseClick(w->cxButton4, Qt::LeftButton);
        QTest::mouseClick(w->cxButton5, Qt::LeftButton);
        QCOMPARE(w->still(), m_cameras->frame(0, 2));
        QVERIFY(closeWith(w, w->cxButton1));
    }

    // The hand-over returns the still, or an empty picture without a grab; "&Kapat", Esc and the
    // close box return nothing, and every way stores the position.
    void handOverAndClosing() {
        store(QStringLiteral("1"));
        QTimer::singleShot(0, this, [] {
            QTest::mouseClick(Frm_Resim_Cek->cxButton5, Qt::LeftButton);
            QTest::mouseClick(Frm_Resim_Cek->cxButton2, Qt::LeftButton);
        });
        std::optional<QImage> still = TFrm_Resim_Cek::execute(nullptr);
        QVERIFY(still.has_value());
        QCOMPARE(*still, m_cameras->frame(1, 1));

        QTimer::singleShot(0, this, [] { QTest::mouseClick(Frm_Resim_Cek->cxButton2, Qt::LeftButton); });
        still = TFrm_Resim_Cek::execute(nullptr);
        QVERIFY(still.has_value());
        QVERIFY(still->isNull());

        QTimer::singleShot(0, this, [] {
            QTest::mouseClick(Frm_Resim_Cek->cxButton5, Qt::LeftButton);
            QTest::mouseClick(Frm_Resim_Cek->cxButton1, Qt::LeftButton);
        });
        QCOMPARE(TFrm_Resim_Cek::execute(nullptr), std::nullopt);

        // Esc, after choosing the first camera: nothing returned, the position stored.
        QTimer::singleShot(0, this, [] {
            QTest::keyClick(Frm_Resim_Cek->ComboBox1, Qt::Key_Up);
            QTest::keyClick(Frm_Resim_Cek->cxButton5, Qt::Key_Escape);
        });
        QCOMPARE(TFrm_Resim_Cek::execute(nullptr), std::nullopt);
        QCOMPARE(stored(), QStringLiteral("0"));
        QVERIFY(Frm_Resim_Cek == nullptr || QTest::qWaitFor([] { return Frm_Resim_Cek == nullptr; }));

        // The close box.
        TFrm_Resim_Cek* w = openWindow();
        QPointer<TFrm_Resim_Cek> alive(w);
        w->ComboBox1->setFocus();
        QTest::keyClick(w->ComboBox1, Qt::Key_Down);
        w->close();
        QVERIFY(QTest::qWaitFor([&] { return alive.isNull(); }));
        QCOMPARE(stored(), QStringLiteral("1"));
        QCOMPARE(m_cameras->connectedDevice(), -1);
    }

    // Through the intake window: the still handed over fills its photo area, which counts as a
    // change; "&Kapat" leaves the photo area as it was; a hand-over without a grab empties it.
    void handOverIntoIntakeWindow() {
        DeskFixture desk;
        QVERIFY(desk.isValid());
        store(QStringLiteral("0"));
        TFrm_Emanet_Al* al = DeskFixture::openNewSlip();
        QPointer<TFrm_Emanet_Al> alive(al);
        al->cxPageControl1->setCurrentIndex(2);

        QTimer::singleShot(0, this, [] {
            QTest::mouseClick(Frm_Resim_Cek->cxButton5, Qt::LeftButton);
            QTest::mouseClick(Frm_Resim_Cek->cxButton2, Qt::LeftButton);
        });
        QTest::mouseClick(al->cxButton4, Qt::LeftButton);
        QCOMPARE(al->cxImage1->image(), m_cameras->frame(0, 1));
        QCOMPARE(emanet_al::photoChanged, 1);

        QTimer::singleShot(0, this, [] {
            QTest::mouseClick(Frm_Resim_Cek->cxButton5, Qt::LeftButton);
            QTest::mouseClick(Frm_Resim_Cek->cxButton1, Qt::LeftButton);
        });
        QTest::mouseClick(al->cxButton4, Qt::LeftButton);
        QCOMPARE(al->cxImage1->image(), m_cameras->frame(0, 1));

        QTimer::singleShot(0, this, [] { QTest::mouseClick(Frm_Resim_Cek->cxButton2, Qt::LeftButton); });
        QTest::mouseClick(al->cxButton4, Qt::LeftButton);
        QVERIFY(al->cxImage1->isEmpty());

        QTest::mouseClick(al->cxButton2, Qt::LeftButton); // "İptal"
        QVERIFY(QTest::qWaitFor([&] { return alive.isNull(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A machine without a camera: an empty list, nothing connects, grabs keep the still empty.
    void noCameraOnTheMachine() {
        m_cameras.reset();
        m_cameras = std::make_unique<StandInCamera>(QStringList());
        store(QStringLiteral("0"));
        TFrm_Resim_Cek* w = openWindow();
        QCOMPARE(w->ComboBox1->count(), 0);
        QCOMPARE(w->VideoWindow1->note(), QStringLiteral("Bu bilgisayarda kamera bulunamadı."));
        QCOMPARE(w->ComboBox1->currentIndex(), -1);
        QTest::mouseClick(w->cxButton4, Qt::LeftButton);
        QTest::mouseClick(w->cxButton5, Qt::LeftButton);
        QVERIFY(w->still().isNull());
        QCOMPARE(m_cameras->connects(), 0);
        QVERIFY(closeWith(w, w->cxButton1));
        QCOMPARE(stored(), QStringLiteral("-1"));
    }
};

QTEST_MAIN(TestResimCek)
#include "tst_resim_cek.moc"
