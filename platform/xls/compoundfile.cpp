/*
 * Builds a compound document file that holds one stream in 512-byte sectors: the header, the
 * stream's sectors, one directory sector, the FAT sectors and any DIFAT sectors. compoundFile pads
 * the stream and finds the FAT and DIFAT sizes by iterating until both counts cover every sector
 * they describe. It then fills the FAT chains and writes the header with the first 109 FAT sector
 * numbers. Finally it appends the directory built by directoryEntry, the FAT and the DIFAT.
 */
#include "platform/xls/compoundfile.h"

#include <QString>
#include <QtEndian>

#include <vector>

namespace xls {

namespace {

constexpr int kSector = 512;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr int kHeaderDifat = 109;      // FAT sector numbers held in the header
constexpr int kEntriesPerSector = 128; // 32-bit entries in one sector
constexpr int kDifatPerSector = 127;   // the last entry of a DIFAT sector chains to the next

void put16(QByteArray& out, int offset, quint16 v) {
    qToLittleEndian(v, out.data() + offset);
}
void put32(QByteArray& out, int offset, quint32 v) {
    qToLittleEndian(v, out.data() + offset);
}

// One 128-byte directory entry.
QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
    // Unused entries (type 0) keep an empty name, and all their fields are zero except the sibling
    // and child ids, which read as free.
    QByteArray e(128, '\0');
    if (type != 0) {
        const int chars = static_cast<int>(std::min<qsizetype>(name.size(), 31));
        for (int i = 0; i < chars; ++i)
            put16(e, i * 2, name.at(i).unicode());
        // The stored name length counts bytes including the terminating null; for example,
        // "Workbook" (8 characters) stores 18.
        put16(e, 64, static_cast<quint16>((chars + 1) * 2));
        e[66] = static_cast<char>(type);
        e[67] = 1; // black
    }
    put32(e, 68, kFree); // left sibling
    put32(e, 72, kFree); // right sibling
    put32(e, 76, child);
    put32(e, 116, start);
    put32(e, 120, size);
    return e;
}

} // namespace

QByteArray compoundFile(const QString& streamName, QByteArray stream) {
    // Padding to 4096 bytes keeps the stream at or above the mini-stream cutoff written in the
    // header, so the stream is stored in normal sectors.
    if (stream.size() < 4096) stream.append(QByteArray(4096 - stream.size(), '\0'));
    const qint64 streamSize = stream.size();
    const int streamSectors = static_cast<int>((streamSize + kSector - 1) / kSector);
    // The stream is rounded up to whole sectors, but the directory entry records streamSize, the
    // size before this rounding.
    stream.append(QByteArray(streamSectors * kSector - streamSize, '\0'));

    // Sectors: the stream, then the directory, then the FAT, then the DIFAT sectors.
    int fatSectors = 1, difatSectors = 0;
    // This loop finds a fixed point, because the FAT must also map its own sectors and the DIFAT
    // sectors, so adding sectors can raise the count needed. Example: 300 stream sectors give a
    // total of 302 and need 3 FAT sectors; with 3 FAT sectors the total is 304, which still needs
    // 3, so the loop stops at 3 FAT and 0 DIFAT sectors.
    for (;;) {
        const int total = streamSectors + 1 + fatSectors + difatSectors;
        const int neededFat = (total + kEntriesPerSector - 1) / kEntriesPerSector;
        const int neededDifat =
            neededFat > kHeaderDifat ? (neededFat - kHeaderDifat + kDifatPerSector - 1) / kDifatPerSector : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors) break;
        // fatSectors never shrinks, so the loop cannot swing back and forth between two values.
        fatSectors = std::max(fatSectors, neededFat);
        difatSectors = neededDifat;
    }
    const quint32 directorySector = static_cast<quint32>(streamSectors);
    const quint32 firstFat = directorySector + 1;
    const quint32 firstDifat = firstFat + static_cast<quint32>(fatSectors);

    // Every FAT entry not set below stays free, including the slots past the last sector in use.
    std::vector<quint32> fat(static_cast<size_t>(fatSectors) * kEntriesPerSector, kFree);
    // The stream starts at sector 0 and its sectors chain in order, with the last one ending the
    // chain.
    for (int i = 0; i < streamSectors; ++i)
        fat[i] = i + 1 < streamSectors ? static_cast<quint32>(i + 1) : kEndOfChain;
    fat[directorySector] = kEndOfChain;
    for (int i = 0; i < fatSectors; ++i)
        fat[firstFat + i] = kFatSector;
    for (int i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = kDifatSector;

    QByteArray header(kSector, '\0');
    const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (int i = 0; i < 8; ++i)
        header[i] = static_cast<char>(signature[i]);
    put16(header, 24, 0x003E); // minor version
    put16(header, 26, 0x0003); // major version: 512-byte sectors
    put16(header, 28, 0xFFFE); // little-endian
    put16(header, 30, 9);      // sector size 2^9
    put16(header, 32, 6);      // mini sector size 2^6
    put32(header, 44, static_cast<quint32>(fatSectors));
    put32(header, 48, directorySector);
    put32(header, 56, 4096); // streams below this size would live in the mini stream
    // There is no mini FAT: its start is end-of-chain and its sector count is 0.
    put32(header, 60, kEndOfChain);
    put32(header, 64, 0);
    put32(header, 68, difatSectors ? firstDifat : kEndOfChain);
    put32(header, 72, static_cast<quint32>(difatSectors));
    // The header holds the first 109 FAT sector numbers; any later ones go into DIFAT sectors.
    for (int i = 0; i < kHeaderDifat; ++i)
        put32(header, 76 + i * 4, i < fatSectors ? firstFat + static_cast<quint32>(i) : kFree);

    QByteArray out;
    out.reserve(kSector * (1 + streamSectors + 1 + fatSectors + difatSectors));
    out.append(header);
    out.append(stream);

    QByteArray directory;
    // The root has entry 1 as its only child and no mini stream, and the stream entry starts at
    // sector 0.
    directory.append(directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0));
    directory.append(directoryEntry(streamName, 2, kFree, 0, static_cast<quint32>(streamSize)));
    // Two empty entries fill out the directory sector, since four entries of 128 bytes make 512.
    directory.append(directoryEntry({}, 0, kFree, 0, 0));
    directory.append(directoryEntry({}, 0, kFree, 0, 0));
    out.append(directory);

    QByteArray fatBytes(static_cast<qsizetype>(fat.size()) * 4, '\0');
    for (size_t i = 0; i < fat.size(); ++i)
        put32(fatBytes, static_cast<int>(i * 4), fat[i]);
    out.append(fatBytes);

    for (int d = 0; d < difatSectors; ++d) {
        QByteArray sector(kSector, '\0');
        for (int i = 0; i < kDifatPerSector; ++i) {
            const int fatIndex = kHeaderDifat + d * kDifatPerSector + i;
            put32(sector, i * 4, fatIndex < fatSectors ? firstFat + static_cast<quint32>(fatIndex) : kFree);
        }
        // The last slot of each DIFAT sector links to the next DIFAT sector, or ends the chain in
        // the last one.
        put32(sector, kDifatPerSector * 4,
              d + 1 < difatSectors ? firstDifat + static_cast<quint32>(d + 1) : kEndOfChain);
        out.append(sector);
    }
    return out;
}

} // namespace xls
