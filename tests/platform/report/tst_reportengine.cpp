/*
 * Tests the report engine end to end. Templates are saved, reloaded and refused, and values are
 * formatted with dots between thousands and a comma before decimals. Templates bound to memory
 * datasets are prepared into pages, which are checked as elements, as PDF text and page sizes
 * through pdftotext and pdfinfo, as print jobs and as PNG images. Each test drives Report in the
 * same order: setReportTemplate and bindDataset, then prepare, whose Append and Discard modes
 * decide whether earlier pages stay, then export or print. FilteredData stands for a dataset
 * narrowed to some rows, and fullTemplate for a template with every property set.
 */
#include "reporttestsupport.h"

#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportoutput.h"
#include "platform/report/templatexml.h"
#include "platform/report/valueformat.h"
#include "platform/text/decimal.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportTest;

namespace {

// Rows of another dataset narrowed to some of them, as a filtered grid hands them over.
class FilteredData : public ReportData {
public:
    // Keeps a reference to the source, which must outlive this object; row i of the view reads
    // source row rows[i], so rows {1, 4} show the second and fifth source rows.
    FilteredData(const ReportData& source, QList<int> rows) : m_source(source), m_rows(std::move(rows)) {}
    QStringList fieldNames() const override { return m_source.fieldNames(); }
    int rowCount() const override { return int(m_rows.size()); }
    // The first narrowed row is current, or -1 when no rows are left.
    int currentRow() const override { return m_rows.isEmpty() ? -1 : 0; }
    QVariant value(int row, const QString& field) const override {
        return m_source.value(m_rows.value(row), field);
    }

private:
    const ReportData& m_source;
    QList<int> m_rows;
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A template with every property away from its default.
ReportTemplate fullTemplate() {
    ReportTemplate t;
    t.page.paper = PaperKind::Custom;
    t.page.customSizeMm = QSizeF(60, 40);
    t.page.orientation = PageOrientation::Landscape;
    t.page.marginsMm = QMarginsF(1.5, 2, 3.25, 4);
    t.page.print = PrintOptions{true, 2, QStringLiteral("Etiket Yazıcısı")};

    // The text mixes field references with &, <, > and double quotes, which the saved XML must
    // escape and the loader restore.
    ReportItem textItem = text(QStringLiteral("Fiş: [Fr_Rapor.FIS_NO] & <özel> \"tırnak\""),
                               QRectF(1, 2, 30.5, 6), QStringLiteral("#,##0.00"));
    textItem.name = QStringLiteral("Metin1");
    textItem.font = ItemFont{QStringLiteral("DejaVu Serif"), 12.5, true, true, true};
    textItem.alignment = Qt::AlignRight | Qt::AlignBottom;
    textItem.wordWrap = true;
    textItem.growToFit = true;
    textItem.textColor = QColor(10, 20, 30);
    textItem.fillColor = QColor(200, 210, 220);
    textItem.frame = ItemFrame{true, false, true, true, 0.5, QColor(1, 2, 3)};

    ReportItem line;
    line.kind = ItemKind::Line;
    line.geometryMm = QRectF(0, 8, 50, 0);
    line.lineWidthMm = 0.75;

    ReportItem picture;
    picture.kind = ItemKind::Picture;
    picture.geometryMm = QRectF(5, 5, 10, 10);
    // A 4×4 red PNG is written into embeddedImage through a QBuffer, so the picture's bytes are
    // part of the template and take part in the round trip.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer(&picture.embeddedImage);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picture.keepAspect = false;

    ReportItem barcode;
    barcode.kind = ItemKind::Barcode;
    barcode.text = QStringLiteral("[Fr_Rapor.BARKOD]");
    barcode.geometryMm = QRectF(2, 10, 45, 20);
    barcode.showDigits = false;

    ReportBand title = band(BandKind::ReportTitle, 12, {}, {textItem, line});
    title.name = QStringLiteral("Baslik");
    ReportBand master = band(BandKind::MasterData, 30, QStringLiteral("Fr_Rapor"), {picture, barcode});
    master.currentRowOnly = true;
    // Each of the six band kinds the tests use appears once, with the master band limited to the
    // current row.
    t.bands = {title,
               band(BandKind::PageHeader, 5),
               master,
               band(BandKind::DetailData, 5, QStringLiteral("Fr_RaporSatir")),
               band(BandKind::PageFooter, 6),
               band(BandKind::ReportSummary, 7)};
    return t;
}

} // namespace

class ReportEngineTest : public QObject {
    Q_OBJECT

private slots:
    void templateSurvivesSaveAndLoad();
    void foreignFileIsRefused_data();
    void foreignFileIsRefused();
    void missingFileEmptiesTheReport();
    void valuesAreFormatted_data();
    void valuesAreFormatted();
    void masterDetailToPdf();
    void appendedPagesKeepTheirSizes();
    void singleRowBandShowsTheCurrentRow();
    void filteredRowsOnly();
    void unknownFieldAndUnboundDataset();
    void sumsAndCountsOverFilteredRows();
    void textGrowsToFit();
    void pictureFromFieldStaysInItsFolder();

private:
    // Receives saved templates, PDFs, print jobs and PNGs; removed with the test object.
    QTemporaryDir m_dir;
};

void ReportEngineTest::templateSurvivesSaveAndLoad() {
    const ReportTemplate original = fullTemplate();
    const QString path = m_dir.filePath(QStringLiteral("Barkod.fr3"));
    Report report;
    report.setReportTemplate(original);
    report.saveToFile(path);

    Report reloaded;
    QVERIFY(reloaded.loadFromFile(path));
    // Equality over the whole template catches any property the file drops or alters.
    QCOMPARE(reloaded.reportTemplate(), original);
    QCOMPARE(reloaded.fileName(), path);

    // Saving what was loaded writes the same bytes.
    const QString again = m_dir.filePath(QStringLiteral("again.fr3"));
    reloaded.saveToFile(again);
    QCOMPARE(readAll(again), readAll(path));
}

void ReportEngineTest::foreignFileIsRefused_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("messagePart");
    // The rows are an XML report of another engine, XML leaving band and page unclosed, binary
    // bytes, an empty file and a file declaring version 7.
    QTest::newRow("other engine")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"4.9\">"
                      "<TfrxReportPage Name=\"Page1\"/></TfrxReport>")
        << QStringLiteral("bu programın rapor şablonu değil");
    QTest::newRow("broken xml")
        << QByteArray("<?xml version=\"1.0\"?>\n<emanet-report version=\"1\">\n<page paper=\"A4\">\n"
                      "<band kind=\"master-data\"></page>")
        << QStringLiteral("dosya bozuk");
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18)
                            << QStringLiteral("şablon açılmadı");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("şablon açılmadı");
    QTest::newRow("newer version") << QByteArray("<emanet-report version=\"7\"/>")
                                   << QStringLiteral("daha yeni");
}

