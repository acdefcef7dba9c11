/*
 * Sorts the grid's rows by value, not by text. kindOf classifies each cell value. lessThan reads
 * both cells under the sort role, set to the edit role in the constructor, and switches to the
 * displayed texts when the kinds cannot be ordered against each other. compare performs the
 * ordering: empties first, numbers by value, dates and times by moment, and everything else
 * through a Turkish QCollator.
 */
#include "platform/grid/sortproxy.h"

#include "platform/text/decimal.h"

#include <QDateTime>

namespace grid {

namespace {

// Other covers every type with no ordering here; lessThan always falls back to texts for it.
enum class Kind { Empty, Integer, Real, Amount, Moment, Text, Other };

Kind kindOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return Kind::Empty;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Real;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return Kind::Moment;
    case QMetaType::QString:
        return Kind::Text;
    default:
        // txt::Decimal is a registered type, so it is recognised by id rather than by a fixed
        // case.
        return v.typeId() == qMetaTypeId<txt::Decimal>() ? Kind::Amount : Kind::Other;
    }
}

bool isNumber(Kind k) {
    return k == Kind::Integer || k == Kind::Real || k == Kind::Amount;
}

// Three-way result built from operator< alone.
template <typename T> int order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Used only when neither side is Real, so the non-decimal side is an integer and converts exactly
// through long long.
txt::Decimal asDecimal(const QVariant& v) {
    return v.typeId() == qMetaTypeId<txt::Decimal>() ? v.value<txt::Decimal>()
                                                     : txt::Decimal::fromInt(v.toLongLong());
}

double asDouble(const QVariant& v) {
    return v.typeId() == qMetaTypeId<txt::Decimal>() ? v.value<txt::Decimal>().toDouble() : v.toDouble();
}

// A date becomes the start of its day, so it equals a date-time at midnight and sorts before later
// times on that day.
QDateTime asMoment(const QVariant& v) {
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

} // namespace

SortProxy::SortProxy(QObject* parent)
    : QSortFilterProxyModel(parent), m_collator(QLocale(QLocale::Turkish, QLocale::Turkey)) {
    setSortRole(Qt::EditRole);
}

int SortProxy::compare(const QVariant& a, const QVariant& b) const {
    const Kind ka = kindOf(a), kb = kindOf(b);
    // Empties come first: with a empty and b not, this is order(false, true), which is -1. Two
    // empties are equal.
    if (ka == Kind::Empty || kb == Kind::Empty) return order(ka != Kind::Empty, kb != Kind::Empty);
    if (isNumber(ka) && isNumber(kb)) {
        // Two integers compare exactly as long long, and an amount with an integer compares
        // exactly as decimals; only when a real is involved are both sides compared as doubles.
        // Example: 3 against an amount of 2.50 gives 1.
        if (ka == Kind::Integer && kb == Kind::Integer) return order(a.toLongLong(), b.toLongLong());
        if (ka != Kind::Real && kb != Kind::Real) return txt::Decimal::compare(asDecimal(a), asDecimal(b));
        return order(asDouble(a), asDouble(b));
    }
    if (ka == Kind::Moment && kb == Kind::Moment) return order(asMoment(a), asMoment(b));
    return m_collator.compare(a.toString(), b.toString());
}

// Kinds that differ fall back to display texts unless both are numbers or one side is empty, so a
// text against a date compares as two texts. A Real against an Amount still goes through compare.
bool SortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(sortRole());
    const QVariant b = right.data(sortRole());
    const Kind ka = kindOf(a), kb = kindOf(b);
    // A model that keeps no value of its own under the sort role, or values that cannot be
    // put in order as they are, are ordered by the texts the grid shows.
    if (ka == Kind::Other || kb == Kind::Other ||
        (ka != kb && !(isNumber(ka) && isNumber(kb)) && ka != Kind::Empty && kb != Kind::Empty))
        return compare(left.data(Qt::DisplayRole).toString(), right.data(Qt::DisplayRole).toString()) < 0;
    return compare(a, b) < 0;
}

} // namespace grid
