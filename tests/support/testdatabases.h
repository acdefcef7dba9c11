#pragma once

// Real embedded Firebird databases for tests, created from the product's own definitions in a
// temporary folder.

#include "db/schema.h"
#include "platform/fb/fb.h"

#include <QTemporaryDir>
#include <QVariantMap>

#include <functional>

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

// The first value of `sql` (parameters by name) read in a transaction of its own on `attachment`;
// null when there is no row.
inline QVariant firstValue(fb::Attachment& attachment, const QString& sql, const QVariantMap& values = {}) {
    fb::Transaction tr(attachment, {.readOnly = true});
    fb::Statement st(tr, sql);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    const QVariant v = st.fetch() ? st.value(0) : QVariant();
    st.close();
    tr.commit();
    return v;
}

// What another workstation sees: the first value of `sql` (parameters by name), read through a
// connection of its own; null when there is no row.
inline QVariant committedValue(const fb::ConnectionParams& params, const QString& sql,
                               const QVariantMap& values = {}) {
    fb::Attachment other;
    other.open(params);
    return firstValue(other, sql, values);
}

// The kind of the database error `f` raises; Other when it raises none.
inline fb::ErrorKind errorKindOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const fb::Error& e) {
        return e.kind();
    }
    return fb::ErrorKind::Other;
}
