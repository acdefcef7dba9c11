#pragma once

#include <QString>
#include <QVariant>

// Display of field values the way the product shows them: "." thousands and "," decimals,
// dates dd.MM.yyyy, times HH:mm:ss.
namespace ValueFormat {

// `format` is empty (general), a number pattern ("#,##0", "#,##0.00", "0.000") or a date/time
// pattern in Qt's notation ("dd.MM.yyyy", "dd.MM.yyyy HH:mm", "HH:mm"). A pattern that does
// not suit the value's type is ignored and the value is shown in general form.
QString format(const QVariant& value, const QString& format);

// The number `units * 10^-scale` with `decimals` places (rounded half away from zero), grouped
// in thousands when `grouped`.
QString formatScaled(qint64 units, int scale, int decimals, bool grouped);

bool isNumberPattern(const QString& format);

} // namespace ValueFormat
