#pragma once

#include "platform/dataset/dataset.h"

#include <QAbstractTableModel>

#include <vector>

class QAbstractItemView;

// Shows the visible rows of a dataset to Qt's views, fetching more rows as the view scrolls.
// Display role: the text as the dataset formats it (or the column's own format); edit role: the
// value as stored (numbers, amounts, date-times), which is what sorting compares.
//
// The model may outlive its dataset (a window's dataset member goes before the window's child
// widgets): when the dataset is destroyed the model empties itself and never reads it again.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Column {
        QString field;
        QString caption;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        QString format; // overrides the dataset's display format when set
    };

    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);

    // Null once the dataset has been destroyed.
    Dataset* dataset() const { return m_dataset; }
    // The columns shown, in order; by default every field of the dataset, captioned by its name.
    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return m_columns; }
    int columnOf(const QString& field) const;
    QString fieldAt(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Keeps the view's current row and the dataset's current row together.
    static void followCurrent(QAbstractItemView* view, DatasetModel* model);

private:
    void resetColumns();
    // The dataset's index of a column's field: looked up by name once and kept while the field
    // at that index still carries the name (a dataset opened anew may order its fields otherwise).
    int fieldOf(int column) const;

    Dataset* m_dataset;
    QList<Column> m_columns;
    bool m_defaultColumns = true;
    mutable std::vector<int> m_fieldIndexes;
};
