#pragma once

#include <QList>
#include <QString>

// Text of a template item: literal text mixed with bracketed expressions.
//   [Dataset.FIELD]          a field of a bound report dataset
//   [Dataset.FIELD|#,##0.00]  the same with a display format of its own
//   [Page] [Pages]           page number and page count of the prepared template
//   [Date] [Time]            the moment of preparing
//   [SUM(Dataset.FIELD)]     the sum of a field over every row of a report dataset (nulls
//                            left out), with an optional "|format" as for fields
//   [COUNT(Dataset)]         the number of rows of a report dataset
// Sums and counts take every row the dataset offers (after its filter), so they belong in
// summary and footer bands: a list's totals line.
// Bracketed text of any other shape stays literal.
namespace Expression {

enum class Kind { Literal, Field, Page, Pages, Date, Time, Sum, Count };

struct Token {
    Kind kind = Kind::Literal;
    QString text;    // literal text
    QString dataset; // field, sum, count
    QString field;
    QString format; // the field's own format, empty: the item's format
};

QList<Token> parse(const QString& text);

} // namespace Expression
