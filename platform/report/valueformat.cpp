#include "valueformat.h"

#ifdef EMANET_REPORT_DECIMAL
#include "platform/text/decimal.h"
#endif

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace {

struct NumberPattern {
    int decimals = 0;
    bool grouped = false;
};

bool parseNumberPattern(const QString& format, NumberPattern* out) {
    if (format.isEmpty()) return false;
    const int point = format.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? format : format.left(point);
    const QString fraction = point < 0 ? QString() : format.mid(point + 1);
    for (QChar c : whole)
        if (c != QLatin1Char('#') && c != QLatin1Char('0') && c != QLatin1Char(',')) return false;
    for (QChar c : fraction)
        if (c != QLatin1Char('0') && c != QLatin1Char('#')) return false;
    if (!whole.contains(QLatin1Char('0')) && !whole.contains(QLatin1Char('#'))) return false;
    out->grouped = whole.contains(QLatin1Char(','));
    out->decimals = int(fraction.size());
    return true;
}

QString groupDigits(const QString& digits, bool grouped) {
    if (!grouped) return digits;
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char('.');
        out += digits[i];
    }
    return out;
}

// Rounds |units| * 10^-scale to `decimals` places, half away from zero, in 128-bit arithmetic.
QString scaledText(qint64 units, int scale, int decimals, bool grouped) {
    const bool negative = units < 0;
    unsigned __int128 magnitude = negative ? (unsigned __int128)(-(__int128)units) : (unsigned __int128)units;
    int s = scale;
    while (s < decimals) {
        magnitude *= 10;
        ++s;
    }
    if (s > decimals) {
        unsigned __int128 divisor = 1;
        for (int i = decimals; i < s; ++i)
            divisor *= 10;
        magnitude = (magnitude + divisor / 2) / divisor;
    }
    QString digits;
    if (magnitude == 0) digits = QStringLiteral("0");
    while (magnitude > 0) {
        digits.prepend(QLatin1Char(char('0' + int(magnitude % 10))));
        magnitude /= 10;
    }
    while (digits.size() <= decimals)
        digits.prepend(QLatin1Char('0'));
    const QString whole = digits.left(digits.size() - decimals);
    const QString fraction = digits.right(decimals);
    QString text = groupDigits(whole, grouped);
    if (decimals > 0) text += QLatin1Char(',') + fraction;
    const bool zero = digits.count(QLatin1Char('0')) == digits.size();
    return negative && !zero ? QLatin1Char('-') + text : text;
}

QString doubleText(double value, int decimals, bool grouped) {
    if (!std::isfinite(value)) return QString::number(value);
    const double scaled = std::round(std::fabs(value) * std::pow(10.0, decimals));
    if (scaled < 9e18) {
        const qint64 units = qint64(scaled) * (value < 0 ? -1 : 1);
        return scaledText(units, decimals, decimals, grouped);
    }
    QString text = QString::number(value, 'f', decimals);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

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
    NumberPattern p;
    return parseNumberPattern(format, &p);
}

QString ValueFormat::formatScaled(qint64 units, int scale, int decimals, bool grouped) {
    return scaledText(units, qMax(0, scale), qMax(0, decimals), grouped);
}

QString ValueFormat::format(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull()) return {};
    const int type = value.metaType().id();
    NumberPattern number;
    const bool numberFormat = parseNumberPattern(format, &number);
    const bool dateFormat = !format.isEmpty() && !numberFormat;

#ifdef EMANET_REPORT_DECIMAL
    if (value.metaType() == QMetaType::fromType<txt::Decimal>()) {
        const txt::Decimal d = value.value<txt::Decimal>();
        if (numberFormat) return scaledText(d.units(), qMax(0, d.scale()), number.decimals, number.grouped);
        return scaledText(d.units(), qMax(0, d.scale()), qMax(0, d.scale()), false);
    }
#endif
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        if (numberFormat) return scaledText(value.toLongLong(), 0, number.decimals, number.grouped);
        return QString::number(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        if (numberFormat) return doubleText(value.toDouble(), number.decimals, number.grouped);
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
