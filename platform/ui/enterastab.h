#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace ui {

// Turns Enter and Return into Tab inside one window: the focus moves to the next control
// (Shift+Enter moves back). Left alone are multi-line editors, lists and grids, which give Enter
// a meaning of their own, and any widget passed to exclude(). A focused push button is pressed,
// as Enter does on Windows.
//
// The filter watches the application's key presses and acts only on those meant for its window;
// it is owned by the window and ends with it.
class EnterAsTab : public QObject {
    Q_OBJECT
public:
    static EnterAsTab* install(QWidget* window);

    // Enter keeps its own meaning in `widget` (and in the widgets inside it).
    void exclude(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EnterAsTab(QWidget* window);
    bool isExcluded(QWidget* widget) const;

    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_excluded;
};

} // namespace ui
