#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace txt {

// An exact decimal number held as a scaled 64-bit integer: value = units * 10^-scale.
// Money and other NUMERIC columns travel as this type, never as a floating-point number.
class Decimal {
public:
    constexpr Decimal() = default;
    constexpr Decimal(qint64 units, int scale) : m_units(units), m_scale(scale) {}
    static constexpr Decimal fromInt(qint64 whole) { return Decimal(whole, 0); }

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }

    // The same value with `scale` decimal places, rounded half away from zero when places are dropped.
    Decimal rescaled(int scale) const;
    double toDouble() const;
    // Plain text with a '.' decimal point and `scale()` places, e.g. "-12.50".
    QString toString() const;
    // Parses "12", "-3.25" or "-3,25" (either mark as the decimal point; no thousand separators).
    static std::optional<Decimal> fromString(const QString& text);

    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return compare(a, b) < 0; }
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    static int compare(const Decimal& a, const Decimal& b);

private:
    qint64 m_units = 0;
    int m_scale = 0;
};

} // namespace txt

Q_DECLARE_METATYPE(txt::Decimal)
