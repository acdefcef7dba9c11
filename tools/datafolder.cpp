/*
 * Makes a new data folder, either a folder of this machine or a server path: the catalogue
 * FIRMA.FDB, the empty template Bos_Data/DATA.FDB and, on request, a first company database, an
 * administrator in the catalogue and demo data. It then records the data folder and account in the
 * program's Ayarlar/Db_Ayar.ini. initialiseDataFolder runs every check before creating anything,
 * then does the work while an Undo records each folder, file and server database it makes. Every
 * connection takes its account from g_user/g_password, which initialiseDataFolder sets before any
 * database is opened. Locally a company database is a copy of the template; on a server it is
 * built from the schema.
 */
#include "tools/datafolder.h"

#include "db/schema.h"
#include "platform/fb/fb.h"
#include "platform/text/cp1254.h"
#include "platform/text/ini.h"
#include "tools/demodata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>

namespace {

// The account the databases are made and filled with: the program's own when one is given,
// so that it owns them.
QString g_user;
// Read by paramsFor at each call, so a connection uses whatever account is set at that moment.
QString g_password;

// Every connection this file opens is built here.
fb::ConnectionParams paramsFor(const QString& path) {
    fb::ConnectionParams p;
    p.database = path;
    p.user = g_user;
    p.password = g_password;
    return p;
}

// These wrappers give createOnServer plain function pointers for the two kinds of database.
void createCatalogue(const fb::ConnectionParams& params) {
    schema::createCatalogue(params);
}
void createDeposit(const fb::ConnectionParams& params) {
    schema::createDeposit(params);
}

// Built once by initialiseDataFolder, so the same refusal serves both the existence check and a
// server that reports the file exists when asked to create it.
InitError existsRefusal(const QString& what, const QString& path) {
    return InitError(QStringLiteral("Bu klasörde zaten %1 var: %2\n"
                                    "Var olan veriler korunmak için hiçbir şey değiştirilmedi.")
                         .arg(what, QDir::toNativeSeparators(path)));
}

// Whether a database file exists on the server: the server can only tell by opening it.
bool existsOnServer(const QString& path) {
    // A successful open means the file exists, and ENOENT means it does not. Any other engine
    // error is rethrown, and initialiseDataFolder turns it into an InitError.
    try {
        fb::Attachment db;
        db.open(paramsFor(path));
        db.close();
        return true;
    } catch (const fb::Error& e) {
        if (e.systemError() == ENOENT) return false;
        throw;
    }
}

// Makes a database through a server. The server refuses to overwrite a file (the refusal
// `whenExists` is thrown then) and cannot make folders; a half-made database is dropped again.
void createOnServer(const QString& path, void (*create)(const fb::ConnectionParams&), Undo& undo,
                    const std::optional<InitError>& whenExists) {
    // On EEXIST with a refusal, the existing file is not ours, so it is not recorded for undo. On
    // ENOENT nothing was made, and the message names the parent folder: "/srv/emanet/FIRMA.FDB"
    // gives "/srv/emanet". Any other error may leave a partial database, so the path is recorded
    // before the rethrow.
    try {
        create(paramsFor(path));
    } catch (const fb::Error& e) {
        if (e.systemError() == EEXIST && whenExists) throw *whenExists;
        if (e.systemError() == ENOENT)
            throw InitError(QStringLiteral("Sunucuda bu klasör yok ya da sunucu oraya yazamıyor: %1\n"
                                           "Klasörü sunucuda, sunucunun hesabına ait olarak oluşturun "
                                           "(scripts/setup-server bunu yapar).")
                                .arg(fb::serverPath(path)->path.section(u'/', 0, -2)));
        if (e.systemError() != EEXIST) undo.createdServerDatabase(path);
        throw;
    }
    // Recorded only after success or a partial failure, so the Undo never drops a database someone
    // else made.
    undo.createdServerDatabase(path);
}

void requireEncodable(const QString& what, const QString& text) {
    // A non-empty refusal means the text cannot be stored in the cp1254 encoding; the message
    // names which input it was.
    const QString refusal = cp1254::refusalMessage(text);
    if (!refusal.isEmpty()) throw InitError(QStringLiteral("%1: %2").arg(what, refusal));
}

// The working settings row: the table is meant to hold exactly one row, so every new company
// database starts with it (working unit "Saat", no slip number given out yet). Two workstations
// that each opened a new database would otherwise each insert a row of their own.
void ensureSettingsRow(const QString& path) {
    // The count and the insert share one transaction. When the table already holds rows, nothing
    // is added, so running this twice leaves one row.
    fb::Attachment db;
    db.open(paramsFor(path));
    fb::Transaction tr(db);
    fb::Statement count(tr, QStringLiteral("SELECT COUNT(*) FROM TANIMLAR"));
    count.execute();
    count.fetch();
    // The new row sets CALISMA_TURU to 0 and FIS_NO to NULL.
    if (count.value(0).toLongLong() == 0) {
        fb::Statement insert(tr, QStringLiteral("INSERT INTO TANIMLAR (ID, CALISMA_TURU, FIS_NO) "
                                                "VALUES (NEXT VALUE FOR GEN_TANIMLAR_ID, 0, NULL)"));
        insert.execute();
    }
    count.close();
    tr.commit();
    db.close();
}

void addCompany(fb::Transaction& tr, const QString& code, const QString& dataName, bool demo) {
    // DATA_YOL stores the company database's file name without ".FDB", as returned by
    // createCompanyDatabase.
    fb::Statement st(
        tr,
        QStringLiteral("INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, ADRES_1, ADRES_2, POSTA_KODU, ILCE, "
                       "IL, TELEFON_1, GSM, VERGI_DAIRESI, VERGI_NO, EMAIL_ADRESI, DATA_YOL) "
                       "VALUES (NEXT VALUE FOR GEN_FIRMA_TANIM_ID, :KOD, :UNVAN, :ADRES1, :ADRES2, :POSTA, "
                       ":ILCE, :IL, :TEL, :GSM, :VD, :VNO, :MAIL, :DATA_YOL)"));
    st.setParam(QStringLiteral("KOD"), code);
    st.setParam(QStringLiteral("DATA_YOL"), dataName);
    // A demo company gets fixed sample values for every field.
    if (demo) {
        st.setParam(QStringLiteral("UNVAN"), QStringLiteral("Gar Emanet ve Saklama Hizmetleri Ltd. Şti."));
        st.setParam(QStringLiteral("ADRES1"), QStringLiteral("İstasyon Meydanı No: 1"));
        st.setParam(QStringLiteral("ADRES2"), QStringLiteral("Yolcu Salonu Zemin Kat"));
        st.setParam(QStringLiteral("POSTA"), QStringLiteral("06050"));
        st.setParam(QStringLiteral("ILCE"), QStringLiteral("Altındağ"));
        st.setParam(QStringLiteral("IL"), QStringLiteral("Ankara"));
        st.setParam(QStringLiteral("TEL"), QStringLiteral("0312 555 01 02"));
        st.setParam(QStringLiteral("GSM"), QStringLiteral("(532)555-0102"));
        st.setParam(QStringLiteral("VD"), QStringLiteral("Ulus"));
        st.setParam(QStringLiteral("VNO"), QStringLiteral("1234567890"));
        st.setParam(QStringLiteral("MAIL"), QStringLiteral("emanet@example.com.tr"));
    } else {
        // Otherwise only the title is set, built from the code: "ABC" gives "ABC Emanet
        // Hizmetleri". The other parameters are not set here.
        st.setParam(QStringLiteral("UNVAN"), QStringLiteral("%1 Emanet Hizmetleri").arg(code));
    }
    st.execute();
}

void addAdministrator(fb::Transaction& tr, const QString& name, const QString& password) {
    // The ID is drawn from GEN_FIRMA_TANIM_ID, and every rights column, YONETICI included, is set
    // to the text 'True'.
    fb::Statement st(tr,
                     QStringLiteral("INSERT INTO KULLANICI (ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, "
                                    "INCELE, YONETICI) VALUES (NEXT VALUE FOR GEN_FIRMA_TANIM_ID, :AD, "
                                    ":SIFRE, 'True', 'True', 'True', 'True', 'True')"));
    st.setParam(QStringLiteral("AD"), name);
    st.setParam(QStringLiteral("SIFRE"), password);
    st.execute();
}

} // namespace

