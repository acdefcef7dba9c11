#pragma once

#include "platform/fb/fb.h"

// A connection whose database path is set at run time before it is opened; closing it commits
// every transaction still running on it.
class Database {
public:
    Database(const QString& user, const QString& password);

    void setDatabaseName(const QString& path) { m_params.database = path; }
    QString databaseName() const { return m_params.database; }
    void open();
    void close();
    bool isOpen() const { return m_attachment.isOpen(); }
    fb::Attachment& attachment() { return m_attachment; }

private:
    fb::ConnectionParams m_params;
    fb::Attachment m_attachment;
};
