#pragma once

// A horizontal header with a search row under the column titles: one line editor per column,
// kept under its column as columns move, widen or hide. The header only reports what is typed;
// what a text means for the rows is up to its owner. Each editor is named for screen readers
// after its column ("Adı Soyadı Arama").

#include <QHeaderView>

#include <vector>

class QLabel;
class QLineEdit;

namespace grid {

class FilterHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit FilterHeader(QWidget* parent = nullptr);

    // Height of the title part (the search row comes below it).
    void setTitleHeight(int height);
    // The text shown across the search row while it is empty and not being typed in.
    void setPrompt(const QString& prompt);
    QString prompt() const;

    // Makes one editor per logical column; called when the model's columns change.
    void createEditors(int columns);
    QString filterText(int column) const;
    void setFilterText(int column, const QString& text);
    // Empties every editor; reports one change if anything was typed.
    void clearFilters();
    bool hasFilters() const;
    // Puts the keyboard focus into the column's editor.
    void focusEditor(int column);
    QLineEdit* editor(int column) const;
    int editorCount() const { return static_cast<int>(m_editors.size()); }

    QSize sizeHint() const override;
    void setModel(QAbstractItemModel* model) override;

signals:
    // A column's text changed; `column` is the logical column.
    void filterChanged(int column, const QString& text);

protected:
    void updateGeometries() override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeEditors();
    void updatePrompt();
    void nameEditors();
    int editorHeight() const;

    std::vector<QLineEdit*> m_editors;
    QLabel* m_prompt;
    int m_titleHeight = 32;
    bool m_clearing = false;
    std::vector<QMetaObject::Connection> m_modelConnections;
};

} // namespace grid