void ReportEngineTest::foreignFileIsRefused() {
    QFETCH(QByteArray, content);
    QFETCH(QString, messagePart);
    const QString good = m_dir.filePath(QStringLiteral("good.fr3"));
    const QString foreign = m_dir.filePath(QStringLiteral("foreign.fr3"));
    writeAll(foreign, content);

    // A good template, its file name and prepared pages are set up first so the failed load can be
    // shown to leave all three as they were.
    Report report;
    report.setReportTemplate(fullTemplate());
    report.saveToFile(good);
    MemoryReportData slips;
    fillSlips(slips, 2);
    report.bindDataset(QStringLiteral("Fr_Rapor"), &slips);
    report.prepare();
    const int pages = int(report.preparedPages().size());

    try {
        // Unlike a missing file, which makes loadFromFile return false, unreadable content throws
        // ReportError.
        report.loadFromFile(foreign);
        QFAIL("a foreign file was loaded");
    } catch (const ReportError& e) {
        QVERIFY2(e.message().contains(messagePart), qPrintable(e.message()));
        // The message names the file as well as the reason.
        QVERIFY2(e.message().contains(QStringLiteral("foreign.fr3")), qPrintable(e.message()));
    }
    QCOMPARE(report.reportTemplate(), fullTemplate());
    QCOMPARE(report.fileName(), good);
    QCOMPARE(int(report.preparedPages().size()), pages);
    // The refused file is left byte for byte as it was written.
    QCOMPARE(readAll(foreign), content);
}

