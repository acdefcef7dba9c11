#pragma once

#include "platform/fb/fb.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class TFrm_DataModule;
class TFrm_DataModule_Firma;

// Who is logged in, where and with which rights: made once by the login and handed to whatever
// needs it (the rights gate, the desk's operator name, the photo names, the database account).
// Nothing reads it from where a dataset cursor happens to stand.
struct LoginContext {
    QVariant companyId;
    QString companyCode; // FIRMA_KODU
    QString companyName; // UNVANI
    QString dataName;    // DATA_YOL: the deposit database's name in the data folder
    QString dataFolder;
    QString depositDatabase; // the deposit database's full path

    QVariant userId;
    QString userName; // KULLANICI_ADI
    // The user's right columns (EKLE, DEGISTIR, SIL, INCELE, YONETICI) as stored: "True" grants;
    // NULL reads as an empty text.
    QMap<QString, QString> rights;

    fb::Credentials account; // the program's database account
    QString workstation;     // the counter PC's host name

    bool isLoggedIn() const { return userId.isValid(); }
    // The right column's text; column names match without regard to case, an unknown column or
    // no login read as empty.
    QString right(const QString& column) const;
};

namespace login {

// What the login reads from Ayarlar/Db_Ayar.ini: the data folder and the program's database account.
struct Settings {
    QString dataFolder;
    fb::Credentials account;
};
Settings readSettings(const QString& dbAyarIni);

// Opens the catalogue of the settings' data folder with their account (also the account of the
// databases created later, such as a new company's) and returns the companies' codes in the
// catalogue's order. A missing or foreign catalogue throws fb::Error with a Turkish message.
QStringList openCatalogue(TFrm_DataModule_Firma& catalogue, const Settings& settings);

enum class Refusal {
    None,
    UnknownCompany, // no company with the code: the login does nothing
    Incomplete,     // no user name or no password: the login does nothing
    WrongUser,      // "Yanlış Kullanıcı Adı"
    WrongPassword   // "Yanlış Şifre"
};

struct Answer {
    Refusal refusal = Refusal::None;
    LoginContext context; // filled when refusal is None
};

// Checks a company code, user name and password against the catalogue as stored now (both
// lists re-read), without opening anything. Codes and names compare exactly.
Answer identify(TFrm_DataModule_Firma& catalogue, const Settings& settings, const QString& companyCode,
                const QString& userName, const QString& password);

// The login: identify(), then the company's deposit database opened in `deposit` and the
// context made the current one of `catalogue`. On a refusal nothing changes.
Answer logIn(TFrm_DataModule_Firma& catalogue, TFrm_DataModule& deposit, const Settings& settings,
             const QString& companyCode, const QString& userName, const QString& password);

// Reads the logged-in user's rights again as stored, so that changed rights apply at once; a
// user no longer in the catalogue is left without any right.
void refreshRights(TFrm_DataModule_Firma& catalogue);

// The context of the running program's login (empty before the login).
const LoginContext& current();

} // namespace login
