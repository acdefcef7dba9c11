/*
 * Wraps a QTableView around a SortProxy of its own, with a FilterHeader as its column header and a
 * corner button that opens a column menu. Callers hand over the source model with setSourceModel.
 * Rows go in and out in source numbering through sourceRowAt and mapToSource, so sorting never
 * changes the row numbers callers see. Sorting happens only when a title is clicked or the proxy
 * is sorted directly. Sorting and clearSort keep the same source row current. Key, tooltip and
 * geometry overrides add Enter navigation, incremental search, hints for cut-off texts and the
 * corner button's placement.
 */
#include "platform/grid/gridview.h"

#include "platform/grid/filterheader.h"
#include "platform/grid/gridaccessible.h"
#include "platform/grid/sortproxy.h"
#include "platform/text/textfold.h"

#include <QApplication>
#include <QDateTime>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>

namespace grid {

namespace {

// Draws cells without a focus frame; a cell of the selected row keeps the selection colours
// unless it is the focused cell, which shows the model's foreground colour when there is one.
class CellDelegate : public QStyledItemDelegate {
public:
    // Keeps the view so the current column can be compared while painting.
    explicit CellDelegate(QTableView* view) : QStyledItemDelegate(view), m_view(view) {}

protected:
    // The focus state is always removed. Selected cells get the model's foreground colour as their
    // highlighted text colour, but only in the current column. A brush gives its colour; otherwise
    // the value is read as a QColor.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
        if (!(option->state & QStyle::State_Selected)) return;
        if (index.column() != m_view->currentIndex().column()) return;
        const QVariant foreground = index.data(Qt::ForegroundRole);
        if (foreground.isValid()) {
            const QColor colour = foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color()
                                                                  : foreground.value<QColor>();
            option->palette.setColor(QPalette::HighlightedText, colour);
        }
    }

private:
    QTableView* m_view;
};

} // namespace

GridView::GridView(QWidget* parent)
    : QTableView(parent), m_proxy(new SortProxy(this)), m_header(new FilterHeader(this)),
      m_cornerButton(new QToolButton(this)) {
    // Called for every grid constructed.
    installGridAccessibility();
    // With dynamic sorting off, the proxy reorders only when sort() is called. Data changes in the
    // source do not move rows under the user.
    m_proxy->setDynamicSortFilter(false);
    setHorizontalHeader(m_header);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setAlternatingRowColors(false);
    // Rows are fixed at the font height plus 6 px, and the row indicator is 14 px wide.
    // updateGeometries sizes the corner button to that width.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The header's own sorting is not enabled; the sectionClicked handler below does all sorting,
    // and the indicator stays hidden until the first sort.
    m_header->setSortIndicatorShown(false);
    m_header->setStretchLastSection(false);
    m_header->setPrompt(QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın."));

    m_cornerButton->setText(QStringLiteral("☰"));
    m_cornerButton->setAutoRaise(true);
    m_cornerButton->setToolTip(QStringLiteral("Kolonlar"));
    m_cornerButton->setAccessibleName(QStringLiteral("Kolonlar"));
    m_cornerButton->setFocusPolicy(Qt::NoFocus);
    connect(m_cornerButton, &QToolButton::clicked, this, &GridView::showColumnMenu);

    // Order of steps: remember the current source row, fetch every row so the sort covers the
    // whole list, sort, then move back to the remembered row. A click on a different title always
    // starts ascending.
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (!m_proxy->sourceModel()) return;
        // A second click on the sorted title reverses the order: the header has flipped its
        // indicator already by the time it reports the click.
        const Qt::SortOrder order =
            m_header->isSortIndicatorShown() && m_header->sortIndicatorSection() == column
                ? m_header->sortIndicatorOrder()
                : Qt::AscendingOrder;
        const int current = currentSourceRow();
        fetchAll();
        m_proxy->sort(column, order);
        m_header->setSortIndicator(column, order);
        m_header->setSortIndicatorShown(true);
        setCurrentSourceRow(current);
    });
}

void GridView::setSourceModel(QAbstractItemModel* model) {
    m_proxy->setSourceModel(model);
    setModel(m_proxy);
    // One search editor per proxy column. After a reset, editors are rebuilt only when the column
    // count changed, so a reset with the same columns keeps the existing editors.
    m_header->createEditors(m_proxy->columnCount());
    // The search row follows the model's columns.
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        if (m_header->editorCount() != m_proxy->columnCount())
            m_header->createEditors(m_proxy->columnCount());
    });
    // Connected after setModel because the selection model belongs to the model just set. An
    // invalid current index has row -1, which sourceRowAt reports as -1.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit currentSourceRowChanged(sourceRowAt(current.row())); });
}

QAbstractItemModel* GridView::sourceModel() const {
    return m_proxy->sourceModel();
}

void GridView::setColumnKeys(const QStringList& keys) {
    m_keys = keys;
}

// With no key at that index, the caption stands in, so a list without keys is stored under its
// titles.
QString GridView::columnKey(int column) const {
    if (column >= 0 && column < m_keys.size()) return m_keys[column];
    return columnCaption(column);
}