bool isPlainDataName(const QString& name) {
    // Refuses blank names, any slash or backslash, "." and "..", so that a name used as a file
    // name stays inside the data folder: "a/b" and ".." are refused, "X1" passes.
    return !name.trimmed().isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

QString dataNameFor(const QDateTime& when) {
    // The name holds the year and the time of day but no month or day, so names can repeat;
    // createCompanyDatabase moves a second forward past any name that is taken.
    return when.toString(QStringLiteral("yyyy_HH_mm_ss"));
}

bool isServerPath(const QString& folder) {
    return fb::serverPath(folder).has_value();
}

QString createCompanyDatabase(const QString& dataFolder, const QDateTime& when) {
    // A trailing slash is dropped so that "dir/" does not give "dir//name.FDB".
    const QString folder = dataFolder.endsWith(u'/') ? dataFolder.chopped(1) : dataFolder;
    auto pathFor = [&](const QDateTime& moment) {
        return folder + u'/' + dataNameFor(moment) + QStringLiteral(".FDB");
    };
    QDateTime moment = when;

    if (isServerPath(folder)) {
        // The server refuses to create over an existing file; that second is taken, try the next.
        for (int attempt = 0;; ++attempt, moment = moment.addSecs(1)) {
            try {
                schema::createDeposit(paramsFor(pathFor(moment)));
            } catch (const fb::Error& e) {
                if (attempt < 60 && e.message().contains(QStringLiteral("exist"), Qt::CaseInsensitive))
                    continue;
                throw InitError(QStringLiteral("Firma veritabanı sunucuda oluşturulamadı: %1\n%2")
                                    .arg(pathFor(moment), e.message()));
            }
            break;
        }
        try {
            // A database built from the schema lacks the settings row that a copy of the template
            // would carry.
            ensureSettingsRow(pathFor(moment));
        } catch (const fb::Error& e) {
            throw InitError(
                QStringLiteral("Firma veritabanı hazırlanamadı: %1\n%2").arg(pathFor(moment), e.message()));
        }
        return dataNameFor(moment);
    }

    // Locally the company database is a copy of the template, so the template must exist first.
    const QString emptyTemplate = folder + QStringLiteral("/Bos_Data/DATA.FDB");
    if (!QFileInfo::exists(emptyTemplate))
        throw InitError(QStringLiteral("Boş veritabanı şablonu bulunamadı: %1")
                            .arg(QDir::toNativeSeparators(emptyTemplate)));
    // Seconds whose file already exists are skipped, one second at a time.
    while (QFileInfo::exists(pathFor(moment)))
        moment = moment.addSecs(1);
    const QString target = pathFor(moment);
    // The copy is made under a temporary name so that a half-copied file never carries a database
    // name.
    const QString partial = target + QStringLiteral(".kopya");
    QFile::remove(partial); // a leftover of an earlier failed copy, never a database anyone opens
    if (!QFile::copy(emptyTemplate, partial)) {
        QFile::remove(partial);
        throw InitError(
            QStringLiteral("Boş veritabanı kopyalanamadı: %1").arg(QDir::toNativeSeparators(target)));
    }
    // Adds write permission for the owner so that the copy is writable whatever mode the template
    // file has.
    QFile::setPermissions(partial, QFile::permissions(partial) | QFile::WriteOwner);
    // Renaming never replaces an existing file: a database created meanwhile stays untouched.
    if (!QFile::rename(partial, target)) {
        // The temporary copy is removed so that no leftover remains beside the databases.
        QFile::remove(partial);
        throw InitError(
            QStringLiteral("Firma veritabanı oluşturulamadı: %1").arg(QDir::toNativeSeparators(target)));
    }
    return dataNameFor(moment);
}

InitResult initialiseDataFolder(const InitOptions& options) {
    // --- Checks: nothing is touched before every one of them has passed. ---------------------
    if (options.dataDir.trimmed().isEmpty())
        throw InitError(QStringLiteral("Veri klasörü verilmedi (--data)."));
    if (options.programDir.trimmed().isEmpty()) throw InitError(QStringLiteral("Program klasörü verilmedi."));
    // A company is made when a code is given or a demo is asked for; a demo without a code uses
    // "DEMO".
    const bool withCompany = !options.companyCode.isEmpty() || options.demo;
    const QString companyCode = options.companyCode.isEmpty() ? QStringLiteral("DEMO") : options.companyCode;
    // Giving either the name or the password asks for an administrator, and then both are
    // required.
    const bool withAdmin = !options.adminName.isEmpty() || !options.adminPassword.isEmpty();
    if (withCompany && companyCode.trimmed().isEmpty())
        throw InitError(QStringLiteral("Firma kodu boş bırakılamaz."));
    if (withAdmin && (options.adminName.isEmpty() || options.adminPassword.isEmpty()))
        throw InitError(QStringLiteral("Yönetici için kullanıcı adı ve şifre boş bırakılamaz."));

    // Set before any connection, since paramsFor reads them.
    g_user = options.dbUser;
    g_password = options.dbPassword;
    InitResult result;
    const std::optional<fb::ServerPath> server = fb::serverPath(options.dataDir.trimmed());
    // A server path must be absolute: "srv:/data" passes, "srv:data" is refused.
    if (server && !server->path.startsWith(u'/'))
        throw InitError(
            QStringLiteral("Sunucudaki veri klasörü tam yoluyla verilmeli (sunucu:/srv/emanet)."));
    // A server path keeps its server part with a cleaned path ("srv:/a/b/" gives "srv:/a/b"); a
    // local path is made absolute and cleaned.
    result.dataDir = server ? server->server + u':' + QDir::cleanPath(server->path)
                            : QDir::cleanPath(QDir(options.dataDir).absolutePath());
    result.catalogue = result.dataDir + QStringLiteral("/FIRMA.FDB");
    result.emptyTemplate = result.dataDir + QStringLiteral("/Bos_Data/DATA.FDB");
    const QString programDir = QDir::cleanPath(QDir(options.programDir).absolutePath());
    result.settingsFile = programDir + QStringLiteral("/Ayarlar/Db_Ayar.ini");

    requireEncodable(QStringLiteral("Veri klasörü"), result.dataDir);
    requireEncodable(QStringLiteral("Firma kodu"), companyCode);
    requireEncodable(QStringLiteral("Kullanıcı adı"), options.adminName);
    requireEncodable(QStringLiteral("Şifre"), options.adminPassword);

    const InitError catalogueExists = existsRefusal(QStringLiteral("bir firma veritabanı"), result.catalogue);
    const InitError templateExists =
        existsRefusal(QStringLiteral("boş veritabanı şablonu"), result.emptyTemplate);
    try {
        // An engine error while checking becomes an InitError before anything has been created.
        if (server ? existsOnServer(result.catalogue) : QFileInfo::exists(result.catalogue))
            throw catalogueExists;
        if (server ? existsOnServer(result.emptyTemplate) : QFileInfo::exists(result.emptyTemplate))
            throw templateExists;
    } catch (const fb::Error& e) {
        throw InitError(QStringLiteral("Veritabanı hatası: %1").arg(e.message()));
    }
    const QFileInfo dataInfo(result.dataDir);
    if (!server && dataInfo.exists() && !dataInfo.isDir())
        throw InitError(
            QStringLiteral("Veri klasörü bir dosya: %1").arg(QDir::toNativeSeparators(result.dataDir)));

    // The settings file is read now, so that an unreadable one stops us before anything is made.
    std::optional<IniFile> settings;
    try {
        // The changes are made in memory and saved only near the end, so a failure before that
        // leaves the settings file as it was. The account is written only when a user is given.
        settings.emplace(result.settingsFile);
        settings->write(kDbSection, kDbKey, result.dataDir);
        if (!options.dbUser.isEmpty()) {
            settings->write(kDbSection, kDbUserKey, options.dbUser);
            settings->write(kDbSection, kDbPasswordKey, options.dbPassword);
        }
    } catch (const IniError& e) {
        throw InitError(e.message());
    }

    // --- The work. On any failure the Undo removes what was created. ---------------------------
    Undo undo({g_user, g_password});
    try {
        if (server) {
            createOnServer(result.catalogue, createCatalogue, undo, catalogueExists);
            createOnServer(result.emptyTemplate, createDeposit, undo, templateExists);
        } else {
            // Each folder is recorded with the Undo so that a later failure can remove it.
            makeFolder(result.dataDir, undo);
            makeFolder(result.dataDir + QStringLiteral("/Bos_Data"), undo);
            // Recorded before creation, so a file left half-made by a failing create is removed
            // too.
            undo.createdFile(result.catalogue);
            schema::createCatalogue(paramsFor(result.catalogue));
            undo.createdFile(result.emptyTemplate);
            schema::createDeposit(paramsFor(result.emptyTemplate));
        }
        // This must come before createCompanyDatabase: local company databases are copies of the
        // template and so carry this row.
        ensureSettingsRow(result.emptyTemplate);

        if (withCompany || withAdmin) {
            if (withCompany) {
                result.dataName = createCompanyDatabase(
                    result.dataDir, options.now.isValid() ? options.now : QDateTime::currentDateTime());
                result.companyDatabase = result.dataDir + u'/' + result.dataName + QStringLiteral(".FDB");
                if (server)
                    undo.createdServerDatabase(result.companyDatabase);
                else
                    undo.createdFile(result.companyDatabase);
            }

            // The company and the administrator are added in one transaction, so either both reach
            // the catalogue or neither does.
            fb::Attachment catalogue;
            catalogue.open(paramsFor(result.catalogue));
            fb::Transaction tr(catalogue);
            if (withCompany) addCompany(tr, companyCode, result.dataName, options.demo);
            if (withAdmin) addAdministrator(tr, options.adminName, options.adminPassword);
            tr.commit();
            catalogue.close();
        }

        if (options.demo) {
            // Nobody uses the new database yet: fill it without synchronous writes, then
            // switch them on again for the counter.
            fb::ConnectionParams params = paramsFor(result.companyDatabase);
            // Only the demo fill runs without forced writes. Reopening with forcedWrites set turns
            // them back on before the counter uses the database.
            params.forcedWrites = false;
            fb::Attachment company;
            company.open(params);
            result.slips =
                demo::fill(company, options.now.isValid() ? options.now : QDateTime::currentDateTime());
            // Statistics are refreshed after the bulk fill, while the database is still open.
            schema::refreshStatistics(company);
            company.close();
            params.forcedWrites = true;
            company.open(params);
            company.close();
        }

        // The file holds the database password: no one outside the counter's group reads it,
        // neither the new file nor, while it is being replaced, one that was there before (a
        // replacement keeps the old file's mode).
        const auto privateMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        // An existing file is narrowed before saving because a replacement keeps its mode. After
        // the save the mode is set again for a newly created file, and failing to do so is an
        // error, so the Undo runs.
        if (QFileInfo::exists(result.settingsFile)) QFile::setPermissions(result.settingsFile, privateMode);
        settings->save();
        if (!QFile::setPermissions(result.settingsFile, privateMode))
            throw InitError(QStringLiteral("Ayar dosyasının izinleri daraltılamadı: %1")
                                .arg(QDir::toNativeSeparators(result.settingsFile)));
    } catch (const fb::Error& e) {
        throw InitError(QStringLiteral("Veritabanı hatası: %1").arg(e.message()));
    } catch (const IniError& e) {
        throw InitError(e.message());
    } catch (const InitError&) {
        // An InitError is passed on unchanged; the other error types are rewrapped as InitError.
        throw;
    } catch (const std::exception& e) {
        throw InitError(QString::fromUtf8(e.what()));
    }
    // Reached only when every step succeeded, so the Undo is told not to remove what was created.
    undo.done();
    return result;
}
