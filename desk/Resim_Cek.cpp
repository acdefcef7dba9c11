/*
 * Runs a camera window that previews a chosen device through a camera::CaptureService, grabs
 * stills into a PhotoArea and hands one back. The service is created with the window; the preview
 * area follows it and shows its failure messages as notes. The first show reads the stored camera
 * position from ResimCek.ini and connects it, and a pick in the combo box or "Kameraya Bağlan"
 * reconnects through connectChosen. Every way of closing passes through done, which stores the
 * combo position once and releases the devices; only "Fotografı Aktar" sets m_handedOver before
 * closing.
 */
#include "desk/Resim_Cek.h"

#include "desk/modal.h"
#include "desk/photo_area.h"
#include "platform/camera/capture.h"
#include "platform/camera/preview.h"
#include "platform/text/ini.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/placement.h"
#include "shell/folders.h"

#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

// Set by the constructor; the destructor clears it only while it still points at this window.
TFrm_Resim_Cek* Frm_Resim_Cek = nullptr;

namespace {

// The window is 834 x 441 with its frame; the controls keep these places when it is resized.
constexpr int kClientWidth = 818;
constexpr int kClientHeight = 403;
// Side of the square preview and photo areas; the button column between them is sized from it.
constexpr int kPicture = 350;

const QString kIniName = QStringLiteral("ResimCek.ini");
const QString kSection = QStringLiteral("RESIM");
// Section and key of the stored camera position in the settings file; the value is the combo box
// index.
const QString kKey = QStringLiteral("KAMERA");

QFont tahoma(int points, bool bold = false) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// A small camera drawn for the "Fotograf Çek" button.
QIcon cameraIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(90, 110, 140));
    p.drawRoundedRect(QRectF(3, 9, 26, 18), 3, 3);
    p.drawRect(QRectF(10, 5, 10, 5));
    p.setBrush(QColor(220, 230, 245));
    p.drawEllipse(QPointF(16, 18), 6, 6);
    return QIcon(pixmap);
}

// A large button with its picture above the caption.
QToolButton* bigButton(QWidget* parent, const char* name, const QString& caption, const QString& accessible,
                       const QIcon& icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setAccessibleName(accessible);
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

} // namespace

