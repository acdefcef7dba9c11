/*
 * Holds the main window: a fixed command bar with a pop-up definitions menu, a white central panel
 * of five large command buttons and two figure buttons, and a status-bar note of the session.
 * Every command goes through ui::runCommand. Desk and list commands then re-read the held and
 * overdue figures, which a timer also refreshes every three minutes once the window has first been
 * shown. On that first show the window is fitted to the screen's work area, the session is shown,
 * and the definitions and settings buttons are disabled for a user whose YONETICI value is exactly
 * "False".
 */
#include "app/MainForm.h"

#include "app/Hakkinda.h"
#include "data/datamodul.h"
#include "data/deposit_lists.h"
#include "data/login.h"
#include "definitions/Firma.h"
#include "definitions/Kullanici.h"
#include "definitions/Tanimlar.h"
#include "definitions/cinsi.h"
#include "definitions/tarife.h"
#include "desk/BarkodOku.h"
#include "desk/emanet_al.h"
#include "desk/emanet_ver.h"
#include "lists/liste_alinan.h"
#include "lists/liste_emanet.h"
#include "lists/liste_verilen.h"
#include "owner/ownermenu.h"
#include "platform/text/formats.h"
#include "platform/ui/capslock.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/messages.h"
#include "platform/ui/scancatcher.h"
#include "shell/rights.h"

#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

// Set by the constructor and cleared only by the destructor of the same window.
TFrm_Ana_Form* Frm_Ana_Form = nullptr;

