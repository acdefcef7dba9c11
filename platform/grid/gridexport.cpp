/*
 * Writes what a GridView currently shows into an xls::Workbook. exportToXls reads through the
 * view's own model, which is its sorting proxy, so rows come out filtered and ordered as on
 * screen. It first collects the shown columns in their visual order, with captions and widths, as
 * the sheet heading. It then converts every cell through cellValue and saves the file only after
 * the last row is added. xlsFileName only derives the file name and touches no file.
 */
#include "platform/grid/gridexport.h"

#include "platform/grid/gridview.h"
#include "platform/text/decimal.h"
#include "platform/xls/workbook.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QProgressDialog>
#include <QSortFilterProxyModel>

namespace grid {

// Only a point after the last separator of either kind counts as an extension, so "C:\a.b\list"
// gets ".xls" appended rather than being cut to "C:\a.xls".
QString xlsFileName(const QString& chosen) {
    const int slash = std::max(chosen.lastIndexOf(QLatin1Char('/')), chosen.lastIndexOf(QLatin1Char('\\')));
    const int point = chosen.lastIndexOf(QLatin1Char('.'));
    if (point > slash) return chosen.left(point) + QStringLiteral(".xls");
    return chosen + QStringLiteral(".xls");
}

namespace {

// Reads the edit role so numbers and dates keep their type. The order is: no value gives an empty
// cell, then amounts, then the listed scalar types, then anything convertible to double, and
// finally the displayed text.
xls::Cell cellValue(const QModelIndex& index) {
    const QVariant value = index.data(Qt::EditRole);
    if (value.isNull() || !value.isValid()) return {};
    // Amounts, the most frequent number of a list, without the generic conversion.
    if (value.metaType() == QMetaType::fromType<txt::Decimal>()) return value.value<txt::Decimal>().toDouble();
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        break;
    }
    // Exact decimals and other number types that convert to a double.
    if (QMetaType::canConvert(value.metaType(), QMetaType::fromType<double>())) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok) return number;
    }
    return index.data(Qt::DisplayRole).toString();
}

} // namespace

bool exportToXls(GridView* view, const QString& path, const QString& sheetName) {
    // Loads the rest of a lazily fetched model before counting, so the row count, the size check
    // and the loop all cover every row.
    view->fetchAll();
    const QAbstractItemModel* model = view->model();
    const QHeaderView* header = view->horizontalHeader();
    const int rows = model->rowCount();
    xls::Workbook::checkRowCount(rows);

    std::vector<int> columns; // logical columns in their places from the left
    std::vector<xls::Column> heading;
    // Walks visual positions and keeps logical indexes, so each cell below is read from the column
    // whose heading sits at the same place.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical)) continue;
        columns.push_back(logical);
        // Captions that wrap over two lines become one line in the sheet.
        heading.push_back({view->columnCaption(logical).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                           header->sectionSize(logical)});
    }
    xls::Workbook book(sheetName, heading);

    // The range has one step more than the rows; that last step is reached only after save, so the
    // dialog does not finish while the file is still being written.
    QProgressDialog progress(QStringLiteral("Excel dosyası hazırlanıyor..."), QStringLiteral("İptal"), 0,
                             rows + 1, view->window());
    progress.setWindowTitle(QStringLiteral("Excel'e Aktar"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // One buffer of cells is reused for every row; addRow receives it after each row is filled.
    std::vector<xls::Cell> cells(columns.size());
    for (int row = 0; row < rows; ++row) {
        // The dialog is updated, and cancellation checked, only every 256 rows (rows 0, 256,
        // 512…), which keeps painting out of the per-cell loop.
        if ((row & 255) == 0) {
            progress.setValue(row);
            if (progress.wasCanceled()) return false;
        }
        for (size_t c = 0; c < columns.size(); ++c)
            cells[c] = cellValue(model->index(row, columns[c]));
        book.addRow(cells);
    }
    progress.setLabelText(QStringLiteral("Dosya yazılıyor..."));
    progress.setValue(rows);
    // A final cancel check before writing; returning here means save is never reached.
    if (progress.wasCanceled()) return false;
    book.save(path);
    progress.setValue(rows + 1);
    return true;
}

} // namespace grid
