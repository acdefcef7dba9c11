/*
 * Turns forced writes on or off by opening the database with that flag in its connection
 * parameters, then closing it at once.
 */
#include "tools/forcedwrites.h"

#include "platform/fb/fb.h"

void setForcedWrites(const QString& path, bool on) {
    fb::ConnectionParams params;
    params.database = path;
    params.forcedWrites = on;
    fb::Attachment db;
    db.open(params);
    db.close();
}