void ReportEngineTest::missingFileEmptiesTheReport() {
    const QString slipPath = m_dir.filePath(QStringLiteral("slip.fr3"));
    Report report;
    ReportTemplate slip;
    slip.page.paper = PaperKind::Custom;
    slip.page.customSizeMm = QSizeF(80, 100);
    slip.bands = {band(BandKind::ReportTitle, 10, {}, {text(QStringLiteral("FİŞ"), QRectF(0, 0, 40, 6))})};
    report.setReportTemplate(slip);
    report.saveToFile(slipPath);

    QVERIFY(report.loadFromFile(slipPath));
    report.prepare();
    QCOMPARE(report.preparedPages().size(), 1);

    const QString missing = m_dir.filePath(QStringLiteral("Barkod2.fr3"));
    // A missing file returns false instead of throwing, yet records its name and resets the
    // template to the default.
    QVERIFY(!report.loadFromFile(missing));
    QCOMPARE(report.fileName(), missing);
    QVERIFY(!report.isLoadedFromFile());
    QCOMPARE(report.reportTemplate(), ReportTemplate());
    QCOMPARE(report.preparedPages().size(), 1); // loading does not discard prepared pages

    // The slip alone remains when the label template is missing.
    report.prepare(Report::PrepareMode::Append);
    QCOMPARE(report.preparedPages().size(), 1);
    // Discard drops every earlier page and the empty template adds none, so nothing is left and
    // print sends no job.
    report.prepare(Report::PrepareMode::Discard);
    QCOMPARE(report.preparedPages().size(), 0);
    QCOMPARE(report.print(), 0);
}

void ReportEngineTest::valuesAreFormatted_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // Decimal holds an integer and a number of places: 123456789 with 2 is 1234567.89, printed
    // with dots between thousands and a comma before decimals.
    QTest::newRow("decimal money") << QVariant::fromValue(txt::Decimal(123456789, 2)) << "#,##0.00"
                                   << "1.234.567,89";
    // -12.345 to two places rounds away from zero to -12.35.
    QTest::newRow("decimal rounds half up") << QVariant::fromValue(txt::Decimal(-12345, 3)) << "#,##0.00"
                                            << "-12,35";
    // With no format a Decimal keeps its own places, so 1.50 stays 1,50, while the double 2.5
    // below prints as 2,5.
    QTest::newRow("decimal general") << QVariant::fromValue(txt::Decimal(150, 2)) << ""
                                     << "1,50";
    QTest::newRow("decimal more places") << QVariant::fromValue(txt::Decimal(7, 0)) << "0.000"
                                         << "7,000";
    // -0.001 rounds to zero and loses its minus sign.
    QTest::newRow("negative zero") << QVariant::fromValue(txt::Decimal(-1, 3)) << "#,##0.00"
                                   << "0,00";
    QTest::newRow("double money") << QVariant(1234567.455) << "#,##0.00"
                                  << "1.234.567,46";
    QTest::newRow("double general") << QVariant(2.5) << ""
                                    << "2,5";
    QTest::newRow("int grouped") << QVariant(qint64(9876543)) << "#,##0"
                                 << "9.876.543";
    QTest::newRow("int general") << QVariant(42) << ""
                                 << "42";
    // Dates without a format print day.month.year; date-times add seconds unless a format leaves
    // them out.
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << ""
                          << "05.03.2024";
    QTest::newRow("date-time short") << QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 5, 9)))
                                     << "dd.MM.yyyy HH:mm"
                                     << "31.12.2024 23:05";
    QTest::newRow("date-time general") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))) << ""
                                       << "02.01.2024 03:04:05";
    QTest::newRow("time") << QVariant(QTime(8, 30)) << "HH:mm"
                          << "08:30";
    QTest::newRow("bool") << QVariant(true) << ""
                          << "Evet";
    QTest::newRow("text ignores number format") << QVariant(QStringLiteral("ŞĞÜ")) << "#,##0.00"
                                                << "ŞĞÜ";
    // A null value prints nothing whatever the format.
    QTest::newRow("null") << QVariant() << "#,##0.00"
                          << "";
}

