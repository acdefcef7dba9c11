#pragma once

#include <QColor>
#include <QFrame>
#include <QPointer>

#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;

namespace ui {

// A record editor: one row per field of a single record, the caption on the left and the
// value's editor on the right, drawn as a two-column grid. It edits one record and offers no
// way to move to another. Enter and Tab go to the next row, Shift+Tab to the previous one;
// rows that cannot take the focus are passed over.
//
// The editors are plain Qt editors, so that a field binder can bind them: a QLineEdit for text,
// password, masked and read-only rows, a QCheckBox for check rows, a QPlainTextEdit for memo
// rows. Every caption label is its editor's buddy and gives the editor its accessible name.
class RecordEditor : public QFrame {
    Q_OBJECT

public:
    enum class RowKind {
        Text,     // one line of text
        Password, // one line, shown as password characters
        Masked,   // one line through an input mask; "_" marks positions not yet typed and
                  // the Delete key clears the whole value
        Check,    // a check box
        Memo,     // several lines; the cell shows the first, its button opens a pop-up editor
        ReadOnly  // shown only; it never takes the focus
    };

    explicit RecordEditor(QWidget* parent = nullptr);

    // Adds a row at the end and returns its editor. `inputMask` is for Masked rows, in Qt's
    // notation without the blank character, e.g. "(000)999-9999" (in Qt "0" permits a digit and
    // "9" requires one).
    QWidget* addRow(const QString& caption, RowKind kind = RowKind::Text, const QString& inputMask = {});

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    RowKind kind(int row) const { return m_rows.at(row).kind; }
    QWidget* editor(int row) const { return m_rows.at(row).editor; }
    QLineEdit* lineEdit(int row) const;     // Text, Password, Masked, ReadOnly rows
    QCheckBox* checkBox(int row) const;     // Check rows
    QPlainTextEdit* memo(int row) const;    // Memo rows
    QToolButton* memoButton(int row) const; // the button that opens a memo's pop-up editor
    QLabel* captionLabel(int row) const { return m_rows.at(row).caption; }
    // The row whose caption is `caption`; -1 when none is.
    int rowOf(const QString& caption) const;
    // The row whose editor has the focus; -1 when none has it.
    int focusedRow() const;

    // A caption drawn in `colour`, bold or not (the others keep the palette's text colour).
    void setCaptionStyle(int row, const QColor& colour, bool bold = true);
    // Every value drawn in `colour`, bold or not, also while the editor is disabled.
    void setValueStyle(const QColor& colour, bool bold = true);

    // Gives `row` the focus with its value selected, so that typing replaces it.
    void focusRow(int row);

    // Opens the pop-up editor of a memo row; its "Tamam" puts the text into the row.
    void openMemo(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Row {
        RowKind kind;
        QLabel* caption;
        QWidget* cell;   // the widget in the value column
        QWidget* editor; // the widget that takes the focus and holds the value
        QToolButton* memoButton = nullptr;
    };

    int rowOfEditor(const QObject* editor) const;
    bool canFocus(int row) const;
    // The next (step 1) or previous (step -1) row after `row` that can take the focus; -1 if none.
    int neighbour(int row, int step) const;
    void applyValueStyle();

    QWidget* m_rowsArea;
    QScrollArea* m_scroll;
    QGridLayout* m_grid;
    std::vector<Row> m_rows;
    QColor m_valueColour;
    bool m_valueBold = false;
};

} // namespace ui
