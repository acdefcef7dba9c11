/*
 * Provides an editable definition grid over a Dataset. EditableDatasetModel turns GridColumn
 * descriptions into dataset columns, shows choice captions and writes edits into the dataset's
 * current row. A Turkish-collating proxy sorts only on request. DefinitionDelegate builds the cell
 * editors and checks numbers and texts; a refused text is remembered with its cell and reopened
 * through the queued `refused` signal. DefinitionGrid keeps the view's current row and the
 * dataset's current row in step, guarded by `m_following` so that following the dataset never
 * triggers leaveRow. It shows a row count in a footer aligned under one column. Windows call
 * commitEdit() before acting so that a pending cell text is either written or blocks the command.
 */
#include "definitions/defgrid.h"

#include "platform/text/cp1254.h"
#include "platform/text/formats.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/messages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace definitions {

namespace {

// Sorts texts in Turkish alphabetical order (Ç after C, İ after I, ...), other values as they are.
class TurkishSortProxy : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Only two string values go through the Turkish collator, so "Cam" sorts before "Çay" and
    // "Çay" before "Deniz". Any other pair, such as a number and a null, uses the base comparison.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
        const QVariant a = left.data(sortRole());
        const QVariant b = right.data(sortRole());
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
            return m_collator.compare(a.toString(), b.toString()) < 0;
        return QSortFilterProxyModel::lessThan(left, right);
    }

private:
    QCollator m_collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
};

// Number columns are right-aligned and all others left-aligned; the field, caption and format are
// carried over unchanged.
QList<DatasetModel::Column> datasetColumns(const QList<GridColumn>& columns) {
    QList<DatasetModel::Column> result;
    for (const GridColumn& c : columns) {
        const Qt::Alignment alignment = c.kind == GridColumn::Kind::Number ? Qt::AlignRight | Qt::AlignVCenter
                                                                           : Qt::AlignLeft | Qt::AlignVCenter;
        result.append({c.field, c.caption, alignment, c.format});
    }
    return result;
}

// Matches by integer value, so a stored 2 finds the choice whose value is 2. A null value, an
// absent choices function or a value with no matching choice gives an empty caption rather than
// the raw number.
QString captionOf(const Choices& choices, const QVariant& value) {
    if (value.isNull() || !choices) return {};
    for (const Choice& choice : choices())
        if (choice.value.toLongLong() == value.toLongLong()) return choice.caption;
    return {};
}

} // namespace

QStringList timeUnitCaptions() {
    return {QStringLiteral("Saat"), QStringLiteral("Gün"), QStringLiteral("Hafta"), QStringLiteral("Ay")};
}

// Each choice's value is its position in the captions list: Saat 0, Gün 1, Hafta 2, Ay 3.
QList<Choice> timeUnitChoices() {
    QList<Choice> choices;
    const QStringList captions = timeUnitCaptions();
    for (int value = 0; value < captions.size(); ++value)
        choices.append({value, captions[value]});
    return choices;
}

// --- Model ---------------------------------------------------------------------------------------

EditableDatasetModel::EditableDatasetModel(Dataset* dataset, QList<GridColumn> columns, QObject* parent)
    : DatasetModel(dataset, parent), m_gridColumns(std::move(columns)) {
    setColumns(datasetColumns(m_gridColumns));
}

// Every cell is editable, hidden columns included.
Qt::ItemFlags EditableDatasetModel::flags(const QModelIndex& index) const {
    return DatasetModel::flags(index) | Qt::ItemIsEditable;
}

// A choice column displays its caption; the edit role still returns the stored number that editors
// and setData work with.
QVariant EditableDatasetModel::data(const QModelIndex& index, int role) const {
    if (index.isValid() && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)) {
        const GridColumn& column = m_gridColumns.at(index.column());
        if (column.kind == GridColumn::Kind::Choice)
            return captionOf(column.choices, DatasetModel::data(index, Qt::EditRole));
    }
    return DatasetModel::data(index, role);
}

