/*
 * Adapts a Dataset to the report's data interface. Each query first checks that a source is set
 * and open, and otherwise answers empty: no fields, zero rows, row -1 or a null value. Aliases map
 * a report name, matched case-insensitively, onto another field of the source.
 */
#include "data/dataset_reportdata.h"

#include "platform/dataset/dataset.h"

void DatasetReportData::setSource(Dataset* source, Rows rows) {
    m_source = source;
    m_rows = rows;
    // Aliases name fields of the old source, so they are dropped with it.
    m_aliases.clear();
}

void DatasetReportData::setAlias(const QString& name, const QString& field) {
    m_aliases.insert(name.toUpper(), field);
}

QStringList DatasetReportData::fieldNames() const {
    QStringList names;
    if (!m_source || !m_source->isOpen()) return names;
    for (const Field& field : m_source->fields())
        names.append(field.name);
    for (auto it = m_aliases.cbegin(); it != m_aliases.cend(); ++it)
        if (m_source->hasField(it.value())) names.append(it.key());
    return names;
}

int DatasetReportData::rowCount() const {
    if (!m_source || !m_source->isOpen()) return 0;
    // A list report must show every row of the list, not only those fetched for the grid so far.
    if (m_rows == Rows::All && !m_source->allFetched()) m_source->fetchAll();
    return m_source->rowCount();
}

int DatasetReportData::currentRow() const {
    if (!m_source || !m_source->isOpen()) return -1;
    return m_source->currentRow();
}

QVariant DatasetReportData::value(int row, const QString& field) const {
    if (!m_source || !m_source->isOpen()) return {};
    // Upper-casing here matches setAlias, so "geri_alis_tarihi" reads TAHMINI_TESLIM. Names
    // without an alias go to the source unchanged.
    const auto alias = m_aliases.constFind(field.toUpper());
    return m_source->value(row, m_source->fieldIndex(alias == m_aliases.cend() ? field : alias.value()));
}
