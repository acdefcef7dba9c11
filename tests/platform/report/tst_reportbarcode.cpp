/*
 * Checks EAN-13 handling in two ways. Ean13::normalize is compared with a table of accepted and
 * refused values. A one-band label is also prepared, rendered to PNG at several printer
 * resolutions and scanned back with zbarimg, so that tool must be runnable. Rows with no fixed
 * expected code compare the scan with normalize's result for the value. A refused value in a
 * single-row band makes prepare throw ReportError, while an empty value prints nothing.
 */
#include "reporttestsupport.h"

#include "platform/report/ean13.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportoutput.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ReportTest;

class ReportBarcodeTest : public QObject {
    Q_OBJECT

private slots:
    void checkDigit_data();
    void checkDigit();
    void labelScans_data();
    void labelScans();
    void invalidValueIsAnError();

private:
    // Holds the rendered label images, one file per data row; the folder is removed together with
    // the test object.
    QTemporaryDir m_dir;
};

void ReportBarcodeTest::checkDigit_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("code"); // empty: refused
    // Check digit of 869123456789: digits in odd places 8+9+2+4+6+8 = 37, in even places
    // (6+1+3+5+7+9) × 3 = 93, total 130, so the digit that reaches a multiple of 10 is 0.
    QTest::newRow("12 digits") << "869123456789" << "8691234567890";
    QTest::newRow("13 digits") << "8691234567890" << "8691234567890";
    // Surrounding blanks are trimmed before checking, while an inner blank (last row) is refused.
    QTest::newRow("blanks around") << " 4006381333931 " << "4006381333931";
    // The same code ending in 1 instead of the computed 0 is refused, not corrected.
    QTest::newRow("wrong check digit") << "8691234567891" << "";
    QTest::newRow("11 digits") << "86912345678" << "";
    QTest::newRow("14 digits") << "86912345678901" << "";
    QTest::newRow("letters") << "86912345678A" << "";
    QTest::newRow("inner blank") << "869123 456789" << "";
}

void ReportBarcodeTest::checkDigit() {
    QFETCH(QString, value);
    QFETCH(QString, code);
    QString error;
    QCOMPARE(Ean13::normalize(value, &error), code);
    // An error message is set exactly when no code comes back.
    QCOMPARE(error.isEmpty(), !code.isEmpty());
}

void ReportBarcodeTest::labelScans_data() {
    QTest::addColumn<double>("dpi");
    QTest::addColumn<double>("boxWidthMm");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("203 dpi, 12 digits") << 203.0 << 45.0 << "400638133393" << "4006381333931";
    QTest::newRow("203 dpi, 13 digits") << 203.0 << 50.0 << "4006381333931" << "4006381333931";
    QTest::newRow("203 dpi, 1/7 and 2/8") << 203.0 << 45.0 << "869172817281" << "";
    QTest::newRow("300 dpi") << 300.0 << 45.0 << "869000000123" << "8690000001231";
    QTest::newRow("300 dpi narrow box") << 300.0 << 32.0 << "869555444333" << "";
    QTest::newRow("600 dpi") << 600.0 << 38.0 << "869987654321" << "";
}

void ReportBarcodeTest::labelScans() {
    QFETCH(double, dpi);
    QFETCH(double, boxWidthMm);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // These rows take their expected scan from normalize, so they only check that the rendered
    // bars read back as the normalized code.
    if (expected.isEmpty()) {
        QString error;
        expected = Ean13::normalize(value, &error);
    }

    // Row 0 holds a different code and slip number; current row 1 makes the title band use the row
    // under test, so reading row 0 would fail the comparison.
    MemoryReportData slips({QStringLiteral("BARKOD"), QStringLiteral("FIS_NO")});
    slips.addRow({QStringLiteral("0000000000000"), QStringLiteral("yanlış")});
    slips.addRow({value, QStringLiteral("F0042")});
    slips.setCurrentRow(1);

    ReportItem barcode;
    barcode.kind = ItemKind::Barcode;
    barcode.text = QStringLiteral("[Fr_Rapor.BARKOD]");
    barcode.geometryMm = QRectF(2.3, 1.7, boxWidthMm, 22);
    ReportTemplate label;
    label.page.paper = PaperKind::Custom;
    label.page.customSizeMm = QSizeF(boxWidthMm + 8, 40);
    label.page.marginsMm = QMarginsF(1, 1, 1, 1);
    label.bands = {band(BandKind::ReportTitle, 30, {},
                        {barcode, text(QStringLiteral("Fiş [Fr_Rapor.FIS_NO]"), QRectF(2, 25, 40, 5))})};

    Report report;
    report.setReportTemplate(label);
    report.bindDataset(QStringLiteral("Fr_Rapor"), &slips);
    report.prepare();
    // A ReportTitle band prints once, so one label makes exactly one page.
    QCOMPARE(report.preparedPages().size(), 1);
    // Non-word characters of the data tag become underscores for the file name: "203 dpi, 12
    // digits" gives label-203_dpi__12_digits.png.
    const QString tag = QString::fromUtf8(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("\\W")), QStringLiteral("_"));
    const QString png = m_dir.filePath(QStringLiteral("label-%1.png").arg(tag));
    QVERIFY(ReportOutput::renderPage(report.preparedPages()[0], dpi).save(png));

    // --raw prints only the decoded data and --quiet drops the summary, so after trimming the
    // newline the output is the bare code, or empty when nothing was decoded.
    const QString decoded =
        run(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), png}).trimmed();
    QCOMPARE(decoded, expected);
}

void ReportBarcodeTest::invalidValueIsAnError() {
    MemoryReportData slips({QStringLiteral("BARKOD")});
    slips.addRow({QStringLiteral("8691234567891")});
    slips.addRow({QString()});
    ReportItem barcode;
    barcode.kind = ItemKind::Barcode;
    barcode.text = QStringLiteral("[Fr_Rapor.BARKOD]");
    barcode.geometryMm = QRectF(0, 0, 45, 20);
    ReportTemplate t;
    t.bands = {band(BandKind::MasterData, 22, QStringLiteral("Fr_Rapor"), {barcode})};
    // currentRowOnly limits the band to the dataset's current row; none is set here, and the throw
    // must come from the first row's wrong check digit, since the empty second row is no error.
    t.bands[0].currentRowOnly = true;
    Report report;
    report.setReportTemplate(t);
    report.bindDataset(QStringLiteral("Fr_Rapor"), &slips);
    QVERIFY_THROWS_EXCEPTION(ReportError, report.prepare());
    // An empty value draws nothing and is no error.
    slips.setCurrentRow(1);
    report.prepare();
    // value(0) gives a default element when a list is short, so the comparison runs without an
    // index check.
    QCOMPARE(report.preparedPages().value(0).elements.value(0).item.text, QString());
}

QTEST_MAIN(ReportBarcodeTest)
#include "tst_reportbarcode.moc"
