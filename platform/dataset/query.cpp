/*
 * Runs a statement built by the caller on a transaction and keeps its whole result in memory.
 * execute() first drops the last result and starts the transaction. It reuses the prepared
 * statement while the text stays the same. It then copies either every fetched row or the affected
 * count before closing the statement's cursor.
 */
#include "platform/dataset/query.h"

void Query::close() {
    m_rows.clear();
    m_columns.clear();
    m_affected = 0;
}

void Query::clearSql() {
    m_lines.clear();
    m_params.clear();
}

void Query::addLine(const QString& line) {
    m_lines.append(line);
}

void Query::setParam(const QString& name, const QVariant& value) {
    // Names are stored upper-cased, so they match the statement's names, which are upper-cased
    // when it is prepared.
    m_params.insert(name.toUpper(), value);
}

void Query::execute() {
    close();
    m_transaction.start();
    // The same text is usually sent again and again (a look-up per command): prepare it once.
    const QString text = sql();
    // A new statement is prepared only when the joined text differs from the cached one; a change
    // of a single line prepares it again.
    if (!m_statement || m_statement->sql() != text) {
        m_statement.reset();
        m_statement = std::make_unique<fb::Statement>(m_transaction, text);
    }
    fb::Statement& statement = *m_statement;
    // Only the names the text holds are bound. A name it holds but that was never set goes as
    // NULL, because value() on a missing key gives a null QVariant. A stored name the text lacks
    // is ignored.
    for (const QString& name : statement.paramNames())
        statement.setParam(name, m_params.value(name));
    statement.execute();
    for (const fb::Column& c : statement.columns())
        m_columns.append(c.name);
    if (statement.isSelect()) {
        while (statement.fetch()) {
            std::vector<QVariant> row;
            row.reserve(static_cast<size_t>(m_columns.size()));
            for (int i = 0; i < m_columns.size(); ++i)
                row.push_back(statement.value(i));
            m_rows.push_back(std::move(row));
        }
    } else {
        m_affected = statement.rowsAffected();
    }
    statement.close();
}

QVariant Query::value(const QString& field, int row) const {
    if (row < 0 || row >= rowCount()) return {};
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(field, Qt::CaseInsensitive) == 0)
            return m_rows[static_cast<size_t>(row)][static_cast<size_t>(i)];
    return {};
}
