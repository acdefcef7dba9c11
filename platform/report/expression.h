#pragma once

#include <QList>
#include <QString>

// Text of a template item: literal text mixed with bracketed expressions.
//   [Dataset.FIELD]          a field of a bound report dataset
//   [Dataset.FIELD|#,##0.00]  the same with a display format of its own
//   [Page] [Pages]           page number and page count of the prepared template
//   [Date] [Time]            the moment of preparing
// Bracketed text of any other shape stays literal.
namespace Expression {

enum class Kind { Literal, Field, Page, Pages, Date, Time };

struct Token {
    Kind kind = Kind::Literal;
    QString text;    // literal text
    QString dataset; // field
    QString field;
    QString format; // the field's own format, empty: the item's format
};

QList<Token> parse(const QString& text);

} // namespace Expression
