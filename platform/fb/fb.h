#pragma once

// Firebird client: attachments, transactions and statements over libfbclient's interface.
//
// Transactions are logical units of work. Each one runs at most two Firebird transactions:
// a read-only read-committed one for reading while nothing is pending (it holds back no
// garbage collection), and a read-write one started by the first change. Commit-retaining and
// rollback-retaining end the read-write transaction for real as soon as no cursor needs it,
// so a transaction that stays "running" all day does not pin the oldest-active marker. The
// reading one is replaced after commits of changes (once its open cursors are done), so that
// the rows it reads shed their old versions instead of keeping them for the rest of the day.

#include "platform/text/decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace fb {

// The errors of the engine that a counter meets in daily work, each shown with a Turkish
// explanation; every other error shows the engine's own text.
enum class ErrorKind {
    Other,
    FileInUse,      // the database file is held by another program that does not share it
    LockConflict,   // a row or key is held, uncommitted, by another counter right now
    UpdateConflict, // a row was changed by another counter (committed since it was read, or not yet)
    ConnectionLost, // the server went away or cannot be reached
    NoPermission,   // the database user may not do this, or the file may not be opened
    LoginRefused,   // the database user name or password is not accepted
    DiskFull,       // no space left for the database file
    UniqueKey,      // a value that must be unique is already stored
    ValueTooLarge,  // a number or text beyond what its column (or a computation) can hold
    RowMissing,     // a change or deletion found no row: another workstation deleted it
    RowChanged      // a change or deletion found the row changed by another workstation since it was read
};

// An error of the database layer: the text to show, the engine's own text, its SQLSTATE and codes.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& sqlState = {}, int sqlCode = 0, long gdsCode = 0);
    // An error the engine reported. Of a kind other than Other, the message is the kind's
    // Turkish explanation with the engine's text below it as the detail.
    static Error fromEngine(ErrorKind kind, const QString& engineText, const QString& sqlState = {},
                            int sqlCode = 0, long gdsCode = 0, int systemError = 0);
    // An error of this layer of a given kind, with its own message.
    static Error ofKind(ErrorKind kind, const QString& message);
    // The Turkish explanation of an engine error's kind (empty for Other, RowMissing and RowChanged).
    static QString explanation(ErrorKind kind);

    QString message() const { return m_message; }
    QString engineText() const { return m_engineText; }
    ErrorKind kind() const { return m_kind; }
    QString sqlState() const { return m_sqlState; }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }
    // The operating system's error number the engine reported (ENOENT, EEXIST, ...), 0 if none.
    int systemError() const { return m_systemError; }

private:
    QString m_message;
    QString m_engineText;
    ErrorKind m_kind = ErrorKind::Other;
    QString m_sqlState;
    int m_sqlCode;
    long m_gdsCode;
    int m_systemError = 0;
};

struct ConnectionParams {
    // A local path (embedded engine) or "host:/path", "host/port:/path" through a server.
    QString database;
    // Empty: the default account (see setDefaultCredentials).
    QString user;
    QString password;
    int dialect = 3;
    // Synchronous writes of the database file: switched when given, left as they are otherwise.
    std::optional<bool> forcedWrites;
};

// The database account of every connection whose parameters name none. The program sets it once
// at start from its settings; until then it is SYSDBA without a password, which the embedded
// engine accepts and a server refuses.
struct Credentials {
    QString user;
    QString password;
};
void setDefaultCredentials(const Credentials& credentials);
Credentials defaultCredentials();

// A database path through a server ("host:/path", "host/port:/path"), split into the server part
// ("host" or "host/port") and the path on the server; nullopt for a local path.
struct ServerPath {
    QString server;
    QString path;
};
std::optional<ServerPath> serverPath(const QString& database);

// The client library takes over SIGINT and SIGTERM once a database is open and would shut its
// connections down under the program's feet. With a handler set (from the main thread, once the
// application object exists), such a signal instead calls `handler` from the event loop, so that
// the program can close its windows and connections in order.
void setTerminationHandler(std::function<void()> handler);

// Fault drills: `hook` runs on the committing thread just before each commit of changes (a
// read-write Firebird transaction with changes committed, for good or retaining), so that a
// drill can stop the process at that moment. None is set unless a drill sets one.
void setBeforeCommitHook(std::function<void()> hook);

// How many statements this process has executed since it started, and how many of them write
// (any statement but a plain select): a diagnostic for measuring the work of one command.
struct StatementTally {
    quint64 executed = 0;
    quint64 writes = 0;
};
StatementTally statementTally();

class Transaction;
class Statement;
struct AttachmentPrivate;
struct PhysicalTransaction;

class Attachment {
public:
    Attachment();
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    void open(const ConnectionParams& params);
    // Commits every transaction still running on this attachment, then detaches.
    void close();
    bool isOpen() const;
    QString database() const;