void ReportEngineTest::valuesAreFormatted() {
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(ValueFormat::format(value, format), expected);
}

void ReportEngineTest::masterDetailToPdf() {
    MemoryReportData company({QStringLiteral("FIRMA_ADI")});
    company.addRow({QStringLiteral("Yanlış Firma")});
    company.addRow({QStringLiteral("Çarşı Emanet Ltd.")});
    // Current row 1 selects the second company, so the title must show it and never the first.
    company.setCurrentRow(1);
    MemoryReportData slips;
    fillSlips(slips, 40);
    MemoryReportData lines({QStringLiteral("CINSI"), QStringLiteral("ADET")});
    lines.addRow({QStringLiteral("Bavul"), 2});
    // The line rows are not linked to slips: the detail band prints both lines under every one of
    // the 40 slips, giving 40 matches below.
    lines.addRow({QStringLiteral("Şemsiye"), 1});

    ReportTemplate t; // A4 portrait
    t.bands = {
        band(BandKind::ReportTitle, 12, {},
             {text(QStringLiteral("[Fr_Firma.FIRMA_ADI]"), QRectF(0, 0, 120, 8))}),
        band(BandKind::PageHeader, 6, {}, {text(QStringLiteral("Fiş No"), QRectF(0, 0, 30, 5))}),
        band(BandKind::MasterData, 7, QStringLiteral("Fr_Rapor"),
             {text(QStringLiteral("[Fr_Rapor.FIS_NO] [Fr_Rapor.ADI_SOYADI]"), QRectF(0, 0, 80, 6)),
              text(QStringLiteral("[Fr_Rapor.ALIS_TARIHI|dd.MM.yyyy HH:mm]"), QRectF(85, 0, 40, 6)),
              text(QStringLiteral("[Fr_Rapor.TUTAR]"), QRectF(130, 0, 40, 6), QStringLiteral("#,##0.00"))}),
        band(BandKind::DetailData, 5, QStringLiteral("Fr_RaporSatir"),
             {text(QStringLiteral("  [Fr_RaporSatir.CINSI] x [Fr_RaporSatir.ADET]"), QRectF(10, 0, 80, 5))}),
        band(BandKind::PageFooter, 6, {},
             {text(QStringLiteral("Sayfa [Page] / [Pages]"), QRectF(0, 0, 60, 5))}),
        band(BandKind::ReportSummary, 8, {}, {text(QStringLiteral("Toplam fiş: 40"), QRectF(0, 0, 60, 6))}),
    };
    Report report;
    report.setReportTemplate(t);
    report.bindDataset(QStringLiteral("Fr_Firma"), &company);
    report.bindDataset(QStringLiteral("fr_rapor"), &slips); // names are case-insensitive
    report.bindDataset(QStringLiteral("Fr_RaporSatir"), &lines);
    report.prepare();
    const int pages = int(report.preparedPages().size());
    // Each slip takes 7 mm plus two 5 mm lines, 17 mm, so 680 mm of rows need more than two 277 mm
    // pages.
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages))); // 40 x 17 mm of bands on 277 mm pages

    const QString pdf = m_dir.filePath(QStringLiteral("list.pdf"));
    report.exportPdf(pdf);
    QCOMPARE(pdfPageCount(pdf), pages);
    const QString content = pdfText(pdf);
    QVERIFY(content.contains(QStringLiteral("Çarşı Emanet Ltd.")));
    QVERIFY(!content.contains(QStringLiteral("Yanlış Firma")));
    QCOMPARE(content.count(QStringLiteral("Çarşı Emanet Ltd.")), 1); // the title heads the first page only
    // The page header repeats on each page, so its text counts the pages.
    QCOMPARE(content.count(QStringLiteral("Fiş No")), pages);
    QVERIFY(content.contains(QStringLiteral("F0001 Müşteri 1")));
    QVERIFY(content.contains(QStringLiteral("F0040 Müşteri 40")));
    QVERIFY(content.contains(QStringLiteral("05.03.2024 14:30")));
    QVERIFY(content.contains(QStringLiteral("1.234,50")));
    QVERIFY(content.contains(QStringLiteral("49.380,00"))); // 40 x 1234.5
    QCOMPARE(content.count(QStringLiteral("Şemsiye x 1")), 40);
    // [Pages] already holds the final count on page one, and [Page] reaches it on the last page.
    QVERIFY(content.contains(QStringLiteral("Sayfa 1 / %1").arg(pages)));
    QVERIFY(content.contains(QStringLiteral("Sayfa %1 / %1").arg(pages)));
    QVERIFY2(content.contains(QStringLiteral("Toplam fiş: 40")), qPrintable(content.right(600)));
    // Rows keep their order across pages.
    QVERIFY(content.indexOf(QStringLiteral("F0039")) < content.indexOf(QStringLiteral("F0040")));
}

