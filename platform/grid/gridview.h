#pragma once

// The read-only data grid of the list windows, over any item model: whole-row selection with a
// row indicator, column titles with a search row under them, sorting by a click on a title
// (numbers and date-times by their values, texts by the Turkish collation: see SortProxy),
// incremental search in the current column, Enter to the next cell, hints for cut-off texts, a
// quick column button in the header corner, and cells coloured by the model's foreground role
// (except the other cells of the selected row, which keep the selection colours).
//
// The grid sorts through a proxy of its own; rows are reported in the source model's numbering.

#include <QTableView>

class QSortFilterProxyModel;
class QToolButton;

namespace grid {

class FilterHeader;

class GridView : public QTableView {
    Q_OBJECT

public:
    explicit GridView(QWidget* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model);
    QAbstractItemModel* sourceModel() const;
    QSortFilterProxyModel* proxy() const { return m_proxy; }
    FilterHeader* filterHeader() const { return m_header; }

    // Stable names of the columns (for the layout store); by default their titles.
    void setColumnKeys(const QStringList& keys);
    QString columnKey(int column) const;
    QString columnCaption(int column) const;

    // The source row of the current row, -1 without one; moving to a source row.
    int currentSourceRow() const;
    void setCurrentSourceRow(int sourceRow);
    int sourceRowAt(int viewRow) const;

    // Drops a sort set by clicking a title: the rows come back in the model's order.
    void clearSort();
    // Search row: empties it; puts the cursor into the search cell of a column.
    void clearFilters();
    void focusFilter(int column);

    // Reads every row the model can still fetch.
    void fetchAll();

signals:
    void currentSourceRowChanged(int sourceRow);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    void keyboardSearch(const QString& search) override;

private:
    void showColumnMenu();

    QSortFilterProxyModel* m_proxy;
    FilterHeader* m_header;
    QToolButton* m_cornerButton;
    QStringList m_keys;
    QString m_search;
    qint64 m_lastSearchKey = 0;
};

} // namespace grid
