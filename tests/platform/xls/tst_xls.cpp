/*
 * Tests the workbook writer by saving .xls files into a temporary folder and reading them back
 * through XlsReader, an independent reader, comparing every cell as a "type:value" string. Each
 * test builds a Workbook from a sheet name and its columns (header text, width), adds rows with
 * addRow, then calls save. The header row is the reader's row 0, so added row i is read back at
 * row i + 1. The cases cover typed cells, long and numerous strings, the row limit, and saves that
 * cannot be written.
 */
#include "platform/xls/workbook.h"
#include "tests/platform/xls/xlsreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using xls::Cell;
using xls::Workbook;

class TestXls : public QObject {
    Q_OBJECT

private slots:
    void typedCellsReadBack();
    void longAndManyTextsCrossRecordLimits();
    void fullSheetAndOneRowTooMany();
    void unwritableFolderLeavesNoFile();

private:
    // One temporary folder serves all four tests, each writing a file of its own name;
    // QTemporaryDir removes it with the test object.
    QTemporaryDir m_dir;
};

void TestXls::typedCellsReadBack() {
    Workbook book(QStringLiteral("Liste"), {{QStringLiteral("Fiş No"), 85},
                                            {QStringLiteral("Alış Tarih"), 85},
                                            {QStringLiteral("Gün"), 60},
                                            {QStringLiteral("Ücret"), 100},
                                            {QStringLiteral("Adı Soyadı"), 175}});
    // The Qt type of each value picks the cell's kind: the QDateTime reads back as "datetime:",
    // the QDate as "date:", the double as "number:".
    book.addRow({QStringLiteral("A0001"), QDateTime(QDate(2008, 10, 31), QTime(23, 59, 59)),
                 QDate(2008, 9, 1), 1234.5, QStringLiteral("İĞNECİ ŞÜKRÜ ıöç")});
    // Default-constructed cells are written as empty cells, which the reader reports as "null".
    book.addRow({QStringLiteral("A0002"), Cell{}, Cell{}, -7.0, QStringLiteral("Ünicode: € Ω 漢")});
    // It still counts as a row: rows() is 4 (header plus three), and all five of its cells read
    // "null".
    book.addRow({}); // an empty row stays empty
    const QString path = m_dir.filePath(QStringLiteral("typed.xls"));
    book.save(path);

    XlsReader r(path);
    QCOMPARE(r.sheets(), 1);
    QCOMPARE(r.rows(), 4);
    QCOMPARE(r.columns(), 5);
    const QStringList expected = {QStringLiteral("text:Fiş No"),
                                  QStringLiteral("text:Alış Tarih"),
                                  QStringLiteral("text:Gün"),
                                  QStringLiteral("text:Ücret"),
                                  QStringLiteral("text:Adı Soyadı"),
                                  QStringLiteral("text:A0001"),
                                  QStringLiteral("datetime:2008-10-31 23:59:59"),
                                  QStringLiteral("date:2008-09-01"),
                                  QStringLiteral("number:1234.5"),
                                  QStringLiteral("text:İĞNECİ ŞÜKRÜ ıöç"),
                                  QStringLiteral("text:A0002"),
                                  QStringLiteral("null"),
                                  QStringLiteral("null"),
                                  QStringLiteral("number:-7"),
                                  QStringLiteral("text:Ünicode: € Ω 漢"),
                                  QStringLiteral("null"),
                                  QStringLiteral("null"),
                                  QStringLiteral("null"),
                                  QStringLiteral("null"),
                                  QStringLiteral("null")};
    // i walks the 20 expected strings row by row: i / 5 is the row and i % 5 the column, so i = 13
    // reads row 2, column 3, "number:-7".
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(r.cell(i / 5, i % 5), expected[i]);
}