void ReportEngineTest::appendedPagesKeepTheirSizes() {
    MemoryReportData slips;
    fillSlips(slips, 3);
    // Rows count from 0, so current row 2 is F0003, which the slip and label titles both show.
    slips.setCurrentRow(2);

    ReportTemplate slip;
    slip.page.paper = PaperKind::Custom;
    slip.page.customSizeMm = QSizeF(80, 150);
    slip.page.marginsMm = QMarginsF(3, 3, 3, 3);
    slip.bands = {band(BandKind::ReportTitle, 10, {},
                       {text(QStringLiteral("FİŞ [Fr_Rapor.FIS_NO]"), QRectF(0, 0, 70, 6))})};
    ReportTemplate label;
    label.page.paper = PaperKind::Custom;
    label.page.customSizeMm = QSizeF(60, 40);
    label.page.marginsMm = QMarginsF(2, 2, 2, 2);
    label.bands = {band(BandKind::ReportTitle, 10, {},
                        {text(QStringLiteral("ETİKET [Fr_Rapor.FIS_NO]"), QRectF(0, 0, 50, 6))})};
    ReportTemplate list;
    list.page.orientation = PageOrientation::Landscape;
    list.bands = {band(BandKind::ReportTitle, 10, {}, {text(QStringLiteral("LİSTE"), QRectF(0, 0, 50, 6))})};

    Report report;
    report.bindDataset(QStringLiteral("Fr_Rapor"), &slips);
    report.setReportTemplate(slip);
    // Discard starts from no pages; each Append adds the pages of the template set at that moment
    // in its own paper size: one slip page, two label pages and one landscape A4 page.
    report.prepare(Report::PrepareMode::Discard);
    report.setReportTemplate(label);
    report.prepare(Report::PrepareMode::Append);
    report.prepare(Report::PrepareMode::Append);
    report.setReportTemplate(list);
    report.prepare(Report::PrepareMode::Append);
    QCOMPARE(report.preparedPages().size(), 4);

    const QString pdf = m_dir.filePath(QStringLiteral("mixed.pdf"));
    report.exportPdf(pdf);
    // Whole millimetres, width first: landscape A4 is 297 wide and 210 tall.
    QCOMPARE(pdfPageSizes(pdf), (QStringList{"80x150", "60x40", "60x40", "297x210"}));
    const QString content = pdfText(pdf);
    QVERIFY(content.indexOf(QStringLiteral("FİŞ F0003")) < content.indexOf(QStringLiteral("ETİKET F0003")));

    // Printing sends one job per run of pages of the same size, in order.
    const auto runs = ReportOutput::printRuns(report.preparedPages());
    // Consecutive pages of equal size form one run: 80x150, then both 60x40 pages, then 297x210.
    QCOMPARE(runs.size(), 3);
    const QString printed = m_dir.filePath(QStringLiteral("job.pdf"));
    // With an output file set, each run goes to its own PDF: the first to the given name, later
    // ones with -2 and -3 added before the extension.
    report.setPrintOutputFile(printed);
    // print returns the number of jobs sent.
    QCOMPARE(report.print(), 3);
    QCOMPARE(pdfPageSizes(printed), QStringList{"80x150"});
    QCOMPARE(pdfPageSizes(m_dir.filePath(QStringLiteral("job-2.pdf"))), (QStringList{"60x40", "60x40"}));
    QCOMPARE(pdfPageSizes(m_dir.filePath(QStringLiteral("job-3.pdf"))), QStringList{"297x210"});
    QVERIFY(pdfText(m_dir.filePath(QStringLiteral("job-2.pdf"))).contains(QStringLiteral("ETİKET F0003")));

    // PNG export: one image per page, each of its own size.
    const QStringList images = report.exportPng(m_dir.filePath(QStringLiteral("page.png")), 100);
    QCOMPARE(images.size(), 4);
    // At 100 dpi, 80 mm is 80 / 25.4 × 100 = 314.96, so 315 pixels, and 150 mm gives 590.55, so
    // 591; the 60x40 label gives 236 and 157.
    QCOMPARE(QImage(images[0]).size(), QSize(315, 591));
    QCOMPARE(QImage(images[1]).size(), QSize(236, 157));
}