// CustomizeWindowHint limits the frame to the hints listed, and a maximise button is not among
// them; the size itself is fixed by fillWorkArea.
TFrm_Ana_Form::TFrm_Ana_Form(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint) {
    Frm_Ana_Form = this;
    setObjectName(QStringLiteral("Frm_Ana_Form"));
    // Closing the window destroys it, and the destructor then clears Frm_Ana_Form.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Nesko Yazılım - Saklamo 1.0.2"));
    setWindowIcon(QIcon(QStringLiteral(":/app/emanet_al.svg")));
    setContextMenuPolicy(Qt::NoContextMenu); // the bar cannot be hidden or customised

    // --- Command bar -----------------------------------------------------------------------
    dxBarManager1Bar1 = new QToolBar(QStringLiteral("Komutlar"), this);
    dxBarManager1Bar1->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    dxBarManager1Bar1->setMovable(false);
    dxBarManager1Bar1->setFloatable(false);
    dxBarManager1Bar1->setIconSize(QSize(24, 24));
    dxBarManager1Bar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, dxBarManager1Bar1);

    // The menu is built before the Tanımlar button so it can be attached to that button below.
    pm_tanimlar = new QMenu(this);
    pm_tanimlar->setObjectName(QStringLiteral("pm_tanimlar"));
    dxBarButton7 = pm_tanimlar->addAction(QIcon(QStringLiteral(":/app/cinsi.svg")),
                                          QStringLiteral("Emanet Cinsi Tanımla"));
    dxBarButton7->setObjectName(QStringLiteral("dxBarButton7"));
    dxBarButton4 =
        pm_tanimlar->addAction(QIcon(QStringLiteral(":/app/tarife.svg")), QStringLiteral("Tarife Tanımla"));
    dxBarButton4->setObjectName(QStringLiteral("dxBarButton4"));
    pm_tanimlar->addSeparator();
    dxBarButton1 = pm_tanimlar->addAction(QIcon(QStringLiteral(":/app/kullanici.svg")),
                                          QStringLiteral("Kullanıcı Tanımları"));
    dxBarButton1->setObjectName(QStringLiteral("dxBarButton1"));
    dxBarButton2 =
        pm_tanimlar->addAction(QIcon(QStringLiteral(":/app/sirket.svg")), QStringLiteral("Şirketim"));
    dxBarButton2->setObjectName(QStringLiteral("dxBarButton2"));

    // addBarButton appends to the end of the bar. The call order therefore gives the bar order:
    // Tanımlar, Ayarlar, the owner button, a separator, Hakkında, a separator, a spacer, then the
    // exit button.
    dxBarLargeButton2 = addBarButton(QStringLiteral("dxBarLargeButton2"), QStringLiteral("Tanımlar"),
                                     QStringLiteral(":/app/tanimlar.svg"));
    dxBarLargeButton2->setMenu(pm_tanimlar);
    // The arrow part opens the menu. The main part emits clicked, which dxBarLargeButton2Click
    // answers by popping up the same menu at the mouse pointer.
    dxBarLargeButton2->setPopupMode(QToolButton::MenuButtonPopup);
    dxBarLargeButton2->setMinimumWidth(88); // room for the caption beside the arrow
    dxBarLargeButton9 = addBarButton(QStringLiteral("dxBarLargeButton9"), QStringLiteral("Ayarlar"),
                                     QStringLiteral(":/app/ayarlar.svg"));
    // The owner's windows: who did what, each operator's till, the charts.
    owner::addOwnerButton(dxBarManager1Bar1, this)->setIcon(QIcon(QStringLiteral(":/app/tanimlar.svg")));
    dxBarManager1Bar1->addSeparator();
    dxBarLargeButton3 = addBarButton(QStringLiteral("dxBarLargeButton3"), QStringLiteral("Hakkında"),
                                     QStringLiteral(":/app/hakkinda.svg"));
    dxBarManager1Bar1->addSeparator();
    // The expanding spacer pushes the exit button to the far right of the bar.
    auto* spacer = new QWidget(dxBarManager1Bar1);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    dxBarManager1Bar1->addWidget(spacer);
    dxBarLargeButton1 = addBarButton(QStringLiteral("dxBarLargeButton1"), QStringLiteral("Programdan Çıkış"),
                                     QStringLiteral(":/app/cikis.svg"));

    // --- The white panel with the five large buttons ---------------------------------------
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnl_Ana"));
    // A plain QWidget paints a style-sheet background only with this attribute set, so without it
    // the #pnl_Ana rule would have no effect.
    panel->setAttribute(Qt::WA_StyledBackground);
    // Sizes go through the style sheet too: the application's sheet sets button heights of its own.
    panel->setStyleSheet(QStringLiteral("#pnl_Ana { background: #FFFFFF; }"
                                        "#cxButton1, #cxButton2 { min-height: 190px; max-height: 190px; }"
                                        "#cxButton3, #cxButton4, #cxButton5, #btn_Emanette, #btn_GunuGecmis "
                                        "{ min-height: 110px; max-height: 110px; }"));
    // Must come before addLargeButton and addFigure, which parent their buttons to
    // centralWidget().
    setCentralWidget(panel);

    // Which company the bookings go into and who makes them: a shop with two branches logs in to
    // either, and the windows look alike otherwise.
    lbl_Oturum = new QLabel(this);
    lbl_Oturum->setObjectName(QStringLiteral("lbl_Oturum"));
    QFont sessionFont = lbl_Oturum->font();
    sessionFont.setBold(true);
    lbl_Oturum->setFont(sessionFont);
    // Stretch 1 lets the session note take the whole width of the status bar.
    statusBar()->addWidget(lbl_Oturum, 1);
    statusBar()->setSizeGripEnabled(false);

    // Icon size 72 also selects the 16-point font in addLargeButton; 48 selects 13 points.
    cxButton1 = addLargeButton(QStringLiteral("cxButton1"), QStringLiteral("Emanet AL"),
                               QStringLiteral(":/app/emanet_al.svg"), 72);
    cxButton2 = addLargeButton(QStringLiteral("cxButton2"), QStringLiteral("Emanet VER"),
                               QStringLiteral(":/app/emanet_ver.svg"), 72);
    cxButton3 = addLargeButton(QStringLiteral("cxButton3"), QStringLiteral("Alınan\nEmanet Listesi"),
                               QStringLiteral(":/app/alinan.svg"), 48);
    cxButton4 = addLargeButton(QStringLiteral("cxButton4"), QStringLiteral("Geri Verilen\nEmanet Listesi"),
                               QStringLiteral(":/app/verilen.svg"), 48);
    cxButton5 = addLargeButton(QStringLiteral("cxButton5"), QStringLiteral("Emanet\nRaporu"),
                               QStringLiteral(":/app/rapor.svg"), 48);

    // Three rows of two: Emanet AL and VER on top, the two lists in the middle, and at the bottom
    // the report beside the pair of figure buttons.
    auto* grid = new QGridLayout;
    grid->setSpacing(20);
    grid->addWidget(cxButton1, 0, 0);
    grid->addWidget(cxButton2, 0, 1);
    grid->addWidget(cxButton3, 1, 0);
    grid->addWidget(cxButton4, 1, 1);
    grid->addWidget(cxButton5, 2, 0);

    btn_Emanette = addFigure(QStringLiteral("btn_Emanette"));
    btn_GunuGecmis = addFigure(QStringLiteral("btn_GunuGecmis"));
    auto* figures = new QHBoxLayout;
    figures->setSpacing(20);
    figures->addWidget(btn_Emanette);
    figures->addWidget(btn_GunuGecmis);
    grid->addLayout(figures, 2, 1);

    // Stretch on rows 0 and 2 (1:2) and columns 0 and 2 (1:1) centres the button grid
    // horizontally. Vertically, one third of the spare height goes above and two thirds below, so
    // the grid sits above centre.
    auto* outer = new QGridLayout(panel);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->setRowStretch(0, 1);
    outer->setRowStretch(2, 2);
    outer->setColumnStretch(0, 1);
    outer->setColumnStretch(2, 1);
    outer->addLayout(grid, 1, 1);

    setTabOrder(cxButton1, cxButton2);
    setTabOrder(cxButton2, cxButton3);
    setTabOrder(cxButton3, cxButton4);
    setTabOrder(cxButton4, cxButton5);
    setTabOrder(cxButton5, btn_Emanette);
    setTabOrder(btn_Emanette, btn_GunuGecmis);

    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Ana_Form::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Ana_Form::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &TFrm_Ana_Form::cxButton3Click);
    connect(cxButton4, &QPushButton::clicked, this, &TFrm_Ana_Form::cxButton4Click);
    connect(cxButton5, &QPushButton::clicked, this, &TFrm_Ana_Form::cxButton5Click);
    // The held-deposits figure opens the same held list as cxButton3.
    connect(btn_Emanette, &QPushButton::clicked, this, &TFrm_Ana_Form::cxButton3Click);
    connect(btn_GunuGecmis, &QPushButton::clicked, this, &TFrm_Ana_Form::btn_GunuGecmisClick);
    // Codes caught by the scan catcher start the return directly, through barcodeScanned and
    // handBack.
    connect(ui::ScanCatcher::install(this), &ui::ScanCatcher::scanned, this, &TFrm_Ana_Form::barcodeScanned);
    // The interval is set here, but the timer is started only on the first show.
    m_figuresTimer.setInterval(kFiguresRefreshMs);
    connect(&m_figuresTimer, &QTimer::timeout, this, &TFrm_Ana_Form::refreshFigures);
    connect(dxBarLargeButton2, &QToolButton::clicked, this, &TFrm_Ana_Form::dxBarLargeButton2Click);
    connect(dxBarButton7, &QAction::triggered, this, &TFrm_Ana_Form::dxBarButton7Click);
    connect(dxBarButton4, &QAction::triggered, this, &TFrm_Ana_Form::dxBarButton4Click);
    connect(dxBarButton1, &QAction::triggered, this, &TFrm_Ana_Form::dxBarButton1Click);
    connect(dxBarButton2, &QAction::triggered, this, &TFrm_Ana_Form::dxBarButton2Click);
    connect(dxBarLargeButton9, &QToolButton::clicked, this, &TFrm_Ana_Form::dxBarLargeButton9Click);
    connect(dxBarLargeButton3, &QToolButton::clicked, this, &TFrm_Ana_Form::dxBarLargeButton3Click);
    connect(dxBarLargeButton1, &QToolButton::clicked, this, &TFrm_Ana_Form::dxBarLargeButton1Click);

    // Creation: the application-wide formats, the whole work area, Caps Lock on.
    txt::installApplicationFormats();
    fillWorkArea();
    ui::switchCapsLockOn();
}

