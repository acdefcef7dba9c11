#pragma once

#include <QString>

// The slip number that follows `number`: the characters are walked from the last to the first;
// a digit 0..8 or a letter A..Y is raised by one and the walk stops; "9" becomes "0" and "Z"
// becomes "A" with a carry to the left; any other character (lower-case letters, blanks,
// punctuation, letters outside A..Z) is left as it is and the carry passes over it. The length
// never changes: a carry out of the front is dropped, so "999999" is followed by "000000".
inline QString incrementSlipNumber(const QString& number) {
    QString next = number;
    for (qsizetype i = next.size() - 1; i >= 0; --i) {
        const char16_t c = next[i].unicode();
        if (c == u'9') {
            next[i] = u'0';
        } else if (c >= u'0' && c <= u'8') {
            next[i] = QChar(c + 1);
            break;
        } else if (c == u'Z') {
            next[i] = u'A';
        } else if (c >= u'A' && c <= u'Y') {
            next[i] = QChar(c + 1);
            break;
        }
    }
    return next;
}
