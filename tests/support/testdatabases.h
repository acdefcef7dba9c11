#pragma once

// Real embedded Firebird databases for tests, created from the product's own definitions in a
// temporary folder.

#include "db/schema.h"
#include "platform/fb/fb.h"

#include <QTemporaryDir>

class TestDataFolder {
public:
    TestDataFolder() = default;
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // Creates an empty deposit database (or catalogue) under `name` and returns its path.
    QString createDeposit(const QString& name = QStringLiteral("DATA.FDB")) {
        const QString path = file(name);
        schema::createDeposit(path);
        return path;
    }
    QString createCatalogue(const QString& name = QStringLiteral("FIRMA.FDB")) {
        const QString path = file(name);
        schema::createCatalogue(path);
        return path;
    }

    static fb::ConnectionParams params(const QString& path) {
        fb::ConnectionParams p;
        p.database = path;
        p.password = QStringLiteral("tulipfarm");
        return p;
    }

private:
    QTemporaryDir m_dir;
};
