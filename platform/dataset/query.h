#pragma once

#include "platform/fb/fb.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// A free statement whose text the caller replaces each time: clear it, add the text line by
// line, set the named parameters, execute, then read the number of rows and the fields of the
// first row. A select reads all its rows at execution.
class Query {
public:
    explicit Query(fb::Transaction& transaction) : m_transaction(transaction) {}

    fb::Transaction& transaction() const { return m_transaction; }
    void close();
    void clearSql();
    void addLine(const QString& line);
    QString sql() const { return m_lines.join(u'\n'); }
    void setParam(const QString& name, const QVariant& value);

    void execute();
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int rowsAffected() const { return m_affected; }
    // A field of the first row (or of `row`), case-insensitive; null when there is no such row.
    QVariant value(const QString& field, int row = 0) const;

private:
    fb::Transaction& m_transaction;
    QStringList m_lines;
    QVariantMap m_params;
    QStringList m_columns;
    std::vector<std::vector<QVariant>> m_rows;
    int m_affected = 0;
    std::unique_ptr<fb::Statement> m_statement; // the last text, prepared
};