// Only the edit role is written. The current value is read from the dataset's current-row buffer
// when the row is current, because unposted typing lives there, and from the stored row otherwise.
// Values count as the same when both are null, or when both have the same type and format to the
// same text; an int 5 and a string "5" differ by type and are written.
bool EditableDatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    Dataset* d = dataset();
    const QString field = m_gridColumns.at(index.column()).field;
    const QVariant current =
        d->currentRow() == index.row() ? d->value(field) : d->value(index.row(), d->fieldIndex(field));
    const bool same = (current.isNull() && value.isNull()) ||
                      (!current.isNull() && !value.isNull() && current.typeId() == value.typeId() &&
                       txt::formatValue(current, {}) == txt::formatValue(value, {}));
    // An editor left as it was neither moves the dataset nor puts a row into editing (editors
    // hand their text over also when the grid merely moves on).
    if (same) return true;
    // Pending edits of the row being left are posted before the dataset moves to the edited row.
    if (d->currentRow() != index.row()) {
        if (d->isEditing()) d->post();
        d->moveTo(index.row());
    }
    d->setValue(field, value);
    // Only the written cell is announced as changed.
    emit dataChanged(index, index);
    return true;
}

// --- Delegate ------------------------------------------------------------------------------------

DefinitionDelegate::DefinitionDelegate(EditableDatasetModel* model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model) {}

// Choice columns get a frameless combo filled from the choices, with each value stored as item
// data. Other columns get a frameless line edit, right-aligned for numbers. The editor is
// remembered as the open one until destroyEditor() releases it.
QWidget* DefinitionDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex& index) const {
    const GridColumn& column = m_model->gridColumn(index.column());
    QWidget* editor = nullptr;
    if (column.kind == GridColumn::Kind::Choice) {
        auto* combo = new QComboBox(parent);
        combo->setFrame(false);
        for (const Choice& choice : column.choices())
            combo->addItem(choice.caption, choice.value);
        editor = combo;
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        if (column.kind == GridColumn::Kind::Number) line->setAlignment(Qt::AlignRight);
        editor = line;
    }
    editor->setAccessibleName(column.caption);
    m_editor = editor;
    return editor;
}

void DefinitionDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (m_editor == editor) m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

// The view passes proxy indexes, which must be mapped to source indexes before the model is read.
void DefinitionDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QModelIndex source =
        index.model() == m_model
            ? index
            : qobject_cast<const QSortFilterProxyModel*>(index.model())->mapToSource(index);
    const GridColumn& column = m_model->gridColumn(source.column());
    const QVariant value = m_model->data(source, Qt::EditRole);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        int found = -1;
        // Without a match, or for a null value, the combo stays at index -1 and shows nothing.
        for (int i = 0; i < combo->count() && !value.isNull(); ++i)
            if (combo->itemData(i).toLongLong() == value.toLongLong()) found = i;
        combo->setCurrentIndex(found);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // A refused text stays in its cell until it is mended; a number is edited in the form it
        // is shown in, without the trailing blank.
        const QString text = m_refusedCell.isValid() && source == QModelIndex(m_refusedCell) ? m_refusedText
                             : column.kind == GridColumn::Kind::Number
                                 ? txt::formatValue(value, column.format).trimmed()
                                 : (value.isNull() ? QString() : value.toString());
        // An editor already showing the text is left alone, so an unchanged editor keeps its
        // cursor.
        if (line->text() != text) line->setText(text);
    }
}

void DefinitionDelegate::forgetRefusal() {
    m_refusedCell = QPersistentModelIndex();
    m_refusedText.clear();
}

// The cell and text are recorded before the message box opens: the box takes the focus, and the
// setModelData that follows must see the refusal. The `refused` signal is queued by the grid,
// which reopens the cell afterwards.
void DefinitionDelegate::refuse(QWidget* editor, const QModelIndex& source, const QString& text,
                                const QString& message) const {
    m_refusedCell = source;
    m_refusedText = text;
    ui::warning(editor->window(), message);
    emit const_cast<DefinitionDelegate*>(this)->refused();
}

