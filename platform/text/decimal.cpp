/*
 * Implements txt::Decimal on its scaled integer. Operations that combine two values first bring
 * both to the larger scale with rescaled and then work on plain qint64 units. fromString and
 * toString convert between that pair and text with a single decimal mark.
 */
#include "platform/text/decimal.h"

#include <cstdlib>

namespace txt {

namespace {

qint64 pow10(int n) {
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Decimal Decimal::rescaled(int scale) const {
    if (scale == m_scale) return *this;
    if (scale > m_scale) return Decimal(m_units * pow10(scale - m_scale), scale);
    const qint64 divisor = pow10(m_scale - scale);
    qint64 q = m_units / divisor;
    const qint64 r = m_units % divisor;
    // Rounds on the remainder's size. For 1.25 at scale 1: units 125, divisor 10, q 12, r 5, and
    // 10 >= 10 gives 13 (1.3). For -125, q is -12 and r is -5, giving -13.
    if (std::llabs(r) * 2 >= divisor) q += m_units < 0 ? -1 : 1;
    return Decimal(q, scale);
}

double Decimal::toDouble() const {
    return static_cast<double>(m_units) / static_cast<double>(pow10(m_scale));
}

QString Decimal::toString() const {
    const bool negative = m_units < 0;
    QString digits =
        QString::number(negative ? -static_cast<quint64>(m_units) : static_cast<quint64>(m_units));
    if (m_scale > 0) {
        // Padding keeps a digit before the point: units 5 at scale 2 becomes "005" and then
        // "0.05".
        digits = digits.rightJustified(m_scale + 1, u'0');
        digits.insert(digits.size() - m_scale, u'.');
    }
    return negative ? u'-' + digits : digits;
}

std::optional<Decimal> Decimal::fromString(const QString& text) {
    QString s = text.trimmed();
    if (s.isEmpty()) return std::nullopt;
    bool negative = false;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.startsWith(u'-');
        s.remove(0, 1);
    }
    s.replace(u',', u'.');
    const qsizetype dot = s.indexOf(u'.');
    // The text is rejected when, after ',' is turned into '.', it holds more than one mark, so
    // "1.234,5" fails.
    if (dot != s.lastIndexOf(u'.')) return std::nullopt;
    QString whole = dot < 0 ? s : s.left(dot);
    QString fraction = dot < 0 ? QString() : s.mid(dot + 1);
    if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
    for (QChar c : whole + fraction)
        if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
    // At most 18 digits keeps the joined string within qint64. "-.5" parses as units -5, scale 1.
    if (whole.size() + fraction.size() > 18) return std::nullopt;
    const qint64 units = (whole + fraction).toLongLong();
    return Decimal(negative ? -units : units, static_cast<int>(fraction.size()));
}

int Decimal::compare(const Decimal& a, const Decimal& b) {
    // Comparing on a common scale makes 1.5 (15,1) equal to 1.50 (150,2).
    const int scale = std::max(a.m_scale, b.m_scale);
    const qint64 x = a.rescaled(scale).m_units;
    const qint64 y = b.rescaled(scale).m_units;
    return x < y ? -1 : (x > y ? 1 : 0);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    const int scale = std::max(a.m_scale, b.m_scale);
    return Decimal(a.rescaled(scale).m_units + b.rescaled(scale).m_units, scale);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    const int scale = std::max(a.m_scale, b.m_scale);
    return Decimal(a.rescaled(scale).m_units - b.rescaled(scale).m_units, scale);
}

} // namespace txt
