/*
 * Builds the shared two-tab frame of a catalogue window and switches it between browsing and
 * editing. The constructor gives each tab a vertical layout and then a tool bar at its top. The
 * list tab shows the dataset read-only through CatalogueListModel, which puts a picture column in
 * front of the configured columns. The edit tab holds "Kaydet", "Vazgeç" and a record editor, and
 * a FieldBinder over the same dataset is owned by the window. setEditing enables either the
 * editing controls or "Kapat", shows the matching tab and moves the focus; showEvent keeps the
 * list focused while browsing.
 */
#include "definitions/cataloguewindow.h"

#include "platform/dataset/fieldbinder.h"
#include "platform/ui/recordeditor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace definitions {

namespace {

// The list of a catalogue window: a picture on every row in the first column, and one field
// shown as password characters.
class CatalogueListModel : public DatasetModel {
public:
    // The configured columns are shifted one place to the right by the picture column, so a
    // column's index in `setup.columns` is one less than its index in the view.
    CatalogueListModel(Dataset* dataset, const CatalogueWindow::ListSetup& setup, QObject* parent)
        : DatasetModel(dataset, parent), m_icon(setup.rowIcon), m_masked(setup.maskedField) {
        // Column 0 has neither field nor caption; its only content is the centred row icon.
        QList<Column> columns{{QString(), QString(), Qt::AlignCenter, {}}};
        columns += setup.columns;
        setColumns(columns);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // The picture column answers only the decoration role, so it never shows text, tooltips or
        // edit values.
        if (index.column() == 0) return role == Qt::DecorationRole ? QVariant(m_icon) : QVariant();
        // The field name is matched without regard to case. The display and accessible texts
        // become one U+25CF bullet per character of the edit value: "abc" becomes three bullets
        // and an empty value shows nothing. The edit role is passed on unmasked.
        if ((role == Qt::DisplayRole || role == Qt::AccessibleTextRole) && !m_masked.isEmpty() &&
            fieldAt(index.column()).compare(m_masked, Qt::CaseInsensitive) == 0)
            return QString(DatasetModel::data(index, Qt::EditRole).toString().size(), QChar(0x25CF));
        return DatasetModel::data(index, role);
    }

private:
    QIcon m_icon;
    QString m_masked;
};

// Expects `tab` to already carry a QVBoxLayout, set up by the constructor's loop; otherwise the
// cast yields null. The bar is added first, so it sits above whatever the tab receives later.
QHBoxLayout* toolBar(QWidget* tab) {
    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    auto* layout = qobject_cast<QVBoxLayout*>(tab->layout());
    layout->addLayout(bar);
    return bar;
}

} // namespace

CatalogueWindow::CatalogueWindow(QWidget* parent, const QString& objectName, const QString& caption,
                                 QSize clientSize, Dataset* dataset, const ListSetup& setup)
    : DefinitionDialog(parent, objectName, caption, clientSize), m_dataset(dataset) {
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { min-width: %1px; }").arg(setup.tabWidth - 24));

    auto* listTab = new QWidget;
    auto* editTab = new QWidget;
    // Both tab layouts must exist before toolBar() is called for either tab.
    for (QWidget* tab : {listTab, editTab}) {
        auto* tabLayout = new QVBoxLayout(tab);
        tabLayout->setContentsMargins(6, 6, 6, 6);
        tabLayout->setSpacing(6);
    }
    cxPageControl1->addTab(listTab, setup.listTab);
    cxPageControl1->addTab(editTab, setup.editTab);

    // The list tab gets its tool bar before the grid, so the bar stays above the list.
    m_listBar = toolBar(listTab);
    cxGrid1 = new QTableView(listTab);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setAccessibleName(setup.listTab);
    auto* model = new CatalogueListModel(dataset, setup, cxGrid1);
    cxGrid1->setModel(model);
    // Typing in the list never opens a cell editor; changes go through the edit tab.
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setAlternatingRowColors(true);
    // Only the alternate-row colour is replaced; the rest of the grid's palette is kept.
    QPalette palette = cxGrid1->palette();
    palette.setColor(QPalette::AlternateBase, setup.oddRows);
    cxGrid1->setPalette(palette);
    cxGrid1->verticalHeader()->setVisible(false);
    cxGrid1->verticalHeader()->setDefaultSectionSize(21);
    cxGrid1->horizontalHeader()->setHighlightSections(false);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    // Width for the picture column added at index 0.
    cxGrid1->setColumnWidth(0, 24);
    DatasetModel::followCurrent(cxGrid1, model);
    listTab->layout()->addWidget(cxGrid1);

    m_editBar = toolBar(editTab);
    // Both edit buttons are created here but have no connections in this frame; the deriving
    // windows attach their actions.
    cxButton5 = makeButton(QStringLiteral("cxButton5"), QStringLiteral("Kaydet"), 72);
    cxButton6 = makeButton(QStringLiteral("cxButton6"), QStringLiteral("Vazgeç"), 72);
    m_editBar->addWidget(cxButton5);
    m_editBar->addWidget(cxButton6);
    cxDBVerticalGrid1 = new ui::RecordEditor(editTab);
    cxDBVerticalGrid1->setObjectName(QStringLiteral("cxDBVerticalGrid1"));
    editTab->layout()->addWidget(cxDBVerticalGrid1);
    // The binder is parented to the window and is destroyed with it.
    m_binder = new FieldBinder(dataset, this);

    cxButton4 = makeButton(QStringLiteral("cxButton4"), QStringLiteral("Kapat"), 90);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(cxPageControl1);
    // "Kapat" sits alone at the right end below both tabs, so it is reachable from either tab.
    layout->addLayout(buttonBar({}, {cxButton4}));
}

// Enabling always follows `editing`: the editor, "Kaydet" and "Vazgeç" are on exactly when "Kapat"
// is off. The binder is refreshed on both transitions, before the tab and focus change.
void CatalogueWindow::setEditing(bool editing) {
    m_editing = editing;
    cxDBVerticalGrid1->setEnabled(editing);
    cxButton5->setEnabled(editing);
    cxButton6->setEnabled(editing);
    cxButton4->setEnabled(!editing);
    m_binder->refresh();
    if (editing) {
        // Index 1 is the edit tab, the second one added in the constructor.
        cxPageControl1->setCurrentIndex(1);
        cxDBVerticalGrid1->focusRow(0);
    } else {
        cxPageControl1->setCurrentIndex(0);
        cxGrid1->setFocus();
    }
}

// The base class first places the window (on the first show only). The list then takes the focus
// unless an edit is in progress, so a window shown while editing keeps the editor's focus.
void CatalogueWindow::showEvent(QShowEvent* event) {
    DefinitionDialog::showEvent(event);
    if (!m_editing) cxGrid1->setFocus();
}

} // namespace definitions
