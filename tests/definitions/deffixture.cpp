/*
 * Sets up a logged-in company fixture for the definition-window tests and gives them small
 * helpers. The DefFixture constructor adds the user "admin" and logs in to company ABC through
 * Frm_DataModule_Firma. catalogueScalar reads one value over a separate catalogue connection. The
 * static helpers show windows, click buttons, wait for windows to be deleted and find grid rows.
 * DefinitionTest builds a fresh fixture and message hook before each test function, then tears
 * down the hook, every parentless window and the fixture, in that order.
 */
#include "deffixture.h"

#include "data/datamodul_firma.h"
#include "data/login.h"
#include "platform/fb/fb.h"
#include "shell/folders.h"

#include <QAbstractButton>
#include <QTableView>

DefFixture::DefFixture() {
    // When the base fixture could not be set up, no user is added and no login is attempted;
    // DefinitionTest::init then fails on its isValid check.
    if (!isValid()) return;
    data().addUser(QStringLiteral("admin"), QStringLiteral("1234"));
    // Only the context of the login result is kept, and it becomes the data module's current
    // login, so windows opened later act as "admin" of company ABC.
    Frm_DataModule_Firma->setLogin(login::identify(*Frm_DataModule_Firma, {folders::dataFolder(), {}},
                                                   QStringLiteral("ABC"), QStringLiteral("admin"),
                                                   QStringLiteral("1234"))
                                       .context);
}

// Opens a connection of its own to the catalogue at folders::cataloguePath(), binds each map entry
// as a named parameter and returns the first column of the first row. When the query yields no
// row, the result is an invalid QVariant. The transaction is committed and the connection closed
// before returning, so no cursor outlives the call.
QVariant DefFixture::catalogueScalar(const QString& sql, const QVariantMap& params) const {
    fb::ConnectionParams p;
    p.database = folders::cataloguePath();
    p.password = QStringLiteral("tulipfarm");
    fb::Attachment other;
    other.open(p);
    fb::Transaction tr(other);
    fb::Statement st(tr, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        st.setParam(it.key(), it.value());
    st.execute();
    QVariant result;
    if (st.fetch()) result = st.value(0);
    st.close();
    tr.commit();
    other.close();
    return result;
}

bool DefFixture::activate(QWidget* window) {
    window->show();
    // Showing alone does not make the window active under a test platform, so it is also activated
    // explicitly. The wait returns false if activation never arrives within QTest's default
    // timeout.
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

void DefFixture::click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

bool DefFixture::clickToClose(QWidget* window, QAbstractButton* button) {
    // A QPointer becomes null only when the window is deleted, so this waits for destruction, not
    // just for hiding. The result is false if the window still exists after 2000 ms.
    QPointer<QWidget> watched(window);
    click(button);
    return QTest::qWaitFor([&] { return !watched; }, 2000);
}

// Linear scan of the view's model that returns the first row whose display text in `column` equals
// `text` exactly; sorting or filtering in the model decides which row comes first.
int DefFixture::findRow(QTableView* view, int column, const QString& text) {
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, column).data().toString() == text) return row;
    return -1;
}

void DefinitionTest::init() {
    // A new fixture for each test function means no rows or logins carry over between tests.
    m_fixture = std::make_unique<DefFixture>();
    QVERIFY(m_fixture->isValid());
    // The hook is created after the fixture and destroyed before it, so it spans only the windows
    // of one test function.
    m_hook = std::make_unique<ui::MessageHook>();
}

void DefinitionTest::cleanup() {
    m_hook.reset();
    // Windows without a parent; the others (menus, dialogs over them) go with their parent.
    QList<QPointer<QWidget>> windows;
    // QPointers are collected first because deleting one window also deletes its child dialogs and
    // menus. Any such window that was already in the list turns null, and deleting a null pointer
    // does nothing.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget()) windows.append(w);
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
    // The fixture goes last, after every window that might still touch its data modules has been
    // deleted.
    m_fixture.reset();
}
