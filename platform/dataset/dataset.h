#pragma once

// A client-side dataset over one select statement, in the manner the windows expect:
// rows are fetched from the server as they are needed and held in memory; the dataset stands
// on a current row; it can be put into edit or insert state, and posting sends the insert or
// update statement and reads the row back by its key, so that values filled in by the database
// (defaults, triggers) show at once.

#include "platform/fb/fb.h"

#include <QObject>
#include <QSet>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Dataset;

// One field of a dataset, described by the select statement.
struct Field {
    QString name;  // as the select names it, e.g. "ADI_SOYADI"
    QString table; // the table it comes from, empty for expressions
    fb::ColumnType type = fb::ColumnType::Other;
    int scale = 0;
    int length = 0;
    QString displayFormat; // a format of the kind ",0.00 ;-,0.00 " or "dd.mm.yyyy HH:mm ", or empty
    bool isText() const { return type == fb::ColumnType::Text || type == fb::ColumnType::TextBlob; }
};

class Dataset : public QObject {
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    // --- Set-up (before open) ------------------------------------------------------------
    void setTransaction(fb::Transaction* transaction);
    fb::Transaction* transaction() const { return m_transaction; }
    void setSelectSql(const QString& sql);
    QString selectSql() const { return m_selectSql; }
    // The table that insert, update and delete write, its key field and the generator that
    // numbers new rows. A dataset without a table is read-only.
    void setUpdateTable(const QString& table, const QString& keyField = QStringLiteral("ID"),
                        const QString& generator = {});
    QString updateTable() const { return m_table; }
    QString keyField() const { return m_keyField; }
    // For tables whose update statement also writes the key itself (to its unchanged value).
    void setUpdateWritesKey(bool on) { m_updateWritesKey = on; }
    // Statement texts; by default they are built from the table's columns in the select:
    // insert writes every column, update every column (but the key) for "ID = :OLD_ID",
    // delete removes "ID = :OLD_ID", refresh re-runs the select restricted to "TABLE.ID = :OLD_ID".
    // A select that also reads the table's RDB$RECORD_VERSION (the transaction that wrote the row
    // last) makes update and delete touch the row only while it is still the version that was
    // read: a row another workstation changed since is never overwritten nor deleted unseen
    // (see post() and remove()). Pseudo columns (RDB$...) are never written.
    void setInsertSql(const QString& sql) { m_insertSql = sql; }
    void setUpdateSql(const QString& sql) { m_updateSql = sql; }
    void setDeleteSql(const QString& sql) { m_deleteSql = sql; }
    void setRefreshSql(const QString& sql) { m_refreshSql = sql; }
    QString insertSql() const;
    QString updateSql() const;
    QString deleteSql() const;
    QString refreshSql() const;
    // How many rows one fetch step reads from the server (the rest come when needed).
    void setFetchBatch(int rows) { m_fetchBatch = rows; }

    // Parameters of the select statement, by name (case-insensitive).
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    // Master-detail: the select's parameters named like fields of the master take their values
    // from the master's current row; the detail is re-read whenever that row changes.
    void setMaster(Dataset* master);
    Dataset* master() const { return m_master; }

    // A display format for a field (see Field::displayFormat); also for all fields of a type.
    void setDisplayFormat(const QString& field, const QString& format);
    void setDisplayFormat(fb::ColumnType type, const QString& format);

    // --- Opening and moving ---------------------------------------------------------------
    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    const std::vector<Field>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // case-insensitive; -1 when absent
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    const Field& field(const QString& name) const;

    // Rows visible through the filter, fetched so far.
    int rowCount() const { return static_cast<int>(m_visible.size()); }
    bool isEmpty() const;
    bool allFetched() const { return !m_cursor || !m_cursor->isOpen(); }
    // Reads up to `rows` more rows from the server; returns how many became visible.
    int fetchMore(int rows);
    void fetchAll();

    int currentRow() const { return m_current; } // -1 when there is no row
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void next();
    void prior();
    void last();
    bool moveTo(int row);
    // Moves to the first row whose field equals `value` exactly (text case-sensitive).
    // Stays where it is and returns false when there is none.
    bool locate(const QString& field, const QVariant& value);
    // Moves to the row whose key equals `key`. A row the cursor has not reached yet is read on
    // its own by its key (and joins the rows at the end) instead of walking every row before it.
    // Returns false, staying put, when no such row exists.
    bool locateKey(const QVariant& key);

    // --- Values ------------------------------------------------------------------------
    // The value of the current row (the edit buffer while editing); null without a row.
    QVariant value(const QString& field) const;
    QVariant value(int row, int field) const; // a visible row, as stored
    QString displayText(int row, int field) const;
    QString displayText(const QString& field) const;
    // Sets a field of the current row; puts the dataset into edit state first when browsing.
    // An empty text is stored as null.
    void setValue(const QString& field, const QVariant& value);