TFrm_Resim_Cek::TFrm_Resim_Cek(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_service(camera::createService()) {
    Frm_Resim_Cek = this;
    setObjectName(QStringLiteral("Frm_Resim_Cek"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Fotograf Çek"));
    setFont(tahoma(8));
    // White behind the controls; the large buttons framed like the program's push buttons.
    setStyleSheet(QStringLiteral(
        "#Frm_Resim_Cek { background: #FFFFFF; }"
        "#Frm_Resim_Cek QToolButton { border: 1px solid #A3AFBE; background: qlineargradient(x1:0, y1:0, "
        "x2:0, y2:1, stop:0 #FFFFFF, stop:0.5 #F1F4F8, stop:1 #DFE5EC); }"
        "#Frm_Resim_Cek QToolButton:focus { border-color: #3D6FB0; }"));
    // Resized, not fixed; every control is placed with setGeometry at an absolute position.
    resize(kClientWidth, kClientHeight);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setAccessibleName(QStringLiteral("Kamera"));
    ComboBox1->setPlaceholderText(QStringLiteral("Kamera Seçiniz ..."));
    ComboBox1->setGeometry(8, 8, 239, 24);
    // activated fires only on a user's pick, not on the setCurrentIndex calls below, so only a
    // pick reconnects here.
    connect(ComboBox1, &QComboBox::activated, this, &TFrm_Resim_Cek::ComboBox1Change);

    cxButton4 = new QPushButton(QStringLiteral("Kameraya Bağlan"), this);
    cxButton4->setObjectName(QStringLiteral("cxButton4"));
    cxButton4->setAccessibleName(QStringLiteral("Kameraya Bağlan"));
    cxButton4->setAutoDefault(false);
    cxButton4->setGeometry(255, 7, 140, 26);
    connect(cxButton4, &QPushButton::clicked, this, &TFrm_Resim_Cek::cxButton4Click);

    VideoWindow1 = new camera::PreviewArea(this);
    VideoWindow1->setObjectName(QStringLiteral("VideoWindow1"));
    VideoWindow1->setGeometry(8, 44, kPicture, kPicture);
    VideoWindow1->follow(m_service.get());
    // A failure reported by the service shows as a note in the preview area.
    connect(m_service.get(), &camera::CaptureService::failed, VideoWindow1, &camera::PreviewArea::setNote);

    const int buttonsLeft = 8 + kPicture + 8;
    // 818 − 2·350 − 4·8 = 86 pixels: the column at x 366 (8 + 350 + 8) fills the gap between the
    // two squares with 8-pixel margins.
    const int buttonWidth = kClientWidth - 2 * kPicture - 4 * 8;
    cxButton5 = bigButton(this, "cxButton5", QStringLiteral("Fotograf Çek"), QStringLiteral("Fotograf Çek"),
                          cameraIcon());
    cxButton5->setGeometry(buttonsLeft, 44, buttonWidth, 76);
    connect(cxButton5, &QToolButton::clicked, this, &TFrm_Resim_Cek::cxButton5Click);

    cxButton2 = bigButton(this, "cxButton2", QStringLiteral("Fotografı\nAktar"),
                          QStringLiteral("Fotografı Aktar"), style()->standardIcon(QStyle::SP_ArrowLeft));
    cxButton2->setGeometry(buttonsLeft, 128, buttonWidth, 90);
    connect(cxButton2, &QToolButton::clicked, this, &TFrm_Resim_Cek::cxButton2Click);

    cxButton1 = bigButton(this, "cxButton1", QStringLiteral("&Kapat"), QStringLiteral("Kapat"),
                          style()->standardIcon(QStyle::SP_DialogCloseButton));
    cxButton1->setFont(tahoma(10, true));
    // Bottom-aligned with the squares: y = 44 + 350 − 76 = 318, so the button ends at 394 as they
    // do.
    cxButton1->setGeometry(buttonsLeft, 44 + kPicture - 76, buttonWidth, 76);
    connect(cxButton1, &QToolButton::clicked, this, &QDialog::reject);

    cxImage1 = new desk::PhotoArea(this);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setAccessibleName(QStringLiteral("Çekilen Fotograf"));
    // At x 366 + 86 + 8 = 460, so the photo ends at 810, 8 pixels from the right edge of 818.
    cxImage1->setGeometry(buttonsLeft + buttonWidth + 8, 44, kPicture, kPicture);

    // Esc closes the window whichever control has the focus, as "&Kapat" does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);

    setTabOrder(ComboBox1, cxButton4);
    setTabOrder(cxButton4, cxButton5);
    setTabOrder(cxButton5, cxButton2);
    setTabOrder(cxButton2, cxButton1);
    setTabOrder(cxButton1, cxImage1);

    // The device list is built once, when the window is created.
    ComboBox1->addItems(m_service->listDevices());
    // addItems on an empty box makes the first camera current; -1 undoes that and shows the
    // placeholder until showEvent applies the stored position.
    ComboBox1->setCurrentIndex(-1);
    // m_noCamera stays empty when at least one device is listed, so the note set from it then
    // shows nothing.
    if (ComboBox1->count() == 0) m_noCamera = QStringLiteral("Bu bilgisayarda kamera bulunamadı.");
    VideoWindow1->setNote(m_noCamera);
}

TFrm_Resim_Cek::~TFrm_Resim_Cek() {
    if (Frm_Resim_Cek == this) Frm_Resim_Cek = nullptr;
}

std::optional<QImage> TFrm_Resim_Cek::execute(QWidget* parent) {
    return desk::visit(new TFrm_Resim_Cek(parent), &TFrm_Resim_Cek::handedOver);
}

void TFrm_Resim_Cek::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show reads the settings and connects; later shows of the same window keep the
    // current device.
    if (m_shown) return;
    m_shown = true;
    ui::centreOverParent(this); // over the main window

    // The stored position: a missing or unreadable value, -1 or a position beyond the cameras
    // of the machine now selects nothing and connects nothing.
    int position = -1;
    // position changes only when the read gives a number in range, so a read that throws or fails
    // leaves -1.
    ui::runCommand(this, [&] {
        bool ok = false;
        const int stored = IniFile::readValue(folders::settingsFile(kIniName), kSection, kKey).toInt(&ok);
        // Example: a stored 2 with two cameras listed (indices 0 and 1) is out of range, so
        // nothing is selected.
        if (ok && stored >= 0 && stored < ComboBox1->count()) position = stored;
    });
    ComboBox1->setCurrentIndex(position);
    // Runs even at -1, clearing the preview the same way a pick does.
    connectChosen();
}

void TFrm_Resim_Cek::ComboBox1Change() {
    connectChosen();
}

void TFrm_Resim_Cek::cxButton4Click() {
    connectChosen();
}

void TFrm_Resim_Cek::connectChosen() {
    // Clears the last device's picture and restores the note before connecting, so a failure of
    // the new device shows its own note.
    VideoWindow1->clear();
    VideoWindow1->setNote(m_noCamera);
    // Connects by combo index; the combo was filled from this service's listDevices in the same
    // order.
    m_service->connectDevice(ComboBox1->currentIndex());
}

void TFrm_Resim_Cek::cxButton5Click() {
    // Starts from the photo shown; the area changes only when grab succeeds, so a failed grab
    // keeps the previous photo.
    QImage still = cxImage1->image();
    if (m_service->grab(still)) cxImage1->showStored(still);
}

void TFrm_Resim_Cek::cxButton2Click() {
    // Set before accept closes the window; "&Kapat" and Esc reject without setting it.
    m_handedOver = cxImage1->image();
    accept();
}

const QImage& TFrm_Resim_Cek::still() const {
    return cxImage1->image();
}

void TFrm_Resim_Cek::done(int result) {
    // done is reached by accept, reject and close alike; the flag makes the position store and the
    // device release happen once even if done runs again.
    if (!m_closed) {
        m_closed = true;
        // Stored before the devices are released; -1 is stored when no camera is chosen.
        storePosition();
        m_service->releaseDevices();
        m_service->disconnectDevice();
        // The preview stops following the service before the window goes.
        VideoWindow1->follow(nullptr);
    }
    QDialog::done(result);
}

void TFrm_Resim_Cek::storePosition() {
    // A settings file that cannot be written is said once; the window closes all the same.
    const QString path = folders::settingsFile(kIniName);
    ui::storeSettings(this, path, [this, &path] {
        // Written as text and read back by showEvent with toInt.
        IniFile::writeValue(path, kSection, kKey, QString::number(ComboBox1->currentIndex()));
    });
}
