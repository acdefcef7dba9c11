#pragma once

// Keeps a grid's layout in an INI file: for every column its place, visibility, width,
// alignment, sort order and position, and its place in the grid's one band. Search-row texts
// are never stored.

#include <QString>

namespace grid {

class GridView;

// Restores what the file holds for the grid's columns. Columns the file does not mention keep
// their settings and entries for columns the grid lacks are ignored; a missing file changes
// nothing. Throws IniError when the file exists but cannot be read.
void restoreLayout(GridView* view, const QString& path);
// Writes the layout into the file, updating its entries in place. Throws IniError.
void storeLayout(const GridView* view, const QString& path);

} // namespace grid
