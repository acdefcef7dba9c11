/*
 * Runs a private Firebird server for tests, rooted in a temporary folder and listening on
 * 127.0.0.1. prepareRoot runs once: it picks a port, builds the folder, writes firebird.conf and
 * creates the security database through isql-fb with the embedded engine. start then launches the
 * server program with the same environment and polls the port until a connection succeeds. The
 * port and root are kept across stop and start, so databases stay reachable at the same remote
 * paths. Failures throw std::runtime_error through fail.
 */
#include "tests/support/loopbackserver.h"

#include "platform/fb/fb.h"
#include "platform/fb/sharedengine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(("loopback server: " + what).toStdString());
}

// A port nobody listens on now, as the kernel hands one out.
int sparePort() {
    // Binding with port zero lets the kernel pick a free port, which getsockname then reads back.
    // The socket is closed before the server binds, so another process could take the port in
    // between.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        fail(QStringLiteral("no spare port"));
    ::close(fd);
    return ntohs(address.sin_port);
}

bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A successful connect on loopback means the server is already listening on the port.
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
}

void runIsql(const QProcessEnvironment& env, const QStringList& args, const QString& input) {
    QProcess isql;
    isql.setProcessEnvironment(env);
    // Merging stderr into stdout lets the failure message below carry isql's error text.
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), QStringList{QStringLiteral("-q"), QStringLiteral("-b")} + args);
    if (!isql.waitForStarted()) fail(QStringLiteral("isql-fb does not start"));
    isql.write(input.toUtf8());
    isql.closeWriteChannel();
    // The run counts as failed if it is still going after 60 seconds or exits non-zero. With -b,
    // isql stops and exits non-zero at the first failing statement.
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0)
        fail(QStringLiteral("isql-fb: %1").arg(QString::fromLocal8Bit(isql.readAll())));
}

} // namespace

LoopbackServer::LoopbackServer() = default;

LoopbackServer::~LoopbackServer() {
    stop();
}

bool LoopbackServer::available() {
    return QFile::exists(QString::fromLatin1(kServerProgram)) && !fb::engineInstallFolder().isEmpty();
}

QString LoopbackServer::remote(const QString& localPath) const {
    // For example, with port 3051 and "/tmp/r/data/a.fdb" the result is
    // "localhost/3051:/tmp/r/data/a.fdb".
    return QStringLiteral("localhost/%1:%2").arg(m_port).arg(localPath);
}

QProcessEnvironment LoopbackServer::engineEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD makes the engine read firebird.conf and the copied files from the private root
    // instead of the system install.
    env.insert(QStringLiteral("FIREBIRD"), m_root.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_root.filePath(QStringLiteral("lock")));
    // Inherited ISC_USER and ISC_PASSWORD would otherwise be used as default credentials by the
    // engine and the tools.
    env.remove(QStringLiteral("ISC_USER"));
    env.remove(QStringLiteral("ISC_PASSWORD"));
    return env;
}

void LoopbackServer::prepareRoot() {
    // The port is chosen only on the first call, so a later start after stop reuses the same port
    // and root.
    if (m_prepared) return;
    if (!m_root.isValid()) fail(QStringLiteral("no temporary folder"));
    m_port = sparePort();
    const QDir root(m_root.path());
    for (const char* folder : {"intl", "lock", "data"})
        if (!root.mkpath(QString::fromLatin1(folder))) fail(QStringLiteral("cannot make %1").arg(folder));
    const QString install = fb::engineInstallFolder();
    for (const char* file : {"intl/libfbintl.so", "intl/fbintl.conf", "firebird.msg"}) {
        const QString name = QString::fromLatin1(file);
        // Files the install lacks are skipped; only a failed copy of a file that exists throws.
        if (QFile::exists(install + u'/' + name) && !QFile::copy(install + u'/' + name, root.filePath(name)))
            fail(QStringLiteral("cannot copy %1").arg(name));
    }
    QFile conf(root.filePath(QStringLiteral("firebird.conf")));
    if (!conf.open(QIODevice::WriteOnly)) fail(QStringLiteral("cannot write firebird.conf"));
    // The server binds only to loopback on the chosen port and checks logins with Srp against the
    // security database inside the root.
    conf.write(QStringLiteral("RemoteBindAddress = 127.0.0.1\n"
                              "RemoteServicePort = %1\n"
                              "SecurityDatabase = %2\n"
                              "AuthServer = Srp\n"
                              "AuthClient = Srp\n"
                              "UserManager = Srp\n"
                              "ServerMode = Super\n")
                   .arg(m_port)
                   .arg(root.filePath(QStringLiteral("security3.fdb")))
                   .toUtf8());
    conf.close();
    // The security database, made through the embedded engine of the private root.
    runIsql(engineEnvironment(), {},
            QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA';\n"
                           "CREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\nCOMMIT;\n")
                .arg(root.filePath(QStringLiteral("security3.fdb")), QString::fromLatin1(kAdminPassword)));
    // Set only after isql succeeds, so a failed preparation is retried in full on the next start.
    m_prepared = true;
}

void LoopbackServer::start() {
    prepareRoot();
    if (isRunning()) return;
    m_server.setProcessEnvironment(engineEnvironment());
    m_server.setProcessChannelMode(QProcess::ForwardedChannels);
    m_server.start(QString::fromLatin1(kServerProgram), {});
    if (!m_server.waitForStarted()) fail(QStringLiteral("the server does not start"));
    QElapsedTimer timer;
    timer.start();
    // Polls every 50 ms and gives up after 20 seconds, or at once if the server process has
    // exited.
    while (!accepts(m_port)) {
        if (m_server.state() != QProcess::Running || timer.elapsed() > 20000)
            fail(QStringLiteral("the server does not listen on port %1").arg(m_port));
        QThread::msleep(50);
    }
}

void LoopbackServer::stop() {
    if (m_server.state() == QProcess::NotRunning) return;
    m_server.terminate();
    // If TERM does not end the server within 20 seconds, it is killed and given 5 more seconds.
    if (!m_server.waitForFinished(20000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

bool LoopbackServer::isRunning() const {
    return m_server.state() == QProcess::Running;
}

fb::ConnectionParams LoopbackServer::admin(const QString& localPath) const {
    fb::ConnectionParams params;
    params.database = remote(localPath);
    params.user = QStringLiteral("SYSDBA");
    params.password = QString::fromLatin1(kAdminPassword);
    return params;
}

void LoopbackServer::runAsAdmin(const QString& sql) const {
    fb::Attachment security;
    // The security database is opened through the server as SYSDBA, so the statement runs with
    // administrator rights there.
    security.open(admin(m_root.filePath(QStringLiteral("security3.fdb"))));
    security.executeImmediate(sql);
    security.close();
}
