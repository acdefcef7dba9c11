#pragma once

#include "data/login.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QUrl;

// The login window: the company is chosen from the catalogue, the user is checked against the
// catalogue's users, the company's deposit database is opened and the main window created.
// The login can be remembered in Ayarlar/Acilis.ini, the password scrambled.
class TFrm_Giris : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_Giris(QWidget* parent = nullptr);
    ~TFrm_Giris() override;

    // Controls, named as the rest of the program knows them.
    QComboBox* cxComboBox1; // company code, free text with the catalogue's codes as items
    QLineEdit* cxTextEdit1; // user name
    QLineEdit* cxTextEdit2; // password
    QCheckBox* cb1;         // remember the login
    QPushButton* cxButton1; // "&Tamam"
    QPushButton* cxButton2; // "İ&ptal"
    QLabel* lbl_Web;        // the maker's web address, opened in the browser
    QLabel* lbl_Mail;       // the maker's mail address, opened in the mail program

    // The OK command; also run by Enter in the password box and on "&Tamam".
    void cxButton1Click();

    // Opens web and mail addresses; tests put a recorder in place of the desktop's programs.
    using UrlOpener = std::function<bool(const QUrl&)>;
    static void setUrlOpener(UrlOpener opener);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void openWebAddress();
    void openMailAddress();
    void writeRememberedLogin();
    bool handleKey(QObject* watched, int key);

    bool m_shownOnce = false;
    login::Settings m_settings; // read when the window first shows
};

// The open login window, or null.
extern TFrm_Giris* Frm_Giris;
