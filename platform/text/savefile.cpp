/*
 * Writes a whole buffer into a QSaveFile, flushes and syncs it, and cancels the writing on any
 * failure.
 */
#include "platform/text/savefile.h"

#include <QSaveFile>

#include <unistd.h>

bool writeWhole(QSaveFile& file, const QByteArray& bytes) {
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    if (!written) file.cancelWriting();
    return written;
}
