#pragma once

// Plain libfbclient calls for the benchmark: the yardstick against which our own layers are
// measured.

#include <QString>

#include <memory>

namespace rawfb {

struct FetchResult {
    qint64 rows = 0;
    qint64 blobBytes = 0;
};

// One attachment with one read-only read-committed transaction.
class Connection {
public:
    explicit Connection(const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Prepares `sql`, opens its cursor and fetches every row into the message buffer, reading
    // the text of every non-null blob; no value is converted. Prepare is included, as it is in
    // the layers measured against this.
    FetchResult fetchAll(const QString& sql);
    // The same for the first `rows` rows only; the cursor is closed after them.
    FetchResult fetchFirst(const QString& sql, qint64 rows);
    // The optimizer's plan of `sql`.
    QString plan(const QString& sql);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace rawfb