void ReportEngineTest::singleRowBandShowsTheCurrentRow() {
    MemoryReportData slips;
    fillSlips(slips, 5);
    // Current row 3 is the fourth slip, F0004.
    slips.setCurrentRow(3);
    ReportBand single = band(BandKind::MasterData, 6, QStringLiteral("Fr_Rapor"),
                             {text(QStringLiteral("bant [Fr_Rapor.FIS_NO]"), QRectF(0, 0, 50, 5))});
    single.currentRowOnly = true;
    ReportTemplate t;
    t.bands = {band(BandKind::ReportTitle, 6, {},
                    {text(QStringLiteral("başlık [Fr_Rapor.FIS_NO]"), QRectF(0, 0, 50, 5))}),
               single};
    Report report;
    report.setReportTemplate(t);
    report.bindDataset(QStringLiteral("Fr_Rapor"), &slips);
    report.prepare();
    QStringList texts;
    for (const PageElement& e : report.preparedPages().value(0).elements)
        texts << e.item.text;
    // The title reads the current row too, and the currentRowOnly band prints once instead of five
    // times.
    QCOMPARE(texts, (QStringList{"başlık F0004", "bant F0004"}));
}

void ReportEngineTest::filteredRowsOnly() {
    MemoryReportData all;
    fillSlips(all, 6);
    FilteredData narrowed(all, {1, 4});
    ReportTemplate t;
    t.bands = {band(BandKind::MasterData, 6, QStringLiteral("Fr_Rapor"),
                    {text(QStringLiteral("[Fr_Rapor.ADI_SOYADI]"), QRectF(0, 0, 50, 5))})};
    Report report;
    report.setReportTemplate(t);
    report.bindDataset(QStringLiteral("Fr_Rapor"), &narrowed);
    report.prepare();
    QStringList texts;
    for (const PageElement& e : report.preparedPages().value(0).elements)
        texts << e.item.text;
    // fillSlips numbers names from 1, so source rows 1 and 4 carry Müşteri 2 and Müşteri 5, and
    // the other four rows never print.
    QCOMPARE(texts, (QStringList{"Müşteri 2", "Müşteri 5"}));
}

