/*
 * Holds the program's number and date text rules. A double, scaled integer or Decimal is first
 * turned into a sign plus Digits strings and rounded as decimal text. It is then laid out either
 * plainly with a fixed count of places or through a pattern of up to three ';'-separated sections
 * for positive, negative and zero. Parsing runs the other way: splitNumber reads '.'-grouped,
 * ','-decimal text for parseNumber and parseDecimal, and parseDate reads day.month.year.
 * formatValue sends a QVariant to these paths by its type.
 */
#include "platform/text/formats.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <limits>

namespace txt {
namespace {

// A non-negative number as decimal digits: whole part (no leading zeros, "" for zero) and
// fraction digits.
struct Digits {
    QString whole;
    QString fraction;
};

// An all-zero string becomes empty, which matches Digits' rule that zero has an empty whole part.
QString stripLeadingZeros(const QString& digits) {
    qsizetype i = 0;
    while (i < digits.size() && digits[i] == u'0')
        ++i;
    return digits.mid(i);
}

Digits digitsOfUnits(qint64 units, int scale) {
    // The magnitude as unsigned, so that the most negative value works too.
    const quint64 magnitude = units < 0 ? quint64(0) - quint64(units) : quint64(units);
    QString all = QString::number(magnitude);
    // A negative scale appends zeros: units 12 at scale -2 gives whole "1200" and no fraction.
    if (scale <= 0) return {stripLeadingZeros(all + QString(-scale, u'0')), {}};
    // Left-padding leaves at least one whole digit: units 5 at scale 3 gives "0005", so the whole
    // part is "" and the fraction is "005".
    if (all.size() <= scale) all = QString(scale - all.size() + 1, u'0') + all;
    return {stripLeadingZeros(all.left(all.size() - scale)), all.right(scale)};
}

// A finite double, by its shortest 15-significant-digit decimal form: values typed or stored
// with few decimals (1.005) round as written, not as their binary approximation.
Digits digitsOfDouble(double value) {
    const QString text = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±xx
    const qsizetype e = text.indexOf(u'e');
    QString mantissa = text.left(e);
    mantissa.remove(u'.');
    const int exponent = text.mid(e + 1).toInt();
    // mantissa holds 15 digits; the decimal point sits after exponent + 1 of them.
    const int point = exponent + 1;
    // For 0.05 the text is 5.00…e-02, so point is -1 and the fraction becomes "0" plus the
    // mantissa. For 1.005, the 15-digit form 1.00500000000000 keeps the 5 that a binary expansion
    // would lose.
    if (point <= 0) return {{}, QString(-point, u'0') + mantissa};
    if (point >= mantissa.size())
        return {stripLeadingZeros(mantissa + QString(point - mantissa.size(), u'0')), {}};
    return {stripLeadingZeros(mantissa.left(point)), mantissa.mid(point)};
}

// Rounds to `places` fraction digits, half away from zero (on the magnitude: half up).
Digits rounded(Digits d, int places) {
    // A short fraction is padded with zeros to exactly `places` digits.
    if (d.fraction.size() <= places) {
        d.fraction += QString(places - d.fraction.size(), u'0');
        return d;
    }
    // Only the first dropped digit decides. The carry then runs through whole and fraction as one
    // digit string: 9.996 to 2 places gives "999", then "1000", and so 10.00. An empty string,
    // such as 0.7 to 0 places, becomes "1" through the prepend.
    const bool up = d.fraction[places] >= u'5';
    d.fraction.truncate(places);
    if (!up) return d;
    QString all = d.whole + d.fraction;
    qsizetype i = all.size() - 1;
    for (; i >= 0; --i) {
        if (all[i] == u'9') {
            all[i] = u'0';
        } else {
            all[i] = QChar(all[i].unicode() + 1);
            break;
        }
    }
    if (i < 0) all.prepend(u'1');
    d.whole = stripLeadingZeros(all.left(all.size() - places));
    d.fraction = all.right(places);
    return d;
}

bool isZero(const Digits& d) {
    // After rounding, -0.004 at 2 places counts as zero, so plainText prints it without a minus
    // sign.
    return d.whole.isEmpty() && !d.fraction.contains(QRegularExpression(QStringLiteral("[1-9]")));
}

QString grouped(const QString& whole, bool thousands) {
    if (!thousands) return whole;
    QString result;
    const qsizetype n = whole.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes before each digit whose count of digits still to come is a multiple of
        // three: "1234567" splits as 1, 234, 567.
        if (i > 0 && (n - i) % 3 == 0) result += kThousandSeparator;
        result += whole[i];
    }
    return result;
}

QString plainText(const Digits& magnitude, bool negative, int places, bool thousands) {
    const Digits d = rounded(magnitude, places);
    // An empty whole part is shown as "0".
    QString text = grouped(d.whole.isEmpty() ? QStringLiteral("0") : d.whole, thousands);
    if (places > 0) text += kDecimalSeparator + d.fraction;
    if (negative && !isZero(d)) text.prepend(u'-');
    return text;
}

// One section of a display pattern.
struct Section {
    QString prefix;
    QString suffix;
    int minWhole = 0;
    // minFraction is the position of the last '0' after the point: "0.0#0" gives min 3, max 3,
    // while "0.0##" gives min 1, max 3.
    int minFraction = 0;
    int maxFraction = 0;
    bool thousands = false;
    bool hasPlaceholder = false;
};

// Splits on ';' outside single or double quotes. The quotes stay in the text for parseSection, and
// an empty pattern still yields one empty section.
QStringList splitSections(const QString& pattern) {
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            current += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            current += c;
        } else if (c == u';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

// Literal text before the first placeholder becomes the prefix and text after the last becomes the
// suffix. Literals between placeholders are dropped, and a ',' anywhere before the point turns on
// grouping. For #,##0.00 "kg" the result is minWhole 1, two fraction places, grouping, and suffix
// " kg".
Section parseSection(const QString& text) {
    Section s;
    bool afterPoint = false;
    QString literal; // literal text seen since the last placeholder
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (!s.hasPlaceholder) s.prefix = literal;
            literal.clear();
            s.hasPlaceholder = true;
            if (afterPoint) {
                ++s.maxFraction;
                if (c == u'0') s.minFraction = s.maxFraction;
            } else if (c == u'0') {
                ++s.minWhole;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
        } else if (c == u',' && !afterPoint) {
            s.thousands = true;
        } else {
            literal += c;
        }
    }
    // A section with no placeholder is all literal, and applySection returns it unchanged.
    if (s.hasPlaceholder)
        s.suffix = literal;
    else
        s.prefix = literal;
    return s;
}

QString applySection(const Section& s, const Digits& magnitude) {
    if (!s.hasPlaceholder) return s.prefix;
    // The value is rounded to the maximum places, then trailing zeros are trimmed back to the
    // minimum: 2.5 with "0.0#" gives "2.50", then "2.5". With "#.##", 0.5 has an empty whole part.
    Digits d = rounded(magnitude, s.maxFraction);
    while (d.fraction.size() > s.minFraction && d.fraction.endsWith(u'0'))
        d.fraction.chop(1);
    QString whole = d.whole;
    if (whole.size() < s.minWhole) whole = QString(s.minWhole - whole.size(), u'0') + whole;
    QString text = grouped(whole, s.thousands);
    if (!d.fraction.isEmpty()) text += kDecimalSeparator + d.fraction;
    return s.prefix + text + s.suffix;
}

QString formatWithPattern(const Digits& magnitude, bool negative, const QString& pattern) {
    const QStringList texts = splitSections(pattern);
    const Section positive = parseSection(texts.value(0));
    // Zero is judged after rounding to the positive section's places, so 0.004 under "0.00" picks
    // a non-empty third section.
    const bool zero = isZero(rounded(magnitude, positive.maxFraction));
    if (zero && texts.size() >= 3 && !texts[2].isEmpty())
        return applySection(parseSection(texts[2]), magnitude);
    if (negative && !zero) {
        // A given negative section is applied to the magnitude, so it must carry its own sign:
        // "0;(0)" turns -5 into "(5)". Without one, '-' is put before the positive section.
        if (texts.size() >= 2 && !texts[1].isEmpty()) return applySection(parseSection(texts[1]), magnitude);
        return u'-' + applySection(positive, magnitude);
    }
    return applySection(positive, magnitude);
}

// Splits "1.234,5" into sign, whole digits and fraction digits; nothing when unreadable.
struct ParsedNumber {
    bool negative = false;
    QString whole;
    QString fraction;
};

std::optional<ParsedNumber> splitNumber(const QString& text) {
    // The whole part is either plain digits or grouped with '.' every three digits, and ',' starts
    // the fraction. "1234", "1.234.567" and ",5" pass, while "1.23" and "12.345.6" fail.
    static const QRegularExpression re(QStringLiteral(R"(^([+-]?)(\d{1,3}(?:\.\d{3})+|\d*)(?:,(\d*))?$)"));
    const auto match = re.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    ParsedNumber n;
    n.negative = match.captured(1) == u"-";
    n.whole = match.captured(2).remove(u'.');
    n.fraction = match.captured(3);
    if (n.whole.isEmpty() && n.fraction.isEmpty()) return std::nullopt;
    return n;
}

// Turns the date notation above into Qt's.
QString qtDateFormat(const QString& format) {
    // Letters are read case-insensitively in runs. 'm' means minutes right after an hour run and
    // months elsewhere, 'n' always means minutes, and hours become 24-hour 'H'. "dd.mm.yyyy hh:mm"
    // becomes "dd.MM.yyyy HH:mm".
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run].toLower() == c)
            ++run;
        switch (c.unicode()) {
        case 'd':
            out += QString(run, u'd');
            afterHour = false;
            break;
        case 'y':
            out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            afterHour = false;
            break;
        case 'h':
            out += QString(std::min<qsizetype>(run, 2), u'H');
            afterHour = true;
            break;
        case 'n':
            out += QString(std::min<qsizetype>(run, 2), u'm');
            afterHour = false;
            break;
        case 'm':
            out += QString(std::min<qsizetype>(run, 4), afterHour ? u'm' : u'M');
            afterHour = false;
            break;
        case 's':
            out += QString(std::min<qsizetype>(run, 2), u's');
            afterHour = false;
            break;
        default:
            out += QString(run, format[i]);
            if (c.isLetter()) {
                // Other letters are literal text for Qt too.
                out.insert(out.size() - run, u'\'');
                out += u'\'';
            }
        }
        i += run;
    }
    return out;
}

} // namespace

