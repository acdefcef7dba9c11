#include "db/schema.h"

#include "db/upgrade.h"

#include <QFile>
#include <QRegularExpression>

// Resources of a static library must be registered by hand; this must stay outside any namespace.
static void initSchemaResources() {
    Q_INIT_RESOURCE(schema);
}

namespace schema {

namespace {

QString readScript(const QString& resource) {
    initSchemaResources();
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw fb::Error(QStringLiteral("Veritabanı tanım dosyası okunamadı: %1").arg(resource));
    return QString::fromUtf8(file.readAll());
}

fb::ConnectionParams paramsFor(const QString& path) {
    fb::ConnectionParams params;
    params.database = path;
    return params;
}

// Commands of the isql tool that the scripts carry for running them there; they mean nothing
// to the server.
bool isToolCommand(const QString& statement) {
    static const QRegularExpression pattern(
        QStringLiteral("^(COMMIT(\\s+WORK)?|ROLLBACK(\\s+WORK)?|CONNECT\\s.*|CREATE\\s+DATABASE\\s.*|"
                       "SET\\s+(NAMES|SQL\\s+DIALECT|AUTODDL|ECHO|BAIL|LIST|PLAN|PLANONLY|STATS|"
                       "COUNT|HEADING|WARNINGS|BLOB|TIME)\\b.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(statement).hasMatch();
}

void createFromScript(const fb::ConnectionParams& params, const QString& script, DatabaseKind kind) {
    fb::Attachment::createDatabase(params);
    try {
        fb::Attachment attachment;
        attachment.open(params);
        runScript(attachment, script);
        upgradeDatabase(attachment, kind, params.database);
        attachment.close();
    } catch (...) {
        // A half-built database is worse than none: remove the file we created (a path through
        // a server names no local file, and removing it then does nothing).
        QFile::remove(params.database);
        throw;
    }
}

} // namespace

QString compiledScript(const QString& fileName) {
    return readScript(QStringLiteral(":/db/") + fileName);
}

QString catalogueScript() {
    return compiledScript(QStringLiteral("catalogue.sql"));
}

QString depositScript() {
    return compiledScript(QStringLiteral("deposit.sql"));
}

void createCatalogue(const fb::ConnectionParams& params) {
    // The first schema, then every upgrade step (the history among them).
    createFromScript(params, catalogueScript(), DatabaseKind::Catalogue);
}

void createCatalogue(const QString& path) {
    createCatalogue(paramsFor(path));
}

void createDeposit(const fb::ConnectionParams& params) {
    // The first schema, then every upgrade step (the history among them).
    createFromScript(params, depositScript(), DatabaseKind::Deposit);
}

void createDeposit(const QString& path) {
    createDeposit(paramsFor(path));
}

QStringList splitScript(const QString& script) {
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    auto finish = [&] {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty()) return;
        const QRegularExpressionMatch m = setTerm.match(statement);
        if (m.hasMatch()) {
            terminator = m.captured(1);
            return;
        }
        statements << statement;
    };

    const qsizetype n = script.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < n ? script.at(i + 1) : QChar();
        qsizetype end = -1;
        if (c == u'-' && next == u'-') {
            end = script.indexOf(u'\n', i);
            if (end < 0) end = n;
        } else if (c == u'/' && next == u'*') {
            end = script.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        }
        if (end >= 0) {
            // A comment between statements is dropped, one inside a statement stays with it.
            if (!current.trimmed().isEmpty()) current += QStringView(script).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            // A literal or quoted identifier; a doubled quote stands for the quote itself.
            qsizetype k = i + 1;
            while (k < n) {
                if (script.at(k) == c) {
                    if (k + 1 < n && script.at(k + 1) == c) {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            end = k < n ? k + 1 : n;
            current += QStringView(script).mid(i, end - i);
            i = end;
            continue;
        }
        if (QStringView(script).mid(i).startsWith(terminator)) {
            finish();
            i += terminator.size();
            continue;
        }
        current += c;
        ++i;
    }
    finish();
    return statements;
}

QStringList serverStatements(const QString& script) {
    QStringList statements = splitScript(script);
    statements.removeIf(isToolCommand);
    return statements;
}

void runScript(fb::Attachment& attachment, const QString& script) {
    for (const QString& statement : serverStatements(script)) {
        try {
            attachment.executeImmediate(statement);
        } catch (const fb::Error& e) {
            // Name the statement: the server's message alone rarely says which one failed.
            const QString head = statement.section(u'\n', 0, 0).left(120);
            throw fb::Error(e.message() + QStringLiteral("\n") + head, e.sqlState(), e.sqlCode(),
                            e.gdsCode());
        }
    }
}

void refreshStatistics(fb::Attachment& attachment) {
    QStringList indexes;
    {
        fb::TransactionParams params;
        params.readOnly = true;
        fb::Transaction transaction(attachment, params);
        fb::Statement statement(transaction,
                                QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
                                               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        statement.execute();
        while (statement.fetch())
            indexes << statement.value(0).toString();
        statement.close();
        transaction.commit();
    }
    for (QString name : indexes)
        attachment.executeImmediate(
            QStringLiteral("SET STATISTICS INDEX \"%1\"").arg(name.replace(u'"', QStringLiteral("\"\""))));
}

} // namespace schema