TFrm_Ana_Form::~TFrm_Ana_Form() {
    if (Frm_Ana_Form == this) Frm_Ana_Form = nullptr;
}

// The window has no parent and frees itself on closing, so the returned pointer is valid only
// until then.
TFrm_Ana_Form* TFrm_Ana_Form::createAndShow() {
    auto* window = new TFrm_Ana_Form;
    window->show();
    return window;
}

// Each button is parented to the bar and appended at its end. The caption serves as text, tooltip
// and accessible name.
QToolButton* TFrm_Ana_Form::addBarButton(const QString& name, const QString& caption, const QString& icon) {
    auto* button = new QToolButton(dxBarManager1Bar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(caption);
    button->setAccessibleName(caption);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(64);
    dxBarManager1Bar1->addWidget(button);
    return button;
}

QPushButton* TFrm_Ana_Form::addLargeButton(const QString& name, const QString& caption, const QString& icon,
                                           int iconSize) {
    // Parented to centralWidget(), so this must run after setCentralWidget.
    auto* button = new QPushButton(QIcon(icon), caption, centralWidget());
    button->setObjectName(name);
    button->setIconSize(QSize(iconSize, iconSize));
    // The copy keeps caption intact. For example, "Alınan\nEmanet Listesi" is read out as "Alınan
    // Emanet Listesi".
    button->setAccessibleName(QString(caption).replace(u'\n', u' '));
    button->setMinimumWidth(380);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont font = button->font();
    // Only the two top buttons (icon 72) get 16 points; the others (icon 48) get 13.
    font.setPointSize(iconSize > 48 ? 16 : 13);
    font.setBold(true);
    button->setFont(font);
    return button;
}

// Starts without text. showFigure fills it on each refreshFigures.
QPushButton* TFrm_Ana_Form::addFigure(const QString& name) {
    auto* figure = new QPushButton(centralWidget());
    figure->setObjectName(name);
    figure->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    figure->setMinimumWidth(180);
    figure->setCursor(Qt::PointingHandCursor);
    QFont font = figure->font();
    font.setPointSize(15);
    font.setBold(true);
    figure->setFont(font);
    return figure;
}

void TFrm_Ana_Form::showFigure(QPushButton* figure, const QString& caption, const QString& value,
                               bool alarm) {
    // Value on the first line and caption on the second, e.g. "12\nEmanette". The accessible name,
    // "Emanette: 12", doubles as the tooltip.
    figure->setText(value + u'\n' + caption);
    figure->setAccessibleName(caption + QStringLiteral(": ") + value);
    figure->setToolTip(figure->accessibleName());
    // An empty sheet removes an earlier red, so an overdue count that drops to 0 goes back to the
    // normal colour.
    figure->setStyleSheet(alarm ? QStringLiteral("QPushButton { color: #C00000; }") : QString());
}

void TFrm_Ana_Form::refreshFigures() {
    // Stays empty when there is no deposit module, its database is closed, or the reading throws.
    // In each of those cases both figures show "-".
    std::optional<deposit_lists::HeldFigures> figures;
    if (Frm_DataModule && Frm_DataModule->IBDatabase.isOpen()) {
        try {
            figures = deposit_lists::heldFigures(*Frm_DataModule, QDateTime::currentDateTime());
        } catch (const std::exception&) {
            // Read every few minutes, also while nobody looks: no error box, the next reading
            // tries again.
        }
    }
    const QString none = QStringLiteral("-");
    showFigure(btn_Emanette, QStringLiteral("Emanette"),
               figures ? txt::formatNumber(double(figures->held), 0) : none, false);
    showFigure(btn_GunuGecmis, QStringLiteral("Günü Geçmiş"),
               figures ? txt::formatNumber(double(figures->overdue), 0) : none,
               figures && figures->overdue > 0);
}

void TFrm_Ana_Form::fillWorkArea() {
    const QScreen* screen = this->screen();
    // Without a screen nothing is moved or sized.
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The window manager's frame, once it is known, comes off the client size, so that the
    // whole window, frame included, covers the work area exactly.
    const QSize frame = frameGeometry().size() - geometry().size();
    setFixedSize(area.size() - frame);
    move(area.topLeft());
}

void TFrm_Ana_Form::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Everything below runs once, on the first show only.
    if (m_shownOnce) return;
    m_shownOnce = true;
    // The frame is known only after the window is mapped.
    QTimer::singleShot(0, this, [this] { fillWorkArea(); });
    // FormShow runs inside the error guard, so a failure reading the session or rights is reported
    // rather than escaping showEvent.
    ui::runCommand(this, [this] { FormShow(); });
    // The first reading is taken now; after that the timer repeats it every 180000 ms.
    refreshFigures();
    m_figuresTimer.start();
}

