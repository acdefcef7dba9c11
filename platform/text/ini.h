#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// A failure to read or write a settings file, or a value the file cannot hold. The message is
// Turkish and meant for the user; what() carries the same text as UTF-8.
class IniError : public std::runtime_error {
public:
    explicit IniError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A settings file in the classic INI layout, stored as Windows-1254 bytes.
//
// Reading follows the Windows profile functions: section and key names match without regard to
// letter case, blanks and tabs around names and values are dropped, the first of several equal
// sections or keys wins, and a missing file, section or key reads as the default (empty).
// Values come back exactly as written: there is no quoting and no escaping.
//
// Changes are made in memory by write()/remove…() and reach the disk with save(), which replaces
// the file in one step. Every line the program did not change — comments, other sections and
// keys, their order and spelling — is written back as it was read; lines end in CR LF.
class IniFile {
public:
    // Loads `path` if it exists. Throws IniError when the file exists but cannot be read.
    explicit IniFile(const QString& path);

    const QString& path() const { return m_path; }
    // Whether the file was on disk when it was last loaded or saved.
    bool exists() const { return m_exists; }

    QString read(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Only the exact text "True" is true; a missing key gives `defaultValue`, any other text false.
    bool readBool(const QString& section, const QString& key, bool defaultValue = false) const;

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Sets a value in memory; save() writes it. A name or value that the file cannot hold (a
    // character outside Windows-1254, a line break, "=" in a key, "]" in a section name) is
    // refused with IniError and nothing changes.
    void write(const QString& section, const QString& key, const QString& value);
    // Writes "True" or "False".
    void writeBool(const QString& section, const QString& key, bool value);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);

    // Writes the file atomically, creating its folder when it is missing. Throws IniError.
    void save();

    // The whole text as save() would write it (decoded).
    QString toText() const;

    // One-call helpers: load, change one value, save.
    static QString readValue(const QString& path, const QString& section, const QString& key,
                             const QString& defaultValue = {});
    static void writeValue(const QString& path, const QString& section, const QString& key,
                           const QString& value);

private:
    struct Line {
        enum Kind { Other, Section, Entry } kind = Other;
        QString raw;   // the line as read, without its line end; rebuilt for changed entries
        QString name;  // section or key name, trimmed
        QString value; // entry value, trimmed
    };

    void load();
    void parse(const QString& text);
    // Index of the first section header named `section`, or -1.
    int findSection(const QString& section) const;
    // One past the last line belonging to the section whose header is at `header`.
    int sectionEnd(int header) const;
    int findEntry(int header, const QString& key) const;

    QString m_path;
    bool m_exists = false;
    std::vector<Line> m_lines;
};