// Sets the process-wide default QLocale to Turkish (Turkey) either way. It then reports whether
// that locale's group and decimal marks equal the separator constants used here.
bool installApplicationFormats() {
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    turkish.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(turkish);
    return turkish.groupSeparator() == QString(kThousandSeparator) &&
           turkish.decimalPoint() == QString(kDecimalSeparator);
}

QString formatNumber(double value, int places, bool thousands) {
    // NaN and infinities give an empty string.
    if (!std::isfinite(value)) return {};
    return plainText(digitsOfDouble(value), value < 0, std::max(places, 0), thousands);
}

QString formatUnits(qint64 units, int scale, int places, bool thousands) {
    return plainText(digitsOfUnits(units, scale), units < 0, std::max(places, 0), thousands);
}

QString formatDecimal(const Decimal& value, int places, bool thousands) {
    // A negative `places` means the value's own scale, never below zero.
    return formatUnits(value.units(), value.scale(), places >= 0 ? places : std::max(value.scale(), 0),
                       thousands);
}

QString formatPattern(double value, const QString& pattern) {
    if (!std::isfinite(value)) return {};
    return formatWithPattern(digitsOfDouble(value), value < 0, pattern);
}

QString formatPattern(const Decimal& value, const QString& pattern) {
    return formatWithPattern(digitsOfUnits(value.units(), value.scale()), value.units() < 0, pattern);
}