void TFrm_Ana_Form::showSession() {
    // Company text: the code alone when the name is empty after trimming, otherwise "code - name".
    const LoginContext& session = login::current();
    const QString code = session.companyCode.trimmed();
    const QString name = session.companyName.trimmed();
    const QString company = name.isEmpty() ? code : code + QStringLiteral(" - ") + name;
    lbl_Oturum->setText(
        QStringLiteral("Firma: %1     Kullanıcı: %2").arg(company, session.userName.trimmed()));
    lbl_Oturum->setAccessibleName(lbl_Oturum->text());
}

void TFrm_Ana_Form::FormShow() {
    showSession();
    // Only an explicit "False" shuts an ordinary user out of the definitions and settings; a user
    // without the flag keeps both buttons, and their administrator commands ask the gate.
    if (rights::currentUserText(QStringLiteral("YONETICI")) == QLatin1String("False")) {
        dxBarLargeButton2->setEnabled(false);
        dxBarLargeButton9->setEnabled(false);
    }
}

// --- Desk ------------------------------------------------------------------------------------

void TFrm_Ana_Form::runDeskCommand(const std::function<void()>& command) {
    // The figures are re-read after runCommand returns, also when the command stopped early on a
    // refused right.
    ui::runCommand(this, command);
    refreshFigures();
}

