/*
 * Wraps the Firebird client interfaces for attachments, transactions and prepared statements with
 * named parameters, sending and reading text as Windows-1254 and turning engine errors into Error
 * values with a kind and an explanation. A Transaction is logical: it opens up to two physical
 * read-committed transactions when statements need them, a read-only reader and a writer that also
 * serves reads while changes are pending. Each physical transaction is shared with the cursors
 * that read from it, so it can outlive its place in the Transaction. Statements register with the
 * attachment and open cursors with their physical transaction, so that closing the attachment or
 * ending a transaction releases their handles first. A process-wide count of committed changes
 * lets a reader that started before a later commit be replaced.
 */
#include "platform/fb/fb.h"

#include "platform/text/cp1254.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimeZone>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <utility>

using namespace Firebird;

namespace fb {

namespace {

// Character set numbers as they appear in metadata. value() compares a column's charset with
// kCharsetOctets to return raw bytes instead of decoded text, and describeInput tags each text it
// sends with one of them.
constexpr unsigned kCharsetWin1254 = 55;
constexpr unsigned kCharsetOctets = 1;
// Blobs are written and read in pieces of this size: fillInputs splits a 70000-byte value into
// 32768, 32768 and 4464 bytes.
constexpr int kBlobSegment = 32 * 1024;

// The master interface, the dispatcher and the util interface are fetched once on first use and
// kept for the life of the process, through function-local statics.
IMaster* master() {
    static IMaster* m = fb_get_master_interface();
    return m;
}

IProvider* provider() {
    static IProvider* p = master()->getDispatcher();
    return p;
}

IUtil* util() {
    static IUtil* u = master()->getUtilInterface();
    return u;
}

// Owns one client interface handle and gives it back to the client library when it goes.
// Reference-counted interfaces are released, disposable ones (builders) disposed. Calls that end
// an object for good (commit, detach, close, free) release it themselves when they succeed; run
// them through end(), which forgets the handle on success and releases it if the call fails.
template <typename T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* handle) : m_handle(handle) {}
    ~Ref() { reset(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    // Moving leaves the source empty, so only one Ref ever gives the handle back.
    Ref(Ref&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) reset(std::exchange(other.m_handle, nullptr));
        return *this;
    }

    T* get() const { return m_handle; }
    T* operator->() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

    // The requires-expression picks release() for reference-counted interfaces and dispose() for
    // the others at compile time. Giving the old handle back before taking the new one means a Ref
    // never holds two.
    void reset(T* handle = nullptr) {
        if (m_handle) {
            if constexpr (requires(T * h) { h->release(); })
                m_handle->release();
            else
                m_handle->dispose();
        }
        m_handle = handle;
    }

    // The call is expected to free the object itself on success, so the handle is only forgotten
    // then. If the call throws, the handle is still ours and is released before the exception goes
    // on. An empty Ref does nothing.
    template <typename F> void end(F&& call) {
        if (!m_handle) return;
        try {
            call(m_handle);
        } catch (...) {
            reset();
            throw;
        }
        m_handle = nullptr;
    }

private:
    T* m_handle = nullptr;
};

// One status object per call; disposed at the end of the scope.
class Status {
public:
    // Each Status takes a fresh status object. The wrapper turns any error a call reports into an
    // FbException, which guarded() converts.
    Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}
    ~Status() { m_status->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    // Overloading unary & lets client calls take `&st` where they expect the status wrapper.
    ThrowStatusWrapper* operator&() { return &m_wrapper; }

private:
    IStatus* m_status;
    ThrowStatusWrapper m_wrapper;
};

// The operating system's error number in a status vector. The embedded engine gives the number;
// through a server it arrives as the system's text, which is matched against the few numbers the
// program looks at.
int systemErrorOf(const ISC_STATUS* vector) {
    // Walks the status vector's clusters. A string argument (isc_arg_cstring) takes three slots:
    // tag, length and pointer. Every other argument takes two. The walk stops at the end or where
    // warnings begin.
    for (const ISC_STATUS* v = vector; v && *v != isc_arg_end && *v != isc_arg_warning;
         v += *v == isc_arg_cstring ? 3 : 2) {
        if (v[0] == isc_arg_unix) return static_cast<int>(v[1]);
        // Text from a server is compared with this system's own message for each listed number. A
        // number outside the list, or a message worded differently, gives 0.
        if (v[0] == isc_arg_interpreted && v[1]) {
            const char* text = reinterpret_cast<const char*>(v[1]);
            for (int number : {ENOENT, EEXIST, ENOSPC, EACCES, EPERM, EROFS})
                if (std::strcmp(text, std::strerror(number)) == 0) return number;
        }
    }
    return 0;
}

// The kind of an engine error, read from every code of its status vector (the first code is
// often only "deadlock" or "I/O error", with the telling one after it).
ErrorKind kindOf(const ISC_STATUS* vector) {
    // Only engine codes (isc_arg_gds) are collected; with a set, each test below finds a code
    // wherever it stands in the vector.
    std::set<ISC_STATUS> codes;
    for (const ISC_STATUS* v = vector; v && *v != isc_arg_end && *v != isc_arg_warning;
         v += *v == isc_arg_cstring ? 3 : 2)
        if (v[0] == isc_arg_gds) codes.insert(v[1]);
    const int systemError = systemErrorOf(vector);
    auto any = [&](std::initializer_list<ISC_STATUS> list) {
        return std::any_of(list.begin(), list.end(), [&](ISC_STATUS c) { return codes.count(c) > 0; });
    };
    // A row changed by another transaction, committed or not (and a wait on it that timed out),
    // reports "deadlock" followed by "update conflicts"; a lock conflict or "deadlock" alone mean
    // some other lock held elsewhere.
    if (any({isc_update_conflict})) return ErrorKind::UpdateConflict;
    // The tests run in this order, so the first kind matched wins. For example, a vector holding
    // both a lock conflict and a unique-key code counts as LockConflict, and update conflicts wins
    // over the deadlock code that comes with it.
    if (any({isc_lock_conflict, isc_deadlock})) return ErrorKind::LockConflict;
    if (any({isc_unique_key_violation, isc_no_dup})) return ErrorKind::UniqueKey;
    if (any({isc_arith_except, isc_numeric_out_of_range, isc_string_truncation,
             isc_exception_integer_overflow}))
        return ErrorKind::ValueTooLarge;
    if (any({isc_already_opened})) return ErrorKind::FileInUse;
    if (any({isc_network_error, isc_net_connect_err, isc_net_read_err, isc_net_write_err, isc_conn_lost,
             isc_lost_db_connection, isc_att_shutdown, isc_shutdown}))
        return ErrorKind::ConnectionLost;
    if (any({isc_login})) return ErrorKind::LoginRefused;
    // Disk full and permission problems are judged partly by the system error number, and only
    // after every engine code above has had its turn.
    if (systemError == ENOSPC) return ErrorKind::DiskFull;
    if (any({isc_no_priv}) || systemError == EACCES || systemError == EPERM || systemError == EROFS)
        return ErrorKind::NoPermission;
    return ErrorKind::Other;
}

Error errorFrom(const IStatus* status) {
    // formatStatus gets one byte less than the buffer, so the zeroed last byte keeps the text
    // terminated.
    char text[2048] = {};
    util()->formatStatus(text, sizeof text - 1, const_cast<IStatus*>(status));
    const ISC_STATUS* vector = const_cast<IStatus*>(status)->getErrors();
    char state[6] = {};
    fb_sqlstate(state, vector);
    const int sqlCode = isc_sqlcode(vector);
    // The leading code is taken only when the vector starts with an engine code; otherwise 0 is
    // stored.
    const long gds = vector && vector[0] == isc_arg_gds ? static_cast<long>(vector[1]) : 0;
    const int systemError = systemErrorOf(vector);
    // The formatted text comes from the client in the connection's code page, so it is decoded as
    // Windows-1254 and trimmed.
    return Error::fromEngine(kindOf(vector), cp1254::decode(QByteArrayView(text)).trimmed(),
                             QString::fromLatin1(state), sqlCode, gds, systemError);
}

// Runs a block of client calls and turns a Firebird exception into our Error.
template <typename F> auto guarded(F&& f) -> decltype(f()) {
    // Only FbException is converted. An Error, or any other exception thrown inside the block,
    // passes through unchanged.
    try {
        return f();
    } catch (const FbException& e) {
        throw errorFrom(e.getStatus());
    }
}

// Every text bound for the engine must fit the Windows-1254 code page. A character outside it
// throws Error with cp1254's refusal message and the SQLSTATE shown, before anything reaches the
// server.
QByteArray encodeText(const QString& text) {
    qsizetype bad = -1;
    auto bytes = cp1254::encode(text, &bad);
    if (!bytes) throw Error(cp1254::refusalMessage(text), QStringLiteral("22021"));
    return *bytes;
}

Credentials& credentials() {
    static Credentials c;
    return c;
}

QByteArray buildDpb(const ConnectionParams& params, bool create, int pageSize) {
    // A user given explicitly brings its own password, even an empty one. Only when both user and
    // password are empty do the defaults supply both. Example: empty user and password "x" give
    // the default user with password "x".
    const Credentials defaults = defaultCredentials();
    const QString user = !params.user.isEmpty() ? params.user : defaults.user;
    const QString password =
        !params.user.isEmpty() || !params.password.isEmpty() ? params.password : defaults.password;
    Status st;
    return guarded([&] {
        Ref<IXpbBuilder> dpb(util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
        dpb->insertString(&st, isc_dpb_user_name, encodeText(user).constData());
        // An empty password is left out of the block entirely.
        if (!password.isEmpty()) dpb->insertString(&st, isc_dpb_password, encodeText(password).constData());
        // The connection character set matches encodeText and cp1254::decode, which every text
        // crossing the client passes through.
        dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1254");
        // Tells the client that the file name is UTF-8, which is how attach() passes it.
        dpb->insertTag(&st, isc_dpb_utf8_filename);
        dpb->insertInt(&st, isc_dpb_sql_dialect, params.dialect);
        // forcedWrites is optional; when unset, the database keeps its own setting.
        if (params.forcedWrites) dpb->insertInt(&st, isc_dpb_force_write, *params.forcedWrites ? 1 : 0);
        // Page size and the database's default character set are sent only when creating.
        if (create) {
            dpb->insertInt(&st, isc_dpb_page_size, pageSize);
            dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1254");
        }
        // The buffer is copied out before the builder's Ref disposes it at the end of the lambda.
        return QByteArray(reinterpret_cast<const char*>(dpb->getBuffer(&st)),
                          static_cast<qsizetype>(dpb->getBufferLength(&st)));
    });
}

// Firebird's dates count days from 17 November 1858, its times tenths of milliseconds.
const QDate kFirebirdEpoch(1858, 11, 17);

// Example: 18 November 1858 encodes as 1, and a date before the epoch gives a negative count.
ISC_DATE encodeDate(const QDate& date) {
    return static_cast<ISC_DATE>(kFirebirdEpoch.daysTo(date));
}
QDate decodeDate(ISC_DATE days) {
    return kFirebirdEpoch.addDays(days);
}
ISC_TIME encodeTime(const QTime& time) {
    // The time is sent as milliseconds times ten: 00:00:01.5 is 1500 ms and goes as 15000.
    return static_cast<ISC_TIME>(time.msecsSinceStartOfDay()) * 10;
}
QTime decodeTime(ISC_TIME t) {
    // The division drops the tenth of a millisecond, so 15007 reads back as 1500 ms.
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Termination signals
//
// The client library installs its own SIGINT/SIGTERM handlers when it starts its engine, and then
// shuts its connections down from another thread while the program still uses them. Once a
// database is open we put our handlers back in place: they only write a byte to a pipe, and the
// program's handler runs in the event loop that reads it.

namespace {

// Index 0 is the read end, watched by a QSocketNotifier; index 1 is the write end, used by the
// signal handler. A value of -1 means the pipe is not created yet.
int g_signalPipe[2] = {-1, -1};
bool g_signalsInstalled = false;

std::function<void()>& terminationHandler() {
    static std::function<void()> handler;
    return handler;
}

// Only write(), which is async-signal-safe, runs here. Its result is ignored, because a full
// non-blocking pipe already holds bytes that will wake the loop.
extern "C" void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

void installSignalHandlers() {
    // Nothing is installed until a handler is set and the pipe exists, so until then the engine's
    // handlers stay in place.
    if (!terminationHandler() || g_signalPipe[1] < 0) return;
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    g_signalsInstalled = true;
}

} // namespace

// The pipe and its notifier are made once, on the first call where pipe2 succeeds. Later calls
// only replace the handler and install the signal handlers again. The notifier is owned by the
// application instance.
void setTerminationHandler(std::function<void()> handler) {
    terminationHandler() = std::move(handler);
    // O_NONBLOCK keeps both the handler's write and the drain loop from blocking; O_CLOEXEC keeps
    // the pipe out of child processes.
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto* notifier =
            new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        // The notifier fires in the event loop, so the program's handler runs there and not inside
        // the signal.
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            // Because the read end is non-blocking, the loop drains every pending byte and then
            // stops. Signals that arrive together therefore call the handler once.
            char buffer[16];
            while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
            }
            if (terminationHandler()) terminationHandler()();
        });
    }
    installSignalHandlers();
}

