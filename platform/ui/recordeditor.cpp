/*
 * Builds a two-column record editor: each row has a caption label and a cell holding one editor.
 * The rows sit on a grid whose one-pixel spacing lets a grid-line coloured background show through
 * as lines, and the grid sits inside a scroll area. addRow() creates each row and appends it to
 * m_rows; lookups by index, caption, editor or focus all scan that list. The frame filters key
 * presses on every row editor, so Enter, Tab and Backtab move between focusable rows, Delete
 * clears masked values, and Alt+Down or F4 opens a memo in a pop-up. The value style is a style
 * sheet on the rows area, rebuilt whenever a row is added.
 */
#include "platform/ui/recordeditor.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// Every caption and cell is fixed to this height, memo rows included.
constexpr int kRowHeight = 20;
const QColor kGridLine(0xC3, 0xCC, 0xD9);
const QColor kCaptionBackground(0xEC, 0xF0, 0xF6);
const QColor kCellBackground(0xFF, 0xFF, 0xFF);

// Sets the Window colour and turns on auto-fill, so the widget paints that colour instead of
// letting its parent show through.
void fill(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// A masked editor's text holds the mask's literal characters even when nothing is typed.
bool hasTypedCharacter(const QString& text) {
    // Only letters and digits count; mask literals and the '_' blank do not. For example,
    // '__.__.____' has none, while '12.__.____' has some.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// A check box that fills its cell: a click anywhere in the cell toggles it.
class CellCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // The whole widget rectangle counts as the button, not just the indicator and its label.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

RecordEditor::RecordEditor(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Plain);
    fill(this, kCellBackground);

    // The grid lines are the background of the rows area showing through one-pixel gaps
    // between the cells.
    m_rowsArea = new QWidget(this);
    m_rowsArea->setObjectName(QStringLiteral("recordEditorRows"));
    fill(m_rowsArea, kGridLine);
    m_grid = new QGridLayout(m_rowsArea);
    // The one-pixel bottom margin draws the line under the last row.
    m_grid->setContentsMargins(0, 0, 0, 1);
    m_grid->setSpacing(1);
    // Captions keep their natural width, and the value column takes the rest.
    m_grid->setColumnStretch(1, 1);

    // A record taller than the editor scrolls.
    auto* page = new QWidget;
    fill(page, kCellBackground);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(m_rowsArea);
    // The stretch keeps the rows at the top when the record is shorter than the view.
    pageLayout->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    // The scroll area never takes focus itself, so Tab goes straight from one row editor to the
    // next.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    outer->addWidget(scroll);
    m_scroll = scroll;
}

QWidget* RecordEditor::addRow(const QString& caption, RowKind kind, const QString& inputMask) {
    // Rows are numbered in order of addition from 0; object names and the memo button's slot use
    // this index.
    const int row = rowCount();
    Row r{kind, new QLabel(caption, m_rowsArea), nullptr, nullptr};
    r.caption->setObjectName(QStringLiteral("caption%1").arg(row));
    r.caption->setContentsMargins(6, 0, 6, 0);
    r.caption->setMinimumHeight(kRowHeight);
    fill(r.caption, kCaptionBackground);

    r.cell = new QWidget(m_rowsArea);
    fill(r.cell, kCellBackground);
    auto* cellLayout = new QHBoxLayout(r.cell);
    cellLayout->setContentsMargins(kind == RowKind::Check ? 6 : 2, 0, 0, 0);
    cellLayout->setSpacing(0);

    switch (kind) {
    case RowKind::Check: {
        auto* box = new CellCheckBox(r.cell);
        cellLayout->addWidget(box);
        r.editor = box;
        break;
    }
    case RowKind::Memo: {
        auto* memo = new QPlainTextEdit(r.cell);
        memo->setFrameShape(QFrame::NoFrame);
        // Tab leaves the memo instead of being typed into it, in line with the other rows.
        memo->setTabChangesFocus(true);
        // The cell shows the first line; the pop-up editor shows them all.
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->document()->setDocumentMargin(1);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        r.memoButton = new QToolButton(r.cell);
        r.memoButton->setText(QStringLiteral("…"));
        r.memoButton->setToolTip(QStringLiteral("Notları geniş pencerede düzenle"));
        r.memoButton->setAccessibleName(caption + QStringLiteral(" düzenle"));
        // The button stays out of the focus chain; from the keyboard, the pop-up is reached with
        // Alt+Down or F4.
        r.memoButton->setFocusPolicy(Qt::NoFocus);
        r.memoButton->setFixedWidth(22);
        r.memoButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        cellLayout->addWidget(memo);
        cellLayout->addWidget(r.memoButton);
        connect(r.memoButton, &QToolButton::clicked, this, [this, row] { openMemo(row); });
        r.editor = memo;
        break;
    }
    default: {
        auto* edit = new QLineEdit(r.cell);
        edit->setFrame(false);
        if (kind == RowKind::Password) edit->setEchoMode(QLineEdit::Password);
        // The ';_' suffix makes '_' the mask's blank character, which hasTypedCharacter() ignores.
        if (kind == RowKind::Masked) edit->setInputMask(inputMask + QStringLiteral(";_"));
        if (kind == RowKind::ReadOnly) {
            edit->setReadOnly(true);
            // Read-only rows leave the focus chain, so canFocus() and neighbour() pass over them.
            edit->setFocusPolicy(Qt::NoFocus);
        }
        cellLayout->addWidget(edit);
        r.editor = edit;
        break;
    }
    }
    r.editor->setObjectName(QStringLiteral("value%1").arg(row));
    r.editor->setAccessibleName(caption);
    r.caption->setBuddy(r.editor);
    // The editor's key presses reach eventFilter() before the editor itself.
    r.editor->installEventFilter(this);
    const int height = kRowHeight;
    r.cell->setFixedHeight(height);
    r.caption->setFixedHeight(height);

    m_grid->addWidget(r.caption, row, 0);
    m_grid->addWidget(r.cell, row, 1);
    // Links this editor after the nearest earlier row that can take focus; rows with NoFocus are
    // passed over, and the first row links to nothing.
    if (!m_rows.empty()) {
        // Qt's own tab order follows the rows too, for focus moves that do not pass the filter.
        for (int before = row - 1; before >= 0; --before) {
            if (m_rows[before].editor->focusPolicy() != Qt::NoFocus) {
                setTabOrder(m_rows[before].editor, r.editor);
                break;
            }
        }
    }
    m_rows.push_back(r);
    // Rebuilds the rows area's style sheet; with no value colour set yet it does nothing.
    applyValueStyle();
    return r.editor;
}

// Null when the row's editor is not a line edit, as for a check or memo row.
QLineEdit* RecordEditor::lineEdit(int row) const {
    return qobject_cast<QLineEdit*>(editor(row));
}

QCheckBox* RecordEditor::checkBox(int row) const {
    return qobject_cast<QCheckBox*>(editor(row));
}

QPlainTextEdit* RecordEditor::memo(int row) const {
    return qobject_cast<QPlainTextEdit*>(editor(row));
}

// Null for every row that is not a memo row.
QToolButton* RecordEditor::memoButton(int row) const {
    return m_rows.at(row).memoButton;
}

// Compares caption text exactly; with duplicate captions the first row wins, and -1 means no
// match.
int RecordEditor::rowOf(const QString& caption) const {
    for (int row = 0; row < rowCount(); ++row)
        if (m_rows[row].caption->text() == caption) return row;
    return -1;
}

int RecordEditor::rowOfEditor(const QObject* editor) const {
    for (int row = 0; row < rowCount(); ++row)
        if (m_rows[row].editor == editor) return row;
    return -1;
}

// -1 when focus is outside every row editor.
int RecordEditor::focusedRow() const {
    for (int row = 0; row < rowCount(); ++row)
        if (m_rows[row].editor->hasFocus()) return row;
    return -1;
}

void RecordEditor::setCaptionStyle(int row, const QColor& colour, bool bold) {
    QLabel* label = m_rows.at(row).caption;
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    // A disabled caption keeps its colour, only 30 percent lighter.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colour.lighter(130));
    label->setPalette(palette);
}

void RecordEditor::setValueStyle(const QColor& colour, bool bold) {
    m_valueColour = colour;
    m_valueBold = bold;
    applyValueStyle();
}

void RecordEditor::applyValueStyle() {
    // Until setValueStyle() gives a valid colour, the editors keep their default look.
    if (!m_valueColour.isValid()) return;
    // A disabled record is shown read-only, still in the value colour, only a little lighter.
    const QString sheet =
        QStringLiteral("QLineEdit, QPlainTextEdit { color: %1; font-weight: %2; background: transparent; }"
                       "QLineEdit:disabled, QPlainTextEdit:disabled { color: %3; }")
            .arg(m_valueColour.name(), m_valueBold ? QStringLiteral("bold") : QStringLiteral("normal"),
                 m_valueColour.lighter(140).name());
    m_rowsArea->setStyleSheet(sheet);
}

void RecordEditor::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // The cells of a disabled record take the window's colour, as a read-only record looks.
    if (event->type() == QEvent::EnabledChange) {
        // Every cell is refilled: white when enabled, a slightly lightened caption colour when
        // disabled.
        for (const Row& r : m_rows)
            fill(r.cell, isEnabled() ? kCellBackground : kCaptionBackground.lighter(103));
    }
}

