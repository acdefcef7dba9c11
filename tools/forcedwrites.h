#pragma once

#include <QString>

// Switches synchronous writes of a database file off or on; the setting is kept in the file's
// header. A bulk load into a database nobody else uses yet runs many times faster without
// them; switch them on again before the database goes into use. Throws fb::Error.
void setForcedWrites(const QString& path, bool on);
