#pragma once

namespace grid {

// Makes the search row of every GridView reachable for screen readers and automation tools:
// Qt describes a table view by its cells alone, so the grid's accessible description gets the
// header (and through it the search editors) as one more child. Installed once, by the first
// grid made.
void installGridAccessibility();

} // namespace grid