bool RecordEditor::canFocus(int row) const {
    const QWidget* e = m_rows[row].editor;
    // Rows with NoFocus, disabled editors and hidden editors are skipped by Enter and Tab.
    return e->focusPolicy() != Qt::NoFocus && e->isEnabled() && !e->isHidden();
}

int RecordEditor::neighbour(int row, int step) const {
    // Steps from row in the direction of step (+1 or -1) and returns the first focusable row, or
    // -1. For example, from row 2, with row 3 read-only and row 4 editable, +1 gives 4.
    for (int other = row + step; other >= 0 && other < rowCount(); other += step)
        if (canFocus(other)) return other;
    return -1;
}

void RecordEditor::focusRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    QWidget* e = m_rows[row].editor;
    // Scrolls the cell into view with no margin before focusing it, so a row outside the visible
    // part is brought on screen.
    m_scroll->ensureWidgetVisible(m_rows[row].cell, 0, 0);
    e->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(e)) {
        // A masked value is entered from its first position; other values are replaced by typing.
        if (m_rows[row].kind == RowKind::Masked && !hasTypedCharacter(line->text()))
            line->setCursorPosition(0);
        else
            line->selectAll();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(e)) {
        memo->selectAll();
    }
}

void RecordEditor::openMemo(int row) {
    QPlainTextEdit* cell = memo(row);
    // Nothing opens for a missing, disabled or read-only memo, since the pop-up writes its text
    // back into the cell.
    if (!cell || !cell->isEnabled() || cell->isReadOnly()) return;
    // Runs modally as a local object; being a Qt::Popup, it closes when the user clicks outside
    // it.
    QDialog popup(this, Qt::Popup);
    popup.setObjectName(QStringLiteral("memoPopup"));
    auto* text = new QPlainTextEdit(&popup);
    text->setObjectName(QStringLiteral("memoPopupText"));
    text->setAccessibleName(m_rows[row].caption->text());
    text->setPlainText(cell->toPlainText());
    auto* buttons = new QDialogButtonBox(&popup);
    buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole)->setObjectName("memoOk");
    buttons->addButton(QStringLiteral("İptal"), QDialogButtonBox::RejectRole)->setObjectName("memoCancel");
    connect(buttons, &QDialogButtonBox::accepted, &popup, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &popup, &QDialog::reject);
    auto* layout = new QVBoxLayout(&popup);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(text);
    layout->addWidget(buttons);
    // Drops down under the cell, as wide as the cell.
    QWidget* cellWidget = m_rows[row].cell;
    // At least 240 pixels wide and 160 high: a 180-pixel cell gets a 240 by 160 pop-up, placed at
    // the cell's bottom-left corner.
    popup.resize(qMax(cellWidget->width(), 240), 160);
    popup.move(cellWidget->mapToGlobal(QPoint(0, cellWidget->height())));
    text->setFocus();
    // The cell is written only when Tamam is pressed and the text changed, so cancelling or an
    // unchanged text leaves the memo's undo history and modified state untouched.
    if (popup.exec() == QDialog::Accepted && text->toPlainText() != cell->toPlainText())
        cell->setPlainText(text->toPlainText());
    // Focus returns to the cell whether or not the text changed.
    cell->setFocus();
}

