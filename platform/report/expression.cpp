/*
 * Splits item text into tokens by scanning for bracket pairs. Text outside the brackets is
 * literal; each bracketed part becomes a page, date, time, aggregate or field token when it
 * matches one of the accepted shapes, and otherwise stays literal with its brackets. Adjacent
 * literal pieces are merged, so no two literal tokens stand side by side.
 */
#include "expression.h"

#include <QRegularExpression>

QList<Expression::Token> Expression::parse(const QString& text) {
    static const QRegularExpression fieldPattern(
        QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*)\s*(?:\|(.*))?$)"));
    static const QRegularExpression aggregatePattern(
        QStringLiteral(R"(^\s*(SUM|COUNT)\s*\(\s*([A-Za-z_][A-Za-z0-9_]*)(?:\.([A-Za-z_][A-Za-z0-9_]*))?\s*\)\s*(?:\|(.*))?$)"),
        QRegularExpression::CaseInsensitiveOption);
    QList<Token> tokens;
    // Skips empty pieces and appends to a preceding literal token instead of adding a new one.
    auto literal = [&tokens](const QString& part) {
        if (part.isEmpty()) return;
        if (!tokens.isEmpty() && tokens.last().kind == Kind::Literal)
            tokens.last().text += part;
        else
            tokens.append(Token{Kind::Literal, part, {}, {}, {}});
    };
    int pos = 0;
    while (pos < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), pos);
        // An unmatched '[' or a missing ']' ends the scan; the rest is added as literal text after
        // the loop.
        if (open < 0) break;
        const int close = text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0) break;
        literal(text.mid(pos, open - pos));
        // Example: "[a[Page]" pairs the first '[' with the first ']', so the inner "a[Page"
        // matches nothing and stays literal.
        const QString inner = text.mid(open + 1, close - open - 1);
        const QString word = inner.trimmed();
        Token token;
        if (word.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
            token.kind = Kind::Page;
        else if (word.compare(QLatin1String("Pages"), Qt::CaseInsensitive) == 0)
            token.kind = Kind::Pages;
        else if (word.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
            token.kind = Kind::Date;
        else if (word.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0)
            token.kind = Kind::Time;
        else if (const auto a = aggregatePattern.match(inner); a.hasMatch()) {
            const bool sum = a.captured(1).compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0;
            // A sum needs a field; a count takes the dataset alone.
            if (sum == a.hasCaptured(3)) {
                token.kind = sum ? Kind::Sum : Kind::Count;
                token.dataset = a.captured(2);
                token.field = a.captured(3);
                token.format = a.captured(4).trimmed();
            }
        } else if (const auto m = fieldPattern.match(inner); m.hasMatch()) {
            token.kind = Kind::Field;
            token.dataset = m.captured(1);
            token.field = m.captured(2);
            token.format = m.captured(3).trimmed();
        }
        if (token.kind == Kind::Literal)
            literal(text.mid(open, close - open + 1));
        else
            tokens.append(token);
        pos = close + 1;
    }
    literal(text.mid(pos));
    return tokens;
}
