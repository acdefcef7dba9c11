/*
 * Keeps one borderless line editor per logical column inside the header's viewport, below titles
 * painted in each section's upper part, and lays a grey prompt label across the whole search row
 * while no editor holds text or focus. The editors are placed again whenever sections resize or
 * move and whenever the header's geometry updates, so they follow scrolling and hidden columns.
 * Typing emits filterChanged with the logical column, except during clearFilters, which reports a
 * single change at the end. Screen reader names come from the model's header titles and are
 * refreshed when those change. No editor exists until createEditors is called with the column
 * count.
 */
#include "platform/grid/filterheader.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

namespace grid {

// The editors are children of the header's viewport, where the accessibility tree looks for the
// header's parts; the prompt lies over the viewport, in the header itself.
FilterHeader::FilterHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_prompt(new QLabel(this)) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    // Word wrap lets a long title take several lines within the title part.
    setDefaultAlignment(Qt::Alignment(Qt::AlignCenter) | Qt::AlignmentFlag(Qt::TextWordWrap));
    // The label lies over the editors, so clicks must pass through it to the editor underneath.
    m_prompt->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_prompt->setIndent(4);
    QPalette palette = m_prompt->palette();
    // The disabled text colour makes the prompt read as a placeholder rather than typed text.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::Text));
    m_prompt->setPalette(palette);
    // Hiding a column resizes it before the header marks it hidden: place the editors again
    // once that is done.
    connect(this, &QHeaderView::sectionResized, this, [this] {
        placeEditors();
        // The queued call runs after the header has marked the section hidden, so isSectionHidden
        // then reports it and the editor is hidden.
        QMetaObject::invokeMethod(
            this, [this] { placeEditors(); }, Qt::QueuedConnection);
    });
    connect(this, &QHeaderView::sectionMoved, this, [this] { placeEditors(); });
}

void FilterHeader::setTitleHeight(int height) {
    m_titleHeight = height;
    updateGeometry();
    placeEditors();
}

void FilterHeader::setPrompt(const QString& prompt) {
    m_prompt->setText(prompt);
    m_prompt->setAccessibleName(prompt);
    updatePrompt();
}

QString FilterHeader::prompt() const {
    return m_prompt->text();
}

int FilterHeader::editorHeight() const {
    // Eight pixels above the font's line height leave room for the editor's one-pixel inset on
    // each side; a 16-pixel font gives a 24-pixel row and a 22-pixel editor.
    return fontMetrics().height() + 8;
}

QSize FilterHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    // With the default title height of 32 and a 24-pixel search row, the header asks for 56
    // pixels.
    size.setHeight(m_titleHeight + editorHeight());
    return size;
}

void FilterHeader::createEditors(int columns) {
    // Recreating drops every old editor and whatever was typed in it.
    for (QLineEdit* e : m_editors)
        delete e;
    m_editors.clear();
    for (int i = 0; i < columns; ++i) {
        auto* edit = new QLineEdit(viewport());
        edit->setFrame(false);
        edit->installEventFilter(this);
        // `i` is captured by value, so each editor reports its own logical column even after the
        // columns are moved.
        connect(edit, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            updatePrompt();
            // The prompt is still updated while clearing; only the per-editor report is held back.
            if (!m_clearing) emit filterChanged(i, text);
        });
        m_editors.push_back(edit);
    }
    nameEditors();
    placeEditors();
    updatePrompt();
}

void FilterHeader::nameEditors() {
    // "Adı Soyadı Arama": the column's title (on one line) and what the editor is for.
    for (size_t i = 0; i < m_editors.size(); ++i) {
        QString caption =
            model() ? model()->headerData(static_cast<int>(i), Qt::Horizontal).toString() : QString();
        // The accessible name stays on one line even when the title wraps.
        caption.replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_editors[i]->setAccessibleName(caption.isEmpty() ? QStringLiteral("Arama")
                                                          : caption + QStringLiteral(" Arama"));
    }
}

void FilterHeader::setModel(QAbstractItemModel* model) {
    // The previous model's connections are dropped so that it no longer renames the editors.
    for (const QMetaObject::Connection& c : m_modelConnections)
        disconnect(c);
    m_modelConnections.clear();
    QHeaderView::setModel(model);
    if (!model) return;
    // Titles may change without a change of the columns.
    m_modelConnections = {
        connect(model, &QAbstractItemModel::headerDataChanged, this, &FilterHeader::nameEditors),
        connect(model, &QAbstractItemModel::modelReset, this, &FilterHeader::nameEditors)};
}

QLineEdit* FilterHeader::editor(int column) const {
    return column >= 0 && column < static_cast<int>(m_editors.size()) ? m_editors[column] : nullptr;
}

QString FilterHeader::filterText(int column) const {
    QLineEdit* e = editor(column);
    return e ? e->text() : QString();
}

void FilterHeader::setFilterText(int column, const QString& text) {
    if (QLineEdit* e = editor(column)) e->setText(text);
}

bool FilterHeader::hasFilters() const {
    for (QLineEdit* e : m_editors)
        if (!e->text().isEmpty()) return true;
    return false;
}

void FilterHeader::clearFilters() {
    if (!hasFilters()) return;
    m_clearing = true;
    // The change is reported for the highest column that held text; if columns 1 and 3 were typed
    // in, one filterChanged(3, "") is emitted.
    int last = 0;
    for (size_t i = 0; i < m_editors.size(); ++i) {
        if (!m_editors[i]->text().isEmpty()) last = static_cast<int>(i);
        m_editors[i]->clear();
    }
    m_clearing = false;
    emit filterChanged(last, QString());
}

void FilterHeader::focusEditor(int column) {
    if (QLineEdit* e = editor(column)) {
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
    }
}

void FilterHeader::updateGeometries() {
    QHeaderView::updateGeometries();
    placeEditors();
}

void FilterHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The titles take the upper part; the search row's editors sit below them.
    QHeaderView::paintSection(painter, rect.adjusted(0, 0, 0, -editorHeight()), logicalIndex);
}

void FilterHeader::placeEditors() {
    const int height = editorHeight();
    // The prompt lies in the header's own coordinates, along its bottom strip.
    const int y = this->height() - height;
    for (size_t i = 0; i < m_editors.size(); ++i) {
        QLineEdit* e = m_editors[i];
        const int logical = static_cast<int>(i);
        if (isSectionHidden(logical)) {
            e->hide();
            continue;
        }
        // In the viewport's coordinates, which the header's scrolling moves along.
        e->setGeometry(sectionViewportPosition(logical) + 1, viewport()->height() - height + 1,
                       sectionSize(logical) - 2, height - 2);
        e->show();
    }
    // The prompt spans the whole viewport, across every column, not one section.
    m_prompt->setGeometry(viewport()->x(), y, viewport()->width(), height);
    updatePrompt();
}

void FilterHeader::updatePrompt() {
    bool show = !m_prompt->text().isEmpty() && !hasFilters();
    // An editor with focus hides the prompt even while it is still empty, so the prompt never
    // covers the caret.
    for (QLineEdit* e : m_editors)
        if (e->hasFocus()) show = false;
    m_prompt->setVisible(show);
    if (show) m_prompt->raise();
}

bool FilterHeader::eventFilter(QObject* watched, QEvent* event) {
    // Focus changes emit no textChanged, so the filter installed on each editor catches them to
    // show or hide the prompt.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) updatePrompt();
    return QHeaderView::eventFilter(watched, event);
}

} // namespace grid