void ReportEngineTest::sumsAndCountsOverFilteredRows() {
    // The totals line of a list: the rows the data offers (after its filter), amounts added up
    // exactly, nulls left out; an unbound dataset counts no rows.
    MemoryReportData all({QStringLiteral("TUTAR"), QStringLiteral("ADET"), QStringLiteral("KALAN")});
    all.addRow({QVariant::fromValue(txt::Decimal(10, 1)), 2, QVariant::fromValue(0.1)});
    all.addRow({QVariant::fromValue(txt::Decimal(2005, 2)), 3, QVariant::fromValue(0.2)});
    all.addRow({QVariant(), 5, QVariant()});
    all.addRow({QVariant::fromValue(txt::Decimal(99999, 0)), 100, QVariant::fromValue(7.0)});
    // The view leaves out the last row, so its large amounts must not reach the totals.
    FilteredData narrowed(all, {0, 1, 2});
    ReportTemplate t;
    t.bands = {
        band(BandKind::MasterData, 6, QStringLiteral("Fr_Rapor"),
             {text(QStringLiteral("satır"), QRectF(0, 0, 50, 5))}),
        band(BandKind::ReportSummary, 6, {},
             {text(QStringLiteral("[COUNT(Fr_Rapor)] fiş, [sum( Fr_Rapor.TUTAR )|#,##0.00], "
                                  "[SUM(Fr_Rapor.ADET)], [SUM(Fr_Rapor.KALAN)|0.00], [COUNT(Fr_Firma)], "
                                  "[SUM(Fr_Rapor)], [COUNT(Fr_Rapor.TUTAR)]"),
                   QRectF(0, 0, 150, 5))})};
    Report report;
    report.setReportTemplate(t);
    report.bindDataset(QStringLiteral("Fr_Rapor"), &narrowed);
    report.prepare();
    const QList<PageElement> elements = report.preparedPages().value(0).elements;
    // Three master rows plus the summary line.
    QCOMPARE(elements.size(), 4);
    // Traced: COUNT gives 3 rows; TUTAR adds 1.0 and 20.05, skipping the null, to 21,05; ADET 2 +
    // 3 + 5 = 10; KALAN 0.1 + 0.2 to two places is 0,30; unbound Fr_Firma counts 0; SUM without a
    // field and COUNT with one stay as written. Letter case and spaces inside the parentheses do
    // not matter, as sum( ... ) shows.
    QCOMPARE(elements.last().item.text,
             QStringLiteral("3 fiş, 21,05, 10, 0,30, 0, [SUM(Fr_Rapor)], [COUNT(Fr_Rapor.TUTAR)]"));

    t.bands[1].items[0].text = QStringLiteral("[SUM(Fr_Rapor.YOK)]");
    report.setReportTemplate(t);
    // A sum over a field the dataset lacks is an error, not zero.
    QVERIFY_THROWS_EXCEPTION(ReportError, report.prepare());
}

void ReportEngineTest::unknownFieldAndUnboundDataset() {
    MemoryReportData slips;
    fillSlips(slips, 1);
    ReportTemplate t;
    t.bands = {band(BandKind::ReportTitle, 6, {},
                    {text(QStringLiteral("[Fr_Firma.FIRMA_ADI]|[Ucuz.Alan]|[1.5]"), QRectF(0, 0, 50, 5))}),
               band(BandKind::MasterData, 6, QStringLiteral("Fr_RaporSatir"),
                    {text(QStringLiteral("satır"), QRectF(0, 0, 50, 5))})};
    Report report;
    report.setReportTemplate(t);
    report.bindDataset(QStringLiteral("Fr_Rapor"), &slips);
    report.prepare();
    // An unbound dataset gives empty values and no rows; bracketed text of other shapes stays.
    QCOMPARE(report.preparedPages().value(0).elements.size(), 1);
    QCOMPARE(report.preparedPages().value(0).elements[0].item.text, QStringLiteral("||[1.5]"));

    // A missing field on a bound dataset, unlike an unbound dataset, throws, and the message names
    // dataset and field.
    t.bands[0].items[0].text = QStringLiteral("[Fr_Rapor.YOK_BOYLE]");
    report.setReportTemplate(t);
    try {
        // Append is used so the failed run can be shown to keep the page prepared before.
        report.prepare(Report::PrepareMode::Append);
        QFAIL("an unknown field was accepted");
    } catch (const ReportError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("Fr_Rapor.YOK_BOYLE")), qPrintable(e.message()));
    }
    QCOMPARE(report.preparedPages().size(), 1); // the pages prepared before stay
}

