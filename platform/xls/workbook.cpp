/*
 * Writes a single-sheet BIFF8 workbook. The constructor and addRow encode cell records straight
 * into m_cells as rows arrive, and they register each text in a shared-string table made of
 * m_strings, m_stringIndex and m_stringUses. toBytes then writes the workbook globals (fonts,
 * formats, XFs, style, sheet entry and shared strings), patches the sheet's stream offset into
 * BOUNDSHEET, and appends the sheet records with the stored cells. It then wraps the whole stream
 * into a compound file. save writes those bytes through QSaveFile and turns every failure into an
 * XlsError with a Turkish message.
 */
#include "platform/xls/workbook.h"

#include "platform/text/savefile.h"
#include "platform/xls/compoundfile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace xls {

namespace {

// Record types.
constexpr quint16 kBof = 0x0809, kEof = 0x000A, kCodepage = 0x0042, kWindow1 = 0x003D, kDateMode = 0x0022,
                  kFont = 0x0031, kFormat = 0x041E, kXf = 0x00E0, kStyle = 0x0293, kBoundSheet = 0x0085,
                  kSst = 0x00FC, kExtSst = 0x00FF, kContinue = 0x003C, kDimensions = 0x0200,
                  kColInfo = 0x007D, kWindow2 = 0x023E, kLabelSst = 0x00FD, kNumber = 0x0203;
// This is the largest body one record may hold; longer data goes on in CONTINUE records.
constexpr int kMaxRecordData = 8224;

// Cell formats (indexes into the XF records written by globals()).
constexpr quint16 kXfGeneral = 15, kXfDateTime = 16, kXfDate = 17, kXfHeading = 18;
// These are custom format numbers for the FORMAT records written in toBytes; XF records 16 and 17
// refer to them.
constexpr quint16 kFormatDateTime = 164, kFormatDate = 165;

class Bytes {
public:
    QByteArray data;
    void u8(quint8 v) { data.append(static_cast<char>(v)); }
    void u16(quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
    }
    void u32(quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
    }
    void f64(double v) {
        quint64 bits;
        // The double's bits are copied rather than converted, then written little-endian.
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian(bits, b);
        data.append(b, 8);
    }
};

// Returns true when every character is at most U+00FF, so the one-byte form loses nothing; an
// empty string also returns true.
bool fitsOneByte(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0xFF) return false;
    return true;
}

// The characters of a string, one byte each when they all fit, else UTF-16.
void appendChars(Bytes& out, const QString& text, bool compressed) {
    for (QChar c : text) {
        if (compressed)
            out.u8(static_cast<quint8>(c.unicode()));
        else
            out.u16(c.unicode());
    }
}

// A string with an 8-bit length (font and sheet names).
void shortString(Bytes& out, const QString& text) {
    // Longer names are cut to 255 characters, the most that an 8-bit length can count.
    const QString t = text.left(255);
    const bool compressed = fitsOneByte(t);
    out.u8(static_cast<quint8>(t.size()));
    out.u8(compressed ? 0 : 1);
    appendChars(out, t, compressed);
}

// A string with a 16-bit length (formats).
void longString(Bytes& out, const QString& text) {
    const bool compressed = fitsOneByte(text);
    // The length counts characters, not bytes, in both the one-byte and the UTF-16 form.
    out.u16(static_cast<quint16>(text.size()));
    out.u8(compressed ? 0 : 1);
    appendChars(out, text, compressed);
}

// Each record is a 16-bit type and a 16-bit body length, followed by the body.
void record(QByteArray& stream, quint16 type, const QByteArray& body) {
    Bytes r;
    r.u16(type);
    r.u16(static_cast<quint16>(body.size()));
    stream.append(r.data);
    stream.append(body);
}

QByteArray bof(quint16 kind) {
    Bytes b;
    b.u16(0x0600); // BIFF8
    // toBytes passes 0x0005 for the workbook globals and 0x0010 for the worksheet.
    b.u16(kind);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(6);
    return b.data;
}

QByteArray font(bool bold) {
    Bytes b;
    b.u16(160); // 8 points, in twentieths
    b.u16(0);
    b.u16(0x7FFF); // automatic colour
    b.u16(bold ? 700 : 400);
    b.u16(0);
    b.u8(0);
    b.u8(0);
    b.u8(162); // Turkish character set
    b.u8(0);
    shortString(b, QStringLiteral("Tahoma"));
    return b.data;
}

QByteArray xf(quint16 fontIndex, quint16 format, bool style, quint8 usedAttributes) {
    Bytes b;
    b.u16(fontIndex);
    b.u16(format);
    b.u16(style ? 0xFFF5 : 0x0001); // locked; style records have no parent
    b.u8(0x20);                     // bottom-aligned
    b.u8(0);
    b.u8(0);
    b.u8(usedAttributes);
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0); // default pattern colours
    return b.data;
}

