/*
 * Puts a grid view over a Dataset through a DatasetModel and turns the view's search row into a
 * row filter on the dataset itself, so the model and any report bound to that dataset see the same
 * rows. The export and the report commands work from the same view and dataset. askSaveFileName
 * lets a function installed with setSaveFileNameProvider answer in place of a file dialog; that
 * provider is one process-wide setting shared by every grid. connectCommands ties a window's
 * buttons to these commands, and reset is meant to follow a reopen of the dataset so that the
 * view's filters and sort do not outlive it.
 */
#include "owner/ownergrid.h"

#include "data/datamodul_firma.h"
#include "data/datamodul_rapor.h"
#include "platform/dataset/datasetmodel.h"
#include "platform/grid/filterheader.h"
#include "platform/grid/gridexport.h"
#include "platform/grid/gridview.h"
#include "platform/text/formats.h"
#include "platform/text/textfold.h"
#include "platform/ui/errorbox.h"
#include "shell/folders.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QHeaderView>

namespace owner {

namespace {

// A function-local static, so the provider exists on first use; it is shared by every DatasetGrid.
DatasetGrid::FileNameProvider& fileNameProvider() {
    static DatasetGrid::FileNameProvider provider;
    return provider;
}

} // namespace

DatasetGrid::DatasetGrid(Dataset& dataset, const QList<GridColumn>& columns, const QString& caption,
                         QWidget* parent)
    : QObject(parent), m_dataset(dataset), m_caption(caption) {
    // Amounts travel as exact decimals; the export writes them as numbers.
    if (!QMetaType::hasRegisteredConverterFunction<txt::Decimal, double>())
        QMetaType::registerConverter<txt::Decimal, double>(&txt::Decimal::toDouble);
    m_view = new grid::GridView(parent);
    m_view->setAccessibleName(caption);
    QList<DatasetModel::Column> modelColumns;
    QStringList keys;
    for (const GridColumn& c : columns) {
        modelColumns.append(
            {c.field, c.caption, (c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, {}});
        keys << c.field;
    }
    m_model = new DatasetModel(&m_dataset, this);
    m_model->setColumns(modelColumns);
    m_view->setSourceModel(m_model);
    m_view->setColumnKeys(keys);
    // A width of 0 or less keeps the header's own default size for that column.
    for (int column = 0; column < columns.size(); ++column)
        if (columns[column].width > 0)
            m_view->horizontalHeader()->resizeSection(column, columns[column].width);
    // Each change of a search cell filters again at once, run as a command of the parent window.
    connect(m_view->filterHeader(), &grid::FilterHeader::filterChanged, this,
            [this, parent] { ui::runCommand(parent, [this] { applySearch(); }); });
}

DatasetGrid::~DatasetGrid() = default;

void DatasetGrid::reset() {
    m_view->clearFilters();
    m_view->clearSort();
    // The filter is dropped only when one is set, because setFilter rebuilds the rows and
    // announces a reset even when nothing changes.
    if (m_dataset.isFiltered()) m_dataset.setFilter(nullptr);
}

void DatasetGrid::applySearch() {
    // Each search cell keeps the rows whose shown text in that column contains what was typed,
    // whatever its letter case.
    struct Condition {
        int field;
        QString text;
    };
    std::vector<Condition> conditions;
    // A search cell that is empty, or whose field the dataset does not know, adds no condition.
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const QString text = m_view->filterHeader()->filterText(column);
        const int field = m_dataset.fieldIndex(m_model->fieldAt(column));
        // The typed text is case-folded once here; each row's text is folded the same way in the
        // filter, so letter case never matters.
        if (!text.isEmpty() && field >= 0) conditions.push_back({field, txt::foldCase(text)});
    }
    if (conditions.empty()) {
        if (m_dataset.isFiltered()) m_dataset.setFilter(nullptr);
        return;
    }
    // Fetching every row first lets the filtered dataset hold every match at once, rather than
    // filling up as the grid asks for more rows.
    if (m_dataset.isOpen()) m_dataset.fetchAll();
    // The conditions are copied into the filter, which the dataset keeps and calls for every
    // stored row, including rows it fetches later. A row stays only when it matches all
    // conditions: for example, "ali" in one column and "12" in another keep only the rows that
    // show both.
    m_dataset.setFilter([conditions](const Dataset& ds, int row) {
        for (const Condition& c : conditions) {
            const QString text = txt::foldCase(
                txt::formatValue(ds.storedValue(row, c.field), ds.fields()[c.field].displayFormat));
            if (!text.contains(c.text)) return false;
        }
        return true;
    });
}

void DatasetGrid::setSaveFileNameProvider(FileNameProvider provider) {
    fileNameProvider() = std::move(provider);
}

QString DatasetGrid::askSaveFileName(QWidget* parent, const QString& filter, const QString& suffix) {
    // An installed provider's answer is returned as it is; the default suffix applies only to the
    // dialog.
    if (fileNameProvider()) return fileNameProvider()(parent, filter);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(filter);
    // A dialog that is cancelled, or that is accepted with no file, gives an empty name, which the
    // callers treat as cancelled.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().constFirst();
    return {};
}

void DatasetGrid::exportXls(QWidget* parent) {
    const QString chosen =
        askSaveFileName(parent, QStringLiteral("Microsoft Excel Belgesi (*.xls)"), QStringLiteral("xls"));
    // An empty name means the user cancelled, so nothing is written.
    if (chosen.isEmpty()) return;
    grid::exportToXls(m_view, grid::xlsFileName(chosen), m_caption);
}

namespace {

// The report object belongs to the report data module, so each print or design binds the data
// again and reloads the template before use. The company dataset is bound only while its data
// module exists.
Report& loadReport(Dataset& dataset, const QString& templateName) {
    TFrm_DataModule_Rapor& module = *Frm_DataModule_Rapor;
    if (Frm_DataModule_Firma) module.bind(module.Fr_Firma, Frm_DataModule_Firma->Ds_Firmalar);
    // The dataset is bound with all of its rows, so the report shows exactly what the search row
    // left in the dataset.
    module.bind(module.Fr_Rapor, &dataset, DatasetReportData::Rows::All);
    Report& report = module.frxReport1;
    report.setPicturesFolder(folders::picturesFolder());
    // The template is read from the Rapor folder under the program folder.
    report.loadFromFile(folders::programFolder() + QStringLiteral("/Rapor/") + templateName);
    return report;
}

} // namespace

void DatasetGrid::print(QWidget* parent, const QString& templateName) {
    loadReport(m_dataset, templateName).showPreview(parent);
}

void DatasetGrid::design(QWidget* parent, const QString& templateName) {
    loadReport(m_dataset, templateName).design(parent);
}

void DatasetGrid::connectCommands(QWidget* window, QAbstractButton* printButton, QAbstractButton* excelButton,
                                  QAbstractButton* designButton, const QString& templateName) {
    // Bound to this grid: a window that makes a new grid (another source) drops the old bindings.
    connect(printButton, &QAbstractButton::clicked, this, [this, window, templateName] {
        ui::runCommand(window, [&] { print(window, templateName); });
    });
    connect(excelButton, &QAbstractButton::clicked, this,
            [this, window] { ui::runCommand(window, [&] { exportXls(window); }); });
    connect(designButton, &QAbstractButton::clicked, this, [this, window, templateName] {
        ui::runCommand(window, [&] { design(window, templateName); });
    });
}

} // namespace owner
