/*
 * Implements IniFile by keeping the file as a vector of Line records, one per text line, each
 * holding its raw text plus the parsed section or key name and value. The constructor calls
 * load(), which decodes the Windows-1254 bytes and hands the text to parse(). Lookups walk m_lines
 * through findSection(), sectionEnd() and findEntry(), matching names without regard to case and
 * taking the first match. write(), removeKey() and removeSection() edit m_lines in place, and only
 * changed entries get a rebuilt raw text, so toText() gives back untouched lines as read. save()
 * encodes toText() and replaces the file through QSaveFile and writeWhole().
 */
#include "platform/text/ini.h"

#include "platform/text/cp1254.h"
#include "platform/text/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The Windows profile functions drop blanks and tabs only; other white space (such as the
// no-break space, which Windows-1254 holds) is part of the text.
QString trimBlanks(QStringView text) {
    // Both ends are scanned inward; for a text of only blanks the two indices meet and the result
    // is empty.
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

// A non-empty refusal message from cp1254 is thrown as the IniError text, so write() stops on an
// unencodable name or value before anything changes.
void requireEncodable(const QString& text) {
    const QString refusal = cp1254::refusalMessage(text);
    if (!refusal.isEmpty()) throw IniError(refusal);
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

IniError::IniError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

IniFile::IniFile(const QString& path) : m_path(path) {
    load();
}

// State is cleared first, so a missing file leaves an empty line list and m_exists false, and
// every read then gives its default. A folder at the path, a failed open, or a read error seen
// after readAll() throws before m_exists is set.
void IniFile::load() {
    m_lines.clear();
    m_exists = false;
    QFileInfo info(m_path);
    if (!info.exists()) return;
    QFile file(m_path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw IniError(QStringLiteral("Ayar dosyası okunamadı: %1\n%2")
                           .arg(nativePath(m_path),
                                info.isDir() ? QStringLiteral("Bu bir klasör.") : file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        throw IniError(
            QStringLiteral("Ayar dosyası okunamadı: %1\n%2").arg(nativePath(m_path), file.errorString()));
    m_exists = true;
    parse(cp1254::decode(bytes));
}

void IniFile::parse(const QString& text) {
    QString normalized = text;
    // CR LF is replaced before lone CR so that one CR LF pair becomes one break, not two.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    QStringList rows = normalized.split(u'\n');
    // A final line end would otherwise leave an empty last row that toText() would write back as
    // an extra blank line; "a\n" splits into "a" and "", and only "a" is kept.
    if (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();

    // Lines with "=" before the first section header stay Other, so they are written back but
    // never found as keys.
    bool inSection = false;
    for (const QString& row : rows) {
        Line line;
        line.raw = row;
        const QString trimmed = trimBlanks(row);
        // A header needs "[" first and a "]" somewhere later; text after the first "]" is not part
        // of the name, so "[Db] ;x" names section "Db".
        if (trimmed.startsWith(u'[') && trimmed.contains(u']')) {
            line.kind = Line::Section;
            line.name = trimBlanks(QStringView(trimmed).mid(1, trimmed.indexOf(u']') - 1));
            inSection = true;
        } else if (inSection && !trimmed.startsWith(u';') && trimmed.contains(u'=')) {
            const qsizetype eq = trimmed.indexOf(u'=');
            line.name = trimBlanks(QStringView(trimmed).left(eq));
            line.value = trimBlanks(QStringView(trimmed).mid(eq + 1));
            // A line such as "=x" has an empty name and stays Other.
            if (!line.name.isEmpty()) line.kind = Line::Entry;
        }
        m_lines.push_back(std::move(line));
    }
}

// The requested name is trimmed the same way as stored names, so " Db " finds [Db].
int IniFile::findSection(const QString& section) const {
    const QString name = trimBlanks(section);
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].name, name)) return int(i);
    return -1;
}

// The result equals m_lines.size() when the section is the last one in the file.
int IniFile::sectionEnd(int header) const {
    size_t i = size_t(header) + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Section)
        ++i;
    return int(i);
}

// A header of -1 from a failed findSection() gives -1 here, which lets callers chain
// findEntry(findSection(...), ...) without a separate check.
int IniFile::findEntry(int header, const QString& key) const {
    if (header < 0) return -1;
    const QString name = trimBlanks(key);
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[size_t(i)].kind == Line::Entry && sameName(m_lines[size_t(i)].name, name)) return i;
    return -1;
}

QString IniFile::read(const QString& section, const QString& key, const QString& defaultValue) const {
    const int entry = findEntry(findSection(section), key);
    return entry < 0 ? defaultValue : m_lines[size_t(entry)].value;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    const int entry = findEntry(findSection(section), key);
    return entry < 0 ? defaultValue : m_lines[size_t(entry)].value == QLatin1String("True");
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(section) >= 0;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return findEntry(findSection(section), key) >= 0;
}

// Headers that differ only in letter case are listed once, with the spelling of the first.
QStringList IniFile::sections() const {
    QStringList result;
    for (const Line& line : m_lines)
        if (line.kind == Line::Section && !result.contains(line.name, Qt::CaseInsensitive))
            result << line.name;
    return result;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList result;
    const int header = findSection(section);
    if (header < 0) return result;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const Line& line = m_lines[size_t(i)];
        if (line.kind == Line::Entry && !result.contains(line.name, Qt::CaseInsensitive)) result << line.name;
    }
    return result;
}

