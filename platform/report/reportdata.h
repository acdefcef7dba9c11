#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The rows a template reads through a report dataset. The engine knows nothing of databases:
// an implementation hands over its rows as they stand (filter and position included).
// Field names are compared case-insensitively.
class ReportData {
public:
    virtual ~ReportData();
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // The row the data stands on; a band that prints one row shows this one. -1 when there is none.
    virtual int currentRow() const = 0;
    virtual QVariant value(int row, const QString& field) const = 0;

    // The field's name as the data spells it, or an empty string when the data has no such field.
    QString findField(const QString& field) const;
};

// Rows held in memory: for tests, for the designer's preview and for callers that copy their rows.
class MemoryReportData : public ReportData {
public:
    MemoryReportData() = default;
    explicit MemoryReportData(const QStringList& fields) : m_fields(fields) {}

    void setFields(const QStringList& fields) { m_fields = fields; }
    // Appends a row; values follow the order of the fields, missing ones are null.
    void addRow(const QVariantList& values);
    void clearRows();
    void setCurrentRow(int row) { m_current = row; }
    void setValue(int row, const QString& field, const QVariant& value);

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    int currentRow() const override;
    QVariant value(int row, const QString& field) const override;

private:
    int fieldIndex(const QString& field) const;

    QStringList m_fields;
    QList<QVariantList> m_rows;
    int m_current = 0;
};
