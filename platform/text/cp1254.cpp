/*
 * Converts between Windows-1254 bytes and QString with one table. Bytes below 0x80 stand for
 * themselves, and higher bytes are looked up in kHigh, so decode never fails and gives one QChar
 * per byte. encode goes the other way through a reverse map built from kHigh and stops at the
 * first UTF-16 unit that has no byte. canEncode and refusalMessage both rely on encode.
 */
#include "platform/text/cp1254.h"

#include <QList>

#include <array>
#include <unordered_map>

namespace cp1254 {
namespace {

// Characters of the bytes 0x80..0xFF. The five bytes Windows leaves undefined (0x81, 0x8D, 0x8E,
// 0x8F, 0x90, 0x9D, 0x9E) map to the C1 control of the same value, as the Windows converter does.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0x008D, 0x008E, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF};

// The map is built once, on first use, as a function-local static, which C++ initialises
// thread-safely. It maps each table character to 0x80 plus its index.
const std::unordered_map<char16_t, char>& reverseTable() {
    static const std::unordered_map<char16_t, char> table = [] {
        std::unordered_map<char16_t, char> t;
        for (int i = 0; i < 128; ++i)
            t.emplace(kHigh[i], static_cast<char>(0x80 + i));
        return t;
    }();
    return table;
}

// ASCII units pass straight through. Any other unit must appear in kHigh, and when it does not,
// `*out` is left untouched.
bool encodeChar(char16_t c, char* out) {
    if (c < 0x80) {
        *out = static_cast<char>(c);
        return true;
    }
    const auto& table = reverseTable();
    auto it = table.find(c);
    if (it == table.end()) return false;
    *out = it->second;
    return true;
}

} // namespace

QString decode(QByteArrayView bytes) {
    // The string is sized to the byte count up front because each byte becomes exactly one UTF-16
    // unit, so the loop writes every slot.
    QString result(bytes.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b < 0x80 ? char16_t(b) : kHigh[b - 0x80]);
    }
    return result;
}

std::optional<QByteArray> encode(QStringView text, qsizetype* badPosition) {
    // One byte per UTF-16 unit. At the first unit with no byte, the partly filled buffer is thrown
    // away.
    QByteArray result(text.size(), Qt::Uninitialized);
    char* out = result.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!encodeChar(text[i].unicode(), out + i)) {
            if (badPosition) *badPosition = i;
            return std::nullopt;
        }
    }
    return result;
}

bool canEncode(QStringView text) {
    return encode(text).has_value();
}

QString refusalMessage(QStringView text) {
    qsizetype bad = -1;
    // encode is called here only to learn the first bad index, and text that encodes in full
    // yields an empty string.
    if (encode(text, &bad)) return {};
    // A surrogate pair is named as the whole character it forms.
    QString character =
        text.mid(bad, text[bad].isHighSurrogate() && bad + 1 < text.size() ? 2 : 1).toString();
    return QStringLiteral(
               "\"%1\" karakteri (U+%2) bu programın karakter kümesinde (Windows-1254) yer almıyor; "
               "lütfen bu karakteri kullanmayınız.")
        .arg(character)
        .arg(QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0'));
}

} // namespace cp1254