namespace {

std::function<void()>& beforeCommitHook() {
    static std::function<void()> hook;
    return hook;
}

// Runs before each commit of a writer that holds changes, and before every commit in
// executeImmediate(QStringList).
void runBeforeCommitHook() {
    if (beforeCommitHook()) beforeCommitHook()();
}

// Commits of changes made by this process so far. A reader started before the latest of them
// is stale: see Transaction::transactionFor.
std::atomic<quint64> g_commitsOfChanges{0};

} // namespace

void setBeforeCommitHook(std::function<void()> hook) {
    beforeCommitHook() = std::move(hook);
}

// ---------------------------------------------------------------------------------------------
// Accounts and paths

void setDefaultCredentials(const Credentials& c) {
    credentials() = c;
}

// Only the user gets a default; an empty password stays empty.
Credentials defaultCredentials() {
    Credentials c = credentials();
    if (c.user.isEmpty()) c.user = QStringLiteral("SYSDBA");
    return c;
}

// Matches "host:path", where the host part may carry one "/part" after it. "srv:/data/a.fdb" gives
// host "srv" and path "/data/a.fdb". "C:/a.fdb" has one character before the colon, so it does not
// match and stays local.
std::optional<ServerPath> serverPath(const QString& database) {
    // A host name of two characters at least, so that a drive letter ("C:/...") stays local.
    static const QRegularExpression pattern(QStringLiteral("^([^/\\\\:]{2,}(?:/[^/\\\\:]+)?):(.+)$"));
    const QRegularExpressionMatch match = pattern.match(database);
    if (!match.hasMatch()) return std::nullopt;
    return ServerPath{match.captured(1), match.captured(2)};
}

