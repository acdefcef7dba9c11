/*
 * Implements the case-insensitive field lookup and the in-memory dataset. Rows are value lists in
 * field order, addressed by row index and field name. A row index out of range or an unknown field
 * reads as null, and a write to one is ignored.
 */
#include "reportdata.h"

ReportData::~ReportData() = default;

QString ReportData::findField(const QString& field) const {
    for (const QString& name : fieldNames())
        if (name.compare(field, Qt::CaseInsensitive) == 0) return name;
    return {};
}

void MemoryReportData::addRow(const QVariantList& values) {
    // Short rows are padded with nulls up to the field count, so setValue can write any field
    // later.
    QVariantList row = values;
    while (row.size() < m_fields.size()) row.append(QVariant());
    m_rows.append(row);
}

void MemoryReportData::clearRows() {
    m_rows.clear();
    m_current = 0;
}

void MemoryReportData::setValue(int row, const QString& field, const QVariant& value) {
    const int column = fieldIndex(field);
    if (row < 0 || row >= m_rows.size() || column < 0) return;
    m_rows[row][column] = value;
}

int MemoryReportData::currentRow() const {
    if (m_rows.isEmpty()) return -1;
    // The stored position is clamped: with 3 rows, setCurrentRow(7) reads as 2 and -1 reads as 0.
    return qBound(0, m_current, int(m_rows.size()) - 1);
}

QVariant MemoryReportData::value(int row, const QString& field) const {
    const int column = fieldIndex(field);
    if (row < 0 || row >= m_rows.size() || column < 0) return {};
    return m_rows[row].value(column);
}

int MemoryReportData::fieldIndex(const QString& field) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}
