/*
 * Shared helpers for the command-line tools. Undo records the folders, files and server databases
 * created; unless marked done, it removes them in reverse order when destroyed. makeFolder feeds
 * each newly created level into that record. ToolCommandLine walks the arguments and turns
 * problems into printed messages and exit codes. The remaining helpers print to the console, read
 * a secret line and narrow the permissions of new files.
 */
#include "tools/toolsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <iostream>
#include <string>
#include <sys/stat.h>

Undo::~Undo() {
    if (m_done) return;
    // Walking in reverse removes files and databases before the folders recorded earlier to hold
    // them, so those folders are empty by the time rmdir is tried.
    for (auto it = m_paths.rbegin(); it != m_paths.rend(); ++it) {
        switch (it->second) {
        case Kind::Folder:
            QDir().rmdir(it->first); // only when empty: never removes what someone else put there
            break;
        case Kind::File:
            QFile::remove(it->first);
            break;
        case Kind::ServerDatabase:
            try {
                fb::ConnectionParams params;
                params.database = it->first;
                params.user = m_account.user;
                params.password = m_account.password;
                // Drops the database with the account that was recorded for it. Errors are
                // swallowed, so the destructor never throws and the remaining entries are still
                // undone.
                fb::Attachment::dropDatabase(params);
            } catch (const fb::Error&) {
                // Already gone, or never made.
            }
            break;
        }
    }
}

void makeFolder(const QString& path, Undo& undo) {
    QStringList missing;
    // Walks up to the first ancestor that exists, prepending each missing level. For /a/b/c with
    // only /a present, missing becomes /a/b then /a/b/c. The loop stops at the root, whose parent
    // is itself.
    for (QString folder = QDir::cleanPath(path); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder) break;
        folder = parent;
    }
    for (const QString& folder : std::as_const(missing)) {
        if (!QDir().mkdir(folder))
            throw ToolError(
                QStringLiteral("Klasör oluşturulamadı: %1").arg(QDir::toNativeSeparators(folder)));
        // Recorded right after each mkdir, so a later failure undoes exactly the levels made so
        // far.
        undo.createdFolder(folder);
    }
}

ToolCommandLine::ToolCommandLine(QString tool, const char* usage, QStringList arguments)
    : m_tool(std::move(tool)), m_usage(usage), m_args(arguments.mid(1)) {}

bool ToolCommandLine::next() {
    if (m_index + 1 >= m_args.size()) return false;
    ++m_index;
    return true;
}

bool ToolCommandLine::asksHelp() const {
    return arg() == QLatin1String("--help") || arg() == QLatin1String("-h");
}

bool ToolCommandLine::takeValue(QString& target) {
    // A following argument that starts with -- is taken as the next option, not as this option's
    // value; the cursor then stays put.
    if (m_index + 1 >= m_args.size() || m_args.at(m_index + 1).startsWith(QLatin1String("--"))) return false;
    target = m_args.at(++m_index);
    return true;
}

int ToolCommandLine::help() const {
    std::fputs(m_usage, stdout);
    return 0;
}

int ToolCommandLine::usageError(const QString& problem) const {
    print(stderr, QStringLiteral("%1: %2").arg(m_tool, problem));
    std::fputs(m_usage, stderr);
    return 2;
}

int ToolCommandLine::unknownOption() const {
    return usageError(QStringLiteral("bilinmeyen seçenek: %1").arg(arg()));
}

int ToolCommandLine::failure(const QString& message) const {
    print(stderr, QStringLiteral("%1: %2").arg(m_tool, message));
    return 1;
}

void print(FILE* stream, const QString& text) {
    // Converted to the local 8-bit encoding and flushed at once, so stdout and stderr lines appear
    // in the order they were written.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

QString readSecret(const QString& source) {
    std::string line;
    if (source == QLatin1String("-")) {
        if (!std::getline(std::cin, line))
            throw ToolError(QStringLiteral("Standart girişten şifre okunamadı (boş)."));
    } else {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            throw ToolError(QStringLiteral("Şifre dosyası okunamadı: %1 (%2)")
                                .arg(QDir::toNativeSeparators(source), file.errorString()));
        // Only the first line of the file is used. Its newline is removed here, and a trailing
        // carriage return from CRLF files is removed below for both sources.
        line = file.readLine().toStdString();
        if (!line.empty() && line.back() == '\n') line.pop_back();
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

void keepNewFilesFromOthers() {
    ::umask(027);
}