// Runs each time an editor hands over its text, including on focus loss.
void DefinitionDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    const QModelIndex source =
        model == m_model ? index : qobject_cast<QSortFilterProxyModel*>(model)->mapToSource(index);
    if (m_refusedCell.isValid() && source == QModelIndex(m_refusedCell)) {
        // The refusal's own box took the focus from the editor: that is no new entry.
        if (ui::boxOpenOver(editor)) return;
        // The same text left again (a click on a button, Enter once more) was refused and said
        // so already: the cell only gets its editor back.
        const auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && line->text() == m_refusedText) {
            emit const_cast<DefinitionDelegate*>(this)->refused();
            return;
        }
    }
    const GridColumn& column = m_model->gridColumn(source.column());
    QWidget* window = editor->window();
    QVariant value;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A combo with nothing selected writes null.
        value = combo->currentIndex() < 0 ? QVariant() : combo->currentData();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        const QString text = line->text();
        if (column.kind == GridColumn::Kind::Number) {
            // An empty or blank number text writes null without being checked.
            if (!text.trimmed().isEmpty()) {
                const Dataset* d = m_model->dataset();
                // The decimal scale comes from the dataset field; a field the dataset lacks parses
                // with scale 0.
                const int scale = d->hasField(column.field) ? d->field(column.field).scale : 0;
                const std::optional<txt::Decimal> number = txt::parseDecimal(text, scale);
                if (!number) {
                    refuse(editor, source, text,
                           QStringLiteral(
                               "%1: \"%2\" okunabilen bir sayı değil.\nSayıyı 1.234,50 biçiminde yazınız.")
                               .arg(column.caption, text.trimmed()));
                    return;
                }
                // `maximum` bounds both signs: with 999,99, both 1.000 and -1.000 are refused
                // while -999,99 is accepted.
                if (column.maximum &&
                    (*column.maximum < *number || *number < txt::Decimal(0, 0) - *column.maximum)) {
                    refuse(editor, source, text,
                           QStringLiteral("%1: \"%2\" çok büyük. Bu alana en çok %3 yazılabilir.")
                               .arg(column.caption, text.trimmed(), txt::formatDecimal(*column.maximum)));
                    return;
                }
                value = QVariant::fromValue(*number);
            }
        } else {
            const Dataset* d = m_model->dataset();
            const int length = d->hasField(column.field) ? d->field(column.field).length : 0;
            // The character check comes first. The length is checked only when the field has a
            // length; for a length of 30, a 31-character text is refused with both numbers in the
            // message.
            QString refusal = cp1254::refusalMessage(text);
            if (refusal.isEmpty() && length > 0 && text.size() > length)
                refusal = QStringLiteral("en çok %1 karakter yazılabilir; yazılan metin %2 karakter.")
                              .arg(length)
                              .arg(text.size());
            if (!refusal.isEmpty()) {
                refuse(editor, source, text, QStringLiteral("%1: %2").arg(column.caption, refusal));
                return;
            }
            // An empty text is stored as null, not as an empty string.
            value = text.isEmpty() ? QVariant() : QVariant(text);
        }
    }
    // The refusal is cleared only when the refused cell's text finally passes.
    if (m_refusedCell.isValid() && source == QModelIndex(m_refusedCell))
        const_cast<DefinitionDelegate*>(this)->forgetRefusal(); // mended
    // The write runs through ui::runCommand over the editor's window, as the windows' own commands
    // do.
    ui::runCommand(window, [&] { m_model->setData(source, value); });
}

