/*
 * Drives the grid widget over a small four-row model of a name, a fee and a date-time, checking
 * its search row, sorting, keyboard moves, cell painting, stored layouts and spreadsheet export.
 * Each test builds its own model, view or proxy, so tests share no widgets; only the temporary
 * folder m_dir is common, holding the layout file and the exported workbooks. Tests that read
 * geometry, pixels, focus or the accessibility tree first show a window and wait until it is
 * exposed, because layout and painting are not settled before that. Expected orders and texts
 * follow the Turkish locale that Model uses for its display strings.
 */
#include "platform/grid/filterheader.h"
#include "platform/grid/gridexport.h"
#include "platform/grid/gridview.h"
#include "platform/grid/layoutstore.h"
#include "platform/grid/sortproxy.h"
#include "platform/text/decimal.h"
#include "platform/text/ini.h"
#include "tests/platform/xls/xlsreader.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using grid::GridView;

namespace {

// Three columns: a text, a number and a date-time; the number column shows formatted text.
class Model : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex& index, int role) const override {
        // The raw value is read under EditRole even for display, so the formatting below always
        // starts from the stored number or date-time; column 0 and every other role get that raw
        // value unchanged.
        const QVariant value = QStandardItemModel::data(index, role == Qt::DisplayRole ? Qt::EditRole : role);
        // Fee 1500.5 is shown as "1.500,50": Turkish grouping, a decimal comma and always two
        // places, so the shown text no longer sorts like the number.
        if (role == Qt::DisplayRole && index.column() == 1)
            return QLocale(QLocale::Turkish).toString(value.toDouble(), 'f', 2);
        if (role == Qt::DisplayRole && index.column() == 2)
            return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
        return value;
    }
};

// Rows come in an unsorted source order and use Turkish letters (Ş, ı, İ), so sort and search
// tests can tell source order from shown order; tests name source rows by index, e.g. 3 is "Can".
// The model is owned by parent.
QStandardItemModel* makeModel(QObject* parent) {
    auto* model = new Model(0, 3, parent);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("Adı"), QStringLiteral("Ücret"), QStringLiteral("Tarih")});
    const struct {
        const char* name;
        double fee;
        int month, day;
    } rows[] = {{"Şule", 1500.5, 10, 3}, {"ılgaz", 20, 11, 14}, {"İsmail", 7, 9, 15}, {"Can", 300, 11, 16}};
    for (const auto& r : rows) {
        auto* name = new QStandardItem(QString::fromUtf8(r.name));
        auto* fee = new QStandardItem;
        fee->setData(r.fee, Qt::EditRole);
        auto* date = new QStandardItem;
        // All times are 09:30 in 2008, so dates differ only by month and day; sorting the shown
        // day-first text would give 03.10, 14.11, 15.09, 16.11 instead of the real order 15.09,
        // 03.10, 14.11, 16.11.
        date->setData(QDateTime(QDate(2008, r.month, r.day), QTime(9, 30)), Qt::EditRole);
        model->appendRow({name, fee, date});
    }
    return model;
}

// Reads display texts through the view's own model, whose rows follow the current sort, so the
// list is in shown order rather than source order.
QStringList columnTexts(const GridView& view, int column) {
    QStringList texts;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        texts << view.model()->index(row, column).data().toString();
    return texts;
}

} // namespace

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    void searchRowReportsTextPerColumn();
    void sortsByClickAndDropsTheSort();
    void sortProxyComparesValues();
    void searchRowIsOnTheAccessibilityTree();
    void enterAndIncrementalSearch();
    void focusedCellOfSelectedRowShowsItsColour();
    void layoutSurvivesStoreAndRestore();
    void exportWritesShownColumnsInOrderWithTypes();
    void cancelledExportLeavesNoFile();

private:
    // Lives as long as the test object, so files written by one test stay on disk for the later
    // ones.
    QTemporaryDir m_dir;
};

