#pragma once

#include <QByteArray>

namespace xls {

// Wraps one stream into a compound document file (the container of .xls files) under the given
// stream name, e.g. "Workbook". Streams shorter than 4096 bytes are padded to that length so
// that the file needs no mini stream.
QByteArray compoundFile(const QString& streamName, QByteArray stream);

} // namespace xls