void ReportEngineTest::textGrowsToFit() {
    // About 300 characters in a 50 mm wide box wrap to many lines, far beyond the 5 mm height.
    const QString longText = QString(QStringLiteral("Kırılabilir eşya, dikkatli taşınmalı. ")).repeated(8);
    ReportItem note = text(longText, QRectF(0, 0, 50, 5));
    note.wordWrap = true;
    note.growToFit = true;
    // The copy differs only in growToFit and position, so it shows a box keeping its 5 mm height.
    ReportItem fixed = note;
    fixed.growToFit = false;
    fixed.geometryMm.moveLeft(60);
    ReportTemplate t;
    t.page.marginsMm = QMarginsF(0, 0, 0, 0);
    // Bands with no dataset print once each, which gives three elements.
    t.bands = {band(BandKind::MasterData, 6, {}, {note, fixed}),
               band(BandKind::MasterData, 6, {}, {text(QStringLiteral("sonra"), QRectF(0, 0, 50, 5))})};
    Report report;
    report.setReportTemplate(t);
    report.prepare();
    const auto& elements = report.preparedPages().value(0).elements;
    QCOMPARE(elements.size(), 3);
    QVERIFY2(elements[0].item.geometryMm.height() > 20,
             qPrintable(QString::number(elements[0].item.geometryMm.height())));
    QCOMPARE(elements[1].item.geometryMm.height(), 5.0);
    // The next band starts below the grown text.
    QVERIFY(elements[2].item.geometryMm.top() >= elements[0].item.geometryMm.bottom() - 1e-6);
}

void ReportEngineTest::pictureFromFieldStaysInItsFolder() {
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("Resimler"));
    QImage blue(10, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // 1_7.jpg lies inside the pictures folder and secret.png one level above it.
    QVERIFY(blue.save(root.filePath(QStringLiteral("Resimler/1_7.jpg")), "JPEG"));
    QVERIFY(blue.save(root.filePath(QStringLiteral("secret.png")), "PNG"));

    MemoryReportData slips({QStringLiteral("RESIM")});
    // Row 0 is a Windows path from another machine; its file name matches a picture in the folder,
    // and it is expected to load.
    slips.addRow({QStringLiteral("C:\\Emanet\\Resimler\\1_7.jpg")});
    // Row 1 climbs out of the folder to a file that exists; its image must stay null.
    slips.addRow({QStringLiteral("../secret.png")});
    slips.addRow({QStringLiteral("1_7.jpg")});
    ReportItem picture;
    picture.kind = ItemKind::Picture;
    picture.text = QStringLiteral("[Fr_Rapor.RESIM]");
    picture.geometryMm = QRectF(0, 0, 20, 20);
    ReportTemplate t;
    t.bands = {band(BandKind::MasterData, 22, QStringLiteral("Fr_Rapor"), {picture})};
    Report report;
    report.setPicturesFolder(root.filePath(QStringLiteral("Resimler")));
    report.setReportTemplate(t);
    report.bindDataset(QStringLiteral("Fr_Rapor"), &slips);
    report.prepare();
    const auto& elements = report.preparedPages().value(0).elements;
    // Each row gives an element, the one with the refused picture included.
    QCOMPARE(elements.size(), 3);
    QVERIFY(!elements[0].image.isNull());
    QVERIFY(elements[1].image.isNull());
    QVERIFY(!elements[2].image.isNull());
    const QImage page = ReportOutput::renderPage(report.preparedPages().value(0), 50);
    // 20 mm is the middle of the first 20 mm picture when it starts 10 mm in; at 50 dpi, 20 / 25.4
    // × 50 = 39.4, so pixel 39.
    const QColor centre = page.pixelColor(int((10 + 10) / 25.4 * 50), int((10 + 10) / 25.4 * 50));
    // JPEG shifts colours slightly, so the check uses ranges rather than an exact blue.
    QVERIFY2(centre.blue() > 200 && centre.red() < 60, qPrintable(centre.name()));
}

QTEST_MAIN(ReportEngineTest)
#include "tst_reportengine.moc"
