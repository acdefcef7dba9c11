#include "data/databases.h"

#include "db/upgrade.h"
#include "platform/dataset/database.h"
#include "tools/datafolder.h"

#include <QDir>

#include <cerrno>

namespace databases {

namespace {

struct Kind {
    QString what;        // "Firma listesi (FIRMA.FDB)", "Firmanın veritabanı"
    QString notThisKind; // why a database of another kind is refused
    QString hint;        // where to look when the file cannot be used
    QStringList tables;  // the tables every database of this kind has
    schema::DatabaseKind schemaKind;
};

// Whether the open database has every table of its kind.
bool hasTables(Database& database, const QStringList& tables) {
    fb::Transaction read(database.attachment(), {.readOnly = true});
    QStringList names;
    for (const QString& table : tables)
        names << u'\'' + table + u'\'';
    fb::Statement count(read,
                        QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME IN (%1)")
                            .arg(names.join(u',')));
    count.execute();
    const bool all = count.fetch() && count.value(0).toInt() == tables.size();
    count.close();
    read.commit();
    return all;
}

void open(Database& database, const QString& path, const Kind& kind) {
    const QString shownPath = QDir::toNativeSeparators(path);
    database.setDatabaseName(path);
    try {
        database.open();
    } catch (const fb::Error& error) {
        // The kinds the database layer explains (file in use, refused login, no server, ...) keep
        // their own message; a file the engine cannot open as a database gets one here.
        if (error.kind() != fb::ErrorKind::Other) throw;
        const QString reason = error.systemError() == ENOENT
                                   ? QStringLiteral("Dosya bulunamadı.")
                                   : QStringLiteral("Dosya bir veritabanı değil ya da bozuk.");
        throw fb::Error(QStringLiteral("%1 açılamadı: %2\n%3 %4\n\nAyrıntı (veritabanı): %5")
                            .arg(kind.what, shownPath, reason, kind.hint, error.engineText()),
                        error.sqlState(), error.sqlCode(), error.gdsCode());
    }
    bool ours = false;
    try {
        ours = hasTables(database, kind.tables);
    } catch (...) {
        database.close();
        throw;
    }
    if (!ours) {
        database.close();
        throw fb::Error(
            QStringLiteral("%1 açılamadı: %2\n%3 %4").arg(kind.what, shownPath, kind.notThisKind, kind.hint));
    }
    // A database made by an earlier version gets what this version needs, once; one that cannot
    // be upgraded is refused and stays as it was.
    try {
        schema::upgradeDatabase(database.attachment(), kind.schemaKind,
                                QStringLiteral("%1 (%2)").arg(kind.what, shownPath));
    } catch (...) {
        database.close();
        throw;
    }
}

} // namespace

void openCatalogue(Database& database, const QString& path) {
    open(database, path,
         {QStringLiteral("Firma listesi (FIRMA.FDB)"),
          QStringLiteral("Dosya bu programın firma listesi veritabanı değil."),
          QStringLiteral("Ayarlar/Db_Ayar.ini içindeki veri klasörünü (Veri Tabani Yol) denetleyiniz."),
          {QStringLiteral("FIRMA_TANIM"), QStringLiteral("KULLANICI")},
          schema::DatabaseKind::Catalogue});
}

void openCompany(Database& database, const QString& path) {
    open(database, path,
         {QStringLiteral("Firmanın veritabanı"),
          QStringLiteral("Dosya bir emanet veritabanı değil (başka türden bir veritabanı)."),
          QStringLiteral("Firmanın veritabanı adını ve veri klasörünü denetleyiniz."),
          {QStringLiteral("EMANET_FISI"), QStringLiteral("EMANET_CINSI"), QStringLiteral("CINSI"),
           QStringLiteral("TARIFE"), QStringLiteral("TANIMLAR")},
          schema::DatabaseKind::Deposit});
}

QString companyDatabasePath(const QString& dataFolder, const QString& dataYol) {
    // The name comes from the catalogue, which every database user may change: it is checked as
    // the backup checks it, so that it never reaches a database outside the data folder.
    if (!isPlainDataName(dataYol))
        throw fb::Error(QStringLiteral("Firmanın veritabanı adı (DATA_YOL) geçersiz: \"%1\". Veritabanı "
                                       "veri klasörünün içinde bir dosya adı olmalı; açılmadı.")
                            .arg(dataYol));
    return dataFolder + u'/' + dataYol + QStringLiteral(".FDB");
}

} // namespace databases