void TestGrid::searchRowReportsTextPerColumn() {
    GridView view;
    view.setSourceModel(makeModel(&view));
    view.resize(600, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    grid::FilterHeader* header = view.filterHeader();
    QCOMPARE(header->prompt(), QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın."));
    QSignalSpy spy(header, &grid::FilterHeader::filterChanged);

    // The editor of a moved column stays under its column and reports the logical column.
    header->moveSection(2, 0);
    // Editor 1 belongs to logical column 1 (Ücret); after the move the visual order is Tarih, Adı,
    // Ücret, so it now sits in the last visual section.
    QLineEdit* feeEditor = header->editor(1);
    QCOMPARE(feeEditor->geometry().left(), header->sectionViewportPosition(1) + 1);
    QTest::keyClicks(feeEditor, QStringLiteral("15"));
    // Each typed character emits filterChanged once, so "15" gives two signals, the last carrying
    // logical column 1 and the whole text.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().at(0).toInt(), 1);
    QCOMPARE(spy.last().at(1).toString(), QStringLiteral("15"));
    QVERIFY(header->hasFilters());

    view.setColumnHidden(0, true);
    QTRY_VERIFY(!header->editor(0)->isVisible());

    header->clearFilters();
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.last().at(1).toString(), QString());
    QVERIFY(!header->hasFilters());
}

void TestGrid::sortsByClickAndDropsTheSort() {
    GridView view;
    view.setSourceModel(makeModel(&view));
    view.resize(600, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The current row is followed by source row, so it must stay on "Can" through every sort and
    // reversal below.
    view.setCurrentSourceRow(3); // "Can"
    const QStringList original = columnTexts(view, 0);
    auto clickTitle = [&view](int column) {
        // Clicks 10 pixels into wherever the column's section currently sits, so the click still
        // hits the right title after earlier sorts.
        QTest::mouseClick(view.horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(view.horizontalHeader()->sectionViewportPosition(column) + 10, 10));
    };

    // Numbers by their value (not "1.500,50" before "20,00"), dates by their moment (not by the
    // day written first), texts in the Turkish alphabet (ı before i, Ş after S).
    const struct {
        int column;
        QStringList ascending;
    } cases[] = {
        {1, {"7,00", "20,00", "300,00", "1.500,50"}},
        {2, {"15.09.2008", "03.10.2008", "14.11.2008", "16.11.2008"}},
        {0, {"Can", "ılgaz", "İsmail", "Şule"}},
    };
    for (const auto& c : cases) {
        clickTitle(c.column);
        QCOMPARE(columnTexts(view, c.column), c.ascending);
        QCOMPARE(view.currentSourceRow(), 3);
        clickTitle(c.column); // a second click reverses the order
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(columnTexts(view, c.column), descending);
    }
    // The last case left names descending, so shown row 0 maps back to source row 0.
    QCOMPARE(view.sourceRowAt(0), 0); // "Şule"

    // Clearing restores the source order itself, not just the reverse of the last sort.
    view.clearSort();
    QCOMPARE(columnTexts(view, 0), original);
    QCOMPARE(view.currentSourceRow(), 3);
}

// Amounts as the dataset model gives them (exact decimals of different lengths), empty cells
// first, and a mixture that cannot be put in order by value falls back to the texts.
void TestGrid::sortProxyComparesValues() {
    grid::SortProxy proxy;
    using txt::Decimal;
    // A Decimal of units at two places, e.g. 9000 is 90,00, as the trailing notes read it.
    const auto amount = [](qint64 units) { return QVariant::fromValue(Decimal(units, 2)); };
    QVERIFY(proxy.compare(amount(9000), amount(12000)) < 0);                        // 90,00 before 120,00
    // Different scales are compared by value: 905 at one place (90,5) is larger than 9049 at two
    // places (90,49).
    QVERIFY(proxy.compare(QVariant::fromValue(Decimal(905, 1)), amount(9049)) > 0); // 90,5 after 90,49
    QVERIFY(proxy.compare(amount(-100), QVariant(0)) < 0);
    // An empty cell sorts before any value, even zero, and two empty cells are equal.
    QVERIFY(proxy.compare(QVariant(), amount(0)) < 0);
    QCOMPARE(proxy.compare(QVariant(), QVariant()), 0);
    QVERIFY(proxy.compare(QDateTime(QDate(2026, 9, 15), QTime(8, 0)),
                          QDateTime(QDate(2026, 11, 14), QTime(8, 0))) < 0);
    // A bare date sorts before a date-time on the same day.
    QVERIFY(proxy.compare(QDate(2026, 11, 14), QDateTime(QDate(2026, 11, 14), QTime(8, 0))) < 0);
    QVERIFY(proxy.compare(QStringLiteral("çanta"), QStringLiteral("dolap")) < 0);
    // Ç is its own letter after C in the Turkish alphabet, so these words are not treated as
    // equal.
    QVERIFY(proxy.compare(QStringLiteral("Çanta"), QStringLiteral("Canta")) > 0);
}

// Each search editor is named after its column and can be reached from the grid's accessible
// description, as the cells can.
void TestGrid::searchRowIsOnTheAccessibilityTree() {
    QWidget window;
    auto* view = new GridView(&window);
    view->setSourceModel(makeModel(view));
    view->resize(600, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(view->filterHeader()->editor(0)->accessibleName(), QStringLiteral("Adı Arama"));

    // Every interface below the window, depth first.
    QStringList editors;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        // The depth limit makes a cycle in the parent and child links fail the test instead of
        // recursing forever; each child must also report its own index back.
        QVERIFY(node && depth < 8);
        if (node->role() == QAccessible::EditableText) {
            editors << node->text(QAccessible::Name);
            QVERIFY(node->parent());
        }
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            QCOMPARE(node->indexOfChild(child), i);
            walk(child, depth + 1);
        }
    };
    walk(QAccessible::queryAccessibleInterface(&window), 0);
    // With no moved columns the three editors are met in column order, each named after its header
    // title plus " Arama".
    QCOMPARE(editors, (QStringList{QStringLiteral("Adı Arama"), QStringLiteral("Ücret Arama"),
                                   QStringLiteral("Tarih Arama")}));

    // From an editor up to the grid: the same tree read the other way.
    QAccessibleInterface* up = QAccessible::queryAccessibleInterface(view->filterHeader()->editor(1));
    // Climbs parents until reaching the grid's own interface; ending on null would mean the editor
    // is not linked under the grid.
    while (up && up->object() != view)
        up = up->parent();
    QVERIFY(up);
    QCOMPARE(up->role(), QAccessible::Table);

    // The focus in an editor is the grid's focused child.
    view->filterHeader()->focusEditor(2);
    QTRY_VERIFY(view->filterHeader()->editor(2)->hasFocus());
    QCOMPARE(QAccessible::queryAccessibleInterface(view)->focusChild()->object(),
             view->filterHeader()->editor(2));
}

void TestGrid::enterAndIncrementalSearch() {
    GridView view;
    view.setSourceModel(makeModel(&view));
    view.resize(600, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Hiding Ücret makes Enter skip it: from column 0 the next shown cell is column 2.
    view.setColumnHidden(1, true);
    view.setCurrentIndex(view.model()->index(0, 0));
    view.setFocus();

    // Enter goes to the next shown cell, past the last one to the next row.
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(view.currentIndex().column(), 2);
    QTest::keyClick(&view, Qt::Key_Return);
    // Past column 2, the last shown cell, Enter wraps to column 0 of the next row.
    QCOMPARE(view.currentIndex(), view.model()->index(1, 0));

    // Typing finds rows by the start of their text, ignoring case the Turkish way.
    QTest::keyClicks(&view, QStringLiteral("is"));
    // "is" matches "İsmail" because in Turkish the lower case of İ is i.
    QCOMPARE(view.currentSourceRow(), 2); // "İsmail"
    // Waiting longer than the keyboard input interval ends the typed prefix, so "I" starts a new
    // search; its Turkish lower case is ı, matching "ılgaz".
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(&view, QStringLiteral("I"));
    QCOMPARE(view.currentSourceRow(), 1); // "ılgaz"
}

void TestGrid::focusedCellOfSelectedRowShowsItsColour() {
    auto* model = makeModel(this);
    // Row 0 is red in every cell, row 1 only in its name cell, and row 2 keeps the default colour.
    for (int c = 0; c < 3; ++c)
        model->item(0, c)->setForeground(QColor(255, 0, 0));
    model->item(1, 0)->setForeground(QColor(255, 0, 0));
    GridView view;
    view.setSourceModel(model);
    view.resize(600, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setCurrentIndex(view.model()->index(0, 1));
    const QImage image = view.viewport()->grab().toImage();
    // Scans every pixel of the cell's rectangle, scaling coordinates by the device pixel ratio
    // because the grabbed image is in device pixels; strong red with little green and blue counts
    // as the item colour.
    auto hasRed = [&](int row, int column) {
        const QRect rect = view.visualRect(view.model()->index(row, column));
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c = image.pixelColor(x * image.devicePixelRatio(), y * image.devicePixelRatio());
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80) return true;
            }
        return false;
    };
    QVERIFY(hasRed(0, 1));  // the focused cell of the selected row
    QVERIFY(!hasRed(0, 0)); // other cells of the selected row keep the selection colours
    QVERIFY(!hasRed(0, 2));
    QVERIFY(hasRed(1, 0)); // rows not selected show their colour
    QVERIFY(!hasRed(2, 0));
}

void TestGrid::layoutSurvivesStoreAndRestore() {
    const QString path = m_dir.filePath(QStringLiteral("Ayarlar/Liste"));
    {
        GridView view;
        view.setObjectName(QStringLiteral("Tablo"));
        view.setSourceModel(makeModel(&view));
        view.setColumnKeys({QStringLiteral("ad"), QStringLiteral("ucret"), QStringLiteral("tarih")});
        // After the move Tarih is first; the width 222 is given to logical column 0, Adı.
        view.horizontalHeader()->moveSection(2, 0); // "Tarih" first
        view.horizontalHeader()->resizeSection(0, 222);
        view.setColumnHidden(1, true);
        view.filterHeader()->setFilterText(0, QStringLiteral("Şu"));
        grid::storeLayout(&view, path);
    }
    const IniFile ini(path);
    // Each column gets a section named object name slash column key, so the key, not the title or
    // position, finds a column's settings.
    QCOMPARE(ini.read(QStringLiteral("Tablo/ad"), QStringLiteral("Width")), QStringLiteral("222"));
    QCOMPARE(ini.read(QStringLiteral("Tablo/ucret"), QStringLiteral("Visible")), QStringLiteral("False"));
    QVERIFY(!ini.toText().contains(QStringLiteral("Şu"))); // the search row is not stored
    {
        // An entry for a column the grid lacks is ignored; others keep their settings.
        IniFile edited(path);
        // An entry for the unknown key "yok" claims position 0 and Tarih's settings are dropped,
        // to check restore tolerates both.
        edited.write(QStringLiteral("Tablo/yok"), QStringLiteral("Index"), QStringLiteral("0"));
        edited.removeSection(QStringLiteral("Tablo/tarih"));
        edited.save();
    }
    GridView view;
    view.setObjectName(QStringLiteral("Tablo"));
    view.setSourceModel(makeModel(&view));
    view.setColumnKeys({QStringLiteral("ad"), QStringLiteral("ucret"), QStringLiteral("tarih")});
    grid::restoreLayout(&view, path);
    QCOMPARE(view.horizontalHeader()->sectionSize(0), 222);
    QVERIFY(view.isColumnHidden(1));
    QVERIFY(!view.isColumnHidden(2));
    // Adı returns to its stored visual position 1 from the saved order, even though the Tarih
    // entry that held position 0 is gone.
    QCOMPARE(view.horizontalHeader()->visualIndex(0), 1);

    // A missing file leaves the designed layout.
    GridView fresh;
    fresh.setSourceModel(makeModel(&fresh));
    grid::restoreLayout(&fresh, m_dir.filePath(QStringLiteral("Ayarlar/Yok")));
    QVERIFY(!fresh.isColumnHidden(1));
}

void TestGrid::exportWritesShownColumnsInOrderWithTypes() {
    const struct {
        const char* chosen;
        const char* written;
    } names[] = {{"/tmp/Ekim.Listesi", "/tmp/Ekim.xls"},
                 {"/tmp/Ekim", "/tmp/Ekim.xls"},
                 {"/tmp/a.b/Ekim", "/tmp/a.b/Ekim.xls"},
                 {"/tmp/Ekim.xls", "/tmp/Ekim.xls"}};
    for (const auto& n : names)
        QCOMPARE(grid::xlsFileName(QString::fromUtf8(n.chosen)), QString::fromUtf8(n.written));

    auto* model = makeModel(this);
    GridView view;
    view.setSourceModel(model);
    view.resize(600, 300);
    view.horizontalHeader()->moveSection(2, 0);
    // Visual order becomes Tarih, Adı, Ücret; with Ücret hidden only two columns are exported,
    // Tarih first.
    view.horizontalHeader()->resizeSection(2, 150);
    view.setColumnHidden(1, true);
    // Removing "Can" leaves three data rows, so the sheet has 4 rows with the title row.
    model->removeRow(3); // a row the owner filtered away
    // Descending by name gives Şule, İsmail, ılgaz in the exported rows.
    view.proxy()->sort(0, Qt::DescendingOrder);
    const QString path = m_dir.filePath(QStringLiteral("liste.xls"));
    QVERIFY(grid::exportToXls(&view, path));

    XlsReader r(path);
    QCOMPARE(r.rows(), 4);
    QCOMPARE(r.columns(), 2);
    QCOMPARE(r.cell(0, 0), QStringLiteral("text:Tarih"));
    QCOMPARE(r.cell(0, 1), QStringLiteral("text:Adı"));
    // The date is written as a date-time value, not as the shown "03.10.2008".
    QCOMPARE(r.cell(1, 0), QStringLiteral("datetime:2008-10-03 09:30:00"));
    QCOMPARE(r.cell(1, 1), QStringLiteral("text:Şule"));
    QCOMPARE(r.cell(2, 1), QStringLiteral("text:İsmail"));
    QCOMPARE(r.cell(3, 1), QStringLiteral("text:ılgaz"));

    // Numbers go in as numbers, not as their formatted text.
    view.setColumnHidden(1, false);
    QVERIFY(grid::exportToXls(&view, path));
    XlsReader again(path);
    QCOMPARE(again.columns(), 3);
    // Ücret is now the third visual column; row 1 is Şule, whose 1500.5 is written as a number
    // though shown as "1.500,50".
    QCOMPARE(again.cell(1, 2), QStringLiteral("number:1500.5"));
}

void TestGrid::cancelledExportLeavesNoFile() {
    // A long export shows its progress; cancelling it writes nothing, not even a part.
    QStandardItemModel model(0, 8);
    // 60000 rows of 8 columns make the export long enough for its progress dialog to appear.
    for (int row = 0; row < 60000; ++row) {
        QList<QStandardItem*> items;
        for (int c = 0; c < 8; ++c)
            items << new QStandardItem(QStringLiteral("Satır %1 / %2").arg(row).arg(c));
        model.appendRow(items);
    }
    GridView view;
    view.setSourceModel(&model);
    view.show();
    const QString path = m_dir.filePath(QStringLiteral("iptal.xls"));
    bool seen = false;
    QTimer cancel;
    // The timer can only fire while exportToXls runs if the export processes events; every 20 ms
    // it cancels any visible progress dialog among the top-level windows.
    connect(&cancel, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(w); progress && progress->isVisible()) {
                seen = true;
                progress->cancel();
            }
    });
    cancel.start(20);
    QElapsedTimer clock;
    clock.start();
    const bool written = grid::exportToXls(&view, path);
    // No dialog and under 600 ms means the export finished too fast to show progress, so the test
    // is skipped; a slow export with no dialog still fails.
    if (!seen && clock.elapsed() < 600) QSKIP("the export ended before its progress showed");
    QVERIFY(seen);
    QVERIFY(!written);
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
