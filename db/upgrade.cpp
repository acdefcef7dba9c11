/*
 * Reads the numbered SQL upgrade steps compiled into the program's resources and applies to a
 * Firebird database those it lacks, recording each one in SEMA_SURUMU. readSteps lists one kind's
 * resource folder in name order, keeps only NNN_name.sql files, expands INPUT lines into the
 * statements of a db/ script and notes an optional skip-if-table marker; upgradeSteps reads both
 * kinds once per run. upgradeDatabase compares the highest recorded version with the last step's
 * number, creates the version table on its own if it is missing, then sends every missing step and
 * its record row in one executeImmediate call. On failure it drops a table it has just created if
 * that table is still empty, returns 0 when another program has meanwhile finished the upgrade,
 * and otherwise throws an explained error.
 */
#include "db/upgrade.h"

#include "db/schema.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// Resources of a static library must be registered by hand; this must stay outside any namespace.
static void initUpgradeResources() {
    Q_INIT_RESOURCE(schema);
}

namespace schema {

namespace {

// Paths starting with ":/" are Qt resource paths. Any kind other than Catalogue gets the deposit
// folder.
QString stepFolder(DatabaseKind kind) {
    return kind == DatabaseKind::Catalogue ? QStringLiteral(":/db/upgrade/catalogue")
                                           : QStringLiteral(":/db/upgrade/deposit");
}

// The statements of a step's text: "INPUT file.sql" takes in a script of db/.
QStringList stepStatements(const QString& text) {
    // Matches a whole statement such as "INPUT triggers.sql" or "input 'triggers.sql'". The name
    // may hold only word characters and dots, so a name containing a slash does not match and
    // stays an ordinary statement.
    static const QRegularExpression input(QStringLiteral("^INPUT\\s+'?([\\w.]+)'?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    for (const QString& statement : serverStatements(text)) {
        const QRegularExpressionMatch m = input.match(statement);
        // A matched INPUT is replaced, in its place, by the script's statements split the same
        // way. Those statements are not searched for INPUT again, so includes do not nest.
        statements << (m.hasMatch() ? serverStatements(compiledScript(m.captured(1))) : QStringList{statement});
    }
    return statements;
}

std::vector<UpgradeStep> readSteps(DatabaseKind kind) {
    // Registration happens right before the folder is listed. readSteps runs at most once per
    // kind, through the statics of upgradeSteps.
    initUpgradeResources();
    // Only names with exactly three digits, an underscore and a word qualify. For example,
    // "004_kasa_ozet.sql" gives version 4 and name "kasa_ozet". With the fixed width, the name
    // order of entryList is also the number order, up to 999.
    static const QRegularExpression fileName(QStringLiteral("^(\\d{3})_(\\w+)\\.sql$"));
    // MultilineOption lets the marker stand on any line of the file, and only its first occurrence
    // counts. With no marker, captured(1) is empty and the step always runs.
    static const QRegularExpression skipLine(QStringLiteral("^--\\s*skip if table exists:\\s*(\\w+)\\s*$"),
                                             QRegularExpression::MultilineOption);
    const QString folder = stepFolder(kind);
    std::vector<UpgradeStep> steps;
    for (const QString& entry : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = fileName.match(entry);
        if (!m.hasMatch()) continue;
        QFile file(folder + u'/' + entry);
        // An unreadable step aborts reading the whole list with an fb::Error naming the file.
        if (!file.open(QIODevice::ReadOnly))
            throw fb::Error(QStringLiteral("Veritabanı tanım dosyası okunamadı: %1").arg(file.fileName()));
        const QString text = QString::fromUtf8(file.readAll());
        steps.push_back({m.captured(1).toInt(), m.captured(2), stepStatements(text), skipLine.match(text).captured(1)});
    }
    return steps;
}

// Runs in its own read-only transaction, committed at once, so the check holds nothing open. The
// name must match exactly as Firebird stores it, which is upper case for an unquoted name.
bool hasTable(fb::Attachment& attachment, const QString& table) {
    fb::Transaction read(attachment, {.readOnly = true});
    fb::Statement st(read, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NAME"));
    st.setParam(QStringLiteral("NAME"), table);
    st.execute();
    // No row, or a count of 0, means the table is absent.
    const bool found = st.fetch() && st.value(0).toInt() > 0;
    st.close();
    read.commit();
    return found;
}

bool hasVersionTable(fb::Attachment& attachment) {
    return hasTable(attachment, QStringLiteral("SEMA_SURUMU"));
}

// `aggregate` is pasted into the SELECT as given; the callers pass "MAX(SURUM)" or "COUNT(*)". MAX
// over an empty table yields NULL, which is returned as 0.
int versionRows(fb::Attachment& attachment, const QString& aggregate) {
    fb::Transaction read(attachment, {.readOnly = true});
    fb::Statement st(read, QStringLiteral("SELECT %1 FROM SEMA_SURUMU").arg(aggregate));
    st.execute();
    const QVariant v = st.fetch() ? st.value(0) : QVariant();
    st.close();
    read.commit();
    return v.isNull() ? 0 : v.toInt();
}

// Why the upgrade was refused, in the counter's words.
fb::Error refusal(const fb::Error& error, const QString& shownName) {
    // A permission error is recognised by its kind or by "privilege" in the engine text, and a
    // table in use by a lock or update conflict or by "in use". Anything else gets the general
    // reason.
    QString reason;
    if (error.kind() == fb::ErrorKind::NoPermission ||
        error.engineText().contains(QLatin1String("privilege"), Qt::CaseInsensitive))
        reason = QStringLiteral("Veritabanı kullanıcısının veritabanının yapısını değiştirme yetkisi yok. "
                                "Programı bir kez veritabanının sahibi olan kullanıcıyla (ya da SYSDBA ile) "
                                "açınız; veritabanı o zaman yükseltilir.");
    else if (error.kind() == fb::ErrorKind::LockConflict || error.kind() == fb::ErrorKind::UpdateConflict ||
             error.engineText().contains(QLatin1String("in use"), Qt::CaseInsensitive))
        reason = QStringLiteral("Veritabanı başka bir kasada (programın önceki bir sürümüyle) kullanılıyor. "
                                "Bütün kasalarda programı kapatıp yeniden giriş yapınız; veritabanı bir kez "
                                "yükseltildikten sonra önceki sürümler de onunla çalışmaya devam eder.");
    else
        reason = QStringLiteral("Veritabanı yükseltilirken bir hata oluştu.");
    QString message = QStringLiteral("%1 bu sürüme yükseltilemedi; veritabanında hiçbir şey değiştirilmedi.\n%2")
                          .arg(shownName, reason);
    // Prefers the engine's own text and falls back to the error message. The detail line is left
    // out when both are empty.
    const QString detail = error.engineText().isEmpty() ? error.message() : error.engineText();
    if (!detail.isEmpty()) message += QStringLiteral("\n\nAyrıntı (veritabanı): ") + detail;
    // Keeps the SQL state and the codes of the original error, so callers can still test them on
    // the rewritten message.
    return fb::Error(message, error.sqlState(), error.sqlCode(), error.gdsCode());
}

} // namespace

// Both lists are read on the first call of either kind and then kept for the whole run. If
// readSteps throws, the static is not set and the next call tries again.
const std::vector<UpgradeStep>& upgradeSteps(DatabaseKind kind) {
    static const std::vector<UpgradeStep> catalogue = readSteps(DatabaseKind::Catalogue);
    static const std::vector<UpgradeStep> deposit = readSteps(DatabaseKind::Deposit);
    return kind == DatabaseKind::Catalogue ? catalogue : deposit;
}

int latestVersion(DatabaseKind kind) {
    const auto& steps = upgradeSteps(kind);
    // The list is in number order, so the last step holds the highest version. With no steps the
    // result is 0.
    return steps.empty() ? 0 : steps.back().version;
}

int databaseVersion(fb::Attachment& attachment) {
    // A database without the version table counts as version 0, and so does one whose table has no
    // rows.
    return hasVersionTable(attachment) ? versionRows(attachment, QStringLiteral("MAX(SURUM)")) : 0;
}

int upgradeDatabase(fb::Attachment& attachment, DatabaseKind kind, const QString& shownName) {
    const int current = databaseVersion(attachment);
    // Also returns 0 for a database newer than this program.
    if (current >= latestVersion(kind)) return 0;

    // Tells the catch block whether this call created the version table, and so whether it may
    // drop it.
    bool createdTable = false;
    try {
        // The version table is made on its own first: Firebird lets a transaction fill only tables
        // committed before it. Older programs never read it.
        if (!hasVersionTable(attachment)) {
            attachment.executeImmediate(
                QStringLiteral("CREATE TABLE SEMA_SURUMU (\n"
                               "  SURUM INTEGER NOT NULL,\n"
                               "  ADI VARCHAR(100) COLLATE WIN1254,\n"
                               "  UYGULANMA TIMESTAMP DEFAULT CURRENT_TIMESTAMP,\n"
                               "  CONSTRAINT PK_SEMA_SURUMU PRIMARY KEY (SURUM))"));
            createdTable = true;
        }
        QStringList statements;
        // The grant goes into the same batch as the steps, so it is made only if the upgrade
        // succeeds.
        if (createdTable) statements << QStringLiteral("GRANT SELECT ON SEMA_SURUMU TO PUBLIC");
        int applied = 0;
        for (const UpgradeStep& step : upgradeSteps(kind)) {
            // `current` is the highest recorded version, so a number below it is never filled in,
            // even if its row is missing.
            if (step.version <= current) continue;
            // The table check runs in its own transaction before the batch, against the committed
            // database. For example, step 5 marked "-- skip if table exists: KASA" on a database
            // that has KASA contributes only its INSERT row.
            if (step.skipIfTable.isEmpty() || !hasTable(attachment, step.skipIfTable)) statements << step.statements;
            // The name is written straight into the SQL text; the file-name pattern allows it only
            // word characters.
            statements << QStringLiteral("INSERT INTO SEMA_SURUMU (SURUM, ADI) VALUES (%1, '%2')")
                              .arg(step.version)
                              .arg(step.name);
            // Counts every step from this loop, whether its statements ran or it was only
            // recorded.
            ++applied;
        }
        attachment.executeImmediate(statements);
        return applied;
    } catch (const fb::Error& error) {
        // Leave the database as it was: the version table goes again unless another counter has
        // meanwhile recorded an upgrade in it (a table in use by such an upgrade cannot be dropped).
        try {
            // A row count of 0 means no other program has recorded an upgrade since this call
            // created the table. A failing cleanup is ignored so that the original error is the
            // one reported.
            if (createdTable && versionRows(attachment, QStringLiteral("COUNT(*)")) == 0)
                attachment.executeImmediate(QStringLiteral("DROP TABLE SEMA_SURUMU"));
        } catch (const fb::Error&) {
        }
        // Two counters opening an old database at once: the one that lost finds it upgraded.
        try {
            // Re-reads the version. If another program has brought the database to the latest
            // version meanwhile, this call reports 0 steps instead of failing. Errors from the
            // re-read are ignored.
            if (databaseVersion(attachment) >= latestVersion(kind)) return 0;
        } catch (const fb::Error&) {
        }
        throw refusal(error, shownName);
    }
}

} // namespace schema
