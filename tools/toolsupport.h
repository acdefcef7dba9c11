#pragma once

#include "platform/fb/fb.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

// What the command-line tools share: their error, the undoing of a job that failed half-way,
// and their console output.

// A refusal or failure of a tool; the message is Turkish and meant for the person at the console.
class ToolError : public std::runtime_error {
public:
    explicit ToolError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Removes, in reverse order, the files, folders and server databases created so far, unless the
// job succeeded. Server databases are dropped with `account`.
class Undo {
public:
    explicit Undo(fb::Credentials account = {}) : m_account(std::move(account)) {}
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;
    ~Undo();
    void createdFile(const QString& path) { m_paths.emplace_back(path, Kind::File); }
    void createdFolder(const QString& path) { m_paths.emplace_back(path, Kind::Folder); }
    void createdServerDatabase(const QString& path) { m_paths.emplace_back(path, Kind::ServerDatabase); }
    void done() { m_done = true; }

private:
    enum class Kind { File, Folder, ServerDatabase };
    fb::Credentials m_account;
    std::vector<std::pair<QString, Kind>> m_paths;
    bool m_done = false;
};

// Creates `path` and its missing parents, recording each folder it creates. Throws ToolError.
void makeFolder(const QString& path, Undo& undo);

// A tool's command line, read one argument after the other, and the tool's answers on the
// console: the usage text for --help (exit code 0) and after a mistake in the options (2), a
// failure (1). Every line the tool writes to standard error starts with its name.
class ToolCommandLine {
public:
    // `arguments` as the application has them (the program's own path first).
    ToolCommandLine(QString tool, const char* usage, QStringList arguments);

    // Moves to the next argument; false after the last.
    bool next();
    const QString& arg() const { return m_args.at(m_index); }
    // Whether the argument reached asks for the usage text (--help, -h).
    bool asksHelp() const;
    // Takes the value that follows the argument reached into `target` and moves onto it; false,
    // taking nothing, when none follows (the end, or another option).
    bool takeValue(QString& target);

    int help() const;                             // the usage text on standard output; 0
    int usageError(const QString& problem) const; // the problem, then the usage text; 2
    int unknownOption() const;                    // the argument reached is no option; 2
    int failure(const QString& message) const;    // 1

private:
    QString m_tool;
    const char* m_usage;
    QStringList m_args;
    qsizetype m_index = -1;
};

// A password handed to a tool without standing on its command line (where every local user can
// read it while the tool runs): "-" reads the next line of standard input, anything else is the
// path of a file whose first line it is. The line's end is dropped. Throws ToolError.
QString readSecret(const QString& source);

// What the tools write (settings with the database password, backups) is for the counter's
// group alone: new files get no permission for other users.
void keepNewFilesFromOthers();

// Writes one line to the console in the terminal's encoding, at once (a scheduler's log keeps
// what was written before a crash).
void print(FILE* stream, const QString& text);
