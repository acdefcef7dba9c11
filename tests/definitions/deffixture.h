#pragma once

#include "tests/desk/deskfixture.h"

#include "platform/ui/messages.h"

#include <QApplication>
#include <QPointer>
#include <QVariant>
#include <QtTest>

#include <memory>

class QAbstractButton;
class QTableView;

// A logged-in counter for the definition windows: the desk fixture's company ABC (kinds Valiz,
// Çanta, Koli with a tariff each, the settings row) and the administrator "admin" as the current
// user.
class DefFixture : public DeskFixture {
public:
    DefFixture();

    // A value read through a connection of its own to the catalogue (committed rows only).
    QVariant catalogueScalar(const QString& sql, const QVariantMap& params = {}) const;

    // Shows a window and makes it active, so that focus and keys reach it.
    static bool activate(QWidget* window);
    // Clicks a button with the mouse.
    static void click(QAbstractButton* button);
    // Clicks `button` of `window` and waits until the window is gone.
    static bool clickToClose(QWidget* window, QAbstractButton* button);
    // The grid row (of the view) whose cell in `column` shows `text`; -1 when none does.
    static int findRow(QTableView* view, int column, const QString& text);
};

// The frame of each definition window test: a fresh counter and message hook for every test
// function, and no window left behind after it.
class DefinitionTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<DefFixture> m_fixture;
    std::unique_ptr<ui::MessageHook> m_hook;

protected slots:
    void init();
    void cleanup();
};