// Days since 30 December 1899 with the time of day as the fraction: how the format stores dates.
double serial(const QDate& date, const QTime& time) {
    static const QDate epoch(1899, 12, 30);
    const double days = static_cast<double>(epoch.daysTo(date));
    // Example: 2 January 1900 at 06:00 is 3 days after the epoch plus 0.25, which gives 3.25.
    return days + (time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0);
}

// The shared-string table, split into SST and CONTINUE records, and its index (EXTSST).
void sharedStrings(QByteArray& stream, const std::vector<QString>& strings, qint64 uses) {
    // One EXTSST entry is written for every eighth string. It gives the string's absolute offset
    // in the stream and its offset within the record that holds it.
    constexpr int kBucket = 8;
    Bytes ext;
    ext.u16(kBucket);

    QByteArray body; // body of the record being filled
    quint16 type = kSst;
    qint64 recordStart = stream.size();
    auto flush = [&] {
        record(stream, type, body);
        body.clear();
        type = kContinue;
        recordStart = stream.size();
    };
    Bytes head;
    // The SST header gives the total number of uses and then the number of distinct strings.
    head.u32(static_cast<quint32>(uses));
    head.u32(static_cast<quint32>(strings.size()));
    body = head.data;

    for (size_t i = 0; i < strings.size(); ++i) {
        const QString& s = strings[i];
        const bool compressed = fitsOneByte(s);
        // The length and flags must not be split from the first character.
        if (body.size() + 3 + (compressed ? 1 : 2) > kMaxRecordData) flush();
        if (i % kBucket == 0) {
            // The offsets are taken before the string's header is appended, so they point at the
            // string's start; the 4 skips the record header.
            ext.u32(static_cast<quint32>(recordStart + 4 + body.size()));
            ext.u16(static_cast<quint16>(4 + body.size()));
            ext.u16(0);
        }
        Bytes h;
        h.u16(static_cast<quint16>(s.size()));
        h.u8(compressed ? 0 : 1);
        body.append(h.data);
        int pos = 0;
        const int width = compressed ? 1 : 2;
        while (pos < s.size()) {
            // Room counts whole characters, so a UTF-16 character is never split across two
            // records.
            const int room = (kMaxRecordData - static_cast<int>(body.size())) / width;
            if (room <= 0) {
                flush();
                // The loop then retries the same characters, now with the room of the fresh
                // record.
                body.append(static_cast<char>(compressed ? 0 : 1)); // a continued string repeats its flags
                continue;
            }
            const int take = std::min<int>(room, static_cast<int>(s.size()) - pos);
            Bytes chars;
            appendChars(chars, s.mid(pos, take), compressed);
            body.append(chars.data);
            pos += take;
        }
    }
    // The last, partly filled record is always written, so an SST record appears even when there
    // are no strings.
    flush();
    record(stream, kExtSst, ext.data);
}

} // namespace

Workbook::Workbook(const QString& sheetName, std::vector<Column> columns)
    : m_sheetName(sheetName.left(31)), m_columns(std::move(columns)) {
    // The column count is checked before any heading is written, so an oversized list throws
    // before any strings are registered.
    if (static_cast<int>(m_columns.size()) > kMaxColumns)
        throw XlsError(QStringLiteral("Excel dosyasına en çok %1 kolon yazılabilir.").arg(kMaxColumns));
    // The heading is row 0, in bold.
    for (size_t col = 0; col < m_columns.size(); ++col) {
        const QString& caption = m_columns[col].caption;
        // A column with an empty caption gets no heading cell.
        if (caption.isEmpty()) continue;
        Bytes b;
        b.u16(0);
        b.u16(static_cast<quint16>(col));
        b.u16(kXfHeading);
        // Heading captions go through stringIndex like cell texts, so they count toward the SST
        // totals.
        b.u32(static_cast<quint32>(stringIndex(caption)));
        record(m_cells, kLabelSst, b.data);
    }
}

void Workbook::checkRowCount(qint64 rows) {
    // The counts in the message are formatted with Turkish digit grouping; for example, 70000
    // reads "70.000".
    if (rows > kMaxDataRows)
        throw XlsError(
            QStringLiteral("Liste Excel dosyasına sığmıyor: bir sayfaya en çok %1 satır yazılabilir, "
                           "listede %2 satır var. Tarih aralığını daraltıp yeniden deneyiniz.")
                .arg(QLocale(QLocale::Turkish).toString(kMaxDataRows),
                     QLocale(QLocale::Turkish).toString(rows)));
}

