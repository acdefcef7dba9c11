#pragma once

// A writer of Excel 97-2003 workbooks (the BIFF8 ".xls" format) with one sheet: a heading row
// of captions, then one row per record with typed cells. Numbers are written as numbers,
// date-times and dates as day-first dates in cells that spreadsheet programs treat as dates,
// texts as Unicode text.

#include <QDate>
#include <QDateTime>
#include <QHash> // std::hash of QString
#include <QString>

#include <stdexcept>
#include <unordered_map>
#include <variant>
#include <vector>

namespace xls {

// A failure to build or write a workbook. The message is Turkish and meant for the user.
class XlsError : public std::runtime_error {
public:
    explicit XlsError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// One cell value: empty, a number, a date with time of day, a date, or a text.
using Cell = std::variant<std::monostate, double, QDateTime, QDate, QString>;

struct Column {
    QString caption;
    int widthPixels = 64; // width on the screen; the sheet gets about the same width
};

class Workbook {
public:
    // The format holds 65,536 rows on a sheet; the heading takes one of them.
    static constexpr int kMaxDataRows = 65535;
    static constexpr int kMaxColumns = 256;

    // Throws XlsError when there are more columns than a sheet holds.
    Workbook(const QString& sheetName, std::vector<Column> columns);

    // Adds a data row; missing trailing cells stay empty, extra cells are ignored.
    // Throws XlsError once the sheet is full.
    void addRow(const std::vector<Cell>& cells);
    int rowCount() const { return m_rows; }

    // Throws XlsError when `rows` data rows do not fit on a sheet; lets a caller refuse a
    // list before doing any work.
    static void checkRowCount(qint64 rows);

    // The whole file.
    QByteArray toBytes() const;
    // Writes the file in one step: either the complete workbook is on disk afterwards, or the
    // file is left as it was and XlsError tells why.
    void save(const QString& path) const;

private:
    int stringIndex(const QString& text);

    QString m_sheetName;
    std::vector<Column> m_columns;
    QByteArray m_cells; // the sheet's cell records
    int m_rows = 0;
    std::vector<QString> m_strings;    // shared strings in order of first use
    // text -> index into m_strings; the standard map keeps each text's hash, so growing it does
    // not hash every text again (an export adds tens of thousands).
    std::unordered_map<QString, int> m_stringIndex;
    qint64 m_stringUses = 0;           // references to shared strings
};

} // namespace xls
