/*
 * Adapts a Dataset to Qt's table model interface: row counts and cell values are read from the
 * dataset on demand, and the columns come from a list that starts as every field of the dataset
 * and can be replaced by setColumns. The constructor turns the dataset's row signals into the
 * matching model notifications, so views learn of resets, appended, inserted, removed and changed
 * rows without polling. Cells reach their field through fieldOf, which caches each column's field
 * index by name. followCurrent ties a view's current row to the dataset's current row in both
 * directions.
 */
#include "platform/dataset/datasetmodel.h"

#include "platform/text/formats.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QPointer>

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent), m_dataset(dataset) {
    // The dataset is only a QObject by the time it reports its destruction: from here on the
    // model shows no rows, and the views over it hear so before they ask again.
    connect(dataset, &QObject::destroyed, this, [this] {
        // Wrapping the null assignment in a reset makes views drop every cached row; afterwards
        // rowCount answers 0 and data returns nothing.
        beginResetModel();
        m_dataset = nullptr;
        endResetModel();
    });
    connect(dataset, &Dataset::rowsReset, this, [this] {
        beginResetModel();
        // Only default columns are rebuilt from the new field list; columns given through
        // setColumns survive a reopen, and fieldOf re-resolves their indexes by name.
        if (m_defaultColumns) resetColumns();
        endResetModel();
    });
    connect(dataset, &Dataset::rowsAppended, this, [this](int first, int last) {
        // Rows fetched by the dataset itself (not through fetchMore) join the view here.
        beginInsertRows({}, first, last);
        endInsertRows();
    });
    connect(dataset, &Dataset::rowInserted, this, [this](int row) {
        beginInsertRows({}, row, row);
        endInsertRows();
    });
    connect(dataset, &Dataset::rowRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        endRemoveRows();
    });
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        // A negative row or an empty column list would give an invalid index pair, so no
        // dataChanged is sent then.
        if (row >= 0 && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, static_cast<int>(m_columns.size()) - 1));
    });
    resetColumns();
}

// Does not signal a reset itself: the constructor runs it before any view is attached, and the
// rowsReset handler wraps it. Clearing the index cache makes fieldOf look every field up again.
void DatasetModel::resetColumns() {
    m_columns.clear();
    m_fieldIndexes.clear();
    if (!m_dataset) return;
    for (const Field& f : m_dataset->fields())
        m_columns.append({f.name, f.name, Qt::AlignLeft | Qt::AlignVCenter, {}});
}

void DatasetModel::setColumns(const QList<Column>& columns) {
    beginResetModel();
    m_columns = columns;
    m_fieldIndexes.clear();
    // From now on rowsReset keeps these columns instead of rebuilding them from the dataset's
    // fields.
    m_defaultColumns = false;
    endResetModel();
}

int DatasetModel::columnOf(const QString& field) const {
    // Case-insensitive; the first matching column wins, and -1 means no column shows the field.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString DatasetModel::fieldAt(int column) const {
    return column >= 0 && column < m_columns.size() ? m_columns[column].field : QString();
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_dataset ? 0 : m_dataset->rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

int DatasetModel::fieldOf(int column) const {
    // The cache is resized lazily whenever the column count differs, e.g. after setColumns cleared
    // it; -1 marks an entry not yet looked up. Callers must pass a column in range with the
    // dataset still present, as data checks first.
    if (m_fieldIndexes.size() != static_cast<size_t>(m_columns.size())) m_fieldIndexes.assign(m_columns.size(), -1);
    int& kept = m_fieldIndexes[static_cast<size_t>(column)];
    const auto& fields = m_dataset->fields();
    const QString& name = m_columns[column].field;
    // Example: a column "Amount" was cached at index 3; after a reopen index 3 names "Date", the
    // names differ, so the index is looked up again by name.
    if (kept < 0 || kept >= static_cast<int>(fields.size()) ||
        fields[static_cast<size_t>(kept)].name.compare(name, Qt::CaseInsensitive) != 0)
        kept = m_dataset->fieldIndex(name);
    return kept;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_dataset || index.column() >= m_columns.size()) return {};
    const Column& column = m_columns[index.column()];
    const int field = fieldOf(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        if (field < 0) return {};
        // Without a column format the dataset's own display text is used; with one, the raw value
        // is formatted here.
        if (column.format.isEmpty()) return m_dataset->displayText(index.row(), field);
        return txt::formatValue(m_dataset->value(index.row(), field), column.format);
    }
    case Qt::EditRole:
        // The edit role carries the stored value so sorting compares numbers and dates rather than
        // their text.
        return field < 0 ? QVariant() : m_dataset->value(index.row(), field);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment);
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size() &&
        (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return m_columns[section].caption;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && m_dataset)
        return section == m_dataset->currentRow() ? QStringLiteral("▶") : QString();
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    // False once the dataset is closed or has delivered all rows, which stops the view from
    // calling fetchMore.
    return !parent.isValid() && m_dataset && m_dataset->isOpen() && !m_dataset->allFetched();
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
    // Rows are requested in chunks of 200; no insert notification is sent here because the
    // rowsAppended handler sends it.
    if (!parent.isValid() && m_dataset) m_dataset->fetchMore(200); // the rows arrive through rowsAppended
}

void DatasetModel::followCurrent(QAbstractItemView* view, DatasetModel* model) {
    // A QPointer lets the lambdas below, which can outlive the dataset, see null instead of a
    // dangling pointer.
    QPointer<Dataset> dataset = model->dataset();
    if (!dataset) return;
    auto showCurrent = [view, model, dataset] {
        if (!dataset) return;
        const int row = dataset->currentRow();
        QItemSelectionModel* selection = view->selectionModel();
        if (!selection) return;
        const QModelIndex current = selection->currentIndex();
        // With no current row in the dataset the view is left with no current index as well.
        if (row < 0) {
            selection->clearCurrentIndex();
            return;
        }
        // Moving only when the rows differ keeps the two connections from driving each other in a
        // loop; std::max guards the column -1 of an invalid current index.
        if (current.row() != row) {
            const QModelIndex target = model->index(row, std::max(0, current.column()));
            selection->setCurrentIndex(target,
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            view->scrollTo(target);
        }
    };
    QObject::connect(dataset, &Dataset::currentChanged, view, showCurrent);
    // Queued so the row is set after the reset notification has been fully delivered, when the
    // view again has rows to point at.
    QObject::connect(model, &QAbstractItemModel::modelReset, view, showCurrent, Qt::QueuedConnection);
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [dataset](const QModelIndex& current) {
                         // Ignored while the dataset is editing, so moving the selection cannot
                         // pull the dataset off the row being edited.
                         if (!dataset || !current.isValid() || current.row() == dataset->currentRow() ||
                             dataset->isEditing())
                             return;
                         dataset->moveTo(current.row());
                     });
}