// Every check runs before m_lines is touched, so a refused call leaves the contents unchanged. The
// error texts quote the untrimmed name the caller passed.
void IniFile::write(const QString& section, const QString& key, const QString& value) {
    const QString sectionName = trimBlanks(section);
    const QString keyName = trimBlanks(key);
    requireEncodable(sectionName);
    requireEncodable(keyName);
    requireEncodable(value);
    if (sectionName.isEmpty() || sectionName.contains(u']') || hasLineBreak(sectionName))
        throw IniError(QStringLiteral("Geçersiz ayar bölümü adı: \"%1\"").arg(section));
    // A key starting with "[" or ";" could be read back by parse() as a header or a comment, and
    // an "=" would move the split point.
    if (keyName.isEmpty() || keyName.contains(u'=') || keyName.startsWith(u'[') || keyName.startsWith(u';') ||
        hasLineBreak(keyName))
        throw IniError(QStringLiteral("Geçersiz ayar anahtarı adı: \"%1\"").arg(key));
    if (hasLineBreak(value))
        throw IniError(QStringLiteral("\"%1\" ayarının değeri satır sonu içeremez.").arg(keyName));

    // A missing section is appended as a new header after every existing line.
    int header = findSection(sectionName);
    if (header < 0) {
        Line head;
        head.kind = Line::Section;
        head.name = sectionName;
        head.raw = u'[' + sectionName + u']';
        m_lines.push_back(std::move(head));
        header = int(m_lines.size()) - 1;
    }

    const int entry = findEntry(header, keyName);
    if (entry >= 0) {
        // The key keeps the spelling the file already has.
        Line& line = m_lines[size_t(entry)];
        // raw keeps the value untrimmed while value is trimmed, which matches what parse() yields
        // when the file is read again.
        line.raw = line.name + u'=' + value;
        line.value = trimBlanks(value);
        return;
    }

    // A new key goes after the section's last entry, before any blank lines or comments that
    // separate it from the next section.
    int insertAt = header + 1;
    // insertAt starts right after the header, so a section with no entries gets the key as its
    // first line; with the header at 4, entries at 5 and 6 and a blank line at 7, insertAt becomes
    // 7.
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[size_t(i)].kind == Line::Entry) insertAt = i + 1;
    Line line;
    line.kind = Line::Entry;
    line.name = keyName;
    line.value = trimBlanks(value);
    line.raw = keyName + u'=' + value;
    m_lines.insert(m_lines.begin() + insertAt, std::move(line));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    write(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

// Only the first matching entry is removed; a later duplicate key in the same section then becomes
// the one read.
void IniFile::removeKey(const QString& section, const QString& key) {
    const int entry = findEntry(findSection(section), key);
    if (entry >= 0) m_lines.erase(m_lines.begin() + entry);
}

// Removes the header and every line up to the next header, blank lines and comments included; a
// later header with the same name remains and is found next.
void IniFile::removeSection(const QString& section) {
    const int header = findSection(section);
    if (header < 0) return;
    m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
}

// Every line, the last included, ends in CR LF.
QString IniFile::toText() const {
    QString text;
    for (const Line& line : m_lines) {
        text += line.raw;
        text += QStringLiteral("\r\n");
    }
    return text;
}

void IniFile::save() {
    const auto bytes = cp1254::encode(toText());
    // Every name and value was checked on the way in and every line read from disk decodes
    // from Windows-1254, so the text always encodes.
    if (!bytes) throw IniError(cp1254::refusalMessage(toText()));

    // These checks run before QSaveFile is opened so that the message names the cause: a folder
    // that could not be created, or a target that is a folder or not writable.
    const QFileInfo info(m_path);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        throw IniError(QStringLiteral("Ayar dosyası yazılamadı: %1\nKlasör oluşturulamadı: %2")
                           .arg(nativePath(m_path), nativePath(folder)));
    if (info.exists() && (info.isDir() || !info.isWritable()))
        throw IniError(
            QStringLiteral("Ayar dosyası yazılamadı: %1\nDosya yazmaya kapalı.").arg(nativePath(m_path)));

    // QSaveFile writes to a temporary file and replaces m_path only on commit(); writeWhole()
    // cancels on a short write or a failed flush or sync, so commit() then fails and the old file
    // stays.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw IniError(
            QStringLiteral("Ayar dosyası yazılamadı: %1\n%2").arg(nativePath(m_path), file.errorString()));
    if (!writeWhole(file, *bytes) || !file.commit())
        throw IniError(
            QStringLiteral("Ayar dosyası yazılamadı: %1\n%2").arg(nativePath(m_path), file.errorString()));
    m_exists = true;
}

// Each call loads the file anew, so reading many keys this way reads the file once per key.
QString IniFile::readValue(const QString& path, const QString& section, const QString& key,
                           const QString& defaultValue) {
    return IniFile(path).read(section, key, defaultValue);
}

// The file is loaded, changed and written back whole, so its other lines stay as they were.
void IniFile::writeValue(const QString& path, const QString& section, const QString& key,
                         const QString& value) {
    IniFile file(path);
    file.write(section, key, value);
    file.save();
}
