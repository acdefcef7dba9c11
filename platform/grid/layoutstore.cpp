/*
 * Saves and restores a GridView's column layout in an INI file. Each column has a section named
 * after the view (its object name, or "GridView") and the column key. restoreLayout applies widths
 * and visibility column by column, then rebuilds the visual order from the stored places, and
 * finally sorts if a column is marked sorted. storeLayout writes the same keys for every column,
 * plus constant band, group and row entries and one band section, then saves the file. Column keys
 * should be set before either call, because sections are found by key and fall back to captions.
 */
#include "platform/grid/layoutstore.h"

#include "platform/grid/filterheader.h"
#include "platform/grid/gridview.h"
#include "platform/text/ini.h"

#include <QSortFilterProxyModel>

#include <algorithm>
#include <vector>

namespace grid {

namespace {

constexpr int kLayoutVersion = 1;

// Grids without an object name share the same "GridView" sections in a file.
QString viewSection(const GridView* view) {
    return view->objectName().isEmpty() ? QStringLiteral("GridView") : view->objectName();
}

QString columnSection(const GridView* view, int column) {
    return viewSection(view) + QLatin1Char('/') + view->columnKey(column);
}

// Right is tested first, so any alignment holding AlignRight gives "Right"; one with neither right
// nor horizontal centre gives "Left".
QString alignmentText(Qt::Alignment alignment) {
    if (alignment & Qt::AlignRight) return QStringLiteral("Right");
    if (alignment & Qt::AlignHCenter) return QStringLiteral("Center");
    return QStringLiteral("Left");
}

// A missing or non-numeric entry gives the fallback; callers pass -1 and accept only positive
// widths or non-negative places.
int readInt(const IniFile& ini, const QString& section, const QString& key, int fallback) {
    bool ok = false;
    const int value = ini.read(section, key).toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

void restoreLayout(GridView* view, const QString& path) {
    const IniFile ini(path);
    if (!ini.exists()) return;
    QHeaderView* header = view->horizontalHeader();
    struct Place {
        int logical;
        int index;
    };
    std::vector<Place> places;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    for (int column = 0; column < header->count(); ++column) {
        const QString section = columnSection(view, column);
        if (!ini.hasSection(section)) continue;
        const int width = readInt(ini, section, QStringLiteral("Width"), -1);
        // Zero or negative widths in the file are ignored.
        if (width > 0) header->resizeSection(column, width);
        if (ini.hasKey(section, QStringLiteral("Visible")))
            view->setColumnHidden(column, !ini.readBool(section, QStringLiteral("Visible")));
        const int index = readInt(ini, section, QStringLiteral("Index"), -1);
        if (index >= 0) places.push_back({column, index});
        // Values other than "Ascending" and "Descending" (such as "None") leave the sort alone. If
        // several columns are marked, the highest logical column wins.
        const QString sort = ini.read(section, QStringLiteral("SortOrder"));
        if (sort == QLatin1String("Ascending") || sort == QLatin1String("Descending")) {
            sortColumn = column;
            sortOrder = sort == QLatin1String("Ascending") ? Qt::AscendingOrder : Qt::DescendingOrder;
        }
    }
    // The columns the file places go to their places; the others keep their order around them.
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.index < b.index; });
    // Unplaced columns keep their current visual order; each placed column is then inserted at its
    // stored index, clamped to the list's length. Example with four columns: logical 3 placed at 0
    // and logical 1 at 9 start from [0,2], become [3,0,2], and then [3,0,2,1].
    std::vector<int> order;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (std::none_of(places.begin(), places.end(), [&](const Place& p) { return p.logical == logical; }))
            order.push_back(logical);
    }
    for (const Place& p : places)
        order.insert(order.begin() + std::min<size_t>(p.index, order.size()), p.logical);
    // Columns move one position at a time from the left; positions already filled are not
    // disturbed by later moves.
    for (int visual = 0; visual < static_cast<int>(order.size()); ++visual)
        header->moveSection(header->visualIndex(order[visual]), visual);
    if (sortColumn >= 0) {
        // Fetches first so the sort covers every row; the current row is not restored here.
        view->fetchAll();
        view->proxy()->sort(sortColumn, sortOrder);
        header->setSortIndicator(sortColumn, sortOrder);
        header->setSortIndicatorShown(true);
    }
}

// Only this grid's sections are rewritten; the IniFile is opened on the existing path and saved
// once at the end.
void storeLayout(const GridView* view, const QString& path) {
    IniFile ini(path);
    const QHeaderView* header = view->horizontalHeader();
    const QString viewName = viewSection(view);
    ini.write(viewName, QStringLiteral("Version"), QString::number(kLayoutVersion));
    int bandWidth = 0;
    for (int column = 0; column < header->count(); ++column) {
        const QString section = columnSection(view, column);
        const bool visible = !header->isSectionHidden(column);
        const int place = header->visualIndex(column);
        // A column counts as sorted only while the indicator is shown and on that column.
        const bool sorted = header->isSortIndicatorShown() && header->sortIndicatorSection() == column;
        const auto alignment = view->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
        // The first row's alignment is preferred. With no rows the index is invalid, its data is
        // invalid, and the header's alignment is used instead.
        const QVariant cellAlignment = view->model()->index(0, column).data(Qt::TextAlignmentRole);
        ini.write(section, QStringLiteral("Index"), QString::number(place));
        ini.writeBool(section, QStringLiteral("Visible"), visible);
        // Grouping is not supported, so VisibleBeforeGrouped mirrors Visible and GroupIndex is
        // always -1. Every column sits on row 0 of band 0, with one line and ColIndex equal to its
        // place.
        ini.writeBool(section, QStringLiteral("VisibleBeforeGrouped"), visible);
        ini.write(section, QStringLiteral("Width"), QString::number(header->sectionSize(column)));
        ini.write(section, QStringLiteral("Alignment"),
                  alignmentText(cellAlignment.isValid() ? Qt::Alignment(cellAlignment.toInt())
                                                        : Qt::Alignment(alignment.toInt())));
        ini.write(section, QStringLiteral("SortOrder"),
                  !sorted                                              ? QStringLiteral("None")
                  : header->sortIndicatorOrder() == Qt::AscendingOrder ? QStringLiteral("Ascending")
                                                                       : QStringLiteral("Descending"));
        ini.write(section, QStringLiteral("SortIndex"), QString::number(sorted ? 0 : -1));
        ini.write(section, QStringLiteral("GroupIndex"), QStringLiteral("-1"));
        ini.write(section, QStringLiteral("BandIndex"), QStringLiteral("0"));
        ini.write(section, QStringLiteral("ColIndex"), QString::number(place));
        ini.write(section, QStringLiteral("RowIndex"), QStringLiteral("0"));
        ini.write(section, QStringLiteral("LineCount"), QStringLiteral("1"));
        // The band's width counts visible columns only: widths 80 and 120 shown and 60 hidden give
        // 200.
        if (visible) bandWidth += header->sectionSize(column);
    }
    // The grid has one band that holds every column.
    const QString band = viewName + QStringLiteral("/Band0");
    ini.write(band, QStringLiteral("Index"), QStringLiteral("0"));
    ini.writeBool(band, QStringLiteral("Visible"), true);
    ini.write(band, QStringLiteral("Width"), QString::number(bandWidth));
    ini.write(band, QStringLiteral("ParentBand"), QStringLiteral("-1"));
    ini.write(band, QStringLiteral("ColIndex"), QStringLiteral("0"));
    ini.save();
}

} // namespace grid