void TestXls::longAndManyTextsCrossRecordLimits() {
    // Many distinct strings and one long string: the shared-string table spans several records
    // and splits strings between them, both one-byte and two-byte ones.
    Workbook book(QStringLiteral("Liste"), {{QStringLiteral("A"), 60}, {QStringLiteral("B"), 60}});
    // 9003 characters that each fit in one byte, and 6001 that need two (U+015F and ğ lie outside
    // Latin-1); the distinct suffix shows each string's end survived the splits.
    const QString longLatin = QString(9000, QLatin1Char('x')) + QStringLiteral("son");
    const QString longTurkish = QString(6000, QChar(0x015F)) + QStringLiteral("ğ");
    book.addRow({longLatin, longTurkish});
    for (int i = 0; i < 3000; ++i)
        book.addRow({QStringLiteral("Satır %1 ığüşöç").arg(i), QStringLiteral("Sabit")});
    const QString path = m_dir.filePath(QStringLiteral("long.xls"));
    book.save(path);

    XlsReader r(path);
    // 3002 = header + the long row + 3000 generated rows.
    QCOMPARE(r.rows(), 3002);
    QCOMPARE(r.cell(1, 0), QStringLiteral("text:") + longLatin);
    QCOMPARE(r.cell(1, 1), QStringLiteral("text:") + longTurkish);
    // First, second, a middle and the last generated row; row i sits at reader row i + 2, after
    // the header and the long row.
    for (int i : {0, 1, 777, 2999}) {
        QCOMPARE(r.cell(i + 2, 0), QStringLiteral("text:Satır %1 ığüşöç").arg(i));
        QCOMPARE(r.cell(i + 2, 1), QStringLiteral("text:Sabit"));
    }
}

void TestXls::fullSheetAndOneRowTooMany() {
    // 15 columns of a full sheet make a file of many megabytes, whose container needs more
    // allocation sectors than its header can list.
    std::vector<xls::Column> columns;
    for (int c = 0; c < 15; ++c)
        columns.push_back({QStringLiteral("K%1").arg(c), 64});
    Workbook book(QStringLiteral("Liste"), columns);
    std::vector<Cell> row(15);
    // Cell values are i * 100 + c, so every cell is distinct and its expected value can be
    // computed from its position.
    for (int i = 0; i < Workbook::kMaxDataRows; ++i) {
        for (int c = 0; c < 15; ++c)
            row[c] = static_cast<double>(i * 100 + c);
        book.addRow(row);
    }
    try {
        // One row past the limit must throw XlsError whose message names the limit as "65.535".
        book.addRow(row);
        QFAIL("a row beyond the format's limit was accepted");
    } catch (const xls::XlsError& e) {
        QVERIFY(e.message().contains(QStringLiteral("65.535")));
    }
    // checkRowCount is static, so the limit is tested directly: 65536 throws and 65535 returns
    // normally.
    QVERIFY_THROWS_EXCEPTION(xls::XlsError, Workbook::checkRowCount(65536));
    Workbook::checkRowCount(65535);

    const QString path = m_dir.filePath(QStringLiteral("full.xls"));
    book.save(path);
    QVERIFY(QFileInfo(path).size() > 7 * 1024 * 1024);
    XlsReader r(path);
    // 65536 rows counts the header plus every data row added above.
    QCOMPARE(r.rows(), 65536);
    // Reader row 65535 is data row i = 65534, so column 14 holds 65534 * 100 + 14 = 6553414.
    QCOMPARE(r.cell(65535, 14), QStringLiteral("number:%1").arg(65534 * 100 + 14));
    QCOMPARE(r.cell(30000, 3), QStringLiteral("number:%1").arg(29999 * 100 + 3));
}

void TestXls::unwritableFolderLeavesNoFile() {
    Workbook book(QStringLiteral("Liste"), {{QStringLiteral("A"), 60}});
    book.addRow({1.0});
    // The "yok" folder is never created, so save must fail, name the failure in its message and
    // leave no file at the path.
    const QString missing = m_dir.filePath(QStringLiteral("yok/liste.xls"));
    try {
        book.save(missing);
        QFAIL("saving into a missing folder succeeded");
    } catch (const xls::XlsError& e) {
        QVERIFY(e.message().startsWith(QStringLiteral("Excel dosyası yazılamadı")));
    }
    QVERIFY(!QFile::exists(missing));

    // A file that exists keeps its content when the new one cannot be written.
    const QString lockedDir = m_dir.filePath(QStringLiteral("kilitli"));
    QDir().mkpath(lockedDir);
    const QString existing = lockedDir + QStringLiteral("/liste.xls");
    {
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("eski");
    }
    // Owner read and execute only: files inside stay readable, but no new file can be created in
    // the folder.
    QFile::setPermissions(lockedDir, QFile::ReadOwner | QFile::ExeOwner);
    // A user who may write regardless of permissions would make the save succeed, so the test is
    // skipped instead of failing.
    if (QFileInfo(lockedDir).isWritable()) QSKIP("running as a user who may write anywhere");
    QVERIFY_THROWS_EXCEPTION(xls::XlsError, book.save(existing));
    QFile f(existing);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The failed save must not have replaced or truncated the existing "eski" content.
    QCOMPARE(f.readAll(), QByteArray("eski"));
}

QTEST_GUILESS_MAIN(TestXls)
#include "tst_xls.moc"
