/*
 * Turns values into display text: dates and times through Qt's formatting after translating the
 * field-definition date notation, numbers through a section-based number format with '.' grouping
 * and ',' decimals, booleans as True or False, and anything else as its string form. formatValue
 * chooses the path by the value's type. formatNumber picks the positive, negative or zero section
 * and passes an unsigned decimal string to formatSection, which rescales it to the section's
 * places and lays out digits, grouping and surrounding text.
 */
#include "platform/dataset/dataset.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

// Display formats in the notation the windows' field definitions use:
//  numbers  ",0.00 ;-,0.00 " — sections for positive;negative(;zero), ',' anywhere asks for thousand
//           separators, '0' and '#' are digits (after the '.' they set the decimal places), other
//           characters are printed as they stand;
//  dates    "dd.mm.yyyy HH:mm " — d, m, y, h, n, s letters in any case; "mm" right after an hour is
//           minutes.
// The program's separators are "." for thousands and "," for decimals.

namespace {

constexpr QChar kThousands = u'.';
constexpr QChar kDecimal = u',';

// A separator goes before each digit whose distance from the end is a multiple of three: "1234567"
// (n = 7) gets one before i = 1 and i = 4, giving "1.234.567".
QString groupDigits(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += kThousands;
        out += digits[i];
    }
    return out;
}

// Formats |value| (a decimal string "123.4500" without sign) with one section of a number format.
QString formatSection(const QString& plain, const QString& section) {
    // The section splits into the text before the first pattern character, the pattern up to the
    // last one, and the text after; "(,0.00)" gives prefix "(", pattern ",0.00" and suffix ")".
    const qsizetype firstDigit = section.indexOf(QRegularExpression(QStringLiteral("[0#.,]")));
    // A section without pattern characters is printed as it stands, as a zero section of plain
    // text would be.
    if (firstDigit < 0) return section;
    qsizetype lastDigit = firstDigit;
    for (qsizetype i = firstDigit; i < section.size(); ++i)
        if (QStringLiteral("0#.,").contains(section[i])) lastDigit = i;
    const QString prefix = section.left(firstDigit);
    const QString pattern = section.mid(firstDigit, lastDigit - firstDigit + 1);
    const QString suffix = section.mid(lastDigit + 1);
    const bool thousands = pattern.contains(u',');
    const qsizetype point = pattern.indexOf(u'.');
    const QString fractionPattern = point < 0 ? QString() : pattern.mid(point + 1);
    const int required = static_cast<int>(fractionPattern.count(u'0'));
    const int optional = static_cast<int>(fractionPattern.count(u'#'));
    // For ".0#" one place is required and one optional, so the value is carried to two places and
    // a trailing zero in the second may be dropped.
    const int places = required + optional;

    // Round the plain decimal text to `places`.
    const qsizetype dot = plain.indexOf(u'.');
    const QString whole = dot < 0 ? plain : plain.left(dot);
    const QString fraction = dot < 0 ? QString() : plain.mid(dot + 1);
    // A ".0" is appended when there is no fraction so the text always has a point; text that does
    // not parse becomes a default Decimal before rescaling.
    txt::Decimal d =
        txt::Decimal::fromString(whole + u'.' + (fraction.isEmpty() ? QStringLiteral("0") : fraction))
            .value_or(txt::Decimal())
            .rescaled(places);
    QString digits = QString::number(std::llabs(d.units()));
    // Padding to places + 1 digits keeps at least one integer digit: units 5 at two places gives
    // "005", hence "0" and "05".
    digits = digits.rightJustified(places + 1, u'0');
    QString intPart = digits.left(digits.size() - places);
    QString fracPart = digits.right(places);
    // Trailing zeros go only past the required places: 12.30 under ".0#" keeps "3", under ".00"
    // keeps "30".
    while (fracPart.size() > required && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    const QString wholePattern = point < 0 ? pattern : pattern.left(point);
    // A zero integer part disappears when the whole-number pattern has only '#': 0.5 under "#.00"
    // prints ",50".
    if (intPart == QLatin1String("0") && !wholePattern.contains(u'0')) intPart.clear();
    if (thousands) intPart = groupDigits(intPart);
    QString out = prefix + intPart;
    if (!fracPart.isEmpty()) out += kDecimal + fracPart;
    return out + suffix;
}

QString formatNumber(const QVariant& value, const QString& format) {
    QString plain;
    bool negative = false;
    bool zero = false;
    if (value.metaType() == QMetaType::fromType<txt::Decimal>()) {
        const txt::Decimal d = value.value<txt::Decimal>();
        negative = d.units() < 0;
        zero = d.units() == 0;
        plain = txt::Decimal(negative ? -d.units() : d.units(), d.scale()).toString();
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double v = value.toDouble();
        negative = v < 0;
        zero = v == 0;
        // Doubles are written with ten fixed decimals and then rescaled by the section, so the
        // section decides the places shown.
        plain = QString::number(std::fabs(v), 'f', 10);
    } else {
        const qlonglong v = value.toLongLong();
        negative = v < 0;
        zero = v == 0;
        plain = QString::number(negative ? -v : v);
    }
    const QStringList sections = format.split(u';');
    // The zero section applies only when a third section exists; otherwise zero uses the positive
    // one.
    if (zero && sections.size() > 2) return formatSection(plain, sections[2]);
    if (negative) {
        if (sections.size() > 1) return formatSection(plain, sections[1]);
        // A negative section supplies its own sign text; with a single section a minus is put in
        // front of the positive layout.
        return u'-' + formatSection(plain, sections[0]);
    }
    return formatSection(plain, sections[0]);
}

// Turns the date notation above into Qt's.
QString qtDateFormat(const QString& format) {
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
            // Runs of up to two y give a two-digit year, anything longer a four-digit one.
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
            // Letters outside the notation are quoted so Qt does not read them as its own format
            // letters; "T" becomes "'T'".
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

QString formatValue(const QVariant& value, const QString& format) {
    // Null and invalid values show as empty text whatever the format.
    if (value.isNull() || !value.isValid()) return {};
    const int type = value.typeId();
    if (type == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy HH:mm:ss") : qtDateFormat(format));
    }
    if (type == QMetaType::QDate)
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy")
                                                        : qtDateFormat(format));
    if (type == QMetaType::QTime)
        return value.toTime().toString(format.isEmpty() ? QStringLiteral("HH:mm:ss") : qtDateFormat(format));
    const bool isDecimal = value.metaType() == QMetaType::fromType<txt::Decimal>();
    const bool numeric = isDecimal || type == QMetaType::Int || type == QMetaType::LongLong ||
                         type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::UInt ||
                         type == QMetaType::ULongLong;
    if (numeric) {
        if (!format.isEmpty()) return formatNumber(value, format);
        if (isDecimal) {
            const txt::Decimal d = value.value<txt::Decimal>();
            // A Decimal without a format is grouped and keeps its own scale: scale 2 gives
            // ",0.00", so 1234.5 shows as "1.234,50".
            QString zeros = d.scale() > 0 ? QStringLiteral(".") + QString(d.scale(), u'0') : QString();
            return formatNumber(value, QStringLiteral(",0") + zeros);
        }
        if (type == QMetaType::Double || type == QMetaType::Float)
            return QString::number(value.toDouble(), 'g', 15).replace(u'.', kDecimal);
        return QString::number(value.toLongLong());
    }
    // These are the same strings FieldBinder reads back for check boxes bound to text fields.
    if (type == QMetaType::Bool) return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}
