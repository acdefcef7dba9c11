/*
 * Turns the settings file and the catalogue into a `LoginContext`. `openCatalogue` must run first,
 * because `identify` and `logIn` read the catalogue's company and user datasets. `identify`
 * re-reads both tables, moves their cursors onto the matching rows and builds the context from
 * those rows. `logIn` then opens the deposit database, tags both connections for the history and
 * stores the context in the catalogue module. `refreshRights` rewrites only the rights of that
 * stored context, and `current` reads it through the global catalogue module.
 */
#include "data/login.h"

#include "data/databases.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/history.h"
#include "platform/text/ini.h"

namespace {

// Only these five columns enter the rights map, so `right()` gives an empty text for any other
// name.
const QStringList kRightColumns = {QStringLiteral("EKLE"), QStringLiteral("DEGISTIR"), QStringLiteral("SIL"),
                                   QStringLiteral("INCELE"), QStringLiteral("YONETICI")};

// A missing column and a NULL value both give an empty text, so a column absent from a table reads
// as no right instead of failing.
QString text(const Dataset& dataset, const QString& field) {
    if (!dataset.hasField(field)) return {};
    const QVariant value = dataset.value(field);
    return value.isNull() ? QString() : value.toString();
}

QMap<QString, QString> rightsOf(const Dataset& users) {
    QMap<QString, QString> rights;
    for (const QString& column : kRightColumns)
        rights.insert(column, text(users, column));
    return rights;
}

// Closing and opening again reads the table afresh from the database.
void reopen(Dataset& dataset) {
    dataset.close();
    dataset.open();
}

} // namespace

// Upper-cased first so that "ekle" finds EKLE; an absent key gives an empty QString.
QString LoginContext::right(const QString& column) const {
    return rights.value(column.toUpper());
}

namespace login {

Settings readSettings(const QString& dbAyarIni) {
    const QString section = QStringLiteral("DB_YOL");
    Settings settings;
    settings.dataFolder = IniFile::readValue(dbAyarIni, section, QStringLiteral("Veri Tabani Yol"));
    // The program's own database user on a shop's server; without one, the embedded engine's default.
    settings.account = {IniFile::readValue(dbAyarIni, section, QStringLiteral("Veri Tabani Kullanici")),
                        IniFile::readValue(dbAyarIni, section, QStringLiteral("Veri Tabani Sifre"))};
    return settings;
}

QStringList openCatalogue(TFrm_DataModule_Firma& catalogue, const Settings& settings) {
    // Set before anything opens, so the catalogue and every database opened later use this
    // account.
    fb::setDefaultCredentials(settings.account);
    Database& database = catalogue.IBDatabase;
    if (database.isOpen()) database.close();
    databases::openCatalogue(database, settings.dataFolder + QStringLiteral("/FIRMA.FDB"));

    Dataset& companies = catalogue.Tbl_Firmalar;
    reopen(companies);
    QStringList codes;
    for (companies.first(); !companies.eof(); companies.next())
        codes << companies.value(QStringLiteral("FIRMA_KODU")).toString();
    // The cursor goes back to the first company after the walk has left it at the end.
    companies.first();
    return codes;
}

Answer identify(TFrm_DataModule_Firma& catalogue, const Settings& settings, const QString& companyCode,
                const QString& userName, const QString& password) {
    // Both lists as stored now, so that companies and users added since the catalogue was
    // opened are found.
    Dataset& users = catalogue.Tbl_Kullanicilar;
    Dataset& companies = catalogue.Tbl_Firmalar;
    reopen(users);
    reopen(companies);

    // The company list stays on the chosen company: the printed documents show its row.
    if (!companies.locate(QStringLiteral("FIRMA_KODU"), companyCode)) return {Refusal::UnknownCompany, {}};
    if (userName.isEmpty() || password.isEmpty()) return {Refusal::Incomplete, {}};
    if (!users.locate(QStringLiteral("KULLANICI_ADI"), userName)) return {Refusal::WrongUser, {}};
    // An exact text comparison. A NULL password reads as empty, and empty input was already
    // refused above, so a NULL password never matches.
    if (text(users, QStringLiteral("SIFRE")) != password) return {Refusal::WrongPassword, {}};

    LoginContext context;
    context.companyId = companies.value(QStringLiteral("ID"));
    context.companyCode = text(companies, QStringLiteral("FIRMA_KODU"));
    context.companyName = text(companies, QStringLiteral("UNVANI"));
    context.dataName = text(companies, QStringLiteral("DATA_YOL"));
    context.dataFolder = settings.dataFolder;
    context.depositDatabase = databases::companyDatabasePath(settings.dataFolder, context.dataName);
    context.userId = users.value(QStringLiteral("ID"));
    context.userName = text(users, QStringLiteral("KULLANICI_ADI"));
    context.rights = rightsOf(users);
    context.account = settings.account;
    context.workstation = history::workstationName();
    return {Refusal::None, context};
}

Answer logIn(TFrm_DataModule_Firma& catalogue, TFrm_DataModule& deposit, const Settings& settings,
             const QString& companyCode, const QString& userName, const QString& password) {
    // On a refusal, nothing is closed or opened.
    Answer answer = identify(catalogue, settings, companyCode, userName, password);
    if (answer.refusal != Refusal::None) return answer;
    Database& database = deposit.IBDatabase;
    if (database.isOpen()) database.close();
    databases::openCompany(database, answer.context.depositDatabase);
    // The history that both databases keep names the operator and this workstation, not the
    // database account the program connects with.
    history::identify(database.attachment(), answer.context.userName, answer.context.workstation);
    history::identify(catalogue.IBDatabase.attachment(), answer.context.userName, answer.context.workstation);
    // The context becomes current only after the deposit database has opened and both connections
    // have been tagged; an exception before this leaves the old context.
    catalogue.setLogin(answer.context);
    return answer;
}

void refreshRights(TFrm_DataModule_Firma& catalogue) {
    LoginContext context = catalogue.login();
    if (!context.isLoggedIn()) return;
    Dataset& users = catalogue.Tbl_Kullanicilar;
    // `reread` when open, otherwise `open`; either way the rights come from the stored rows.
    users.isOpen() ? users.reread() : users.open();
    // A user deleted meanwhile keeps the session without any right, never on another user's.
    context.rights =
        users.locate(QStringLiteral("ID"), context.userId) ? rightsOf(users) : QMap<QString, QString>();
    catalogue.setLogin(context);
}

// Before the catalogue module exists, a static empty context is returned, whose invalid userId
// makes `isLoggedIn` false.
const LoginContext& current() {
    static const LoginContext none;
    return Frm_DataModule_Firma ? Frm_DataModule_Firma->login() : none;
}

} // namespace login
