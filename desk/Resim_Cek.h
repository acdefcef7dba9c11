#pragma once

#include <QDialog>
#include <QImage>

#include <memory>
#include <optional>

class QComboBox;
class QPushButton;
class QToolButton;

namespace camera {
class CaptureService;
class PreviewArea;
} // namespace camera
namespace desk {
class PhotoArea;
}

// The camera window: lists the machine's cameras, remembers the chosen one per workstation in
// Ayarlar/ResimCek.ini (section RESIM, key KAMERA: its position, -1 for none), shows the live
// picture of the connected camera, grabs stills and hands the still over to its caller. It
// reads and writes no database.
//
// Use:
//     if (std::optional<QImage> still = TFrm_Resim_Cek::execute(this)) { ... show *still ... }
class TFrm_Resim_Cek : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_Resim_Cek(QWidget* parent = nullptr);
    ~TFrm_Resim_Cek() override;

    // Creates the window over `parent` (freed when it closes), shows it modally and returns the
    // still handed over with "Fotografı Aktar", an empty picture when none had been grabbed;
    // nothing when the window was closed any other way.
    static std::optional<QImage> execute(QWidget* parent);

    QComboBox* ComboBox1;              // the cameras; "Kamera Seçiniz ..." until one is chosen
    QPushButton* cxButton4;            // "Kameraya Bağlan"
    camera::PreviewArea* VideoWindow1; // the live picture, black without a camera
    QToolButton* cxButton5;            // "Fotograf Çek"
    QToolButton* cxButton2;            // "Fotografı Aktar": hands the still over and closes
    QToolButton* cxButton1;            // "&Kapat"
    desk::PhotoArea* cxImage1;         // the still

    // Choosing a camera in the drop-down, and "Kameraya Bağlan": connects the chosen camera.
    void ComboBox1Change();
    void cxButton4Click();
    // "Fotograf Çek": the latest frame becomes the still; without a frame the still stays.
    void cxButton5Click();
    // "Fotografı Aktar".
    void cxButton2Click();

    // The picture of the still area.
    const QImage& still() const;
    const std::optional<QImage>& handedOver() const { return m_handedOver; }
    camera::CaptureService& service() const { return *m_service; }

    // Every way of closing ends here: the chosen position is stored, the device list released
    // and the camera disconnected; closing is never refused.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void connectChosen();
    void storePosition();

    std::unique_ptr<camera::CaptureService> m_service;
    std::optional<QImage> m_handedOver;
    QString m_noCamera; // the preview's note on a machine without cameras
    bool m_shown = false;
    bool m_closed = false;
};

// The open camera window, or null.
extern TFrm_Resim_Cek* Frm_Resim_Cek;
