/*
 * Implements a client-side dataset over fb statements. runSelect opens a cursor and fetches rows
 * in batches into m_rows, and m_visible maps each position that views use to a stored row that
 * passes the filter. Edits happen in m_buffer. post writes the buffer with an INSERT or UPDATE,
 * built from the update table's fields unless SQL was set, then reads the row back; cancel and
 * remove keep m_rows and m_visible in step. A detail dataset follows its master by reading again
 * when the master's values for its parameters change. Signals tell views about every reset,
 * insertion, change, removal and move.
 */
#include "platform/dataset/dataset.h"

#include "platform/text/formats.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Null equals only null. When either side is a Decimal, both are compared as decimals, and text
// that does not parse as one counts as zero. When either side is a string, both are compared as
// text, so 5 and "5" are equal. Otherwise QVariant equality decides.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (a.metaType() == QMetaType::fromType<txt::Decimal>() ||
        b.metaType() == QMetaType::fromType<txt::Decimal>()) {
        auto asDecimal = [](const QVariant& v) {
            if (v.metaType() == QMetaType::fromType<txt::Decimal>()) return v.value<txt::Decimal>();
            return txt::Decimal::fromString(v.toString()).value_or(txt::Decimal(0, 0));
        };
        return asDecimal(a) == asDecimal(b);
    }
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a == b;
}

// Parameter names and per-field formats are stored under upper-case keys, so lookups ignore letter
// case.
QString upper(const QString& s) {
    return s.toUpper();
}

} // namespace

Dataset::Dataset(QObject* parent) : QObject(parent) {}

Dataset::~Dataset() = default;

// --- Set-up -----------------------------------------------------------------------------------

void Dataset::setTransaction(fb::Transaction* transaction) {
    // Statements prepared on the previous transaction are dropped, and the column defaults are
    // read again on the next new row.
    if (isOpen()) close();
    m_insert.reset();
    m_update.reset();
    m_delete.reset();
    m_refresh.reset();
    m_defaults.reset();
    m_defaultsKnown = false;
    m_transaction = transaction;
}

void Dataset::setSelectSql(const QString& sql) {
    if (isOpen()) close();
    m_selectSql = sql;
    // The refresh statement is derived from the select, so it is built again.
    m_refresh.reset();
}

void Dataset::setUpdateTable(const QString& table, const QString& keyField, const QString& generator) {
    m_table = table;
    m_keyField = keyField;
    m_generator = generator;
}

void Dataset::setParam(const QString& name, const QVariant& value) {
    m_params.insert(upper(name), value);
}

QVariant Dataset::param(const QString& name) const {
    return m_params.value(upper(name));
}

void Dataset::setMaster(Dataset* master) {
    // The previous master's signals no longer reach this dataset.
    if (m_master) disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    if (m_master) {
        connect(m_master, &Dataset::currentChanged, this, &Dataset::onMasterChanged);
        connect(m_master, &Dataset::rowsReset, this, &Dataset::onMasterChanged);
        // Only a change to the master's current row can change this dataset's parameters.
        connect(m_master, &Dataset::rowChanged, this, [this](int row) {
            if (row == m_master->currentRow()) onMasterChanged();
        });
    }
}

void Dataset::setDisplayFormat(const QString& field, const QString& format) {
    m_formatsByField.insert(upper(field), format);
    // The format reaches fields already described; describe reads the same map for later selects.
    for (Field& f : m_fields)
        if (upper(f.name) == upper(field)) f.displayFormat = format;
}

void Dataset::setDisplayFormat(fb::ColumnType type, const QString& format) {
    m_formatsByType.insert(static_cast<int>(type), format);
    // A per-field format wins over a per-type format.
    for (Field& f : m_fields)
        if (f.type == type && !m_formatsByField.contains(upper(f.name))) f.displayFormat = format;
}

namespace {

const QString kRecordVersion = QStringLiteral("RDB$RECORD_VERSION");

} // namespace

// Only fields read from the update table are written; system fields such as the record version are
// left out.
std::vector<QString> Dataset::tableColumns() const {
    std::vector<QString> columns;
    for (const Field& f : m_fields)
        if (f.table.compare(m_table, Qt::CaseInsensitive) == 0 && !f.name.startsWith(QLatin1String("RDB$")))
            columns.push_back(f.name);
    return columns;
}

// Optimistic checking is on only when the select reads the record version.
bool Dataset::checksVersion() const {
    return hasField(kRecordVersion);
}

QString Dataset::insertSql() const {
    if (!m_insertSql.isEmpty()) return m_insertSql;
    QStringList names, params;
    for (const QString& c : tableColumns()) {
        names << c;
        params << u':' + c;
    }
    // For table T with columns ID and AD this gives "INSERT INTO T(ID,AD)\nVALUES(:ID,:AD)".
    return QStringLiteral("INSERT INTO %1(%2)\nVALUES(%3)").arg(m_table, names.join(u','), params.join(u','));
}

