#pragma once

#include <QString>

namespace txt {

// Folds text for comparisons that ignore letter case the Turkish way: "İ" matches "i" and "I"
// matches "ı"; every other letter folds to its lower case.
QString foldCase(const QString& text);

} // namespace txt
