#pragma once

#include "platform/report/reportdata.h"

#include <QHash>
#include <QPointer>

class Dataset;

// A report dataset: the named window through which templates read the rows of a data source.
// The rows are those of the source as they stand (filter and current row included; the row being
// edited shows its edit buffer). A source that is destroyed while bound reads as unbound.
class DatasetReportData : public ReportData {
public:
    // How many of the source's rows a report sees.
    enum class Rows {
        All,    // the rest of the rows are read from the server before a report reads them
        Fetched // the rows the source holds already (always including its current row)
    };

    explicit DatasetReportData(const QString& name) : m_name(name) {}

    QString name() const { return m_name; }

    // A new source drops the aliases of the previous one.
    void setSource(Dataset* source, Rows rows = Rows::All);
    // A field under a name of its own that shows another field of the source: a list report
    // reads the date its grid shows under one name whichever field the list takes it from.
    void setAlias(const QString& name, const QString& field);
    Dataset* source() const { return m_source.data(); }
    bool isBound() const { return !m_source.isNull(); }

    QStringList fieldNames() const override;
    int rowCount() const override;
    int currentRow() const override;
    QVariant value(int row, const QString& field) const override;

private:
    QString m_name;
    QPointer<Dataset> m_source;
    Rows m_rows = Rows::All;
    QHash<QString, QString> m_aliases; // upper-case name -> source field
};
