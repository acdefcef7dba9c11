/*
 * Gives a bare libfbclient baseline: a Connection attaches with the block dpb builds, starts one
 * read-only transaction that every later prepare, cursor and blob read uses, and commits and
 * detaches in its destructor. Calls that can fail take a Status whose wrapper makes a failing call
 * throw FbException, and guarded turns that into an fb::Error carrying the formatted status text.
 */
#include "bench/rawfb.h"

#include "platform/fb/fb.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <vector>

using namespace Firebird;

namespace rawfb {

namespace {

// The master interface is looked up once, on first use; the static local is initialised only once
// even when threads reach it together.
IMaster* master() {
    static IMaster* m = fb_get_master_interface();
    return m;
}

// Runs client calls and turns a Firebird exception into the fb layer's error.
template <typename F> auto guarded(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const FbException& e) {
        char text[1024] = {};
        // One byte is held back so the zeroed buffer always ends with a terminator, however long
        // the formatted status is.
        master()->getUtilInterface()->formatStatus(text, sizeof text - 1, e.getStatus());
        throw fb::Error(QString::fromLocal8Bit(text));
    }
}

class Status {
public:
    // m_status is declared before m_wrapper, so it is already set when the wrapper is built around
    // it.
    Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}
    ~Status() { m_status->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    ThrowStatusWrapper* get() { return &m_wrapper; }

private:
    IStatus* m_status;
    ThrowStatusWrapper m_wrapper;
};

std::vector<unsigned char> dpb() {
    Status st;
    return guarded([&] {
        IXpbBuilder* b = master()->getUtilInterface()->getXpbBuilder(st.get(), IXpbBuilder::DPB, nullptr, 0);
        b->insertString(st.get(), isc_dpb_user_name, "SYSDBA");
        b->insertString(st.get(), isc_dpb_password, "tulipfarm");
        b->insertString(st.get(), isc_dpb_lc_ctype, "WIN1254");
        // The buffer belongs to the builder, so its bytes are copied out before dispose.
        const unsigned char* p = b->getBuffer(st.get());
        std::vector<unsigned char> bytes(p, p + b->getBufferLength(st.get()));
        b->dispose();
        return bytes;
    });
}

} // namespace

struct Connection::Private {
    IProvider* provider = nullptr;
    IAttachment* attachment = nullptr;
    ITransaction* transaction = nullptr;
};

Connection::Connection(const QString& path) : d(std::make_unique<Private>()) {
    Status st;
    const QByteArray file = path.toLocal8Bit();
    const auto params = dpb();
    guarded([&] {
        d->provider = master()->getDispatcher();
        d->attachment = d->provider->attachDatabase(st.get(), file.constData(),
                                                    static_cast<unsigned>(params.size()), params.data());
        // Read-only, read committed with record versions and no wait: a lock conflict fails at
        // once instead of blocking.
        const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                     isc_tpb_rec_version, isc_tpb_nowait};
        d->transaction = d->attachment->startTransaction(st.get(), sizeof tpb, tpb);
    });
}

Connection::~Connection() {
    Status st;
    // Errors from commit or detach are swallowed because a destructor must not throw; the provider
    // is released either way.
    try {
        if (d->transaction) d->transaction->commit(st.get());
        if (d->attachment) d->attachment->detach(st.get());
    } catch (const FbException&) {
    }
    if (d->provider) d->provider->release();
}

FetchResult Connection::fetchAll(const QString& sql) {
    // A negative row count means no limit.
    return fetchFirst(sql, -1);
}

FetchResult Connection::fetchFirst(const QString& sql, qint64 rows) {
    Status st;
    const QByteArray text = sql.toLatin1();
    FetchResult result;
    guarded([&] {
        IStatement* stmt = d->attachment->prepare(st.get(), d->transaction, 0, text.constData(), 3,
                                                  IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = stmt->getOutputMetadata(st.get());
        std::vector<unsigned char> buffer(meta->getMessageLength(st.get()));
        struct BlobColumn {
            unsigned offset, nullOffset;
        };
        std::vector<BlobColumn> blobs;
        for (unsigned i = 0; i < meta->getCount(st.get()); ++i)
            if ((meta->getType(st.get(), i) & ~1u) == SQL_BLOB)
                blobs.push_back({meta->getOffset(st.get(), i), meta->getNullOffset(st.get(), i)});
        IResultSet* cursor = stmt->openCursor(st.get(), d->transaction, nullptr, nullptr, meta, 0);
        char segment[32 * 1024];
        // The row limit is tested before fetchNext, so with rows = 2 the loop stops after the
        // second row without fetching a third.
        while ((rows < 0 || result.rows < rows) && cursor->fetchNext(st.get(), buffer.data()) == IStatus::RESULT_OK) {
            ++result.rows;
            for (const BlobColumn& b : blobs) {
                // A nonzero null indicator marks a null blob, which has no id to open.
                if (*reinterpret_cast<const short*>(buffer.data() + b.nullOffset)) continue;
                auto* id = reinterpret_cast<ISC_QUAD*>(buffer.data() + b.offset);
                IBlob* blob = d->attachment->openBlob(st.get(), d->transaction, id, 0, nullptr);
                for (;;) {
                    unsigned got = 0;
                    const int r = blob->getSegment(st.get(), sizeof segment, segment, &got);
                    // RESULT_SEGMENT means the segment was longer than the buffer and its rest
                    // comes with the next call; any other result ends the blob.
                    if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT) break;
                    result.blobBytes += got;
                }
                blob->close(st.get());
            }
        }
        cursor->close(st.get());
        meta->release();
        stmt->free(st.get());
    });
    return result;
}

QString Connection::plan(const QString& sql) {
    Status st;
    const QByteArray text = sql.toLatin1();
    return guarded([&] {
        IStatement* stmt = d->attachment->prepare(st.get(), d->transaction, 0, text.constData(), 3, 0);
        const QString plan = QString::fromLatin1(stmt->getPlan(st.get(), false)).trimmed();
        stmt->free(st.get());
        return plan;
    });
}

} // namespace rawfb
