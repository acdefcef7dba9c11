#pragma once

#include <QMainWindow>
#include <QTimer>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

// The main window: every command of the program starts here, and every other window opens from
// here modally. Closing it ends the program.
class TFrm_Ana_Form : public QMainWindow {
    Q_OBJECT

public:
    explicit TFrm_Ana_Form(QWidget* parent = nullptr);
    ~TFrm_Ana_Form() override;

    // Creates the main window after a successful login and shows it (without a modal loop).
    static TFrm_Ana_Form* createAndShow();

    // The command bar.
    QToolBar* dxBarManager1Bar1;
    QToolButton* dxBarLargeButton2; // "Tanımlar", with the menu pm_tanimlar
    QToolButton* dxBarLargeButton9; // "Ayarlar"
    QToolButton* dxBarLargeButton3; // "Hakkında"
    QToolButton* dxBarLargeButton1; // "Programdan Çıkış"
    QMenu* pm_tanimlar;
    QAction* dxBarButton7; // "Emanet Cinsi Tanımla"
    QAction* dxBarButton4; // "Tarife Tanımla"
    QAction* dxBarButton1; // "Kullanıcı Tanımları"
    QAction* dxBarButton2; // "Şirketim"

    // The five large buttons.
    QPushButton* cxButton1; // "Emanet AL"
    QPushButton* cxButton2; // "Emanet VER"
    QPushButton* cxButton3; // "Alınan" / "Emanet Listesi"
    QPushButton* cxButton4; // "Geri Verilen" / "Emanet Listesi"
    QPushButton* cxButton5; // "Emanet" / "Raporu"

    // Beside the large buttons: the deposits held now and those past their expected return.
    // Each opens the held list, the second narrowed to the overdue slips.
    QPushButton* btn_Emanette;
    QPushButton* btn_GunuGecmis;
    // The status bar's note of the company open (code and name) and the operator logged in.
    QLabel* lbl_Oturum;
    // Shows the company and the operator as the login left them.
    void showSession();
    // How often the figures are read again while the window is idle.
    static constexpr int kFiguresRefreshMs = 3 * 60 * 1000;
    // Reads both figures again; a failure shows dashes (the figures are a glance, not a command).
    void refreshFigures();

    // Commands, one per control. Each runs inside the standard error guard.
    void cxButton1Click();      // Emanet AL
    void cxButton2Click();      // Emanet VER
    void cxButton3Click();      // held list
    void cxButton4Click();      // returned list
    void cxButton5Click();      // all-deposits list
    void btn_GunuGecmisClick(); // held list, overdue slips only
    // A barcode scanned while the main window has the focus: the return starts with it, as
    // "Emanet VER" followed by the scan would.
    void barcodeScanned(const QString& code);
    void dxBarLargeButton2Click(); // "Tanımlar": its menu at the mouse pointer
    void dxBarButton7Click();      // kinds
    void dxBarButton4Click();      // tariffs
    void dxBarButton1Click();      // users
    void dxBarButton2Click();      // company
    void dxBarLargeButton9Click(); // working settings
    void dxBarLargeButton3Click(); // about
    void dxBarLargeButton1Click(); // exit

protected:
    void showEvent(QShowEvent* event) override;

private:
    QToolButton* addBarButton(const QString& name, const QString& caption, const QString& icon);
    QPushButton* addLargeButton(const QString& name, const QString& caption, const QString& icon,
                                int iconSize);
    QPushButton* addFigure(const QString& name);
    void showFigure(QPushButton* figure, const QString& caption, const QString& value, bool alarm);
    void fillWorkArea();
    void FormShow();
    // The return: the barcode lookup (with a scanned code, or waiting for one), then the return
    // window on the slip found.
    void handBack(const QString& scanned);
    // Runs a command of the main window that may change what is held, then shows the figures
    // as they are now.
    void runDeskCommand(const std::function<void()>& command);

    QTimer m_figuresTimer;

    bool m_shownOnce = false;
};

// The main window while the program runs after a login, or null.
extern TFrm_Ana_Form* Frm_Ana_Form;
