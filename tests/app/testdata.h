#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

// A program folder and a data folder in a temporary directory: FIRMA.FDB with two companies
// ("ABC" on the deposit database ABC_DATA.FDB and "KAYIP", whose database file is missing),
// Ayarlar/Db_Ayar.ini pointing at the data folder, and the program folder set for the program.
class TestData {
public:
    TestData();
    ~TestData();

    bool isValid() const { return m_valid; }
    QString programFolder() const { return m_dir.path() + QStringLiteral("/program"); }
    QString dataFolder() const { return m_dir.path() + QStringLiteral("/data"); }
    QString acilisPath() const { return programFolder() + QStringLiteral("/Ayarlar/Acilis.ini"); }
    QString dbAyarPath() const { return programFolder() + QStringLiteral("/Ayarlar/Db_Ayar.ini"); }

    // Writes Db_Ayar.ini naming `folder` as the data folder.
    void writeDbAyar(const QString& folder) const;

    // Runs one statement on the catalogue through a connection of its own, committed.
    void catalogue(const QString& sql, const QVariantMap& params = {}) const;
    // The same on company ABC's deposit database.
    void deposit(const QString& sql, const QVariantMap& params = {}) const;
    // Adds a user; a null QVariant writes NULL.
    void addUser(const QString& name, const QVariant& password, const QVariant& ekle = QStringLiteral("True"),
                 const QVariant& yonetici = QStringLiteral("True")) const;
    void addCompany(const QString& code, const QString& dataYol) const;

    // Points the program's folders at this fixture again and forgets the login windows' state.
    void reset() const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};