QString Dataset::updateSql() const {
    if (!m_updateSql.isEmpty()) return m_updateSql;
    QStringList sets;
    // The key column is written only when m_updateWritesKey is set; the WHERE clause finds the row
    // by its key as it was read.
    for (const QString& c : tableColumns())
        if (m_updateWritesKey || c.compare(m_keyField, Qt::CaseInsensitive) != 0)
            sets << QStringLiteral("%1 = :%1").arg(c);
    const QString sql = QStringLiteral("UPDATE %1\nSET %2\nWHERE\n %3 = :OLD_%3")
                            .arg(m_table, sets.join(QStringLiteral(", ")), m_keyField);
    // With the version check the UPDATE ends in "ID = :OLD_ID AND RDB$RECORD_VERSION =
    // :OLD_RDB$RECORD_VERSION", so a row changed elsewhere since it was read is left untouched and
    // affects no rows.
    return checksVersion() ? sql + QStringLiteral(" AND %1 = :OLD_%1").arg(kRecordVersion) : sql;
}

QString Dataset::deleteSql() const {
    if (!m_deleteSql.isEmpty()) return m_deleteSql;
    const QString sql = QStringLiteral("DELETE FROM\n %1\nWHERE\n  %2 = :OLD_%2").arg(m_table, m_keyField);
    return checksVersion() ? sql + QStringLiteral(" AND %1 = :OLD_%1").arg(kRecordVersion) : sql;
}

