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

const QString kStepFolder = QStringLiteral(":/db/upgrade");

std::vector<UpgradeStep> readSteps() {
    initUpgradeResources();
    static const QRegularExpression fileName(QStringLiteral("^(\\d{3})_(\\w+)\\.sql$"));
    std::vector<UpgradeStep> steps;
    for (const QString& entry : QDir(kStepFolder).entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = fileName.match(entry);
        if (!m.hasMatch()) continue;
        QFile file(kStepFolder + u'/' + entry);
        if (!file.open(QIODevice::ReadOnly))
            throw fb::Error(QStringLiteral("Veritabanı tanım dosyası okunamadı: %1").arg(file.fileName()));
        steps.push_back({m.captured(1).toInt(), m.captured(2), splitScript(QString::fromUtf8(file.readAll()))});
    }
    return steps;
}

bool hasVersionTable(fb::Attachment& attachment) {
    fb::Transaction read(attachment, {.readOnly = true});
    fb::Statement st(read, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SEMA_SURUMU'"));
    st.execute();
    const bool found = st.fetch() && st.value(0).toInt() > 0;
    st.close();
    read.commit();
    return found;
}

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
    const QString detail = error.engineText().isEmpty() ? error.message() : error.engineText();
    if (!detail.isEmpty()) message += QStringLiteral("\n\nAyrıntı (veritabanı): ") + detail;
    return fb::Error(message, error.sqlState(), error.sqlCode(), error.gdsCode());
}

} // namespace

const std::vector<UpgradeStep>& upgradeSteps() {
    static const std::vector<UpgradeStep> steps = readSteps();
    return steps;
}

int latestVersion() {
    const auto& steps = upgradeSteps();
    return steps.empty() ? 0 : steps.back().version;
}

int depositVersion(fb::Attachment& attachment) {
    return hasVersionTable(attachment) ? versionRows(attachment, QStringLiteral("MAX(SURUM)")) : 0;
}

int upgradeDeposit(fb::Attachment& attachment, const QString& shownName) {
    const int current = depositVersion(attachment);
    if (current >= latestVersion()) return 0;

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
        if (createdTable) statements << QStringLiteral("GRANT SELECT ON SEMA_SURUMU TO PUBLIC");
        int applied = 0;
        for (const UpgradeStep& step : upgradeSteps()) {
            if (step.version <= current) continue;
            statements << step.statements;
            statements << QStringLiteral("INSERT INTO SEMA_SURUMU (SURUM, ADI) VALUES (%1, '%2')")
                              .arg(step.version)
                              .arg(step.name);
            ++applied;
        }
        attachment.executeImmediate(statements);
        return applied;
    } catch (const fb::Error& error) {
        // Leave the database as it was: the version table goes again unless another counter has
        // meanwhile recorded an upgrade in it (a table in use by such an upgrade cannot be dropped).
        try {
            if (createdTable && versionRows(attachment, QStringLiteral("COUNT(*)")) == 0)
                attachment.executeImmediate(QStringLiteral("DROP TABLE SEMA_SURUMU"));
        } catch (const fb::Error&) {
        }
        // Two counters opening an old database at once: the one that lost finds it upgraded.
        try {
            if (depositVersion(attachment) >= latestVersion()) return 0;
        } catch (const fb::Error&) {
        }
        throw refusal(error, shownName);
    }
}

} // namespace schema
