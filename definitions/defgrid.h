#pragma once

#include "platform/dataset/datasetmodel.h"
#include "platform/text/decimal.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QSortFilterProxyModel;
class QTableView;

namespace definitions {

// One choice of a drop-down column: the value stored and the caption shown.
struct Choice {
    QVariant value;
    QString caption;
};
using Choices = std::function<QList<Choice>()>;

// The time units of tariffs and of the working settings, by their stored value 0 to 3:
// "Saat", "Gün", "Hafta", "Ay".
QStringList timeUnitCaptions();
QList<Choice> timeUnitChoices();

// A column of a definition grid.
struct GridColumn {
    enum class Kind {
        Text,   // free text; a character Windows-1254 cannot hold is refused
        Number, // a number typed the program's way ("1.234,5"); anything else is refused
        Choice  // a drop-down storing a value and showing its caption
    };
    QString field{};
    QString caption{};
    Kind kind = Kind::Text;
    int width = 100;
    QString format{};  // display pattern of a Number column, e.g. ",0.00 ;-,0.00 "
    Choices choices{}; // the drop-down of a Choice column
    bool hidden = false;
    // The largest amount a Number column takes (its opposite is the smallest); none: what the
    // column's own type holds.
    std::optional<txt::Decimal> maximum{};
};

// The dataset seen by a definition grid: editable in place, a Choice column shows its caption.
class EditableDatasetModel : public DatasetModel {
    Q_OBJECT
public:
    EditableDatasetModel(Dataset* dataset, QList<GridColumn> columns, QObject* parent = nullptr);
    const GridColumn& gridColumn(int column) const { return m_gridColumns.at(column); }

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Writes into the dataset's row (moving the dataset there first). Throws the dataset's
    // errors: call it through a command guard.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QList<GridColumn> m_gridColumns;
};

// An editable grid over one dataset for the kind and tariff windows: the cell editor opens as
// soon as a cell becomes current, Tab and Enter go to the next cell, a row's edit is posted
// when the focus leaves the row, the rows are sorted on one column and a footer under one column
// counts the rows.
class DefinitionGrid : public QWidget {
    Q_OBJECT
public:
    DefinitionGrid(Dataset* dataset, const QList<GridColumn>& columns, QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    EditableDatasetModel* model() const { return m_model; }
    QSortFilterProxyModel* proxy() const { return m_proxy; }
    QLabel* footer() const { return m_footer; }

    // Rows sorted on `column` by `role` (EditRole: the stored value, DisplayRole: the text shown).
    void sortOn(int column, Qt::SortOrder order, int role);
    // The footer with the row count goes under `column`.
    void setFooterColumn(int column);
    // The grid's own keys: Insert (and Down on the last row) add a row through `add`, Ctrl+Delete
    // deletes the current row through `remove`. Off by default.
    void setRowKeys(std::function<void()> add, std::function<void()> remove);

    // Hands the text of an open cell editor to the dataset (before a command runs). False when
    // a cell's text is refused (now, with its message, or earlier, whose message was shown
    // then): the cell's editor is open again with the refused text and has the focus, and the
    // command must stop.
    bool commitEdit();
    // Opens the refused cell's editor again with the text that was refused and gives it the
    // focus; nothing when no cell is refused.
    void returnToRefusedCell();
    // Makes the dataset's current row current in the grid, on `column`, with its editor open.
    void focusCurrent(int column);
    // The grid row showing the dataset's row `datasetRow`; -1 when none does.
    int viewRow(int datasetRow) const;
    // The text a cell shows.
    QString cellText(int datasetRow, int column) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followDataset();
    void leaveRow(int newDatasetRow);
    void placeFooter();
    void updateFooter();

    Dataset* m_dataset;
    EditableDatasetModel* m_model;
    class DefinitionDelegate* m_delegate;
    QSortFilterProxyModel* m_proxy;
    QTableView* m_view;
    QWidget* m_footerStrip;
    QLabel* m_footer;
    int m_footerColumn = 0;
    std::function<void()> m_add;
    std::function<void()> m_remove;
    bool m_following = false;
};

// The cell editors of a definition grid: a line edit for Text and Number columns, a drop-down
// for Choice columns. Values are checked before they reach the dataset; a refused value shows
// a message once, nothing of it reaches the dataset, and the cell keeps the refused text until
// it is mended or dropped with Esc.
class DefinitionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DefinitionDelegate(EditableDatasetModel* model, QObject* parent);

    // The cell (of the model) whose text was refused last, and that text; an invalid index
    // when no cell is refused now.
    QModelIndex refusedCell() const { return m_refusedCell; }
    QString refusedText() const { return m_refusedText; }
    void forgetRefusal();
    // The cell editor open now, or null.
    QWidget* openEditor() const { return m_editor; }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

signals:
    // A cell's text was refused and its message shown; its editor has to open again.
    void refused();

public:
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    // Shows `message` unless this very text of this cell was refused already, and keeps both.
    void refuse(QWidget* editor, const QModelIndex& source, const QString& text,
                const QString& message) const;

    EditableDatasetModel* m_model;
    mutable QPointer<QWidget> m_editor;
    mutable QPersistentModelIndex m_refusedCell;
    mutable QString m_refusedText;
};

} // namespace definitions
