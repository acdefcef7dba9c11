/*
 * Lowers text by Turkish rules: ASCII "I" becomes dotless ı, "İ" becomes "i", other ASCII capitals
 * move up by 32, and every other character goes through QChar::toLower().
 */
#include "platform/text/textfold.h"

namespace txt {

QString foldCase(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            if (u == 'I')
                c = QChar(0x0131); // dotless ı
            else if (u >= 'A' && u <= 'Z')
                c = QChar(u + 32);
        } else if (u == 0x0130) {
            c = QLatin1Char('i');
        } else {
            c = c.toLower();
        }
    }
    return out;
}

} // namespace txt
