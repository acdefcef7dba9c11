/*
 * Keeps the connection parameters and opens the attachment with them; open does nothing when the
 * attachment is already open.
 */
#include "platform/dataset/database.h"

Database::Database(const QString& user, const QString& password) {
    m_params.user = user;
    m_params.password = password;
}

void Database::open() {
    if (m_attachment.isOpen()) return;
    m_attachment.open(m_params);
}

void Database::close() {
    m_attachment.close();
}
