#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Windows-1254 (Turkish) conversion. Every byte decodes to exactly one character and back, so
// stored bytes survive a round trip; a character outside the code page is refused, never replaced.
namespace cp1254 {

QString decode(QByteArrayView bytes);

// The encoded text, or nothing when a character has no Windows-1254 byte. `badPosition`
// receives the index of the first such character.
std::optional<QByteArray> encode(QStringView text, qsizetype* badPosition = nullptr);

// Whether every character of `text` has a Windows-1254 byte.
bool canEncode(QStringView text);

// A Turkish message naming the first character of `text` that the code page cannot hold,
// or an empty string when there is none.
QString refusalMessage(QStringView text);

} // namespace cp1254