// Every call counts as one use, but each distinct text is stored only once. For example, the texts
// A, B, A get indexes 0, 1, 0, with three uses and two strings.
int Workbook::stringIndex(const QString& text) {
    ++m_stringUses;
    const auto [it, added] = m_stringIndex.try_emplace(text, static_cast<int>(m_strings.size()));
    if (added) m_strings.push_back(text);
    return it->second;
}

namespace {

// One cell record (NUMBER or LABELSST) appended in one step: the sheet holds tens of thousands.
void appendCell(QByteArray& out, quint16 type, quint16 row, quint16 column, quint16 format, const void* value,
                int valueSize) {
    // The buffer holds a 4-byte header, 6 bytes of row, column and format, and up to 8 bytes of
    // value, so valueSize must not exceed 8.
    char buffer[4 + 6 + 8];
    const quint16 size = static_cast<quint16>(6 + valueSize);
    qToLittleEndian(type, buffer);
    qToLittleEndian(size, buffer + 2);
    qToLittleEndian(row, buffer + 4);
    qToLittleEndian(column, buffer + 6);
    qToLittleEndian(format, buffer + 8);
    std::memcpy(buffer + 10, value, static_cast<size_t>(valueSize));
    out.append(buffer, 4 + size);
}

void appendNumber(QByteArray& out, quint16 row, quint16 column, quint16 format, double number) {
    quint64 bits;
    std::memcpy(&bits, &number, 8);
    char value[8];
    qToLittleEndian(bits, value);
    appendCell(out, kNumber, row, column, format, value, 8);
}

} // namespace

void Workbook::addRow(const std::vector<Cell>& cells) {
    checkRowCount(m_rows + 1);
    // Data rows start at row 1, after the heading in row 0. checkRowCount runs before any record
    // is appended, so a rejected row leaves the workbook unchanged.
    const quint16 row = static_cast<quint16>(m_rows + 1);
    // Cells beyond the column count are dropped, and a row with fewer cells leaves the rest of its
    // columns empty.
    const size_t count = std::min(cells.size(), m_columns.size());
    for (size_t c = 0; c < count; ++c) {
        const Cell& cell = cells[c];
        const quint16 col = static_cast<quint16>(c);
        if (const double* number = std::get_if<double>(&cell)) {
            // Non-finite numbers such as NaN and infinity leave the cell empty, just as invalid
            // dates and empty texts do.
            if (std::isfinite(*number)) appendNumber(m_cells, row, col, kXfGeneral, *number);
        } else if (const QDateTime* dateTime = std::get_if<QDateTime>(&cell)) {
            if (dateTime->isValid())
                appendNumber(m_cells, row, col, kXfDateTime, serial(dateTime->date(), dateTime->time()));
        } else if (const QDate* date = std::get_if<QDate>(&cell)) {
            // A plain date has no time, so serial adds no fraction.
            if (date->isValid()) appendNumber(m_cells, row, col, kXfDate, serial(*date, {}));
        } else if (const QString* text = std::get_if<QString>(&cell)) {
            if (text->isEmpty()) continue;
            // A cell holds at most 32,767 characters.
            char index[4];
            qToLittleEndian(static_cast<quint32>(stringIndex(text->size() > 32767 ? text->left(32767) : *text)),
                            index);
            appendCell(m_cells, kLabelSst, row, col, kXfGeneral, index, 4);
        }
    }
    // The row counts only once all its cells are written, so the next row number follows it.
    ++m_rows;
}

