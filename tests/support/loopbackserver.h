#pragma once

// A Firebird server of the test's own, bound to 127.0.0.1 on a spare port: a private root folder
// with its configuration, security database and lock folder, and /usr/sbin/firebird started
// there (not the system's service). Databases are reached as "localhost/PORT:/absolute/path".

#include "platform/fb/fb.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class LoopbackServer {
public:
    static constexpr const char* kServerProgram = "/usr/sbin/firebird";
    static constexpr const char* kAdminPassword = "loopback1";

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    static bool available(); // the server program is installed

    // Prepares the root (once) and starts the server; throws std::runtime_error on failure.
    void start();
    // Stops it with TERM and waits for it to end; start() brings it back on the same port.
    void stop();
    bool isRunning() const;

    int port() const { return m_port; }
    // A folder on the server's side for databases (inside the private root).
    QString dataFolder() const { return m_root.filePath(QStringLiteral("data")); }
    // The path through the server of a local absolute path: "localhost/PORT:" + path.
    QString remote(const QString& localPath) const;

    // Connection parameters of the server's administrator for a local path.
    fb::ConnectionParams admin(const QString& localPath) const;
    // Runs one statement on the server's security database as its administrator (CREATE USER,
    // GRANT CREATE DATABASE, ...).
    void runAsAdmin(const QString& sql) const;

private:
    void prepareRoot();
    QProcessEnvironment engineEnvironment() const;

    QTemporaryDir m_root;
    int m_port = 0;
    bool m_prepared = false;
    QProcess m_server;
};
