#pragma once

#include <QByteArray>
#include <QString>

// The scrambling of the remembered password in Ayarlar/Acilis.ini: the password's Windows-1254
// bytes are cut into 6-bit groups, most significant bits first (the last group filled with zero
// bits), and each group is written as one character of the program's own 64-character table.
// No fill characters are added, so n bytes give ceil(8n / 6) characters.
namespace password_codec {

// The 64 distinct characters, position = group value. None of them is a blank, a quote mark,
// "=" or ";", so an INI file keeps them as they are.
extern const QString kTable;

QString encode(const QByteArray& bytes);
// Reads groups up to the first character that is not in the table and returns the bytes made so
// far; leftover bits of an unfinished byte are dropped.
QByteArray decode(const QString& text);

// The same on texts: the password is taken as Windows-1254. A character the code page cannot hold
// is refused with IniError, since the INI file could not give it back.
QString encodePassword(const QString& password);
QString decodePassword(const QString& text);

} // namespace password_codec