// ---------------------------------------------------------------------------------------------
// Error

Error::Error(const QString& message, const QString& sqlState, int sqlCode, long gdsCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState), m_sqlCode(sqlCode),
      m_gdsCode(gdsCode) {}

// A kind with an explanation gets that text first, then the engine text after a blank line under a
// detail label. A kind without one gets the engine text alone. The raw engine text is kept
// separately in either case.
Error Error::fromEngine(ErrorKind kind, const QString& engineText, const QString& sqlState, int sqlCode,
                        long gdsCode, int systemError) {
    const QString explained = explanation(kind);
    Error error(explained.isEmpty()
                    ? engineText
                    : QStringLiteral("%1\n\nAyrıntı (veritabanı): %2").arg(explained, engineText),
                sqlState, sqlCode, gdsCode);
    error.m_engineText = engineText;
    error.m_kind = kind;
    error.m_systemError = systemError;
    return error;
}

// Used for errors the program raises itself; only the message and the kind are set here.
Error Error::ofKind(ErrorKind kind, const QString& message) {
    Error error(message);
    error.m_kind = kind;
    return error;
}

// Other, RowMissing and RowChanged return an empty string, which fromEngine reads as "show the
// engine text alone".
QString Error::explanation(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::FileInUse:
        return QStringLiteral(
            "Veritabanı dosyası başka bir program tarafından kullanılıyor. O programı kapatıp "
            "yeniden deneyin.");
    case ErrorKind::LockConflict:
        return QStringLiteral("Kayıt şu anda başka bir kullanıcı tarafından kullanılıyor. İşlem yapılmadı; "
                              "biraz sonra yeniden deneyin.");
    case ErrorKind::UpdateConflict:
        return QStringLiteral(
            "Kayıt başka bir kullanıcı tarafından değiştirildi ya da şu anda değiştiriliyor. "
            "İşlem yapılmadı; kaydı yeniden açıp tekrar deneyin.");
    case ErrorKind::ConnectionLost:
        return QStringLiteral("Veritabanı sunucusu ile bağlantı kurulamadı ya da kesildi. İşlem yapılmadı. "
                              "Sunucu yeniden çalışınca programı kapatıp yeniden açın.");
    case ErrorKind::NoPermission:
        return QStringLiteral("Bu işlem için veritabanında yetki yok.");
    case ErrorKind::LoginRefused:
        return QStringLiteral("Veritabanı kullanıcı adı ya da şifresi kabul edilmedi. Ayarlar/Db_Ayar.ini "
                              "dosyasındaki veritabanı kullanıcısını denetleyin.");
    case ErrorKind::DiskFull:
        return QStringLiteral("Diskte yer kalmadı; kayıt yazılamadı.");
    case ErrorKind::UniqueKey:
        return QStringLiteral("Bu değer zaten kayıtlı; aynı değer ikinci kez kaydedilemez.");
    case ErrorKind::ValueTooLarge:
        return QStringLiteral("Bir sayı ya da yazı, veritabanındaki alanın alabileceğinden büyük. İşlem "
                              "yapılmadı; değeri küçültüp yeniden deneyin.");
    case ErrorKind::Other:
    case ErrorKind::RowMissing:
    case ErrorKind::RowChanged:
        break;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Shared pieces

// Something that holds client handles which must go before the attachment detaches.
struct HandleOwner {
    virtual ~HandleOwner() = default;
    virtual void releaseHandles() = 0;
};

// One Firebird transaction. It is shared by the logical Transaction that started it and by every
// statement cursor reading from it, so a cursor can keep it alive after the Transaction has let it
// go.
struct PhysicalTransaction {
    Ref<ITransaction> handle;
    bool write = false;
    bool pending = false;      // changes made since the last commit or rollback
    bool endWhenIdle = false;  // ended by its unit of work; finish it once the last cursor closes
    quint64 commitsBefore = 0; // g_commitsOfChanges when it started
    std::set<HandleOwner*> cursors;

    // Ending by destruction commits.
    ~PhysicalTransaction() { finish(true); }

    void finish(bool commit) {
        if (!handle) return;
        // Iterates a copy, because each releaseHandles() erases its cursor from this set.
        for (HandleOwner* cursor : std::set<HandleOwner*>(cursors))
            cursor->releaseHandles();
        cursors.clear();
        // Only the commit of a writer holding changes runs the hook and bumps the process counter;
        // reader ends and rollbacks do neither.
        const bool changes = commit && write && pending;
        if (changes) runBeforeCommitHook();
        Status st;
        guarded([&] {
            // end() forgets the handle on success. On failure it releases the handle and guarded()
            // throws an Error, which skips the counter and leaves pending as it was.
            handle.end([&](ITransaction* t) {
                if (commit)
                    t->commit(&st);
                else
                    t->rollback(&st);
            });
        });
        if (changes) ++g_commitsOfChanges;
        pending = false;
    }

    // Asks the engine for the transaction's number. The reply is the item code, a two-byte
    // little-endian length, then the value in that many bytes. It gives 0 when there is no handle
    // or when the reply starts with another item.
    qint64 id() const {
        if (!handle) return 0;
        Status st;
        return guarded([&]() -> qint64 {
            const unsigned char item = isc_info_tra_id;
            unsigned char buffer[32] = {};
            handle->getInfo(&st, 1, &item, sizeof buffer, buffer);
            if (buffer[0] != isc_info_tra_id) return 0;
            const int length = isc_vax_integer(reinterpret_cast<const char*>(buffer + 1), 2);
            return isc_portable_integer(buffer + 3, static_cast<short>(length));
        });
    }
};

// The attachment handle with registries of every logical Transaction and every statement on it, so
// close() can end them before detaching. It also holds a private transaction and a cache of
// prepared statements for drawing generator values.
struct AttachmentPrivate {
    Ref<IAttachment> handle;
    QString database;
    std::set<Transaction*> transactions;
    std::set<HandleOwner*> statements;
    std::unique_ptr<Transaction> generatorTransaction;
    std::map<QString, std::unique_ptr<Statement>> generatorStatements;

    // Builds a version-3 transaction parameter block by hand. Read committed with record versions
    // lets a transaction see each committed change at once and read past uncommitted ones without
    // waiting.
    std::shared_ptr<PhysicalTransaction> start(bool write, const TransactionParams& params) {
        if (!handle) throw Error(QStringLiteral("Veritabanı bağlantısı açık değil."));
        QByteArray tpb;
        tpb.append(char(isc_tpb_version3));
        // Only a write transaction not marked readOnly asks for write access; every reader is
        // read-only.
        tpb.append(char(write && !params.readOnly ? isc_tpb_write : isc_tpb_read));
        tpb.append(char(isc_tpb_read_committed));
        tpb.append(char(isc_tpb_rec_version));
        // Only writers may wait on locks; readers always use nowait. A positive lockTimeout is
        // appended as its tag, a length byte of 4 and the 32-bit value in host byte order, so 10
        // waits at most ten seconds.
        if (write && params.wait) {
            tpb.append(char(isc_tpb_wait));
            if (params.lockTimeout > 0) {
                tpb.append(char(isc_tpb_lock_timeout));
                tpb.append(char(4));
                const qint32 t = params.lockTimeout;
                tpb.append(reinterpret_cast<const char*>(&t), 4);
            }
        } else {
            tpb.append(char(isc_tpb_nowait));
        }
        Status st;
        // A shared pointer, so that cursors can keep the transaction alive after its Transaction
        // drops it.
        auto physical = std::make_shared<PhysicalTransaction>();
        physical->write = write;
        physical->handle.reset(guarded([&] {
            return handle->startTransaction(&st, static_cast<unsigned>(tpb.size()),
                                            reinterpret_cast<const unsigned char*>(tpb.constData()));
        }));
        return physical;
    }
};

// ---------------------------------------------------------------------------------------------
// Attachment

Attachment::Attachment() : d(std::make_unique<AttachmentPrivate>()) {}

Attachment::~Attachment() {
    try {
        close();
    } catch (...) {
        // Closing at destruction has nobody to report to.
    }
}

namespace {

// Attaches to the database the parameters name, or creates it.
Ref<IAttachment> attach(const ConnectionParams& params, bool create, int pageSize = 0) {
    const QByteArray dpb = buildDpb(params, create, pageSize);
    // Paths go as UTF-8, matching the UTF-8 file-name tag in the block.
    const QByteArray path = params.database.toUtf8(); // file names are the system's (UTF-8)
    const auto length = static_cast<unsigned>(dpb.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(dpb.constData());
    Status st;
    return Ref<IAttachment>(guarded([&] {
        return create ? provider()->createDatabase(&st, path.constData(), length, bytes)
                      : provider()->attachDatabase(&st, path.constData(), length, bytes);
    }));
}

} // namespace

// Any open connection is closed first. That close can throw before the new attach is tried.
void Attachment::open(const ConnectionParams& params) {
    close();
    d->handle = attach(params, false);
    d->database = params.database;
    installSignalHandlers(); // after the engine has put its own in place
}

// The order matters. Statements give back their handles first. Then each Transaction commits and
// drops its physical transactions, then the generator statements and their transaction go, and
// only then does the attachment detach. A commit failure is kept and thrown after the detach, so
// one failing transaction stops neither the others nor the detach; only the first failure is
// reported.
void Attachment::close() {
    if (!d->handle) return;
    for (HandleOwner* statement : std::set<HandleOwner*>(d->statements))
        statement->releaseHandles();
    std::optional<Error> firstError;
    for (Transaction* transaction : std::set<Transaction*>(d->transactions)) {
        try {
            transaction->commit();
        } catch (const Error& e) {
            if (!firstError) firstError = e;
        }
        // detachPhysical runs even after a failed commit, so no transaction handle is left when
        // the attachment detaches.
        transaction->detachPhysical();
    }
    // Statements hold a reference to their Transaction, so the generator statements go before it.
    d->generatorStatements.clear();
    d->generatorTransaction.reset();
    Status st;
    guarded([&] { d->handle.end([&](IAttachment* a) { a->detach(&st); }); });
    if (firstError) throw *firstError;
}

bool Attachment::isOpen() const {
    return static_cast<bool>(d->handle);
}

QString Attachment::database() const {
    return d->database;
}

// Creates the file, then detaches at once; the caller opens it afterwards with open().
void Attachment::createDatabase(const ConnectionParams& params, int pageSize) {
    Ref<IAttachment> att = attach(params, true, pageSize);
    Status st;
    guarded([&] { att.end([&](IAttachment* a) { a->detach(&st); }); });
}

// Attaches, then drops the database. dropDatabase ends the attachment itself on success, so end()
// only forgets the handle.
void Attachment::dropDatabase(const ConnectionParams& params) {
    Ref<IAttachment> att = attach(params, false);
    Status st;
    guarded([&] { att.end([&](IAttachment* a) { a->dropDatabase(&st); }); });
}

// Runs one statement in a write transaction of its own, outside any Transaction, in dialect 3. The
// transaction is committed on success and rolled back on failure.
void Attachment::executeImmediate(const QString& sql) {
    const QByteArray text = encodeText(sql);
    auto physical = d->start(true, {});
    Status st;
    try {
        d->handle->execute(&st, physical->handle.get(), 0, text.constData(), 3, nullptr, nullptr, nullptr,
                           nullptr);
    } catch (const FbException& e) {
        Error error = errorFrom(e.getStatus());
        physical->finish(false);
        throw error;
    }
    physical->finish(true);
}

// All statements share one transaction, so a failure in any of them, including a refused encoding,
// rolls back every one before it. The list is applied whole or not at all.
void Attachment::executeImmediate(const QStringList& statements) {
    auto physical = d->start(true, {});
    Status st;
    try {
        for (const QString& sql : statements) {
            const QByteArray text = encodeText(sql);
            d->handle->execute(&st, physical->handle.get(), 0, text.constData(), 3, nullptr, nullptr, nullptr,
                               nullptr);
        }
    } catch (const FbException& e) {
        Error error = errorFrom(e.getStatus());
        physical->finish(false);
        throw error;
    } catch (...) {
        physical->finish(false);
        throw;
    }
    // Definitions are checked against other attachments only at commit ("object in use"): a
    // refused commit leaves the transaction running, so it is rolled back here, not left to the
    // release of its handle.
    runBeforeCommitHook();
    std::optional<Error> refused;
    // The commit is done by hand rather than through finish(), so that a refused commit can be
    // rolled back here. If that rollback fails too, the handle is released. The lambda itself
    // never throws, so end() forgets the handle in every case.
    physical->handle.end([&](ITransaction* t) {
        Status commitStatus;
        try {
            t->commit(&commitStatus);
        } catch (const FbException& e) {
            refused = errorFrom(e.getStatus());
            Status rollbackStatus;
            try {
                t->rollback(&rollbackStatus);
            } catch (const FbException&) {
                t->release();
            }
        }
    });
    if (refused) throw *refused;
    // Counted only when the commit went through.
    ++g_commitsOfChanges;
}

qint64 Attachment::nextGeneratorValue(const QString& generator) {
    // The draw runs in a unit of work of the attachment's own that only reads (a read-only
    // transaction): generators stand outside transactions anyway, and a caller's unit of work
    // must not become "pending" by drawing a key. The statement is prepared once per generator.
    if (!d->generatorTransaction) d->generatorTransaction = std::make_unique<Transaction>(*this);
    // Keyed by the upper-cased name, so spellings that differ in case share one prepared
    // statement. The name is put into the text as given.
    auto& statement = d->generatorStatements[generator.toUpper()];
    if (!statement)
        statement = std::make_unique<Statement>(
            *d->generatorTransaction,
            QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(generator));
    statement->execute();
    statement->fetch();
    const qint64 value = statement->value(0).toLongLong();
    // Closing the cursor also lets a reader that is marked to end once idle finish.
    statement->close();
    return value;
}

// ---------------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Attachment& attachment, TransactionParams params)
    : m_attachment(attachment), m_params(params) {
    // Registers itself so Attachment::close() can commit it and detach its physical transactions;
    // the destructor unregisters it.
    m_attachment.d->transactions.insert(this);
}

Transaction::~Transaction() {
    try {
        // Commits only while the attachment is open; Attachment::close() has already ended the
        // physical transactions of one that is closed.
        if (m_attachment.isOpen()) commit();
    } catch (...) {
    }
    detachPhysical();
    m_attachment.d->transactions.erase(this);
}

void Transaction::detachPhysical() {
    // The Firebird transactions are ended by now; drop any handle that is still left.
    for (auto* slot : {&m_reader, &m_writer}) {
        // A slot whose physical transaction still has a handle is committed, after finish() has
        // released every cursor's handles, and any error is dropped. The reset then leaves the
        // object to whatever cursors still share it.
        if (*slot && (*slot)->handle) {
            try {
                (*slot)->finish(true);
            } catch (...) {
            }
        }
        slot->reset();
    }
    m_active = false;
}

// No Firebird transaction is started here; transactionFor() starts one when a statement needs it.
void Transaction::start() {
    if (!m_attachment.isOpen()) throw Error(QStringLiteral("Veritabanı bağlantısı açık değil."));
    m_active = true;
}

bool Transaction::hasPendingChanges() const {
    return m_writer && m_writer->pending;
}

// Writes go to the writer. So do reads made while changes are pending, so that they see those
// uncommitted changes. Example: after an insert not yet committed, a select runs on the writer and
// finds the new row. Other reads go to the reader.
std::shared_ptr<PhysicalTransaction> Transaction::transactionFor(bool write) {
    start();
    if (write || hasPendingChanges()) {
        if (!m_writer) m_writer = m_attachment.d->start(true, m_params);
        return m_writer;
    }
    // Example: a reader started when the count was 4; a commit in this process makes it 5, so the
    // next read gets a new reader.
    if (m_reader && m_reader->commitsBefore != g_commitsOfChanges) {
        // Old record versions are collected by the transactions that read past them, but only
        // versions older than every transaction that was running when the reader began. A
        // reader kept from the morning would let nothing of the day's changes go, so one that
        // started before a later commit is replaced; while it still serves open cursors, it
        // ends when the last of them closes.
        std::shared_ptr<PhysicalTransaction> stale = std::move(m_reader);
        m_reader.reset();
        if (stale->cursors.empty())
            stale->finish(true);
        else
            stale->endWhenIdle = true;
    }
    if (!m_reader) {
        // The count is read before starting, so a commit landing in between marks this reader
        // stale rather than being missed.
        const quint64 commits = g_commitsOfChanges;
        m_reader = m_attachment.d->start(false, m_params);
        m_reader->commitsBefore = commits;
    }
    return m_reader;
}

// Ends the writer's work when a unit of work ends. With no open cursor, the writer is committed or
// rolled back outright. Otherwise commitRetaining or rollbackRetaining ends its work and keeps the
// cursors' context, and the transaction finishes when its last cursor closes in closeCursor.
void Transaction::endWriter(bool commit) {
    if (!m_writer) return;
    // m_writer is cleared first, so any later write starts a new writer instead of reusing this
    // one.
    std::shared_ptr<PhysicalTransaction> writer = std::move(m_writer);
    m_writer.reset();
    if (writer->cursors.empty()) {
        writer->finish(commit);
        return;
    }
    // Open cursors still read from it: keep them alive and end it for real when they close.
    const bool changes = commit && writer->pending;
    if (changes) runBeforeCommitHook();
    Status st;
    guarded([&] {
        if (commit)
            writer->handle->commitRetaining(&st);
        else
            writer->handle->rollbackRetaining(&st);
    });
    if (changes) ++g_commitsOfChanges;
    writer->pending = false;
    writer->endWhenIdle = true;
}

// Called after a failed execute. A writer that holds no changes, serves no cursor and is still the
// current one is committed and dropped, and any error is ignored. Any other writer is left alone.
void Transaction::dropIdleWriter(const std::shared_ptr<PhysicalTransaction>& physical) {
    // A failed change leaves nothing behind; do not keep an idle writer running for it.
    if (!physical->write || physical->pending || !physical->cursors.empty() || physical != m_writer) return;
    m_writer.reset();
    try {
        physical->finish(true);
    } catch (...) {
    }
}

void Transaction::commitRetaining() {
    start();
    endWriter(true);
}

void Transaction::rollbackRetaining() {
    start();
    endWriter(false);
}

// Unlike commitRetaining, this ends both physical transactions at once and releases every cursor
// on them. Each member is moved out first, so a throw from finish() still leaves the Transaction
// without it.
void Transaction::commit() {
    if (m_writer) {
        auto writer = std::move(m_writer);
        writer->finish(true);
    }
    if (m_reader) {
        auto reader = std::move(m_reader);
        reader->finish(true);
    }
    m_active = false;
}

// The reader is committed even here, since it made no changes; only the writer's work is rolled
// back.
void Transaction::rollback() {
    if (m_writer) {
        auto writer = std::move(m_writer);
        writer->finish(false);
    }
    if (m_reader) {
        auto reader = std::move(m_reader);
        reader->finish(true);
    }
    m_active = false;
}

// Engine numbers of the current writer or reader, 0 when there is none.
qint64 Transaction::writerId() const {
    return m_writer ? m_writer->id() : 0;
}
qint64 Transaction::readerId() const {
    return m_reader ? m_reader->id() : 0;
}

// ---------------------------------------------------------------------------------------------
// Statement

namespace {

// A message buffer laid out after a metadata description.
struct Message {
    // Metadata plus a zeroed buffer of its message length; reset() with no metadata empties both.
    Ref<IMessageMetadata> meta;
    std::vector<unsigned char> buffer;

    void reset(Ref<IMessageMetadata> m = {}) {
        meta = std::move(m);
        buffer.clear();
        if (meta) {
            Status st;
            guarded([&] { buffer.assign(meta->getMessageLength(&st), 0); });
        }
    }
};

// A parameter name starts with a letter or an underscore and may go on with letters, digits,
// underscores and $.
bool isIdentStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

namespace {

// One parameter position of a statement as it is sent: the value given for its name, and the
// bytes of a text, a binary value or a blob.
struct InputValue {
    QVariant value;
    QByteArray bytes;
};

// The type the client sends for one position, chosen from the value: a NULL keeps the type the
// server described, a blob stays a blob, numbers go as 64-bit integers (a txt::Decimal with its
// scale), everything else as text in Windows-1254.
void describeInput(IMetadataBuilder* builder, ThrowStatusWrapper* st, unsigned i, unsigned describedType,
                   bool textBlob, InputValue& in) {
    // The builder starts from the server's description, so each position is retyped from its
    // value. `| 1u` marks every position nullable, so a null flag can be sent for it.
    const QVariant& value = in.value;
    auto setType = [&](unsigned type, unsigned length) {
        builder->setType(st, i, type | 1u);
        if (length) builder->setLength(st, i, length);
    };
    if (value.isNull()) {
        // A NULL keeps the described type, because only its null flag is read.
        builder->setType(st, i, describedType | 1u);
        return;
    }
    // Blob positions stay blobs. A QByteArray for a binary blob goes as given. Any other value,
    // and any value for a text blob, is encoded as Windows-1254 text. fillInputs later writes the
    // bytes as a blob.
    if (describedType == SQL_BLOB) {
        in.bytes = value.typeId() == QMetaType::QByteArray && !textBlob ? value.toByteArray()
                                                                        : encodeText(value.toString());
        setType(SQL_BLOB, 0);
        return;
    }
    auto setText = [&](QByteArray bytes, unsigned charset) {
        in.bytes = std::move(bytes);
        // The length is at least 1, so an empty text still gets a valid one-character slot; the
        // two-byte length written later is 0.
        setType(SQL_VARYING, static_cast<unsigned>(std::max<qsizetype>(in.bytes.size(), 1)));
        builder->setCharSet(st, i, charset);
    };
    switch (value.typeId()) {
    case QMetaType::Bool:
        setType(SQL_BOOLEAN, 1);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        // Every integer type goes as BIGINT with scale 0, and the server converts it to the
        // column's type.
        setType(SQL_INT64, sizeof(ISC_INT64));
        builder->setScale(st, i, 0);
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        setType(SQL_DOUBLE, sizeof(double));
        builder->setScale(st, i, 0);
        return;
    case QMetaType::QDate:
        setType(SQL_TYPE_DATE, sizeof(ISC_DATE));
        return;
    case QMetaType::QTime:
        setType(SQL_TYPE_TIME, sizeof(ISC_TIME));
        return;
    case QMetaType::QDateTime:
        setType(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP));
        return;
    case QMetaType::QByteArray:
        // A QByteArray for a position that is no blob goes as octets, so the bytes pass without
        // character conversion.
        setText(value.toByteArray(), kCharsetOctets);
        return;
    default:
        if (value.metaType() == QMetaType::fromType<txt::Decimal>()) {
            setType(SQL_INT64, sizeof(ISC_INT64));
            // A decimal goes as its units with the negated scale: units 1250 at scale 2 are sent
            // as 1250 with SQL scale -2.
            builder->setScale(st, i, -value.value<txt::Decimal>().scale());
        } else {
            // Everything else, strings included, goes as Windows-1254 VARCHAR. encodeText throws
            // for a character outside the code page.
            setText(encodeText(value.toString()), kCharsetWin1254);
        }
    }
}

// Copies the bytes rather than casting, so the target needs no particular alignment.
template <typename T> void store(unsigned char* data, const T& value) {
    std::memcpy(data, &value, sizeof value);
}

// Writes one value into its place in the message buffer; a blob is written by `writeBlob`,
// which returns its id.
template <typename WriteBlob>
void writeInput(unsigned char* data, unsigned type, const InputValue& in, WriteBlob&& writeBlob) {
    // `type` comes from the metadata built by describeInput, so each case writes the layout chosen
    // there.
    const QVariant& value = in.value;
    switch (type) {
    case SQL_BLOB:
        store(data, writeBlob(in.bytes));
        break;
    case SQL_BOOLEAN:
        *data = value.toBool() ? 1 : 0;
        break;
    case SQL_INT64:
        store(data, ISC_INT64(value.metaType() == QMetaType::fromType<txt::Decimal>()
                                  ? value.value<txt::Decimal>().units()
                                  : value.toLongLong()));
        break;
    case SQL_DOUBLE:
        store(data, value.toDouble());
        break;
    case SQL_TYPE_DATE:
        store(data, encodeDate(value.toDate()));
        break;
    case SQL_TYPE_TIME:
        store(data, encodeTime(value.toTime()));
        break;
    case SQL_TIMESTAMP: {
        const QDateTime dt = value.toDateTime();
        store(data, ISC_TIMESTAMP{encodeDate(dt.date()), encodeTime(dt.time())});
        break;
    }
    case SQL_VARYING:
        // VARCHAR layout is a two-byte length followed by the bytes; the slot is exactly the
        // length describeInput set.
        store(data, static_cast<unsigned short>(in.bytes.size()));
        std::memcpy(data + sizeof(unsigned short), in.bytes.constData(),
                    static_cast<size_t>(in.bytes.size()));
        break;
    default:
        break;
    }
}

} // namespace

// Holds the client handles of one Statement. As a HandleOwner it is registered with the attachment
// for its whole life, and with a physical transaction while a cursor is open, so either owner can
// take its handles away.
struct Statement::Private : HandleOwner {
    Statement* q = nullptr;
    AttachmentPrivate* attachment = nullptr;
    Ref<IStatement> handle;
    Ref<IResultSet> cursor;
    // Keeps the physical transaction alive while the cursor reads from it, even after the
    // Transaction has moved on to another.
    std::shared_ptr<PhysicalTransaction> cursorTransaction;
    unsigned type = 0;
    QStringList order;            // parameter names in order of occurrence
    // `order` repeats a name at each use; `values` holds one entry per distinct name, at its index
    // in m_paramNames.
    std::vector<QVariant> values; // one per distinct name
    Message output;
    // Where each output column lies in the row buffer, read once at prepare.
    struct Slot {
        unsigned offset = 0;
        unsigned nullOffset = 0;
        unsigned type = 0;
        unsigned charset = 0;
        unsigned length = 0;
    };
    std::vector<Slot> layout;
    // Set by a fetched row, or by a run that returned output. value() gives null while it is
    // false.
    bool hasRow = false;
    int affected = 0;

    ~Private() override {
        releaseHandles();
        attachment->statements.erase(this);
    }

    // A close that fails is swallowed and the handle released. If this was the last cursor of a
    // transaction marked to end when idle, that transaction finishes: committed when nothing is
    // pending, rolled back otherwise.
    void closeCursor() {
        if (cursor) {
            Status st;
            try {
                cursor.end([&](IResultSet* c) { c->close(&st); });
            } catch (const FbException&) {
                // A cursor that cannot close cleanly (a lost connection) is simply let go.
            }
        }
        hasRow = false;
        if (cursorTransaction) {
            // This statement is taken off the transaction's set before finish(), so finish() does
            // not call back into its releaseHandles().
            auto physical = std::move(cursorTransaction);
            cursorTransaction.reset();
            physical->cursors.erase(this);
            if (physical->endWhenIdle && physical->cursors.empty()) physical->finish(!physical->pending);
        }
    }

    // Drops the cursor and statement handles without asking the server to close them, and leaves
    // the transaction's set. The statement stays registered with the attachment, and isPrepared()
    // becomes false.
    void releaseHandles() override {
        cursor.reset();
        if (cursorTransaction) {
            cursorTransaction->cursors.erase(this);
            cursorTransaction.reset();
        }
        hasRow = false;
        handle.reset();
    }

    bool isSelect() const {
        return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
    }

    // The steps of an execution: the values by position, the message the client sends (its
    // layout, then the values written into it), and the run itself.
    std::vector<InputValue> inputsInOrder() const;
    void describeInputs(std::vector<InputValue>& inputs, Message& input) const;
    void fillInputs(const std::vector<InputValue>& inputs, Message& input,
                    PhysicalTransaction& physical) const;
    void run(Message& input, const std::shared_ptr<PhysicalTransaction>& physical, bool write);
};

Statement::Statement(Transaction& transaction, const QString& sql)
    : d(std::make_unique<Private>()), m_transaction(transaction) {
    d->q = this;
    d->attachment = transaction.attachment().d.get();
    d->attachment->statements.insert(d.get());
    if (!sql.isEmpty()) prepare(sql);
}

Statement::~Statement() {
    try {
        d->closeCursor();
    } catch (...) {
    }
}

// Turns each `:name` into `?` in one pass and appends the upper-cased names in order of
// occurrence, repeats included. Quoted text and comments are copied untouched, so colons inside
// them stay. Example: `A = :id OR B = :Id` becomes `A = ? OR B = ?` with the names ID, ID.
QString Statement::rewriteNamedParams(const QString& sql, QStringList* namesInOrder) {
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A literal or quoted identifier; a doubled quote stays inside it.
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote is an escaped quote, so `'it''s'` stays one literal.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // For an unterminated quote j reaches n, and mid() clamps the length, so the rest of
            // the text is copied.
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // A line comment runs to the newline; the newline itself is then copied as an ordinary
            // character.
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0) j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unterminated block comment runs to the end of the text.
            j = j < 0 ? n : j + 2;
            out += sql.mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && isIdentStart(sql[i + 1]) &&
                   (i == 0 || !isIdentChar(sql[i - 1]))) {
            // A colon counts only when a name starts right after it and no letter, digit,
            // underscore or $ stands right before it, so `T1:X` is copied as it is.
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            if (namesInOrder) namesInOrder->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += u'?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Drops any earlier cursor and handles, then rebuilds names, columns and the output layout from
// the server's metadata, and resets every parameter to NULL. Preparing changes nothing, so it runs
// on the reader, or on the writer while changes are pending.
void Statement::prepare(const QString& sql) {
    d->closeCursor();
    d->releaseHandles();
    m_sql = sql;
    m_paramNames.clear();
    m_columns.clear();
    d->order.clear();
    d->values.clear();
    d->output.reset();
    const QByteArray text = encodeText(rewriteNamedParams(sql, &d->order));
    // Distinct names, in order of first occurrence.
    for (const QString& name : std::as_const(d->order))
        if (!m_paramNames.contains(name)) m_paramNames.append(name);
    d->values.assign(m_paramNames.size(), QVariant());

    auto physical = m_transaction.transactionFor(false);
    Status st;
    guarded([&] {
        // Dialect 3; PREFETCH_METADATA asks for the descriptions together with the prepare.
        d->handle.reset(m_transaction.attachment().d->handle->prepare(
            &st, physical->handle.get(), 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA));
        d->type = d->handle->getType(&st);
        Ref<IMessageMetadata> out(d->handle->getOutputMetadata(&st));
        const unsigned count = out->getCount(&st);
        for (unsigned i = 0; i < count; ++i) {
            Column column;
            // The column's alias is its name, so `SELECT X AS Y` is read as Y.
            column.name = cp1254::decode(QByteArrayView(out->getAlias(&st, i)));
            column.relation = cp1254::decode(QByteArrayView(out->getRelation(&st, i)));
            column.field = cp1254::decode(QByteArrayView(out->getField(&st, i)));
            column.nullable = out->isNullable(&st, i);
            // Firebird reports the scale as negative, for example -2 for two decimals. It is
            // stored positive, and it is kept only for Decimal columns.
            column.scale = -out->getScale(&st, i);
            // `& ~1u` clears the nullable bit, so the base type can be switched on.
            const unsigned sqlType = out->getType(&st, i) & ~1u;
            const unsigned length = out->getLength(&st, i);
            switch (sqlType) {
            case SQL_TEXT:
            case SQL_VARYING:
                column.type = ColumnType::Text;
                column.length = static_cast<int>(length);
                column.fixedLength = sqlType == SQL_TEXT;
                break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
                // An integer with a scale is fixed-point: a column stored as INT64 with scale 2 is
                // read as Decimal.
                column.type = column.scale > 0 ? ColumnType::Decimal : ColumnType::Integer;
                break;
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                column.type = ColumnType::Double;
                break;
            case SQL_TYPE_DATE:
                column.type = ColumnType::Date;
                break;
            case SQL_TYPE_TIME:
                column.type = ColumnType::Time;
                break;
            case SQL_TIMESTAMP:
                column.type = ColumnType::DateTime;
                break;
            case SQL_BOOLEAN:
                column.type = ColumnType::Boolean;
                break;
            case SQL_BLOB:
                // Sub-type 1 is a text blob, decoded to a string; any other sub-type comes back as
                // bytes.
                column.type = out->getSubType(&st, i) == 1 ? ColumnType::TextBlob : ColumnType::BinaryBlob;
                break;
            default:
                column.type = ColumnType::Other;
            }
            if (column.type != ColumnType::Decimal) column.scale = 0;
            m_columns.push_back(column);
        }
        d->layout.clear();
        // Offsets, types and lengths are read once here, so value() needs no metadata calls per
        // row.
        for (unsigned i = 0; i < count; ++i)
            d->layout.push_back({out->getOffset(&st, i), out->getNullOffset(&st, i),
                                 out->getType(&st, i) & ~1u, out->getCharSet(&st, i),
                                 out->getLength(&st, i)});
        // The output metadata is kept, and its buffer is allocated to hold one row.
        d->output.reset(std::move(out));
    });
}

bool Statement::hasParam(const QString& name) const {
    return m_paramNames.contains(name.toUpper());
}

// Names are matched case-insensitively, and an unknown name throws Error. Every use of a repeated
// name receives the same value.
void Statement::setParam(const QString& name, const QVariant& value) {
    const qsizetype index = m_paramNames.indexOf(name.toUpper());
    if (index < 0) throw Error(QStringLiteral("Parametre bulunamadı: %1").arg(name));
    if (value.typeId() == QMetaType::QString)
        encodeText(value.toString()); // refuses a character outside the code page now, not at execution
    d->values[static_cast<size_t>(index)] = value;
}

// Every parameter goes back to NULL; the prepared statement stays.
void Statement::clearParams() {
    std::fill(d->values.begin(), d->values.end(), QVariant());
}

bool Statement::isSelect() const {
    return d->isSelect();
}

bool Statement::isUpdateOrDelete() const {
    return d->type == isc_info_sql_stmt_update || d->type == isc_info_sql_stmt_delete;
}

// One input per occurrence, so a name used twice gives two positions with the same value.
std::vector<InputValue> Statement::Private::inputsInOrder() const {
    std::vector<InputValue> inputs;
    inputs.reserve(static_cast<size_t>(order.size()));
    for (const QString& name : order)
        inputs.push_back({values[static_cast<size_t>(q->m_paramNames.indexOf(name))], {}});
    return inputs;
}

// The retyped metadata replaces the server's description, so the server converts from the types
// actually sent.
void Statement::Private::describeInputs(std::vector<InputValue>& inputs, Message& input) const {
    Status st;
    guarded([&] {
        Ref<IMessageMetadata> described(handle->getInputMetadata(&st));
        Ref<IMetadataBuilder> builder(described->getBuilder(&st));
        for (unsigned i = 0; i < inputs.size(); ++i)
            describeInput(builder.get(), &st, i, described->getType(&st, i) & ~1u,
                          described->getSubType(&st, i) == 1, inputs[i]);
        input.reset(Ref<IMessageMetadata>(builder->getMetadata(&st)));
    });
}

// Blobs are created in the statement's physical transaction, written in segments and closed, and
// their id goes into the message. A NULL only sets its flag to -1 and leaves its data bytes zero.
void Statement::Private::fillInputs(const std::vector<InputValue>& inputs, Message& input,
                                    PhysicalTransaction& physical) const {
    Status st;
    guarded([&] {
        auto writeBlob = [&](const QByteArray& bytes) {
            ISC_QUAD id{};
            Ref<IBlob> blob(attachment->handle->createBlob(&st, physical.handle.get(), &id, 0, nullptr));
            for (qsizetype pos = 0; pos < bytes.size(); pos += kBlobSegment) {
                const auto len = static_cast<unsigned>(std::min<qsizetype>(kBlobSegment, bytes.size() - pos));
                blob->putSegment(&st, len, bytes.constData() + pos);
            }
            blob.end([&](IBlob* b) { b->close(&st); });
            return id;
        };
        for (unsigned i = 0; i < inputs.size(); ++i) {
            unsigned char* base = input.buffer.data();
            auto* nullFlag = reinterpret_cast<short*>(base + input.meta->getNullOffset(&st, i));
            *nullFlag = inputs[i].value.isNull() ? -1 : 0;
            if (!*nullFlag)
                writeInput(base + input.meta->getOffset(&st, i), input.meta->getType(&st, i) & ~1u, inputs[i],
                           writeBlob);
        }
    });
}

// A select opens a cursor and ties it to the physical transaction. Anything else runs at once,
// filling the output buffer when the statement has columns, and marks the transaction pending when
// it writes.
void Statement::Private::run(Message& input, const std::shared_ptr<PhysicalTransaction>& physical,
                             bool write) {
    Status st;
    guarded([&] {
        if (isSelect()) {
            cursor.reset(handle->openCursor(&st, physical->handle.get(), input.meta.get(),
                                            input.buffer.data(), output.meta.get(), 0));
            cursorTransaction = physical;
            physical->cursors.insert(this);
            return;
        }
        const bool hasOutput = !q->m_columns.empty();
        handle->execute(&st, physical->handle.get(), input.meta.get(), input.buffer.data(),
                        hasOutput ? output.meta.get() : nullptr, hasOutput ? output.buffer.data() : nullptr);
        hasRow = hasOutput;
        affected = static_cast<int>(handle->getAffectedRecords(&st));
        // pending sends later reads to the writer, and makes ending the writer count as a change.
        if (write) physical->pending = true;
    });
}

bool Statement::isPrepared() const {
    return static_cast<bool>(d->handle);
}

namespace {
// Process-wide counts of executions, and of executions treated as writes, read by
// statementTally().
std::atomic<quint64> executedStatements{0};
std::atomic<quint64> writingStatements{0};
} // namespace

StatementTally statementTally() {
    return {executedStatements.load(), writingStatements.load()};
}

// Each run closes the previous cursor first. SELECT ... FOR UPDATE counts as a write, so it runs
// on the writer and its locks belong to the unit of work.
void Statement::execute() {
    if (!d->handle) throw Error(QStringLiteral("Çalıştırılacak bir SQL cümlesi yok."));
    d->closeCursor();
    d->affected = 0;
    const bool write = !d->isSelect() || d->type == isc_info_sql_stmt_select_for_upd;
    ++executedStatements;
    if (write) ++writingStatements;
    auto physical = m_transaction.transactionFor(write);
    try {
        std::vector<InputValue> inputs = d->inputsInOrder();
        Message input;
        d->describeInputs(inputs, input);
        d->fillInputs(inputs, input, *physical);
        // The message layout is built before it is filled, since the offsets come from the retyped
        // metadata.
        d->run(input, physical, write);
    } catch (const Error&) {
        // On an Error, a writer that the failed statement left idle is dropped; the error then
        // goes on.
        m_transaction.dropIdleWriter(physical);
        throw;
    }
}

// At the end of data the cursor closes at once, which may also finish a transaction waiting for
// its last cursor. Without a cursor, fetch() returns false.
bool Statement::fetch() {
    if (!d->cursor) {
        d->hasRow = false;
        return false;
    }
    Status st;
    const int result = guarded([&] { return d->cursor->fetchNext(&st, d->output.buffer.data()); });
    if (result == IStatus::RESULT_OK) {
        d->hasRow = true;
        return true;
    }
    d->closeCursor();
    return false;
}

bool Statement::isOpen() const {
    return static_cast<bool>(d->cursor);
}

void Statement::close() {
    d->closeCursor();
}

int Statement::rowsAffected() const {
    return d->affected;
}

// Case-insensitive; the first match wins, and -1 means there is no such column.
int Statement::columnIndex(const QString& name) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

QVariant Statement::value(const QString& column) const {
    const int index = columnIndex(column);
    if (index < 0) throw Error(QStringLiteral("Alan bulunamadı: %1").arg(column));
    return value(index);
}

QVariant Statement::value(int column) const {
    // Null when there is no current row, when the index is out of range, or when the column is
    // NULL.
    if (!d->hasRow || column < 0 || column >= static_cast<int>(m_columns.size())) return {};
    const Column& info = m_columns[static_cast<size_t>(column)];
    const Private::Slot& slot = d->layout[static_cast<size_t>(column)];
    const unsigned char* base = d->output.buffer.data();
    short nullFlag = 0;
    std::memcpy(&nullFlag, base + slot.nullOffset, sizeof nullFlag);
    if (nullFlag) return {};
    const unsigned char* data = base + slot.offset;
    const unsigned charset = slot.charset;
    {
        switch (slot.type) {
        // CHAR is padded with spaces, and the padding is cut before decoding, so 'AB  ' reads
        // 'AB'. Octets come back as raw bytes with the padding kept.
        case SQL_TEXT: {
            QByteArrayView bytes(reinterpret_cast<const char*>(data), slot.length);
            if (charset == kCharsetOctets) return QByteArray(bytes.data(), bytes.size());
            qsizetype end = bytes.size();
            while (end > 0 && bytes[end - 1] == ' ')
                --end;
            return cp1254::decode(bytes.first(end));
        }
        case SQL_VARYING: {
            // VARCHAR starts with a two-byte length, followed by that many bytes.
            unsigned short len = 0;
            std::memcpy(&len, data, sizeof len);
            QByteArrayView bytes(reinterpret_cast<const char*>(data + sizeof len), len);
            if (charset == kCharsetOctets) return QByteArray(bytes.data(), bytes.size());
            return cp1254::decode(bytes);
        }
        case SQL_SHORT: {
            qint16 v;
            std::memcpy(&v, data, sizeof v);
            // A scaled integer keeps its raw value with the column's scale: stored 1250 at scale 2
            // becomes Decimal(1250, 2).
            return info.type == ColumnType::Decimal ? QVariant::fromValue(txt::Decimal(v, info.scale))
                                                    : QVariant(int(v));
        }
        case SQL_LONG: {
            qint32 v;
            std::memcpy(&v, data, sizeof v);
            return info.type == ColumnType::Decimal ? QVariant::fromValue(txt::Decimal(v, info.scale))
                                                    : QVariant(int(v));
        }
        case SQL_INT64: {
            qint64 v;
            std::memcpy(&v, data, sizeof v);
            return info.type == ColumnType::Decimal ? QVariant::fromValue(txt::Decimal(v, info.scale))
                                                    : QVariant(qlonglong(v));
        }
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, data, sizeof v);
            return double(v);
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, data, sizeof v);
            return v;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE v;
            std::memcpy(&v, data, sizeof v);
            return decodeDate(v);
        }
        case SQL_TYPE_TIME: {
            ISC_TIME v;
            std::memcpy(&v, data, sizeof v);
            return decodeTime(v);
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP v;
            std::memcpy(&v, data, sizeof v);
            return QDateTime(decodeDate(v.timestamp_date), decodeTime(v.timestamp_time));
        }
        case SQL_BOOLEAN:
            return bool(*data);
        // The blob id is read in the cursor's own transaction when there is one. Otherwise it is
        // read in the reader, or in the writer while changes are pending. Segments are appended
        // while the call returns OK or SEGMENT (a partial piece), and reading stops at any other
        // result.
        case SQL_BLOB: {
            Status st;
            return guarded([&]() -> QVariant {
                ISC_QUAD id;
                std::memcpy(&id, data, sizeof id);
                auto physical =
                    d->cursorTransaction ? d->cursorTransaction : m_transaction.transactionFor(false);
                Ref<IBlob> blob(m_transaction.attachment().d->handle->openBlob(&st, physical->handle.get(),
                                                                               &id, 0, nullptr));
                QByteArray bytes;
                char buffer[kBlobSegment];
                for (;;) {
                    unsigned got = 0;
                    const int r = blob->getSegment(&st, sizeof buffer, buffer, &got);
                    if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT) break;
                    bytes.append(buffer, got);
                }
                blob.end([&](IBlob* b) { b->close(&st); });
                if (info.type == ColumnType::TextBlob) return cp1254::decode(bytes);
                return bytes;
            });
        }
        default:
            return {};
        }
    }
}

} // namespace fb
