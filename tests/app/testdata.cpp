/*
 * Builds the test fixture on disk and gives tests one-statement access to its two databases. Each
 * statement runs on a short-lived connection of its own and is committed before returning, so the
 * program under test sees the rows the next time it reads them. reset() restores the folder state
 * between tests.
 */
#include "testdata.h"

#include "db/schema.h"
#include "platform/fb/fb.h"
#include "platform/text/ini.h"
#include "shell/folders.h"

#include <QDir>
#include <QFile>

namespace {
// A fresh attachment per call lets a test add rows while the program holds its own connections;
// parameters bind by name.
void run(const QString& database, const QString& sql, const QVariantMap& params) {
    fb::ConnectionParams connection;
    connection.database = database;
    connection.user = QStringLiteral("SYSDBA");
    connection.password = QStringLiteral("tulipfarm");
    fb::Attachment attachment;
    attachment.open(connection);
    fb::Transaction transaction(attachment);
    fb::Statement statement(transaction, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        statement.setParam(it.key(), it.value());
    statement.execute();
    transaction.commit();
    attachment.close();
}
} // namespace

TestData::TestData() {
    // Without a temporary directory nothing is built and m_valid stays false, which tests check
    // through isValid().
    if (!m_dir.isValid()) return;
    QDir().mkpath(programFolder() + QStringLiteral("/Ayarlar"));
    QDir().mkpath(dataFolder());
    schema::createCatalogue(dataFolder() + QStringLiteral("/FIRMA.FDB"));
    schema::createDeposit(dataFolder() + QStringLiteral("/ABC_DATA.FDB"));
    addCompany(QStringLiteral("ABC"), QStringLiteral("ABC_DATA"));
    addCompany(QStringLiteral("KAYIP"), QStringLiteral("OLMAYAN_DATA"));
    writeDbAyar(dataFolder());
    folders::setProgramFolder(programFolder());
    m_valid = true;
}

TestData::~TestData() {
    // An empty folder sends the program back to the executable's folder for whatever runs after
    // the fixture.
    folders::setProgramFolder({});
}

void TestData::writeDbAyar(const QString& folder) const {
    // Removed first so that the new file holds only this one key, with nothing left over from an
    // earlier test.
    QFile::remove(dbAyarPath());
    IniFile::writeValue(dbAyarPath(), QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol"), folder);
}

void TestData::catalogue(const QString& sql, const QVariantMap& params) const {
    run(dataFolder() + QStringLiteral("/FIRMA.FDB"), sql, params);
}

void TestData::deposit(const QString& sql, const QVariantMap& params) const {
    run(dataFolder() + QStringLiteral("/ABC_DATA.FDB"), sql, params);
}

void TestData::addUser(const QString& name, const QVariant& password, const QVariant& ekle,
                       const QVariant& yonetici) const {
    catalogue(
        QStringLiteral("INSERT INTO KULLANICI (KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, INCELE, YONETICI) "
                       "VALUES (:AD, :SIFRE, :EKLE, 'True', 'True', 'True', :YONETICI)"),
        {{QStringLiteral("AD"), name},
         {QStringLiteral("SIFRE"), password},
         {QStringLiteral("EKLE"), ekle},
         {QStringLiteral("YONETICI"), yonetici}});
}

void TestData::addCompany(const QString& code, const QString& dataYol) const {
    catalogue(
        QStringLiteral("INSERT INTO FIRMA_TANIM (FIRMA_KODU, UNVANI, DATA_YOL) VALUES (:KOD, :KOD, :YOL)"),
        {{QStringLiteral("KOD"), code}, {QStringLiteral("YOL"), dataYol}});
}

void TestData::reset() const {
    folders::setProgramFolder(programFolder());
    // Clearing the held data folder makes the next login window read it again from the rewritten
    // Db_Ayar.ini; removing Acilis.ini drops any remembered login.
    folders::setDataFolder({});
    writeDbAyar(dataFolder());
    QFile::remove(acilisPath());
}
