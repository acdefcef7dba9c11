/*
 * Turns bytes into characters of kTable six bits at a time and back; the password functions wrap
 * this in the Windows-1254 code page, so encodePassword followed by decodePassword gives the
 * password back.
 */
#include "app/password_codec.h"

#include "platform/text/cp1254.h"
#include "platform/text/ini.h"

namespace password_codec {

const QString kTable = QStringLiteral("kP3xQ7mZ-aW9dR2tLs5VfY8hN0cJ4uB6eG1yT_oXiHrKvMwCnDqSzUjFpE+lAgbI");

QString encode(const QByteArray& bytes) {
    QString out;
    out.reserve((bytes.size() * 8 + 5) / 6);
    quint32 acc = 0;
    int n = 0;
    for (const char ch : bytes) {
        acc = (acc << 8) | static_cast<quint8>(ch);
        n += 8;
        while (n >= 6) {
            n -= 6;
            out += kTable.at((acc >> n) & 0x3F);
            // Clearing the bits already written keeps acc below 2^n with n under 6, so shifting in
            // the next byte cannot overflow 32 bits.
            acc &= (1u << n) - 1;
        }
    }
    if (n > 0) out += kTable.at((acc << (6 - n)) & 0x3F);
    return out;
}

QByteArray decode(const QString& text) {
    QByteArray out;
    quint32 acc = 0;
    int n = 0;
    for (const QChar ch : text) {
        const qsizetype p = kTable.indexOf(ch);
        if (p < 0) break;
        acc = (acc << 6) | static_cast<quint32>(p);
        n += 6;
        if (n >= 8) {
            n -= 8;
            out += static_cast<char>((acc >> n) & 0xFF);
            // Example: two characters carry 12 bits, one byte comes out when n reaches 8, and the
            // 4 fill bits left in acc are discarded.
            acc &= (1u << n) - 1;
        }
    }
    return out;
}

QString encodePassword(const QString& password) {
    const auto bytes = cp1254::encode(password);
    if (!bytes) throw IniError(cp1254::refusalMessage(password));
    return encode(*bytes);
}

QString decodePassword(const QString& text) {
    return cp1254::decode(decode(text));
}

} // namespace password_codec