// The delegate is installed on each cell editor.
bool DefinitionDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab ||
            key->key() == Qt::Key_Backtab) {
            // Enter goes to the next cell, as Tab does; a refused text keeps the cell.
            const bool back = key->key() == Qt::Key_Backtab;
            // The commit runs before the move; if any refusal is then recorded, the editor stays
            // on its cell and the key goes no further.
            emit commitData(editor);
            if (m_refusedCell.isValid()) return true;
            emit closeEditor(editor, back ? QAbstractItemDelegate::EditPreviousItem
                                          : QAbstractItemDelegate::EditNextItem);
            return true;
        }
        // Esc drops the remembered refusal, so the cell later shows the dataset's value again.
        if (key->key() == Qt::Key_Escape) forgetRefusal(); // the cell's text is dropped
        // The grid's own row keys reach the grid although a cell editor is open.
        if (key->key() == Qt::Key_Insert ||
            (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier))) {
            // The delegate's parent is the view, which is set in the grid constructor, so these
            // keys reach the grid's own filter for adding and removing rows.
            if (QWidget* view = qobject_cast<QWidget*>(parent())) QCoreApplication::sendEvent(view, event);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// --- Grid ----------------------------------------------------------------------------------------

DefinitionGrid::DefinitionGrid(Dataset* dataset, const QList<GridColumn>& columns, QWidget* parent)
    : QWidget(parent), m_dataset(dataset) {
    // The proxy sits between the model and the view; the dataset rows map to the model rows, and
    // the view rows are the proxy's.
    m_model = new EditableDatasetModel(dataset, columns, this);
    m_proxy = new TurkishSortProxy(this);
    m_proxy->setSourceModel(m_model);
    // Sorted when the rows are read, not while they are edited: a row being typed into stays
    // where it is (and a new row stays at the end) until the next re-read.
    m_proxy->setDynamicSortFilter(false);

    m_view = new QTableView(this);
    m_view->setModel(m_proxy);
    // Parented to the view, which the delegate's key filter relies on to forward row keys.
    m_delegate = new DefinitionDelegate(m_model, m_view);
    m_view->setItemDelegate(m_delegate);
    // A refused cell opens again with its text once the editor that held it has closed.
    connect(m_delegate, &DefinitionDelegate::refused, this, &DefinitionGrid::returnToRefusedCell,
            Qt::QueuedConnection);
    // Together with the current-change trigger, making a cell current opens its editor;
    // focusCurrent and returnToRefusedCell rely on this.
    m_view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setTabKeyNavigation(true);
    m_view->setAlternatingRowColors(false);
    m_view->verticalHeader()->setVisible(false);
    m_view->verticalHeader()->setDefaultSectionSize(21);
    m_view->horizontalHeader()->setFixedHeight(23);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setSectionsClickable(false);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // Lets the grid catch Insert, Down on the last row, and Ctrl+Delete.
    m_view->installEventFilter(this);
    // Widths and hidden flags are applied by column index, which is the same in the model, the
    // proxy and the view.
    for (int i = 0; i < columns.size(); ++i) {
        m_view->setColumnWidth(i, columns[i].width);
        m_view->setColumnHidden(i, columns[i].hidden);
    }

    m_footerStrip = new QWidget(this);
    m_footerStrip->setObjectName(QStringLiteral("footer"));
    m_footerStrip->setFixedHeight(21);
    m_footerStrip->setAttribute(Qt::WA_StyledBackground);
    m_footerStrip->setStyleSheet(QStringLiteral("#footer { background: #E4E9F1; border: 1px solid #B9C3D2; "
                                                "border-top: none; }"));
    m_footer = new QLabel(m_footerStrip);
    m_footer->setObjectName(QStringLiteral("footerCount"));
    m_footer->setAccessibleName(QStringLiteral("Kayıt sayısı"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footerStrip);

    // The footer count follows every change in row count, including a reset.
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, &DefinitionGrid::updateFooter);
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, &DefinitionGrid::updateFooter);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &DefinitionGrid::updateFooter);
    // The footer label moves with its column's position and width.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, &DefinitionGrid::placeFooter);
    connect(m_view->horizontalHeader(), &QHeaderView::geometriesChanged, this, &DefinitionGrid::placeFooter);

    // The grid and the dataset stand on the same row; leaving a row posts what was typed there.
    connect(dataset, &Dataset::currentChanged, this, &DefinitionGrid::followDataset);
    // Queued, so the view has finished its reset before its current cell is set again.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, &DefinitionGrid::followDataset,
            Qt::QueuedConnection);
    // A row change made by the user moves the dataset; changes the grid makes itself set
    // `m_following` and are skipped here.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (m_following || !current.isValid()) return;
                leaveRow(m_proxy->mapToSource(current).row());
            });
    updateFooter();
}