QString Dataset::refreshSql() const {
    if (!m_refreshSql.isEmpty()) return m_refreshSql;
    // The select restricted to the row's key: an existing where clause is kept in brackets.
    const QString condition = QStringLiteral("%1.%2 = :OLD_%2").arg(m_table, m_keyField);
    static const QRegularExpression where(QStringLiteral("\\bwhere\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Clauses after the WHERE condition would break the added condition, so they are cut off.
    static const QRegularExpression tail(QStringLiteral("\\b(order\\s+by|group\\s+by|plan|rows)\\b.*$"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    QString select = m_selectSql;
    select.remove(tail);
    const auto match = where.match(select);
    if (match.hasMatch()) {
        const QString head = select.left(match.capturedStart());
        const QString rest = select.mid(match.capturedEnd()).trimmed();
        // "select * from T where A = :a order by B" becomes "select * from T where(  A = :a\n  )
        // and (  T.ID = :OLD_ID\n  )".
        return QStringLiteral("%1where(  %2\n  ) and (  %3\n  )").arg(head, rest, condition);
    }
    // "select * from T" becomes "select * from T\nWHERE\n  T.ID = :OLD_ID".
    return QStringLiteral("%1\nWHERE\n  %2").arg(select.trimmed(), condition);
}

// --- Opening ----------------------------------------------------------------------------------

void Dataset::requireOpen() const {
    if (!isOpen()) throw fb::Error(QStringLiteral("Veri kümesi kapalı: %1").arg(objectName()));
}

void Dataset::requireBrowse(const char* operation) {
    requireOpen();
    if (isEditing())
        throw fb::Error(QStringLiteral("Veri kümesi düzenleme durumunda; önce kaydedin ya da vazgeçin (%1).")
                            .arg(QLatin1String(operation)));
}

void Dataset::setState(State state) {
    // stateChanged is emitted only when the state really changes.
    if (m_state == state) return;
    m_state = state;
    emit stateChanged(state);
}

void Dataset::describe(const fb::Statement& statement) {
    m_fields.clear();
    m_fieldIndex.clear();
    for (const fb::Column& c : statement.columns()) {
        Field f;
        f.name = c.name;
        f.table = c.relation;
        f.type = c.type;
        f.scale = c.scale;
        f.length = c.length;
        // Each field takes its format by name first, then by column type; if neither is set, the
        // format is empty.
        if (m_formatsByField.contains(upper(c.name)))
            f.displayFormat = m_formatsByField.value(upper(c.name));
        else
            f.displayFormat = m_formatsByType.value(static_cast<int>(c.type));
        // The first of two same-named fields answers to the name.
        if (!m_fieldIndex.contains(f.name.toUpper()))
            m_fieldIndex.insert(f.name.toUpper(), int(m_fields.size()));
        m_fields.push_back(f);
    }
}

std::vector<QVariant> Dataset::masterValues() const {
    std::vector<QVariant> values;
    // Without a master or a cursor this gives an empty list. Otherwise it holds the master's
    // values in the order of the cursor's parameters, and onMasterChanged compares them with the
    // values now in the master.
    if (!m_master || !m_cursor) return values;
    for (const QString& name : m_cursor->paramNames())
        if (m_master->hasField(name)) values.push_back(m_master->value(name));
    return values;
}

void Dataset::applyMasterParams(const fb::Statement& statement) {
    if (!m_master) return;
    // The master's current values overwrite the dataset's own parameters of the same names, but
    // only while the master is open.
    for (const QString& name : statement.paramNames())
        if (m_master->isOpen() && m_master->hasField(name)) m_params.insert(name, m_master->value(name));
}

void Dataset::bindParams(fb::Statement& statement, const Row* row, bool rowFirst) const {
    // ":OLD_X" is field X of the row as it was read. A plain name is a parameter of the dataset
    // or a field of the row: the row wins in statements that write it, the parameters in the
    // statements that read (so a detail's ":id" stays its master's key).
    for (const QString& name : statement.paramNames()) {
        if (row && name.startsWith(QLatin1String("OLD_"))) {
            const int index = fieldIndex(name.mid(4));
            if (index >= 0) {
                statement.setParam(name, row->values[static_cast<size_t>(index)]);
                continue;
            }
        }
        const int index = row ? fieldIndex(name) : -1;
        // A parameter name that is neither a row field nor a dataset parameter binds a null
        // QVariant.
        if (index >= 0 && (rowFirst || !m_params.contains(name)))
            statement.setParam(name, row->values[static_cast<size_t>(index)]);
        else
            statement.setParam(name, m_params.value(name));
    }
}

void Dataset::runSelect() {
    if (!m_transaction)
        throw fb::Error(
            QStringLiteral("Veri kümesinin işlemi (transaction) atanmamış: %1").arg(objectName()));
    // m_cursor changes only after execute succeeds.
    auto cursor = std::make_unique<fb::Statement>(*m_transaction, m_selectSql);
    applyMasterParams(*cursor);
    bindParams(*cursor, nullptr, false);
    cursor->execute();
    m_cursor = std::move(cursor);
    // Records the master values the rows were selected with.
    m_masterValues = masterValues();
    describe(*m_cursor);
    m_rows.clear();
    m_visible.clear();
    // Keys added through the previous cursor mean nothing to the new one.
    m_addedKeys.clear();
    m_buffer.reset();
    m_insertAt = -1;
    // The first batch is not announced; the callers emit rowsReset once the rows are in place.
    fetchRows(m_fetchBatch, false);
}

void Dataset::open() {
    if (isOpen()) return;
    runSelect();
    // The state is set without setState, so the signals below come in this order: state, reset,
    // current, scroll.
    m_state = State::Browse;
    m_current = m_visible.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_visible.empty();
    emit stateChanged(m_state);
    emit rowsReset();
    emit currentChanged(m_current);
    emit afterScroll();
}

void Dataset::close() {
    if (!isOpen()) return;
    m_buffer.reset();
    m_cursor.reset();
    m_rows.clear();
    m_visible.clear();
    m_current = -1;
    m_bof = m_eof = true;
    setState(State::Inactive);
    emit rowsReset();
    emit currentChanged(-1);
}

int Dataset::fieldIndex(const QString& name) const {
    // Field names are matched without regard to case; the windows ask by name all the time.
    return m_fieldIndex.value(name.toUpper(), -1);
}

const Field& Dataset::field(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0) throw fb::Error(QStringLiteral("%1: alan bulunamadı: %2").arg(objectName(), name));
    return m_fields[static_cast<size_t>(index)];
}

bool Dataset::isEmpty() const {
    // A row in the edit buffer counts as content.
    return m_visible.empty() && !m_buffer;
}

Dataset::Row Dataset::readRow(const fb::Statement& statement) const {
    Row row;
    row.values.reserve(m_fields.size());
    // Reads as many columns as describe found, in the same order.
    for (int i = 0; i < static_cast<int>(m_fields.size()); ++i)
        row.values.push_back(statement.value(i));
    return row;
}

bool Dataset::passes(int storedRow) const {
    // With no filter set, every row passes.
    return !m_filter || m_filter(*this, storedRow);
}

void Dataset::fetchRows(int wanted, bool announce) {
    if (!m_cursor || !m_cursor->isOpen()) return;
    const int before = rowCount();
    int got = 0;
    const int keyIndex = m_addedKeys.isEmpty() ? -1 : fieldIndex(m_keyField);
    // A negative `wanted` reads to the end. `got` counts only rows that pass the filter, so with a
    // filter a batch may read many more rows from the cursor. Rows that fail are still stored, so
    // that a later setFilter can show them.
    while ((wanted < 0 || got < wanted) && m_cursor->fetch()) {
        // A row this dataset already holds (inserted here, or located by key ahead of the
        // cursor) may still come from the server later: it is not taken twice.
        if (keyIndex >= 0 && m_addedKeys.contains(m_cursor->value(keyIndex).toString())) continue;
        m_rows.push_back(readRow(*m_cursor));
        const int stored = static_cast<int>(m_rows.size()) - 1;
        if (passes(stored)) {
            m_visible.push_back(stored);
            ++got;
        }
    }
    if (announce && rowCount() > before) {
        emit rowsAppended(before, rowCount() - 1);
        // More rows arrived after the current one, so the dataset is no longer at its end.
        if (m_current >= 0) m_eof = false;
    }
}

int Dataset::fetchMore(int rows) {
    const int before = rowCount();
    fetchRows(rows, true);
    return rowCount() - before;
}

void Dataset::fetchAll() {
    fetchRows(-1, true);
}

// --- Moving -----------------------------------------------------------------------------------

void Dataset::setCurrent(int row, bool force) {
    // `force` emits the signals even for the same row, so a locate always tells the views where it
    // stands.
    if (row == m_current && !force) return;
    m_current = row;
    emit currentChanged(row);
    emit afterScroll();
}

void Dataset::first() {
    requireBrowse("first");
    setCurrent(m_visible.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_visible.empty();
}

void Dataset::next() {
    requireBrowse("next");
    // Moving past the last fetched row fetches the next batch first.
    if (m_current + 1 >= rowCount()) fetchRows(m_fetchBatch, true);
    if (m_current + 1 < rowCount()) {
        setCurrent(m_current + 1);
        m_bof = false;
        m_eof = false;
    } else {
        // At the last row the current row stays where it is and only the end flag is set.
        m_eof = true;
    }
}

void Dataset::prior() {
    requireBrowse("prior");
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_eof = false;
        m_bof = false;
    } else {
        m_bof = true;
    }
}

void Dataset::last() {
    requireBrowse("last");
    fetchAll();
    setCurrent(m_visible.empty() ? -1 : rowCount() - 1);
    m_eof = true;
    m_bof = m_visible.empty();
}

bool Dataset::moveTo(int row) {
    requireBrowse("moveTo");
    // Batches are fetched until the row is reached or the cursor is exhausted. A negative row
    // fetches nothing and returns false.
    while (row >= rowCount() && !allFetched())
        fetchRows(m_fetchBatch, true);
    if (row < 0 || row >= rowCount()) return false;
    setCurrent(row);
    m_bof = m_eof = false;
    return true;
}

bool Dataset::locate(const QString& fieldName, const QVariant& value) {
    requireBrowse("locate");
    const int column = fieldIndex(fieldName);
    if (column < 0) throw fb::Error(QStringLiteral("%1: alan bulunamadı: %2").arg(objectName(), fieldName));
    // A linear scan that fetches batch after batch, so a value that is not present reads the whole
    // cursor before it returns false.
    for (int row = 0;; ++row) {
        if (row >= rowCount()) {
            if (allFetched()) return false;
            fetchRows(m_fetchBatch, true);
            if (row >= rowCount()) return false;
        }
        if (sameValue(this->value(row, column), value)) {
            setCurrent(row, true);
            m_bof = m_eof = false;
            return true;
        }
    }
}

// `scanUpTo` bounds how far the already fetched rows and new batches are scanned before the
// single-row read below. With 0, as from locateKey, only rows already fetched are scanned. A null
// key, or a dataset without a key field, gives -1.
int Dataset::findKey(const QVariant& key, bool announce, int scanUpTo) {
    const int keyIndex = fieldIndex(m_keyField);
    if (keyIndex < 0 || key.isNull()) return -1;
    for (int row = 0;; ++row) {
        if (row >= rowCount()) {
            if (allFetched() || row >= scanUpTo) break;
            fetchRows(m_fetchBatch, announce);
            if (row >= rowCount()) break;
        }
        if (sameValue(value(row, keyIndex), key)) return row;
    }
    if (allFetched()) return -1;
    // Without an update table and without refresh SQL, no statement that reads one row can be
    // built.
    if (m_table.isEmpty() && m_refreshSql.isEmpty()) {
        // Without a statement that reads one row, walk the cursor.
        for (int row = rowCount(); !allFetched();) {
            fetchRows(m_fetchBatch, announce);
            for (; row < rowCount(); ++row)
                if (sameValue(value(row, keyIndex), key)) return row;
        }
        return -1;
    }
    // Not fetched yet: read that one row by its key instead of walking the cursor to it.
    Row row;
    // A row holding only the key binds :OLD_<key> of the refresh statement.
    row.values.assign(m_fields.size(), QVariant());
    row.values[static_cast<size_t>(keyIndex)] = key;
    fb::Statement& refresh = cached(m_refresh, refreshSql());
    applyMasterParams(refresh);
    bindParams(refresh, &row, false);
    refresh.execute();
    const bool found = refresh.fetch();
    if (found) row = readRow(refresh);
    refresh.close();
    if (!found) return -1;
    // The key is recorded so that the cursor does not add the row a second time when it reaches
    // it.
    m_addedKeys.insert(key.toString());
    m_rows.push_back(row);
    const int stored = static_cast<int>(m_rows.size()) - 1;
    // A row that fails the filter stays stored but gives -1.
    if (!passes(stored)) return -1;
    m_visible.push_back(stored);
    if (announce) emit rowInserted(rowCount() - 1);
    return rowCount() - 1;
}

bool Dataset::locateKey(const QVariant& key) {
    requireBrowse("locateKey");
    const int row = findKey(key, true, 0);
    if (row < 0) return false;
    setCurrent(row, true);
    m_bof = m_eof = false;
    return true;
}

// --- Values -----------------------------------------------------------------------------------

QVariant Dataset::storedValue(int storedRow, int field) const {
    // Out-of-range indexes give a null value instead of failing.
    if (storedRow < 0 || storedRow >= static_cast<int>(m_rows.size()) || field < 0 ||
        field >= static_cast<int>(m_fields.size()))
        return {};
    return m_rows[static_cast<size_t>(storedRow)].values[static_cast<size_t>(field)];
}

QVariant Dataset::value(int row, int field) const {
    if (row < 0 || row >= rowCount()) return {};
    // While editing, the current row is read from the buffer, so views show what was typed.
    if (m_buffer && row == m_current && field >= 0 && field < static_cast<int>(m_fields.size()))
        return m_buffer->values[static_cast<size_t>(field)];
    return storedValue(m_visible[static_cast<size_t>(row)], field);
}

QVariant Dataset::value(const QString& name) const {
    const int column = fieldIndex(name);
    if (column < 0) {
        // An unknown name throws only while the dataset is open; a closed dataset answers null.
        if (!isOpen()) return {};
        throw fb::Error(QStringLiteral("%1: alan bulunamadı: %2").arg(objectName(), name));
    }
    // The buffer is read whenever one exists; otherwise the current row, or null when there is
    // none.
    if (m_buffer) return m_buffer->values[static_cast<size_t>(column)];
    return value(m_current, column);
}

QString Dataset::displayText(int row, int field) const {
    if (field < 0 || field >= static_cast<int>(m_fields.size())) return {};
    return txt::formatValue(value(row, field), m_fields[static_cast<size_t>(field)].displayFormat);
}

QString Dataset::displayText(const QString& name) const {
    const int column = fieldIndex(name);
    if (column < 0) return {};
    return txt::formatValue(value(name), m_fields[static_cast<size_t>(column)].displayFormat);
}

void Dataset::setValue(const QString& name, const QVariant& v) {
    requireOpen();
    const int column = fieldIndex(name);
    if (column < 0) throw fb::Error(QStringLiteral("%1: alan bulunamadı: %2").arg(objectName(), name));
    // The first setValue starts an edit; on an empty dataset that appends a new row.
    if (!m_buffer) edit();
    QVariant stored = v;
    const Field& f = m_fields[static_cast<size_t>(column)];
    // An empty string in a text field is stored as null.
    if (f.isText() && stored.typeId() == QMetaType::QString && stored.toString().isEmpty())
        stored = QVariant();
    // Writing the same value changes nothing and emits no rowChanged.
    if (sameValue(m_buffer->values[static_cast<size_t>(column)], stored) &&
        m_buffer->values[static_cast<size_t>(column)].isNull() == stored.isNull())
        return;
    m_buffer->values[static_cast<size_t>(column)] = stored;
    if (m_current >= 0) emit rowChanged(m_current);
}

bool Dataset::unchanged(const Row& stored, const Row& edited) {
    for (size_t i = 0; i < stored.values.size(); ++i) {
        const QVariant& a = stored.values[i];
        const QVariant& b = edited.values[i];
        // A row counts as unchanged only when every column matches in both nullness and value.
        if (a.isNull() != b.isNull() || !sameValue(a, b)) return false;
    }
    return true;
}

QVariant Dataset::keyValue(const Row& row) const {
    const int key = fieldIndex(m_keyField);
    return key >= 0 ? row.values[static_cast<size_t>(key)] : QVariant();
}

// --- Changing ---------------------------------------------------------------------------------

fb::Statement& Dataset::cached(std::unique_ptr<fb::Statement>& slot, const QString& sql) {
    // A statement kept from before the database was closed and opened again is prepared anew.
    if (!slot || slot->sql() != sql || !slot->isPrepared())
        slot = std::make_unique<fb::Statement>(*m_transaction, sql);
    return *slot;
}

void Dataset::startNewRow(int position) {
    requireBrowse("insert");
    // Inserting needs an update table.
    if (m_table.isEmpty())
        throw fb::Error(QStringLiteral("%1: salt okunur veri kümesine kayıt eklenemez.").arg(objectName()));
    Row row;
    row.values.assign(m_fields.size(), QVariant());

    // The database's declared defaults first, then the key from the generator.
    if (!m_defaultsKnown) {
        m_defaultExpressions.clear();
        fb::Statement query(
            *m_transaction,
            QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), COALESCE(RF.RDB$DEFAULT_SOURCE, "
                           "F.RDB$DEFAULT_SOURCE) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                           "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = "
                           ":T AND COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) IS NOT NULL"));
        query.setParam("T", m_table.toUpper());
        query.execute();
        static const QRegularExpression keyword(QStringLiteral("^\\s*default\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
        while (query.fetch()) {
            const int index = fieldIndex(query.value(0).toString());
            if (index >= 0)
                m_defaultExpressions.emplace_back(index, query.value(1).toString().remove(keyword).trimmed());
        }
        // Constant defaults ('False', 0, ...) are evaluated once; the others (CURRENT_TIMESTAMP,
        // ...) with every new row.
        static const QRegularExpression literal(QStringLiteral("^(-?[0-9]+(\\.[0-9]+)?|'([^']|'')*'|NULL)$"),
                                                QRegularExpression::CaseInsensitiveOption);
        QStringList constants, dynamics;
        std::vector<std::pair<int, QString>> dynamicExpressions;
        std::vector<int> constantFields;
        for (const auto& [index, expression] : m_defaultExpressions) {
            // "0", "-1.5", "'False'" and "NULL" match the constant pattern; "CURRENT_TIMESTAMP"
            // does not.
            if (literal.match(expression).hasMatch()) {
                constants << expression;
                constantFields.push_back(index);
            } else {
                dynamics << expression;
                dynamicExpressions.emplace_back(index, expression);
            }
        }
        m_constantDefaults.clear();
        if (!constants.isEmpty()) {
            fb::Statement once(*m_transaction,
                               QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(constants.join(u',')));
            once.execute();
            if (once.fetch())
                for (size_t i = 0; i < constantFields.size(); ++i)
                    m_constantDefaults.emplace_back(constantFields[i], once.value(static_cast<int>(i)));
        }
        // From here m_defaultExpressions holds only the non-constant defaults, in the column order
        // of m_defaults.
        m_defaultExpressions = dynamicExpressions;
        if (!dynamics.isEmpty())
            m_defaults = std::make_unique<fb::Statement>(
                *m_transaction, QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(dynamics.join(u',')));
        m_defaultsKnown = true;
    }
    for (const auto& [index, value] : m_constantDefaults)
        row.values[static_cast<size_t>(index)] = value;
    if (m_defaults) {
        // A statement that is no longer prepared is prepared again before it runs.
        if (!m_defaults->isPrepared()) m_defaults->prepare(m_defaults->sql());
        m_defaults->execute();
        if (m_defaults->fetch())
            for (size_t i = 0; i < m_defaultExpressions.size(); ++i)
                row.values[static_cast<size_t>(m_defaultExpressions[i].first)] =
                    m_defaults->value(static_cast<int>(i));
        m_defaults->close();
    }
    // The generator's value replaces any default declared for the key.
    if (!m_generator.isEmpty()) {
        const int key = fieldIndex(m_keyField);
        if (key >= 0)
            row.values[static_cast<size_t>(key)] =
                m_transaction->attachment().nextGeneratorValue(m_generator);
    }

    // The key is recorded so that the cursor does not add the row again when it reaches it.
    if (!keyValue(row).isNull()) m_addedKeys.insert(keyValue(row).toString());
    // The new row joins the rows at once so that views show it; post keeps it, cancel removes it.
    const int stored = static_cast<int>(m_rows.size());
    m_rows.push_back(row);
    // A position beyond the rows appends: position 7 with 5 rows becomes 5.
    position = std::clamp(position, 0, rowCount());
    m_visible.insert(m_visible.begin() + position, stored);
    m_insertAt = position;
    m_buffer = row;
    m_current = position;
    m_bof = m_eof = false;
    setState(State::Insert);
    emit rowInserted(position);
    emit currentChanged(position);
    emit afterScroll();
}

void Dataset::insert() {
    // The new row goes before the current row, or at the top of an empty dataset.
    startNewRow(m_current < 0 ? 0 : m_current);
}

void Dataset::append() {
    requireBrowse("append");
    // Every row is fetched first, so the new row lands after the last row of the whole result.
    fetchAll();
    startNewRow(rowCount());
}

void Dataset::edit() {
    requireOpen();
    if (isEditing()) return;
    if (m_table.isEmpty())
        throw fb::Error(QStringLiteral("%1: salt okunur veri kümesi değiştirilemez.").arg(objectName()));
    if (m_current < 0) {
        // Editing an empty dataset adds its first row.
        append();
        return;
    }
    // The buffer starts as a copy of the stored row; post compares it against the stored row.
    m_buffer = m_rows[static_cast<size_t>(m_visible[static_cast<size_t>(m_current)])];
    setState(State::Edit);
}

void Dataset::readBack(Row& row, const QVariant& key) {
    fb::Statement& refresh = cached(m_refresh, refreshSql());
    Row keyRow = row;
    const int keyIndex = fieldIndex(m_keyField);
    // The given key overrides the row's key for the :OLD_ bindings.
    if (keyIndex >= 0) keyRow.values[static_cast<size_t>(keyIndex)] = key;
    applyMasterParams(refresh);
    bindParams(refresh, &keyRow, false);
    refresh.execute();
    if (refresh.fetch()) row = readRow(refresh);
    refresh.close();
}

void Dataset::post() {
    requireOpen();
    if (!isEditing()) return;
    Row& stored = m_rows[static_cast<size_t>(m_visible[static_cast<size_t>(m_current)])];
    if (m_state == State::Edit && unchanged(stored, *m_buffer)) {
        // Nothing to write: the row stays as it was read, and no statement runs.
        m_buffer.reset();
        setState(State::Browse);
        return;
    }
    // The edited values are written; they become the stored row only after every statement
    // succeeds.
    Row written = *m_buffer;
    if (m_state == State::Insert) {
        fb::Statement& insert = cached(m_insert, insertSql());
        // For an insert, the row's fields win over parameters of the same name.
        bindParams(insert, &written, true);
        insert.execute();
    } else {
        fb::Statement& update = cached(m_update, updateSql());
        // :OLD_ names bind the stored row as it was read, plain field names bind the edited row,
        // and anything else binds a dataset parameter.
        for (const QString& name : update.paramNames()) {
            if (name.startsWith(QLatin1String("OLD_")) && fieldIndex(name.mid(4)) >= 0)
                update.setParam(name, stored.values[static_cast<size_t>(fieldIndex(name.mid(4)))]);
            else if (fieldIndex(name) >= 0)
                update.setParam(name, written.values[static_cast<size_t>(fieldIndex(name))]);
            else
                update.setParam(name, m_params.value(name));
        }
        update.execute();
        // The row is gone or changed by another workstation since it was read: nothing was
        // saved, and the edit stays open so that nothing typed is lost.
        if (update.isUpdateOrDelete() && update.rowsAffected() == 0) throwNotTouched(stored, false);
    }
    // The row as the database now holds it (defaults, triggers).
    readBack(written, keyValue(written));
    // The row is replaced where it is stored, so its position in the view does not change.
    stored = written;
    m_buffer.reset();
    m_insertAt = -1;
    setState(State::Browse);
    emit rowChanged(m_current);
    emit afterPost();
}

void Dataset::cancel() {
    if (!isEditing()) return;
    const bool inserting = m_state == State::Insert;
    m_buffer.reset();
    if (inserting) {
        const int row = m_current;
        const int storedIndex = m_visible[static_cast<size_t>(row)];
        // Removing the stored row shifts the stored indexes after it: removing stored row 3 turns
        // visible entries 4 and 5 into 3 and 4.
        m_addedKeys.remove(keyValue(m_rows[static_cast<size_t>(storedIndex)]).toString());
        m_visible.erase(m_visible.begin() + row);
        m_rows.erase(m_rows.begin() + storedIndex);
        for (int& v : m_visible)
            if (v > storedIndex) --v;
        m_insertAt = -1;
        setState(State::Browse);
        emit rowRemoved(row);
        // The current row becomes the row that followed, or the last row, or -1 when none is left.
        setCurrent(std::min(row, rowCount() - 1), true);
    } else {
        setState(State::Browse);
        // rowChanged makes views show the stored values instead of the dropped buffer.
        emit rowChanged(m_current);
    }
}

void Dataset::remove() {
    requireOpen();
    // Removing a row that was never posted only discards it.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit) cancel();
    if (m_current < 0) throw fb::Error(QStringLiteral("Silinecek kayıt yok."));
    if (m_table.isEmpty())
        throw fb::Error(QStringLiteral("%1: salt okunur veri kümesinden kayıt silinemez.").arg(objectName()));
    const int row = m_current;
    const int storedIndex = m_visible[static_cast<size_t>(row)];
    fb::Statement& del = cached(m_delete, deleteSql());
    bindParams(del, &m_rows[static_cast<size_t>(storedIndex)], true);
    del.execute();
    if (del.isUpdateOrDelete() && del.rowsAffected() == 0)
        throwNotTouched(m_rows[static_cast<size_t>(storedIndex)], true);
    m_visible.erase(m_visible.begin() + row);
    m_rows.erase(m_rows.begin() + storedIndex);
    for (int& v : m_visible)
        if (v > storedIndex) --v;
    emit rowRemoved(row);
    // After removing the last fetched row, one more row is fetched so that a following row can
    // become current.
    if (row >= rowCount() && !allFetched()) fetchRows(1, true);
    setCurrent(std::min(row, rowCount() - 1), true);
    m_eof = m_current < 0;
}

void Dataset::throwNotTouched(const Row& row, bool deleting) {
    bool stillStored = false;
    // Without a version check, no rows affected can only mean the row is gone, so existence is
    // queried only when a version is checked.
    if (checksVersion()) {
        fb::Statement exists(
            *m_transaction, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :K").arg(m_table, m_keyField));
        exists.setParam(QStringLiteral("K"), keyValue(row));
        exists.execute();
        stillStored = exists.fetch() && exists.value(0).toLongLong() > 0;
        exists.close();
    }
    if (stillStored)
        throw fb::Error::ofKind(
            fb::ErrorKind::RowChanged,
            deleting ? QStringLiteral("Kayıt, okunduktan sonra başka bir kullanıcı tarafından değiştirilmiş; "
                                      "silme yapılmadı. Listeyi yenileyip yeniden deneyin.")
                     : QStringLiteral("Kayıt, okunduktan sonra başka bir kullanıcı tarafından değiştirilmiş; "
                                      "değişiklik kaydedilmedi. Pencereyi kapatıp kaydı yeniden açın."));
    throw fb::Error::ofKind(
        fb::ErrorKind::RowMissing,
        deleting ? QStringLiteral("Kayıt başka bir kullanıcı tarafından zaten silinmiş; silme yapılmadı. "
                                  "Listeyi yenileyin.")
                 : QStringLiteral("Kayıt başka bir kullanıcı tarafından silinmiş; değişiklik kaydedilmedi. "
                                  "Listeyi yenileyip yeniden deneyin."));
}

void Dataset::refreshRow() {
    requireBrowse("refresh");
    // With no current row or no update table, the row is not read again.
    if (m_current < 0 || m_table.isEmpty()) return;
    Row& stored = m_rows[static_cast<size_t>(m_visible[static_cast<size_t>(m_current)])];
    readBack(stored, keyValue(stored));
    emit rowChanged(m_current);
    emit afterScroll();
}

void Dataset::reread() {
    requireOpen();
    // Any pending edit is discarded before reading again.
    if (isEditing()) cancel();
    const int keyIndex = fieldIndex(m_keyField);
    const QVariant key = m_current >= 0 && keyIndex >= 0 ? value(m_current, keyIndex) : QVariant();
    const int oldRow = m_current;
    m_cursor.reset();
    runSelect();
    // Stand on the same row again: by its key where the dataset has one, else by position.
    int row = m_visible.empty() ? -1 : 0;
    if (!key.isNull()) {
        // Rows are usually where they were: look there first, in the cursor's order.
        const int found = findKey(key, false, oldRow + 2 * m_fetchBatch);
        if (found >= 0) row = found;
    } else if (oldRow > 0) {
        while (oldRow >= rowCount() && !allFetched())
            fetchRows(m_fetchBatch, false);
        row = std::min(oldRow, rowCount() - 1);
    }
    m_current = row;
    m_bof = row <= 0;
    m_eof = m_visible.empty();
    emit rowsReset();
    emit currentChanged(m_current);
    emit afterScroll();
}

void Dataset::onMasterChanged() {
    if (!isOpen() || !m_cursor) return;
    if (isEditing()) return; // a detail being edited keeps its rows until it is posted or cancelled
    std::vector<QVariant> now;
    for (const QString& name : m_cursor->paramNames())
        if (m_master->hasField(name)) now.push_back(m_master->value(name));
    // A different number of values, or any value that differs in order, counts as a change of
    // master.
    bool same = now.size() == m_masterValues.size();
    for (size_t i = 0; same && i < now.size(); ++i)
        same = sameValue(now[i], m_masterValues[i]);
    if (same) return;
    reread();
}

// --- Filter -----------------------------------------------------------------------------------

void Dataset::setFilter(RowFilter filter) {
    m_filter = std::move(filter);
    // setFilter tests every stored row, while narrowFilter tests only the rows shown now, so a row
    // hidden earlier cannot come back through narrowFilter.
    rebuildVisible(false);
}

void Dataset::narrowFilter(RowFilter filter) {
    m_filter = std::move(filter);
    rebuildVisible(true);
}

void Dataset::rebuildVisible(bool onlyShown) {
    if (!isOpen()) return;
    // A pending edit is cancelled, since the rows are rebuilt under it.
    if (isEditing()) cancel();
    // The current row stays current where it still passes (a row without a key goes to the top).
    const int keyIndex = fieldIndex(m_keyField);
    // The current row is followed by its stored index, but only when it has a non-null key.
    const int currentStored = m_current >= 0 && keyIndex >= 0 && !value(m_current, keyIndex).isNull()
                                  ? m_visible[static_cast<size_t>(m_current)]
                                  : -1;
    std::vector<int> visible;
    if (onlyShown) {
        for (int stored : m_visible)
            if (passes(stored)) visible.push_back(stored);
    } else {
        for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
            if (passes(i)) visible.push_back(i);
    }
    m_visible = std::move(visible);
    m_current = m_visible.empty() ? -1 : 0;
    if (currentStored >= 0) {
        const auto it = std::find(m_visible.begin(), m_visible.end(), currentStored);
        if (it != m_visible.end()) m_current = static_cast<int>(it - m_visible.begin());
    }
    m_bof = true;
    m_eof = m_visible.empty();
    emit rowsReset();
    emit currentChanged(m_current);
    emit afterScroll();
}

// --- Conventions ------------------------------------------------------------------------------

void saveChanges(fb::Transaction& transaction, std::initializer_list<Dataset*> datasets) {
    // Datasets are posted in the order given; if one post throws, nothing is committed.
    for (Dataset* d : datasets)
        if (d && d->isEditing()) d->post();
    // The retaining commit keeps the transaction and the datasets' open cursors usable.
    transaction.commitRetaining();
}

void cancelChanges(fb::Transaction& transaction, std::initializer_list<Dataset*> datasets) {
    for (Dataset* d : datasets)
        if (d && d->isEditing()) d->cancel();
    // Rolling back after cancelling drops whatever earlier posts wrote in this transaction.
    transaction.rollbackRetaining();
}
