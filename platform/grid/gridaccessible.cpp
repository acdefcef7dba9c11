/*
 * Wraps Qt's accessible description of a GridView in an interface that forwards every query to
 * Qt's own table interface, but adds the horizontal header as one extra child after the table's
 * children while that header is visible. Focus and hit tests that land in the header are answered
 * with the header's widgets, so the search editors can be reached. installGridAccessibility
 * registers the factory; the factory obtains the table's interface through a nested query that a
 * flag keeps from coming back into the factory itself.
 */
#include "platform/grid/gridaccessible.h"

#include "platform/grid/gridview.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>

namespace grid {

namespace {

// The description Qt makes for a table view, with the horizontal header as its last child.
// Everything else is the table's own.
class GridAccessible : public QAccessibleInterface {
public:
    explicit GridAccessible(QAccessibleInterface* table)
        : m_table(table), m_tableId(QAccessible::uniqueId(table)) {}
    // The table's description is registered for the same widget; it goes with this one.
    ~GridAccessible() override { QAccessible::deleteAccessibleInterface(m_tableId); }

    bool isValid() const override { return m_table->isValid(); }
    QObject* object() const override { return m_table->object(); }
    QWindow* window() const override { return m_table->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return m_table->relations(match);
    }
    QAccessibleInterface* focusChild() const override {
        // When an editor of the header holds focus, that widget's interface is reported instead of
        // the table's focused cell.
        if (QWidget* header = headerWidget(); header && header->isAncestorOf(QApplication::focusWidget()))
            return QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        return m_table->focusChild();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The header is tried first, so a point on it is answered with the header rather than
        // passed to the table.
        if (QAccessibleInterface* header = headerInterface(); header && header->rect().contains(x, y))
            return header;
        return m_table->childAt(x, y);
    }
    QAccessibleInterface* parent() const override { return m_table->parent(); }
    QAccessibleInterface* child(int index) const override {
        const int cells = m_table->childCount();
        if (index < cells) return m_table->child(index);
        // With 12 table children, index 12 is the header and 13 is null.
        return index == cells ? headerInterface() : nullptr;
    }
    int childCount() const override { return m_table->childCount() + (headerInterface() ? 1 : 0); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Any interface whose object is the header widget is given the last index, matching
        // child().
        if (child && headerInterface() && child->object() == headerWidget()) return m_table->childCount();
        return m_table->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override { return m_table->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { m_table->setText(t, text); }
    QRect rect() const override { return m_table->rect(); }
    QAccessible::Role role() const override { return m_table->role(); }
    QAccessible::State state() const override { return m_table->state(); }
    void* interface_cast(QAccessible::InterfaceType type) override { return m_table->interface_cast(type); }

private:
    QWidget* headerWidget() const {
        auto* view = qobject_cast<GridView*>(object());
        return view ? view->horizontalHeader() : nullptr;
    }
    QAccessibleInterface* headerInterface() const {
        QWidget* header = headerWidget();
        // A hidden header is no child at all, so childCount, child and indexOfChild stay
        // consistent with each other.
        return header && header->isVisible() ? QAccessible::queryAccessibleInterface(header) : nullptr;
    }

    QAccessibleInterface* m_table;
    QAccessible::Id m_tableId;
};

// Set only while gridFactory's own nested query runs, so that query yields Qt's plain table
// interface.
bool g_makingTable = false;

QAccessibleInterface* gridFactory(const QString& className, QObject* object) {
    if (g_makingTable || className != QLatin1String(GridView::staticMetaObject.className())) return nullptr;
    // Qt's own description of the table view, made (and registered) by the factories that
    // follow this one.
    g_makingTable = true;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(object);
    // Cleared again so that later queries for other grids are wrapped.
    g_makingTable = false;
    return table ? new GridAccessible(table) : nullptr;
}

} // namespace

void installGridAccessibility() {
    QAccessible::installFactory(&gridFactory);
}

} // namespace grid
