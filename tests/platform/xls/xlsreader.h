/*
 * Reads a saved .xls back through libfreexl for the tests. The constructor opens the file, records
 * the sheet count, selects the first worksheet and takes its dimensions, throwing
 * std::runtime_error when opening, selecting or measuring fails; the destructor closes the handle.
 * Copying is deleted, so each handle is closed exactly once. cell() turns one cell into the
 * "type:value" string the tests compare.
 */
#pragma once

// Reads a written .xls file back through libfreexl, an independent reader, for the tests.

#include <freexl.h>

#include <QString>
#include <QVariant>

#include <stdexcept>

class XlsReader {
public:
    explicit XlsReader(const QString& path) {
        if (freexl_open(path.toLocal8Bit().constData(), &m_handle) != FREEXL_OK)
            throw std::runtime_error("freexl cannot open the file");
        unsigned int sheets = 0;
        freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
        m_sheets = static_cast<int>(sheets);
        if (freexl_select_active_worksheet(m_handle, 0) != FREEXL_OK ||
            freexl_worksheet_dimensions(m_handle, &m_rows, &m_columns) != FREEXL_OK)
            throw std::runtime_error("freexl cannot read the sheet");
    }
    // Runs only for fully constructed readers; a constructor that throws leaves nothing to close
    // here.
    ~XlsReader() { freexl_close(m_handle); }
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;

    int sheets() const { return m_sheets; }
    int rows() const { return static_cast<int>(m_rows); }
    int columns() const { return m_columns; }

    // "number:12.5", "text:…", "datetime:2008-10-31 23:59:59", "date:…", "null".
    QString cell(int row, int column) const {
        FreeXL_CellValue v;
        // Any cell freexl cannot read comes back as "error", which matches no expected string, so
        // the test comparison fails instead of throwing.
        if (freexl_get_cell_value(m_handle, row, static_cast<unsigned short>(column), &v) != FREEXL_OK)
            return QStringLiteral("error");
        switch (v.type) {
        case FREEXL_CELL_INT:
            return QStringLiteral("number:%1").arg(v.value.int_value);
        case FREEXL_CELL_DOUBLE:
            // Format 'g' with 15 digits prints 1234.5 as "1234.5" and -7.0 as "-7", so doubles
            // compare as plain decimal text.
            return QStringLiteral("number:%1").arg(v.value.double_value, 0, 'g', 15);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return QStringLiteral("text:") + QString::fromUtf8(v.value.text_value);
        case FREEXL_CELL_DATE:
            return QStringLiteral("date:") + QString::fromUtf8(v.value.text_value);
        case FREEXL_CELL_DATETIME:
            return QStringLiteral("datetime:") + QString::fromUtf8(v.value.text_value);
        case FREEXL_CELL_TIME:
            return QStringLiteral("time:") + QString::fromUtf8(v.value.text_value);
        default:
            return QStringLiteral("null");
        }
    }

private:
    // Opaque handle owned by this object from freexl_open until freexl_close.
    const void* m_handle = nullptr;
    int m_sheets = 0;
    unsigned int m_rows = 0;
    unsigned short m_columns = 0;
};
