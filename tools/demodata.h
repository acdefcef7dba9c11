#pragma once

#include <QDateTime>
#include <QString>

namespace fb {
class Attachment;
}

// Demonstration data for a fresh company database, so that a first start shows a living counter.
namespace demo {

// Fills an empty deposit database: item kinds, their tariffs (hour, day, week and month bands),
// the working settings (unit "Gün", the last slip number) and a few hundred slips of the three
// months before `now`: handed back and paid, handed back with money still due, still held, and
// held past their expected return. Only the facts of each slip are written; durations, prices
// and totals are left to the database. Returns the number of slips. One transaction.
int fill(fb::Attachment& db, const QDateTime& now, quint32 seed = 1254);

// An EAN-13 slip barcode: "869", nine digits 0 to 8, the check digit.
QString slipBarcode(quint64 nineDigits);
// The EAN-13 check digit of twelve digits.
int ean13CheckDigit(const QString& twelveDigits);
// An 11-digit identity number that passes the national check-digit rules, from nine digits
// (the first not zero).
QString identityNumber(const QString& nineDigits);

} // namespace demo