    // --- Changing ---------------------------------------------------------------------
    void insert(); // a new row before the current one
    void append(); // a new row at the end
    void edit();
    // Writes the row being inserted or edited and reads it back as stored; an edited row whose
    // values are all as read is not written (nothing runs) and returns to browsing.
    void post();
    void cancel();
    // Deletes the current row in the database and from the dataset.
    // post() and remove() fail with an fb::Error of kind RowMissing when the row is no longer
    // stored, and of kind RowChanged when the dataset checks versions (see setUpdateTable) and
    // the row was changed since it was read; nothing is written, and an edit stays open.
    void remove();
    // Reads the current row again from the database.
    void refreshRow();
    // Re-runs the select and stands on the same row again (by key, read on its own when the
    // cursor has not reached it) where it still exists.
    void reread();

    // --- Filter -----------------------------------------------------------------------
    using RowFilter = std::function<bool(const Dataset&, int storedRow)>;
    void setFilter(RowFilter filter);
    // A filter that shows no row the present one hides (a search text grown by a letter): only
    // the rows shown now are tested.
    void narrowFilter(RowFilter filter);
    bool isFiltered() const { return static_cast<bool>(m_filter); }
    QVariant storedValue(int storedRow, int field) const;

signals:
    void stateChanged(Dataset::State state);
    void currentChanged(int row);
    void rowsReset();                       // opened, closed, re-read or filtered
    void rowsAppended(int first, int last); // fetched
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row); // values of a row changed (edit, post, refresh)
    void afterPost();
    void afterScroll();

private:
    struct Row {
        std::vector<QVariant> values;
    };
    // Whether an edited row holds the same values as the row it was read as.
    static bool unchanged(const Row& stored, const Row& edited);

    void requireOpen() const;
    void requireBrowse(const char* operation);
    void setState(State state);
    void setCurrent(int row, bool force = false);
    void fetchRows(int wanted, bool announce);
    Row readRow(const fb::Statement& statement) const;
    void describe(const fb::Statement& statement);
    void applyMasterParams(const fb::Statement& statement);
    void runSelect();
    void onMasterChanged();
    std::vector<QVariant> masterValues() const;
    void bindParams(fb::Statement& statement, const Row* row, bool rowFirst) const;
    fb::Statement& cached(std::unique_ptr<fb::Statement>& slot, const QString& sql);
    void readBack(Row& row, const QVariant& key);
    void startNewRow(int position);
    void rebuildVisible(bool onlyShown = false);
    int findKey(const QVariant& key, bool announce, int scanUpTo);
    bool passes(int storedRow) const;
    std::vector<QString> tableColumns() const;
    QVariant keyValue(const Row& row) const;
    bool checksVersion() const;
    [[noreturn]] void throwNotTouched(const Row& row, bool deleting);

    fb::Transaction* m_transaction = nullptr;
    QString m_selectSql;
    QString m_table;
    QString m_keyField = QStringLiteral("ID");
    QString m_generator;
    bool m_updateWritesKey = false;
    QString m_insertSql, m_updateSql, m_deleteSql, m_refreshSql;
    int m_fetchBatch = 200;

    QVariantMap m_params; // upper-case names
    Dataset* m_master = nullptr;
    std::vector<QVariant> m_masterValues; // master values used at the last open
    QHash<QString, QString> m_formatsByField;
    QHash<int, QString> m_formatsByType;

    State m_state = State::Inactive;
    std::vector<Field> m_fields;
    QHash<QString, int> m_fieldIndex; // upper-case name -> index
    std::vector<Row> m_rows;          // stored rows in server order (plus inserted ones)
    std::vector<int> m_visible;       // stored indexes of the rows that pass the filter
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    RowFilter m_filter;

    // The row being edited or inserted, and where it goes.
    std::optional<Row> m_buffer;
    QSet<QString> m_addedKeys; // keys of rows that joined outside the cursor
    int m_insertAt = -1;

    std::unique_ptr<fb::Statement> m_cursor;
    std::unique_ptr<fb::Statement> m_insert, m_update, m_delete, m_refresh, m_defaults;
    std::vector<std::pair<int, QString>> m_defaultExpressions; // field index, default expression
    std::vector<std::pair<int, QVariant>> m_constantDefaults;  // field index, value
    bool m_defaultsKnown = false;
};

// The save convention: post every dataset of the operation that is being edited, then commit
// with commit-retaining. The datasets stay open on their rows.
void saveChanges(fb::Transaction& transaction, std::initializer_list<Dataset*> datasets);
// The cancel convention: cancel every edit, then roll back with rollback-retaining, which also
// undoes rows posted earlier in the same unit of work.
void cancelChanges(fb::Transaction& transaction, std::initializer_list<Dataset*> datasets);