bool RecordEditor::eventFilter(QObject* watched, QEvent* event) {
    // Non-key events, and objects that are not row editors, go to QFrame's own filter.
    if (event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
    const int row = rowOfEditor(watched);
    if (row < 0) return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is dropped so that keypad Enter behaves like Return.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;

    int step = 0;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only Shift is tested, so Shift+Enter goes back a row, while Ctrl+Enter moves forward
        // like plain Enter.
        step = (mods & Qt::ShiftModifier) ? -1 : 1;
        break;
    case Qt::Key_Tab:
        if (mods == Qt::NoModifier) step = 1;
        break;
    case Qt::Key_Backtab:
        step = -1;
        break;
    case Qt::Key_Delete:
        // A masked value is cleared as a whole: a value with a gap in it is no value.
        if (m_rows[row].kind == RowKind::Masked && mods == Qt::NoModifier) {
            auto* line = lineEdit(row);
            if (!line->isReadOnly()) {
                line->clear();
                line->setCursorPosition(0);
            }
            // Delete on a read-only masked row is still swallowed, so the editor never sees it.
            return true;
        }
        return false;
    case Qt::Key_Down:
    case Qt::Key_F4:
        // F4 opens the pop-up with any modifiers; Down opens it only with Alt alone.
        if (m_rows[row].kind == RowKind::Memo && (mods == Qt::AltModifier || key->key() == Qt::Key_F4)) {
            openMemo(row);
            return true;
        }
        return false;
    default:
        return false;
    }
    if (step == 0) return false;
    const int target = neighbour(row, step);
    if (target >= 0) {
        focusRow(target);
        return true;
    }
    // Past the last (or before the first) row Tab leaves the record as Tab does anywhere;
    // Enter stays on the row.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // No row follows, so Enter finishes editing in place: editingFinished is raised by hand
        // for whatever is connected to it, and other editors just keep the key.
        if (auto* line = qobject_cast<QLineEdit*>(watched)) emit line->editingFinished();
        return true;
    }
    // Tab or Backtab past either end falls through to Qt, which moves the focus out of the record.
    return false;
}

} // namespace ui