QString GridView::columnCaption(int column) const {
    return m_proxy->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

// Out-of-range view rows, including -1, give -1. Column 0 is enough because a proxy row maps to
// one source row.
int GridView::sourceRowAt(int viewRow) const {
    if (viewRow < 0 || viewRow >= m_proxy->rowCount()) return -1;
    return m_proxy->mapToSource(m_proxy->index(viewRow, 0)).row();
}

int GridView::currentSourceRow() const {
    return sourceRowAt(currentIndex().row());
}

// An unknown source row clears the current index. The current column is kept, or column 0 when
// there is none. A row the proxy filters out maps to an invalid index and leaves everything
// unchanged. The selection is rewritten only when the row changes, but the target is scrolled into
// view either way.
void GridView::setCurrentSourceRow(int sourceRow) {
    QAbstractItemModel* source = m_proxy->sourceModel();
    if (!source || sourceRow < 0 || sourceRow >= source->rowCount()) {
        selectionModel()->clearCurrentIndex();
        return;
    }
    const QModelIndex target =
        m_proxy->mapFromSource(source->index(sourceRow, std::max(0, currentIndex().column())));
    if (!target.isValid()) return;
    if (target.row() != currentIndex().row())
        selectionModel()->setCurrentIndex(target,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
}

void GridView::clearSort() {
    const int current = currentSourceRow();
    // A sort column of -1 returns the proxy to the source model's order.
    m_proxy->sort(-1);
    m_header->setSortIndicatorShown(false);
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    setCurrentSourceRow(current);
}

void GridView::clearFilters() {
    m_header->clearFilters();
}

void GridView::focusFilter(int column) {
    m_header->focusEditor(column);
}

void GridView::fetchAll() {
    QAbstractItemModel* source = m_proxy->sourceModel();
    if (!source) return;
    // Fetches in a loop because each fetchMore may load only one more batch.
    while (source->canFetchMore({}))
        source->fetchMore({});
}

// Enter walks visual positions to the right and skips hidden columns. Past the last position it
// wraps to position 0 of the next row, or of the same row on the last row. If every other column
// is hidden, it stops back at the start column. Example: with columns 0–2 shown, Enter on row 5,
// column 2 goes to row 6, column 0.
void GridView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        // Enter moves to the next cell, to the next row after the last shown column.
        const QModelIndex current = currentIndex();
        if (current.isValid()) {
            int visual = m_header->visualIndex(current.column());
            int row = current.row();
            do {
                if (++visual >= m_header->count()) {
                    visual = 0;
                    if (row + 1 < m_proxy->rowCount()) ++row;
                }
            } while (m_header->isSectionHidden(m_header->logicalIndex(visual)) &&
                     visual != m_header->visualIndex(current.column()));
            setCurrentIndex(m_proxy->index(row, m_header->logicalIndex(visual)));
            // Repaint because the delegate colours the selected row by the current column.
            viewport()->update();
        }
        event->accept();
        return;
    }
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    // Same repaint whenever ordinary navigation changed the column.
    if (currentIndex().column() != before.column()) viewport()->update();
}

void GridView::keyboardSearch(const QString& search) {
    // Typing in a data cell finds the next row whose text in the current column starts with
    // what was typed; letters typed quickly one after the other add up.
    const QModelIndex current = currentIndex();
    // Keys arriving within the platform's keyboard input interval extend the search text;
    // otherwise it starts over.
    if (!current.isValid() || search.isEmpty()) return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const bool continuing = now - m_lastSearchKey < QApplication::keyboardInputInterval();
    m_lastSearchKey = now;
    m_search = continuing ? m_search + search : search;
    const QString wanted = txt::foldCase(m_search);
    const int rows = m_proxy->rowCount();
    // A continued search starts at the current row so it can stay there as the text grows; a new
    // one starts at the next row. The search wraps: with 10 rows and the current row 9, it checks
    // 0…9. With no rows, the loop never runs, so the modulo never divides by zero.
    const int start = continuing ? current.row() : current.row() + 1;
    for (int i = 0; i < rows; ++i) {
        const int row = (start + i) % rows;
        const QModelIndex index = m_proxy->index(row, current.column());
        if (txt::foldCase(index.data(Qt::DisplayRole).toString()).startsWith(wanted)) {
            setCurrentIndex(index);
            scrollTo(index);
            return;
        }
    }
}

// Shown only for text with a line break, or text wider than the cell less 8 px of padding. In
// every other case any visible hint is hidden and the event is consumed, so the base class shows
// no tooltip of its own.
bool GridView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // A hint only for a cell whose text does not fit.
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect rect = visualRect(index);
            if (!text.isEmpty() && (text.contains(QLatin1Char('\n')) ||
                                    fontMetrics().horizontalAdvance(text) + 8 > rect.width())) {
                QToolTip::showText(help->globalPos(), text, viewport(), rect);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QTableView::viewportEvent(event);
}

void GridView::updateGeometries() {
    QTableView::updateGeometries();
    const int frame = frameWidth();
    // Placed over the header's corner, inside the frame, as wide as the row indicator and as high
    // as the header. It is raised because both are children of the view and would otherwise
    // overlap it.
    m_cornerButton->setGeometry(frame, frame, verticalHeader()->width(), m_header->height());
    m_cornerButton->raise();
}

// One checkable action per logical column, in logical order, with two-line captions joined. Each
// toggle hides or shows its column at once. The menu opens under the button and blocks until it
// closes.
void GridView::showColumnMenu() {
    QMenu menu(this);
    for (int column = 0; column < m_header->count(); ++column) {
        QAction* action = menu.addAction(columnCaption(column).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        action->setCheckable(true);
        action->setChecked(!isColumnHidden(column));
        connect(action, &QAction::toggled, this,
                [this, column](bool shown) { setColumnHidden(column, !shown); });
    }
    menu.exec(m_cornerButton->mapToGlobal(QPoint(0, m_cornerButton->height())));
}

} // namespace grid
