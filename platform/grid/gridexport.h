#pragma once

#include <QString>

namespace grid {

class GridView;

// The file name an export writes: whatever follows the last point of the name is replaced by
// "xls" ("Ekim.Listesi" gives "Ekim.xls"); a name without a point gets ".xls" appended.
QString xlsFileName(const QString& chosen);

// Writes the grid into an .xls workbook: the rows it shows (after the search row, in its
// order), the shown columns in their places from the left with their titles and widths, and
// each value in its own type (numbers, dates with time, texts). Work that lasts longer than
// about half a second shows a progress dialog that can be cancelled; a cancelled export writes
// nothing and returns false. Throws xls::XlsError (a list too long for the format, a file that
// cannot be written); the file is then left as it was.
bool exportToXls(GridView* view, const QString& path, const QString& sheetName = QStringLiteral("Liste"));

} // namespace grid