std::optional<double> parseNumber(const QString& text) {
    const auto n = splitNumber(text);
    if (!n) return std::nullopt;
    bool ok = false;
    const double value =
        QString(QStringLiteral("%1%2.%3").arg(n->negative ? QStringLiteral("-") : QString(),
                                              n->whole.isEmpty() ? QStringLiteral("0") : n->whole,
                                              n->fraction.isEmpty() ? QStringLiteral("0") : n->fraction))
            .toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<Decimal> parseDecimal(const QString& text, int scale) {
    const auto n = splitNumber(text);
    // Scale is limited to 0 through 18.
    if (!n || scale < 0 || scale > 18) return std::nullopt;
    QString fraction = n->fraction;
    if (fraction.size() > scale) {
        // Extra fraction digits are allowed only when all are zero: "1,500" at scale 2 gives 150,
        // while "1,505" is refused rather than rounded.
        if (fraction.mid(scale).contains(QRegularExpression(QStringLiteral("[1-9]")))) return std::nullopt;
        fraction.truncate(scale);
    }
    fraction += QString(scale - fraction.size(), u'0');
    qint64 units = 0;
    for (QChar c : n->whole + fraction) {
        // Units are built digit by digit with the GCC/Clang overflow builtins, so an overflow
        // returns nothing instead of wrapping.
        if (__builtin_mul_overflow(units, qint64(10), &units) ||
            __builtin_add_overflow(units, qint64(c.digitValue()), &units))
            return std::nullopt;
    }
    return Decimal(n->negative ? -units : units, scale);
}

QString formatDate(const QDate& date) {
    return date.isValid() ? date.toString(dateFormat()) : QString();
}

QString formatTime(const QTime& time) {
    return time.isValid() ? time.toString(timeFormat()) : QString();
}

QString formatDateTime(const QDateTime& value) {
    return value.isValid() ? value.toString(dateTimeFormat()) : QString();
}

std::optional<QDate> parseDate(const QString& text) {
    static const QRegularExpression re(QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2})$)"));
    const auto match = re.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    int year = match.captured(3).toInt();
    // A two-digit year below 50 gets 2000 added, and 50 or more gets 1900: 49 becomes 2049 and 50
    // becomes 1950. QDate then rejects impossible days such as 31 in month 2.
    if (match.captured(3).size() == 2) year += year < 50 ? 2000 : 1900;
    const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<QDateTime> parseDateTime(const QString& text) {
    // Any run of non-space characters goes to parseDate. An optional H:mm or H:mm:ss may follow
    // after whitespace, and without it the time is midnight.
    static const QRegularExpression re(QStringLiteral(R"(^(\S+)(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const auto match = re.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const auto date = parseDate(match.captured(1));
    if (!date) return std::nullopt;
    QTime time(0, 0);
    if (match.hasCaptured(2) && !match.captured(2).isEmpty()) {
        time = QTime(match.captured(2).toInt(), match.captured(3).toInt(),
                     match.captured(4).isEmpty() ? 0 : match.captured(4).toInt());
        // An hour over 23 or minutes or seconds over 59 make the QTime invalid, and the whole
        // parse fails.
        if (!time.isValid()) return std::nullopt;
    }
    return QDateTime(*date, time);
}

QString sqlDateText(const QDate& date) {
    return formatDate(date);
}

QString sqlDateTimeText(const QDateTime& value) {
    if (!value.isValid()) return {};
    const QTime t = value.time();
    const QTime toSecond(t.hour(), t.minute(), t.second());
    QString text = formatDate(value.date());
    // Milliseconds are dropped, and a time of exactly midnight is left out, so such a value prints
    // as the date alone.
    if (toSecond != QTime(0, 0)) text += u' ' + toSecond.toString(timeFormat());
    return text;
}

QString formatValue(const QVariant& value, const QString& format) {
    if (value.isNull() || !value.isValid()) return {};
    const int type = value.typeId();
    if (type == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // A non-empty date/time format is passed through qtDateFormat first, so it uses this
        // file's notation rather than Qt's own.
        return dt.toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy HH:mm:ss") : qtDateFormat(format));
    }
    if (type == QMetaType::QDate)
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy")
                                                        : qtDateFormat(format));
    if (type == QMetaType::QTime)
        return value.toTime().toString(format.isEmpty() ? QStringLiteral("HH:mm:ss") : qtDateFormat(format));
    const bool isDecimal = value.metaType() == QMetaType::fromType<Decimal>();
    // Short, Long and their unsigned forms are not in this list, so they fall through to
    // QVariant::toString.
    const bool numeric = isDecimal || type == QMetaType::Int || type == QMetaType::LongLong ||
                         type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::UInt ||
                         type == QMetaType::ULongLong;
    if (numeric) {
        if (!format.isEmpty())
            return isDecimal ? formatPattern(value.value<Decimal>(), format)
                   : (type == QMetaType::Double || type == QMetaType::Float)
                       ? formatPattern(value.toDouble(), format)
                       : formatPattern(Decimal(value.toLongLong(), 0), format);
        if (isDecimal) {
            const Decimal d = value.value<Decimal>();
            return formatDecimal(d, std::max(d.scale(), 0));
        }
        if (type == QMetaType::Double || type == QMetaType::Float)
            return QString::number(value.toDouble(), 'g', 15).replace(u'.', kDecimalSeparator);
        return QString::number(value.toLongLong());
    }
    if (type == QMetaType::Bool) return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

} // namespace txt