QByteArray Workbook::toBytes() const {
    QByteArray stream;

    // --- Workbook globals -------------------------------------------------------------
    record(stream, kBof, bof(0x0005));
    {
        Bytes b;
        b.u16(1200); // texts are Unicode
        record(stream, kCodepage, b.data);
    }
    {
        Bytes b;
        b.u16(0x0168);
        b.u16(0x001E);
        b.u16(0x3A98);
        b.u16(0x1D4C);
        b.u16(0x0038);
        b.u16(0);
        b.u16(0);
        b.u16(1);
        b.u16(600);
        record(stream, kWindow1, b.data);
    }
    {
        Bytes b;
        b.u16(0); // dates count from 1900
        record(stream, kDateMode, b.data);
    }
    // Font 4 does not exist in this format; the heading uses font 5.
    for (int i = 0; i < 4; ++i)
        record(stream, kFont, font(false));
    record(stream, kFont, font(true));
    {
        Bytes b;
        b.u16(kFormatDateTime);
        longString(b, QStringLiteral("dd.mm.yyyy hh:mm"));
        record(stream, kFormat, b.data);
    }
    {
        Bytes b;
        b.u16(kFormatDate);
        longString(b, QStringLiteral("dd.mm.yyyy"));
        record(stream, kFormat, b.data);
    }
    record(stream, kXf, xf(0, 0, true, 0x00));
    // XFs 1 to 14 are style XFs: the first four use font 1 and the rest use font 0.
    for (int i = 1; i < 15; ++i)
        record(stream, kXf, xf(i < 5 ? 1 : 0, 0, true, 0xF4));
    record(stream, kXf, xf(0, 0, false, 0x00));               // 15: general
    record(stream, kXf, xf(0, kFormatDateTime, false, 0x04)); // 16: date and time
    record(stream, kXf, xf(0, kFormatDate, false, 0x04));     // 17: date
    record(stream, kXf, xf(5, 0, false, 0x08));               // 18: heading, bold
    {
        Bytes b;
        b.u16(0x8000); // the built-in "Normal" style on XF 0
        b.u8(0);
        b.u8(0xFF);
        record(stream, kStyle, b.data);
    }
    // This records where BOUNDSHEET starts, so that the sheet's offset can be written into it once
    // known; adding 4 skips the record header to reach its first field.
    const qsizetype boundSheetAt = stream.size();
    {
        Bytes b;
        b.u32(0); // where the sheet starts; filled in below
        b.u8(0);
        b.u8(0);
        // An empty sheet name falls back to "Sayfa1".
        shortString(b, m_sheetName.isEmpty() ? QStringLiteral("Sayfa1") : m_sheetName);
        record(stream, kBoundSheet, b.data);
    }
    sharedStrings(stream, m_strings, m_stringUses);
    record(stream, kEof, {});

    // --- The sheet --------------------------------------------------------------------
    qToLittleEndian(static_cast<quint32>(stream.size()), stream.data() + boundSheetAt + 4);
    // The sheet's BOF begins exactly at the offset just written into BOUNDSHEET.
    record(stream, kBof, bof(0x0010));
    {
        Bytes b;
        b.u32(0);
        // The last row is exclusive: the heading plus m_rows data rows gives m_rows + 1, and the
        // column count on the next lines is likewise one past the last column.
        b.u32(static_cast<quint32>(m_rows + 1));
        b.u16(0);
        b.u16(static_cast<quint16>(m_columns.size()));
        b.u16(0);
        record(stream, kDimensions, b.data);
    }
    for (size_t col = 0; col < m_columns.size(); ++col) {
        Bytes b;
        b.u16(static_cast<quint16>(col));
        b.u16(static_cast<quint16>(col));
        // Widths are counted in 1/256 of the width of a digit, about 7 pixels in 8-point type.
        const int width = std::clamp(m_columns[col].widthPixels * 256 / 7 + 182, 256, 65280);
        // Example: 70 pixels give 70*256/7 = 2560, plus 182 makes 2742; the result is always kept
        // between 256 and 65280.
        b.u16(static_cast<quint16>(width));
        b.u16(kXfGeneral);
        b.u16(0);
        b.u16(0);
        record(stream, kColInfo, b.data);
    }
    // The cell records go in exactly as the constructor and addRow built them, headings first and
    // then each row in turn.
    stream.append(m_cells);
    {
        Bytes b;
        b.u16(0x06B6); // grid lines, headers, zeros, default header colour, outline, selected
        b.u16(0);
        b.u16(0);
        b.u32(64);
        b.u16(0);
        b.u16(0);
        b.u32(0);
        record(stream, kWindow2, b.data);
    }
    record(stream, kEof, {});
    // The whole BIFF stream becomes the single stream named Workbook in the compound file.
    return compoundFile(QStringLiteral("Workbook"), stream);
}

void Workbook::save(const QString& path) const {
    // All the bytes are built before the file is opened.
    const QByteArray bytes = toBytes();
    QSaveFile file(path);
    // fail throws, so each call ends save. cancelWriting makes QSaveFile discard what was written,
    // so the existing target stays as it was.
    auto fail = [&](const QString& reason) {
        file.cancelWriting();
        throw XlsError(
            QStringLiteral("Excel dosyası yazılamadı:\n%1\n%2").arg(QDir::toNativeSeparators(path), reason));
    };
    if (!file.open(QIODevice::WriteOnly)) {
        const QFileInfo folder(QFileInfo(path).absolutePath());
        // A missing folder gets its own message; every other open failure is reported as either
        // missing permission or a file held open by another program.
        fail(!folder.exists() ? QStringLiteral("Klasör bulunamadı.")
                              : QStringLiteral("Bu klasöre yazma izniniz yok ya da dosya başka bir "
                                               "programda açık."));
    }
    if (!writeWhole(file, bytes))
        fail(QStringLiteral("Diskte yeterli yer yok ya da yazma hatası oluştu."));
    // The target is replaced only at commit, and a failed commit gets the same message as a failed
    // write.
    if (!file.commit()) fail(QStringLiteral("Diskte yeterli yer yok ya da yazma hatası oluştu."));
}

} // namespace xls