// With dynamic sorting off, this orders the rows once, by the given role.
void DefinitionGrid::sortOn(int column, Qt::SortOrder order, int role) {
    m_proxy->setSortRole(role);
    m_proxy->sort(column, order);
}

void DefinitionGrid::setFooterColumn(int column) {
    m_footerColumn = column;
    placeFooter();
}

// Either function may be empty; the key filter acts only while at least one is set.
void DefinitionGrid::setRowKeys(std::function<void()> add, std::function<void()> remove) {
    m_add = std::move(add);
    m_remove = std::move(remove);
}

// Maps through column 0; a negative dataset row, meaning no current row, gives -1.
int DefinitionGrid::viewRow(int datasetRow) const {
    if (datasetRow < 0) return -1;
    return m_proxy->mapFromSource(m_model->index(datasetRow, 0)).row();
}

// Reads the source model's display text, so a choice column gives its caption.
QString DefinitionGrid::cellText(int datasetRow, int column) const {
    return m_model->data(m_model->index(datasetRow, column), Qt::DisplayRole).toString();
}

// Returns false while a refused text is pending, so callers stop. "Editing" means the focus is
// inside the viewport, i.e. a cell editor is open.
bool DefinitionGrid::commitEdit() {
    QWidget* focus = QApplication::focusWidget();
    const bool editing = focus && m_view->viewport()->isAncestorOf(focus);
    const QModelIndex refused = m_delegate->refusedCell();
    if (refused.isValid()) {
        // Refused earlier and said so then: unless the text has been changed since, the cell
        // only gets the focus back, with no second message.
        const auto* line = qobject_cast<QLineEdit*>(focus);
        const bool sameText = editing && line && m_proxy->mapToSource(m_view->currentIndex()) == refused &&
                              line->text() == m_delegate->refusedText();
        // When no editor is open, or the refused cell's editor still holds the refused text, the
        // cell is simply reopened with no second message.
        if (!editing || sameText) {
            returnToRefusedCell();
            return false;
        }
    }
    // The open editor hands its text over when it loses the focus.
    if (editing) m_view->setFocus(Qt::OtherFocusReason);
    // A refusal raised by that commit also blocks the command.
    if (m_delegate->refusedCell().isValid()) {
        returnToRefusedCell();
        return false;
    }
    return true;
}

// A refused cell whose row has gone (the mapping is invalid) is not reopened.
void DefinitionGrid::returnToRefusedCell() {
    const QModelIndex source = m_delegate->refusedCell();
    if (!source.isValid()) return;
    const QModelIndex cell = m_proxy->mapFromSource(source);
    if (!cell.isValid()) return;
    QWidget* editor = m_delegate->openEditor();
    if (!editor || m_view->currentIndex() != cell) {
        m_view->setFocus(Qt::OtherFocusReason);
        m_view->scrollTo(cell);
        // `m_following` keeps the row change from posting and moving the dataset; the dataset
        // moves only when the mended text is written through setData.
        if (m_view->currentIndex() != cell) {
            // The dataset moves there when the mended text is written.
            m_following = true;
            m_view->setCurrentIndex(cell); // opens the cell's editor
            m_following = false;
        }
        // When the cell was already current, no editor opened by itself, so one is started
        // explicitly.
        if (!m_delegate->openEditor()) m_view->edit(cell);
        editor = m_delegate->openEditor();
    }
    if (!editor) return;
    // The editor shows the refused text, whole, ready to be mended.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        if (line->text() != m_delegate->refusedText()) line->setText(m_delegate->refusedText());
    editor->setFocus(Qt::OtherFocusReason);
}

