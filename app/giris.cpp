/*
 * Runs the login dialog. The constructor builds the fields, the contact area and the buttons,
 * installs event filters and creates the data modules. On the first show the window is centred,
 * and FormShow reads Db_Ayar.ini, sets the data folder, lists the company codes from the catalogue
 * and restores a remembered login from Acilis.ini. cxButton1Click logs in: refusals keep the
 * window open with focus on the faulty field, while success opens the main window, writes or
 * clears the remembered login, and accepts. An event filter drives Enter and arrow-key navigation
 * and the clickable web and mail labels.
 */
#include "app/giris.h"

#include "app/MainForm.h"
#include "app/contact.h"
#include "app/datamodules.h"
#include "app/password_codec.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "platform/text/ini.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <stdexcept>

// Set by the constructor and cleared only by the destructor of the same window.
TFrm_Giris* Frm_Giris = nullptr;

namespace {

// Section holding every Acilis.ini key this window reads and writes.
const QString kSection = QStringLiteral("ACILIS");

// A function-local static, so every login window shares one opener. setUrlOpener replaces it; the
// default hands the URL to the desktop.
TFrm_Giris::UrlOpener& urlOpener() {
    static TFrm_Giris::UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

// NoFocus keeps the link out of the tab chain; its clicks are caught by eventFilter.
QLabel* makeLinkLabel(const QString& text, const QString& accessibleName, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #0000FF; font-weight: bold;"));
    label->setCursor(Qt::PointingHandCursor);
    label->setFocusPolicy(Qt::NoFocus);
    label->setAccessibleName(accessibleName);
    return label;
}

QLabel* makeFieldLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Counts both the main Return key and the keypad Enter.
bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TFrm_Giris::TFrm_Giris(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    Frm_Giris = this;
    setObjectName(QStringLiteral("Frm_Giris"));
    setWindowTitle(QStringLiteral("Nesko Yazılım - Saklamo 1.0.2"));
    // Set on the dialog, so every child without its own font inherits Tahoma 9 pt.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(9);
    setFont(tahoma);

    // --- The login group ------------------------------------------------------------------
    auto* group = new QGroupBox(QStringLiteral(" Kullanıcı Girişi "), this);
    group->setObjectName(QStringLiteral("cxGroupBox1"));

    auto* picture = new QLabel(group);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(QIcon(QStringLiteral(":/app/giris.svg")).pixmap(96, 96));
    picture->setAlignment(Qt::AlignCenter);
    picture->setAccessibleName(QStringLiteral("Kullanıcı Girişi"));

    cxComboBox1 = new QComboBox(group);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->setEditable(true);
    // Typed codes are never added to the list.
    cxComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // Company codes are compared exactly: completion must never change the letter case typed.
    cxComboBox1->completer()->setCaseSensitivity(Qt::CaseSensitive);
    cxComboBox1->setAccessibleName(QStringLiteral("Firma Kodu"));

    cxTextEdit1 = new QLineEdit(group);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setAccessibleName(QStringLiteral("Kullanıcı Adı"));

    cxTextEdit2 = new QLineEdit(group);
    cxTextEdit2->setObjectName(QStringLiteral("cxTextEdit2"));
    cxTextEdit2->setEchoMode(QLineEdit::Password);
    cxTextEdit2->setAccessibleName(QStringLiteral("Şifre"));

    cb1 = new QCheckBox(QStringLiteral("Kullanıcı Bilgilerini Anımsa "), group);
    cb1->setObjectName(QStringLiteral("cb1"));
    cb1->setAccessibleName(QStringLiteral("Kullanıcı Bilgilerini Anımsa"));

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(8);
    fields->addWidget(makeFieldLabel(QStringLiteral("Firma Kodu :"), cxComboBox1, group), 0, 0);
    fields->addWidget(cxComboBox1, 0, 1);
    fields->addWidget(makeFieldLabel(QStringLiteral("Kullanıcı Adı:"), cxTextEdit1, group), 1, 0);
    fields->addWidget(cxTextEdit1, 1, 1);
    fields->addWidget(makeFieldLabel(QStringLiteral("Şifre           :"), cxTextEdit2, group), 2, 0);
    fields->addWidget(cxTextEdit2, 2, 1);
    fields->addWidget(cb1, 3, 1);
    fields->setColumnMinimumWidth(1, 190);

    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->setContentsMargins(10, 14, 14, 10);
    groupLayout->setSpacing(14);
    groupLayout->addWidget(picture, 0, Qt::AlignVCenter);
    groupLayout->addLayout(fields, 1);

    // --- The maker's contact area --------------------------------------------------------
    auto* maker = new QLabel(QStringLiteral("NESKO ZAZADER"), this);
    maker->setObjectName(QStringLiteral("lbl_Firma"));
    QFont bold = maker->font();
    bold.setBold(true);
    maker->setFont(bold);

    auto* phone = new QLabel(QStringLiteral("Telefon : ") + contact::telephone(), this);
    phone->setObjectName(QStringLiteral("lbl_Telefon"));
    auto* gsm = new QLabel(QStringLiteral("Gsm No : ") + contact::mobile(), this);
    gsm->setObjectName(QStringLiteral("lbl_Gsm"));

    lbl_Web = makeLinkLabel(contact::webAddress(), QStringLiteral("Web Sitemiz"), this);
    lbl_Web->setObjectName(QStringLiteral("lbl_Web"));
    lbl_Mail = makeLinkLabel(contact::mailAddress(), QStringLiteral("E-Mail"), this);
    lbl_Mail->setObjectName(QStringLiteral("lbl_Mail"));
    lbl_Web->installEventFilter(this);
    lbl_Mail->installEventFilter(this);

    auto* contactGrid = new QGridLayout;
    contactGrid->setHorizontalSpacing(6);
    contactGrid->setVerticalSpacing(2);
    contactGrid->addWidget(maker, 0, 0, 1, 2);
    contactGrid->addWidget(phone, 1, 0, 1, 2);
    contactGrid->addWidget(gsm, 2, 0, 1, 2);
    contactGrid->addWidget(new QLabel(QStringLiteral("Web Sitemiz :"), this), 3, 0);
    contactGrid->addWidget(lbl_Web, 3, 1);
    contactGrid->addWidget(new QLabel(QStringLiteral("E-Mail  :"), this), 4, 0);
    contactGrid->addWidget(lbl_Mail, 4, 1);
    contactGrid->setColumnStretch(1, 1);

    // --- Buttons -------------------------------------------------------------------------
    cxButton1 = new QPushButton(QIcon(QStringLiteral(":/app/tamam.svg")), QStringLiteral("&Tamam"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setAccessibleName(QStringLiteral("Tamam"));
    cxButton2 = new QPushButton(QIcon(QStringLiteral(":/app/iptal.svg")), QStringLiteral("İ&ptal"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setAccessibleName(QStringLiteral("İptal"));
    for (QPushButton* button : {cxButton1, cxButton2}) {
        // Enter is handled by the window's own key table, never by a default button.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setMinimumSize(96, 30);
    }

    auto* bottom = new QHBoxLayout;
    bottom->addLayout(contactGrid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);
    bottom->addLayout(buttons);
    bottom->setAlignment(buttons, Qt::AlignRight | Qt::AlignBottom);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(12, 10, 12, 12);
    main->setSpacing(10);
    main->addWidget(group);
    main->addLayout(bottom);
    // The dialog takes its layout's size and cannot be resized.
    main->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(cxComboBox1, cxTextEdit1);
    setTabOrder(cxTextEdit1, cxTextEdit2);
    setTabOrder(cxTextEdit2, cb1);
    setTabOrder(cb1, cxButton2);
    // Tab goes from the check box to İptal before Tamam, the reverse of their order on screen.
    setTabOrder(cxButton2, cxButton1);

    // The fields and Tamam are filtered for Enter and arrow keys, the two link labels for clicks.
    cxComboBox1->installEventFilter(this);
    cxTextEdit1->installEventFilter(this);
    cxTextEdit2->installEventFilter(this);
    cxButton1->installEventFilter(this);

    connect(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    connect(cxButton2, &QPushButton::clicked, this, [this] { reject(); });

    // FormShow may later move focus to Tamam.
    cxComboBox1->setFocus();

    // Stale connection aliases of an earlier database access layer lived in the per-user
    // registry; this platform has no such store, so there is nothing to remove.
    datamodules::create();
}

TFrm_Giris::~TFrm_Giris() {
    if (Frm_Giris == this) Frm_Giris = nullptr;
}

// An empty opener restores the default desktop opener instead of leaving none.
void TFrm_Giris::setUrlOpener(UrlOpener opener) {
    urlOpener() = opener ? std::move(opener) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void TFrm_Giris::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show centres the window, placing its whole frame at the centre of the
    // screen's available area.
    if (m_shownOnce) return;
    m_shownOnce = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // A failure reading settings or opening the catalogue is reported by the guard, and the window
    // stays open.
    ui::runCommand(this, [this] { FormShow(); });
}

void TFrm_Giris::FormShow() {
    // Settings are read first because both the data folder and the catalogue opening below take
    // them.
    m_settings = login::readSettings(folders::settingsFile(QStringLiteral("Db_Ayar.ini")));
    folders::setDataFolder(m_settings.dataFolder);
    cxComboBox1->addItems(login::openCatalogue(*Frm_DataModule_Firma, m_settings));

    const IniFile acilis(folders::settingsFile(QStringLiteral("Acilis.ini")));
    const QString animsa = acilis.read(kSection, QStringLiteral("ANIMSA"));
    // Only the exact texts change the box; any other value leaves it unchecked, as constructed.
    if (animsa == QLatin1String("True"))
        cb1->setChecked(true);
    else if (animsa == QLatin1String("False"))
        cb1->setChecked(false);
    // The fields are filled whatever ANIMSA says; after a login without remembering, the stored
    // values are empty, so the fields stay empty.
    cxComboBox1->setEditText(acilis.read(kSection, QStringLiteral("FIRMA")));
    cxTextEdit1->setText(acilis.read(kSection, QStringLiteral("KULLANICI")));
    cxTextEdit2->setText(password_codec::decodePassword(acilis.read(kSection, QStringLiteral("SIFRE"))));

    // Focus on Tamam lets a remembered login finish with one Enter.
    if (cb1->isChecked() && cxButton1->isEnabled()) cxButton1->setFocus();
}

void TFrm_Giris::cxButton1Click() {
    ui::runCommand(this, [this] {
        const login::Answer answer =
            login::logIn(*Frm_DataModule_Firma, *Frm_DataModule, m_settings, cxComboBox1->currentText(),
                         cxTextEdit1->text(), cxTextEdit2->text());
        switch (answer.refusal) {
        // No message is shown here and focus stays where it was.
        case login::Refusal::UnknownCompany:
        case login::Refusal::Incomplete:
            return;
        case login::Refusal::WrongUser:
            ui::stop(this, QStringLiteral("Yanlış Kullanıcı Adı"));
            cxTextEdit1->setFocus();
            return;
        case login::Refusal::WrongPassword:
            ui::stop(this, QStringLiteral("Yanlış Şifre"));
            cxTextEdit2->setFocus();
            return;
        case login::Refusal::None:
            break;
        }
        // The main window is shown before the settings are written and before this window is
        // accepted.
        TFrm_Ana_Form::createAndShow();

        // The login has happened: a settings file that cannot be written is reported, but it must
        // not keep the login window open over the main window.
        ui::runCommand(this, [this] { writeRememberedLogin(); });
        accept();
    });
}

void TFrm_Giris::writeRememberedLogin() {
    IniFile acilis(folders::settingsFile(QStringLiteral("Acilis.ini")));
    // Unchecked writes "False" and blanks the other three keys, so nothing remembered survives.
    if (cb1->isChecked()) {
        acilis.write(kSection, QStringLiteral("ANIMSA"), QStringLiteral("True"));
        acilis.write(kSection, QStringLiteral("FIRMA"), cxComboBox1->currentText());
        acilis.write(kSection, QStringLiteral("KULLANICI"), cxTextEdit1->text());
        acilis.write(kSection, QStringLiteral("SIFRE"), password_codec::encodePassword(cxTextEdit2->text()));
    } else {
        acilis.write(kSection, QStringLiteral("ANIMSA"), QStringLiteral("False"));
        acilis.write(kSection, QStringLiteral("FIRMA"), QString());
        acilis.write(kSection, QStringLiteral("KULLANICI"), QString());
        acilis.write(kSection, QStringLiteral("SIFRE"), QString());
    }
    acilis.save();
}

// The desktop's default browser decides its own window state; a maximised window cannot be asked for.
void TFrm_Giris::openWebAddress() {
    ui::runCommand(this, [] {
        const QUrl url(QStringLiteral("http://") + contact::webAddress());
        // A false return from the opener becomes an exception, which runCommand reports.
        if (!urlOpener()(url))
            throw std::runtime_error(
                QStringLiteral("Web adresi açılamadı: %1").arg(url.toString()).toStdString());
    });
}

void TFrm_Giris::openMailAddress() {
    ui::runCommand(this, [] {
        // Adds a subject and an empty body as query items to the mailto address.
        QUrl url(QStringLiteral("mailto:") + contact::mailAddress());
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Nesko Saklamo"));
        query.addQueryItem(QStringLiteral("body"), QString());
        url.setQuery(query);
        if (!urlOpener()(url))
            throw std::runtime_error(
                QStringLiteral("E-posta programı açılamadı: %1").arg(contact::mailAddress()).toStdString());
    });
}

void TFrm_Giris::keyPressEvent(QKeyEvent* event) {
    // The window has no cancel key: it closes only through "İ&ptal".
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrm_Giris::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // With Ctrl, Alt or Shift held, the key goes to normal handling, e.g. Shift+Tab or the Alt
        // mnemonics.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
            return QDialog::eventFilter(watched, event);
        // Keys handleKey acts on are consumed; all others fall through to the base filter.
        if (handleKey(watched, key->key())) return true;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left-button release on a link label opens it.
        if (mouse->button() == Qt::LeftButton) {
            if (watched == lbl_Web) {
                openWebAddress();
                return true;
            }
            if (watched == lbl_Mail) {
                openMailAddress();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFrm_Giris::handleKey(QObject* watched, int key) {
    if (watched == cxComboBox1 && isEnter(key)) {
        // When the user field is disabled, Enter in the company box logs in directly.
        if (cxTextEdit1->isEnabled())
            cxTextEdit1->setFocus();
        else
            cxButton1Click();
        return true;
    }
    if (watched == cxTextEdit1) {
        // Enter and Down both move to the password; Up goes back to the company box.
        if (isEnter(key) || key == Qt::Key_Down) {
            cxTextEdit2->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            cxComboBox1->setFocus();
            return true;
        }
    }
    if (watched == cxTextEdit2) {
        if (key == Qt::Key_Up) {
            cxTextEdit1->setFocus();
            return true;
        }
        if (isEnter(key)) {
            // Consumed even when Tamam is disabled, so Enter then does nothing.
            if (cxButton1->isEnabled()) cxButton1Click();
            return true;
        }
    }
    if (watched == cxButton1 && isEnter(key)) {
        if (cxButton1->isEnabled()) cxButton1Click();
        return true;
    }
    // Any other key, e.g. Tab or a letter, gets normal handling.
    return false;
}