    // Creates a new, empty database file with default character set WIN1254 (and leaves it closed).
    static void createDatabase(const ConnectionParams& params, int pageSize = 8192);
    // Removes a database file that nobody uses, through the engine (so also on a server).
    static void dropDatabase(const ConnectionParams& params);

    // Runs one statement (DDL, PSQL, DML) as written, in a transaction of its own that is committed.
    // No parameter rewriting happens here.
    void executeImmediate(const QString& sql);
    // Runs the statements as written, in order, in one transaction of its own (no wait on locks):
    // either all of them are committed, or, when one is refused or the commit fails, none is.
    void executeImmediate(const QStringList& statements);

    // The next value of a generator (increment 1), drawn outside any unit of work.
    qint64 nextGeneratorValue(const QString& generator);

private:
    friend class Transaction;
    friend class Statement;
    std::unique_ptr<AttachmentPrivate> d;
};

struct TransactionParams {
    bool readOnly = false; // a transaction that never writes
    bool wait = false;     // wait on locks (with lockTimeout seconds, 0 = for ever) or fail at once
    int lockTimeout = 0;
};

// A logical read-committed transaction (see the file comment).
class Transaction {
public:
    explicit Transaction(Attachment& attachment, TransactionParams params = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Attachment& attachment() const { return m_attachment; }
    const TransactionParams& params() const { return m_params; }

    // Logical state: started by start() or by the first statement, ended by commit()/rollback().
    void start();
    bool isActive() const { return m_active; }
    // Whether changes were made since the last commit or rollback.
    bool hasPendingChanges() const;

    void commitRetaining();
    void rollbackRetaining();
    void commit();
    void rollback();

    // Diagnostics for tests: the Firebird transaction numbers now running for this unit of work
    // (0 where none runs).
    qint64 writerId() const;
    qint64 readerId() const;

private:
    friend class Statement;
    friend class Attachment;
    std::shared_ptr<PhysicalTransaction> transactionFor(bool write);
    void endWriter(bool commit);
    void dropIdleWriter(const std::shared_ptr<PhysicalTransaction>& physical);
    void detachPhysical();

    Attachment& m_attachment;
    TransactionParams m_params;
    bool m_active = false;
    std::shared_ptr<PhysicalTransaction> m_reader;
    std::shared_ptr<PhysicalTransaction> m_writer;
};

enum class ColumnType {
    Text,
    Integer,
    Decimal,
    Double,
    Date,
    Time,
    DateTime,
    Boolean,
    TextBlob,
    BinaryBlob,
    Other
};

struct Column {
    QString name;     // the alias, as the select list names it (upper case unless quoted)
    QString relation; // the table it comes from, empty for expressions
    QString field;    // the column of that table
    ColumnType type = ColumnType::Other;
    int scale = 0;  // decimal places of a Decimal column
    int length = 0; // characters of a text column
    bool nullable = true;
    bool fixedLength = false; // CHAR: trailing blanks are trimmed when read
};

// A statement with named parameters (":name"; the same name may occur several times). Names
// inside string literals, quoted identifiers and comments are left alone.
class Statement {
public:
    Statement(Transaction& transaction, const QString& sql = {});
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void prepare(const QString& sql);
    QString sql() const { return m_sql; }
    const QStringList& paramNames() const { return m_paramNames; } // distinct, upper case, in order
    // Prepared and still usable: closing the attachment drops every statement's handle.
    bool isPrepared() const;
    bool hasParam(const QString& name) const;

    // Values: null QVariant, QString, qint64/int, txt::Decimal, double, QDate, QTime, QDateTime, bool,
    // QByteArray. A text that Windows-1254 cannot hold raises an Error naming the character.
    void setParam(const QString& name, const QVariant& value);
    void clearParams();

    // Runs the statement. A select opens its cursor; fetch() then walks it.
    void execute();
    bool isSelect() const;
    // An UPDATE or DELETE statement, whose rowsAffected() tells whether it found its rows.
    bool isUpdateOrDelete() const;
    bool fetch();
    bool isOpen() const; // a cursor is open and not yet exhausted
    void close();
    int rowsAffected() const;

    const std::vector<Column>& columns() const { return m_columns; }
    int columnIndex(const QString& name) const; // case-insensitive, -1 if absent
    QVariant value(int column) const;           // of the current row; null QVariant for NULL
    QVariant value(const QString& column) const;

    // Splits the text into the statement Firebird receives ('?' for each parameter) and the
    // parameter names in order of occurrence. Exposed for tests.
    static QString rewriteNamedParams(const QString& sql, QStringList* namesInOrder);

private:
    struct Private;
    std::unique_ptr<Private> d;
    Transaction& m_transaction;
    QString m_sql;
    QStringList m_paramNames;
    std::vector<Column> m_columns;
};

} // namespace fb