void TFrm_Ana_Form::cxButton1Click() {
    runDeskCommand([this] {
        // Without the EKLE right nothing opens; the figures are still re-read afterwards.
        if (!rights::check(this, QStringLiteral("EKLE"))) return;
        // A new slip with the intake time, posted uncommitted and in edit state; the new-slip flag.
        TFrm_Emanet_Al::prepareNewSlip();
        TFrm_Emanet_Al::execute(this);
    });
}

void TFrm_Ana_Form::cxButton2Click() {
    // An empty code makes the barcode window wait for one.
    handBack(QString());
}

void TFrm_Ana_Form::barcodeScanned(const QString& code) {
    handBack(code);
}

void TFrm_Ana_Form::handBack(const QString& scanned) {
    runDeskCommand([this, scanned] {
        if (!rights::check(this, QStringLiteral("EKLE"))) return;
        // If the barcode window returns false, the return window is not opened.
        if (!TFrm_BarkodOku::execute(this, scanned)) return;
        // Set before every opening of the return window, so that window sees it from the start.
        emanet_ver::freshReturn = 1;
        TFrm_Emanet_Ver::execute(this);
    });
}

// --- Lists -----------------------------------------------------------------------------------

void TFrm_Ana_Form::cxButton3Click() {
    runDeskCommand([this] { TFrm_Alinanlar::execute(this); });
}

void TFrm_Ana_Form::cxButton4Click() {
    runDeskCommand([this] { TFrm_Verilen::execute(this); });
}

void TFrm_Ana_Form::cxButton5Click() {
    runDeskCommand([this] { TFrm_Emanetler::execute(this); });
}

void TFrm_Ana_Form::btn_GunuGecmisClick() {
    runDeskCommand([this] { TFrm_Alinanlar::executeOverdue(this); });
}

// --- Definitions and settings ----------------------------------------------------------------

void TFrm_Ana_Form::dxBarLargeButton2Click() {
    // Same menu as the button's arrow, shown at the mouse pointer rather than under the button.
    pm_tanimlar->popup(QCursor::pos());
}

void TFrm_Ana_Form::dxBarButton7Click() {
    // No rights check here, unlike the user and company definitions below.
    ui::runCommand(this, [this] { TFrm_Cinsi::execute(this); });
}

void TFrm_Ana_Form::dxBarButton4Click() {
    ui::runCommand(this, [this] { TFrm_Tarife::execute(this); });
}

void TFrm_Ana_Form::dxBarButton1Click() {
    ui::runCommand(this, [this] {
        // The YONETICI check runs inside the guard, so a refused user simply returns.
        if (!rights::check(this, QStringLiteral("YONETICI"))) return;
        TFrm_Kullanici::execute(this);
    });
    // Runs after the window closes, also when access was refused, so a changed user name appears
    // in the status bar at once.
    showSession();
}

void TFrm_Ana_Form::dxBarButton2Click() {
    ui::runCommand(this, [this] {
        if (!rights::check(this, QStringLiteral("YONETICI"))) return;
        TFrm_Firma_Tanimlari::execute(this);
    });
    // Company code or name may have changed, so the session note is rebuilt.
    showSession();
}

void TFrm_Ana_Form::dxBarLargeButton9Click() {
    // No check here; only FormShow may have disabled this button.
    ui::runCommand(this, [this] { TFrm_Tanimlar::execute(this); });
}

void TFrm_Ana_Form::dxBarLargeButton3Click() {
    ui::runCommand(this, [this] { TFRMHAKKINDA::execute(this); });
}

void TFrm_Ana_Form::dxBarLargeButton1Click() {
    ui::runCommand(this, [this] {
        // Answering no leaves the program running.
        if (!ui::askYesNo(this, QStringLiteral("Programdan çıkmak istiyor musunuz?"), QStringLiteral("Bilgi"),
                          ui::MessageIcon::Information))
            return;
        // Closing the deposit connection commits whatever is still pending on its transactions.
        if (Frm_DataModule) Frm_DataModule->IBDatabase.close();
        // Through WA_DeleteOnClose this also destroys the window.
        close();
    });
}
