#pragma once

#include <QByteArray>

class QSaveFile;

// Writes `bytes` into an opened QSaveFile and makes sure every byte reached the disk (written,
// flushed and synced). On any failure the writing is cancelled, so that the following commit()
// fails and the file that was there stays as it was; the file's errorString() tells why. Qt's
// own commit() does not notice a failed flush and would put a short file in its place.
bool writeWhole(QSaveFile& file, const QByteArray& bytes);
