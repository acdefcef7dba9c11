#pragma once

#include <QMainWindow>

class QAction;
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

    // Commands, one per control. Each runs inside the standard error guard.
    void cxButton1Click();         // Emanet AL
    void cxButton2Click();         // Emanet VER
    void cxButton3Click();         // held list
    void cxButton4Click();         // returned list
    void cxButton5Click();         // all-deposits list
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
    void fillWorkArea();
    void FormShow();

    bool m_shownOnce = false;
};

// The main window while the program runs after a login, or null.
extern TFrm_Ana_Form* Frm_Ana_Form;