// The view takes the focus even when the dataset has no current row.
void DefinitionGrid::focusCurrent(int column) {
    const int row = viewRow(m_dataset->currentRow());
    m_view->setFocus(Qt::OtherFocusReason);
    if (row < 0) return;
    const QModelIndex index = m_proxy->index(row, column);
    m_view->scrollTo(index);
    // An already current cell fires no current change, so its editor is opened directly.
    if (m_view->currentIndex() == index) {
        m_view->edit(index);
        return;
    }
    // Making the cell current opens its editor.
    m_following = true;
    m_view->setCurrentIndex(index);
    m_following = false;
}

// Does nothing when the dataset has no row or the view is already on that row.
void DefinitionGrid::followDataset() {
    const int row = viewRow(m_dataset->currentRow());
    QItemSelectionModel* selection = m_view->selectionModel();
    if (row < 0 || selection->currentIndex().row() == row) return;
    // The same column as before, or the first one shown: a current cell in a hidden column
    // would make the view move on by itself.
    int column = selection->currentIndex().column();
    if (column < 0 || m_view->isColumnHidden(column)) {
        column = 0;
        // Picks the first visible column, stopping at the last column. With a hidden "ID" at 0 and
        // a name at 1, the search lands on 1.
        while (column < m_proxy->columnCount() - 1 && m_view->isColumnHidden(column))
            ++column;
    }
    const QModelIndex index = m_proxy->index(row, column);
    // The guard keeps this selection change from calling leaveRow and moving the dataset back.
    m_following = true;
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_following = false;
    m_view->scrollTo(index);
}

// Called with the new source row once the view has changed rows. The post and the move run
// together inside ui::runCommand, whose result says whether they succeeded.
void DefinitionGrid::leaveRow(int newDatasetRow) {
    if (newDatasetRow == m_dataset->currentRow()) return;
    const bool moved = ui::runCommand(window(), [&] {
        if (m_dataset->isEditing()) m_dataset->post();
        m_dataset->moveTo(newDatasetRow);
    });
    // A row the database refused keeps the focus, so that it can be corrected.
    if (!moved) QMetaObject::invokeMethod(this, &DefinitionGrid::followDataset, Qt::QueuedConnection);
}

bool DefinitionGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::KeyPress && (m_add || m_remove)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // For an empty grid, both the current row and the last row are -1, so Down adds the first
        // row.
        const bool lastRow = m_view->currentIndex().row() == m_proxy->rowCount() - 1;
        if (m_add && (key->key() == Qt::Key_Insert ||
                      (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && lastRow))) {
            // Insert adds anywhere; plain Down adds only on the last row. For 3 rows, Down adds
            // when row 2 is current.
            m_add();
            return true;
        }
        if (m_remove && key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
            m_remove();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DefinitionGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFooter();
}

// The label is inset by 4px from its column's visible left edge (which includes the view frame and
// the horizontal scroll) and is 8px narrower than the column, with at least 40px. For a frame of 1
// and a section at 0 with width 380, the label sits at x 5 with width 372.
void DefinitionGrid::placeFooter() {
    const QHeaderView* header = m_view->horizontalHeader();
    const int x = m_view->frameWidth() + header->sectionViewportPosition(m_footerColumn);
    m_footer->setGeometry(x + 4, 0, std::max(40, header->sectionSize(m_footerColumn) - 8),
                          m_footerStrip->height());
}

// Counts the proxy's rows; since it filters nothing, this equals the dataset's row count.
void DefinitionGrid::updateFooter() {
    m_footer->setText(QString::number(m_proxy->rowCount()));
}

} // namespace definitions
