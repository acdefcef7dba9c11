/*
 * Turns a QVariant into display text, choosing by its type and by whether `format` reads as a
 * number pattern. Decimal and integer values with a number pattern go to txt::formatPattern, and
 * doubles without one go through generalDouble. Dates and times use any non-empty, non-number
 * format as Qt notation, and otherwise fixed defaults.
 */
#include "valueformat.h"

#include "platform/text/formats.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace {

// Accepts only '#', '0' and ',' before the first '.', only '0' and '#' after it, and needs a
// placeholder in the whole part: "#,##0.00" passes, while ".00" and "dd.MM" fail.
bool isNumber(const QString& format) {
    if (format.isEmpty()) return false;
    const int point = format.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? format : format.left(point);
    const QString fraction = point < 0 ? QString() : format.mid(point + 1);
    for (QChar c : whole)
        if (c != QLatin1Char('#') && c != QLatin1Char('0') && c != QLatin1Char(',')) return false;
    for (QChar c : fraction)
        if (c != QLatin1Char('0') && c != QLatin1Char('#')) return false;
    if (!whole.contains(QLatin1Char('0')) && !whole.contains(QLatin1Char('#'))) return false;
    return true;
}

// Uses 15 significant digits, or six fixed places when that gives exponent form: 1e-7 becomes
// "0.000000" and then "0". It drops trailing zeros and a bare point, so 2.50 becomes "2,5".
QString generalDouble(double value) {
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'))) text = QString::number(value, 'f', 6);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

} // namespace

bool ValueFormat::isNumberPattern(const QString& format) {
    return isNumber(format);
}

QString ValueFormat::formatScaled(qint64 units, int scale, int decimals, bool grouped) {
    return txt::formatUnits(units, qMax(0, scale), qMax(0, decimals), grouped);
}

QString ValueFormat::format(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull()) return {};
    const int type = value.metaType().id();
    const bool numberFormat = isNumber(format);
    // Any other non-empty format counts as a date/time pattern, but only the date and time cases
    // use it.
    const bool dateFormat = !format.isEmpty() && !numberFormat;

    // Decimal is a custom metatype, so it is matched by metatype before the switch on built-in
    // ids.
    if (value.metaType() == QMetaType::fromType<txt::Decimal>()) {
        const txt::Decimal d = value.value<txt::Decimal>();
        if (numberFormat) return txt::formatPattern(d, format);
        return txt::formatDecimal(d, qMax(0, d.scale()), false);
    }
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        if (numberFormat) return txt::formatPattern(txt::Decimal(value.toLongLong(), 0), format);
        return QString::number(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        if (numberFormat) return txt::formatPattern(value.toDouble(), format);
        return generalDouble(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(dateFormat ? format : QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(dateFormat ? format : QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(dateFormat ? format : QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    case QMetaType::QString:
        return value.toString();
    default:
        return value.toString();
    }
}
