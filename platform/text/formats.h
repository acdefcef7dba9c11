#pragma once

#include "platform/text/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>
#include <stdexcept>

// The application-wide formats for numbers, dates and times: "." groups thousands, "," marks
// decimals, dates read 31.12.2008, times 23:59:59. Every window, report and statement text built
// from a value uses these functions, so the program never depends on the machine's locale.
namespace txt {

// Text the user typed that is not a value of the field it was typed into. Its text, in Turkish,
// names the field and says what the field expects. Commands refuse it as a warning, not as an
// error of the program.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr QChar kThousandSeparator = u'.';
inline constexpr QChar kDecimalSeparator = u',';

// Qt format strings of the application's dates and times.
inline QString dateFormat() {
    return QStringLiteral("dd.MM.yyyy");
}
inline QString timeFormat() {
    return QStringLiteral("HH:mm:ss");
}
inline QString shortTimeFormat() {
    return QStringLiteral("HH:mm");
}
inline QString dateTimeFormat() {
    return QStringLiteral("dd.MM.yyyy HH:mm");
}

// The text shown when a typed date cannot be read.
inline QString invalidDateText() {
    return QStringLiteral("Geçersiz Tarih");
}

// Makes Turkish the default locale of every widget and checks that it uses the separators above.
// Returns false when the locale data disagree (the explicit functions below still hold).
bool installApplicationFormats();

// --- Numbers ---------------------------------------------------------------------------------

// `value` with exactly `places` decimals (rounded half away from zero), e.g. 1234567.5 with 2
// places and thousand separators gives "1.234.567,50". A negative number starts with "-";
// a value that rounds to zero has no sign.
QString formatNumber(double value, int places, bool thousands = true);
// The exact value units × 10^-scale, written with `places` decimals (rounded half away from zero).
QString formatUnits(qint64 units, int scale, int places, bool thousands = true);
// A Decimal with its own number of places, or with `places` when given (>= 0).
QString formatDecimal(const Decimal& value, int places = -1, bool thousands = true);

// A display pattern of the kind the grids and reports carry, such as ",0.00 ;-,0.00 " or
// ",0.0000;-,0.0000": up to three sections (positive;negative;zero) separated by ";"; in a
// section "0" is a digit always shown, "#" a digit shown when needed, the first "." marks the
// decimal point, a "," anywhere before it turns thousand separators on, and text before the
// first or after the last digit placeholder (plain or in quotes) is copied. With one section a
// negative value gets a leading "-"; with a negative section its text carries the sign.
QString formatPattern(double value, const QString& pattern);
QString formatPattern(const Decimal& value, const QString& pattern);

// Reads a number written the application's way: optional sign, digits with optional "."
// thousand separators (groups of three), optional "," and decimals; blanks around it are
// ignored. A "." that does not group thousands makes the text unreadable (it is not taken as
// a decimal point), so "12.5" is refused rather than read as 125.
std::optional<double> parseNumber(const QString& text);
// The same, exactly, as a Decimal with `scale` places. Refused when the text has more
// decimals than `scale` unless they are zeros, or when it does not fit.
std::optional<Decimal> parseDecimal(const QString& text, int scale);

// The money amounts of the program: grouped thousands, two decimals, a blank after the number.
inline const QString kMoneyFormat = QStringLiteral(",0.00 ;-,0.00 ");

// A value as text with a display format of the grids and datasets: a number pattern as for
// formatPattern() for numbers (integers, doubles, Decimals), or a date pattern such as
// "dd.mm.yyyy HH:mm " (letters d, m, y, h, n, s in any case; "mm" right after an hour is
// minutes) for dates and times. An empty format gives the value's plain form: dates
// "dd.MM.yyyy", times "HH:mm:ss", a Decimal with its own places, booleans "True"/"False".
QString formatValue(const QVariant& value, const QString& format);

// --- Dates and times ---------------------------------------------------------------------------

// "31.12.2008"; an invalid date gives an empty text.
QString formatDate(const QDate& date);
// "23:59:59".
QString formatTime(const QTime& time);
// "31.12.2008 23:59" for display; an invalid value gives an empty text.
QString formatDateTime(const QDateTime& value);

// Reads "31.12.2008" (also "1.2.2008" and two-digit years: 00–49 are 2000–2049, 50–99 are
// 1950–1999).
std::optional<QDate> parseDate(const QString& text);
// Reads a date as above, optionally followed by a blank and "HH:mm" or "HH:mm:ss".
std::optional<QDateTime> parseDateTime(const QString& text);

// The text of a date-time put into a statement: "dd.mm.yyyy", followed by " HH:mm:ss" only when
// the time to the second is not 00:00:00; fractions of a second are dropped.
// 31.10.2008 23:59:59.999 gives "31.10.2008 23:59:59"; 01.10.2008 00:00 gives "01.10.2008".
QString sqlDateTimeText(const QDateTime& value);
QString sqlDateText(const QDate& date);

} // namespace txt
