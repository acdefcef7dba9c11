#include "deskfixture.h"

#include "desk/desk_printing.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportpreview.h"
#include "platform/report/templatexml.h"
#include "tests/platform/report/reporttestsupport.h"

#include <QPrinterInfo>
#include <QtTest>

using deskprint::Document;
using ReportTest::pdfPageSizes;
using ReportTest::pdfText;

Q_DECLARE_METATYPE(deskprint::Document)

// The desk's documents and the list report printed from real slips through the report data
// module and the shipped templates.
class TestDeskPrinting : public QObject {
    Q_OBJECT

    std::unique_ptr<DeskFixture> m_desk;
    QTemporaryDir m_out;
    int m_file = 0;

    Report& report() { return Frm_DataModule_Rapor->frxReport1; }
    Dataset& slips() { return m_desk->deposits->Tbl_Emanet_Fis; }

    // Where the next print job goes; later jobs of the same print go to "name-2.pdf" and so on.
    QString nextPdf() {
        const QString file = m_out.filePath(QStringLiteral("job%1.pdf").arg(++m_file));
        report().setPrintOutputFile(file);
        return file;
    }
    static QString secondJob(const QString& pdf) {
        return QString(pdf).replace(QStringLiteral(".pdf"), QStringLiteral("-2.pdf"));
    }

    // The committed slip 000041 (returned) and the new slip 000042, posted but not committed, on
    // which the slip dataset stands.
    void addSlips() {
        const QDateTime intake(QDate(2026, 5, 4), QTime(10, 0));
        m_desk->addSlip(
            {"000041", "8690000000418", "Ahmet Çelik", "A-3", intake, intake.addDays(1), {{1, 1}}, {}});
        Dataset& fis = slips();
        fis.setValue("VERIS_TARIH", QDateTime(QDate(2026, 5, 7), QTime(12, 0)));
        fis.setValue("TESLIMAT", 1);
        fis.setValue("ALINAN_UCRET", QVariant::fromValue(txt::Decimal(20, 0)));
        fis.post();
        saveChanges(m_desk->deposits->Tr_Edit, {&fis});
        fis.refreshRow();

        m_desk->addSlip({"000042",
                         "8691234567890",
                         "Gülşen Öztürk",
                         "B-12",
                         intake,
                         intake.addDays(2),
                         {{1, 2}, {2, 1}},
                         QStringLiteral("Valizlerden biri kırık; sapı bantlı.")});
    }

private slots:
    void init() {
        m_desk = std::make_unique<DeskFixture>();
        addSlips();
    }
    void cleanup() { m_desk.reset(); }

    // Each desk document from the slip on which the window stands, with its paper and its text.
    void deskDocuments_data() {
        QTest::addColumn<Document>("document");
        QTest::addColumn<QString>("slipNumber");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("slip") << Document::Slip << "000042"
                              << "80x160"
                              << QStringList{"EMANET FİŞİ",
                                             "Fiş No: 000042",
                                             "8691234567890",
                                             "Gülşen Öztürk",
                                             "12345678901",
                                             "04.05.2026 10:00",
                                             "06.05.2026 10:00",
                                             "B-12",
                                             "Kemal Işık",
                                             "Valiz",
                                             "Çanta",
                                             "100,00",
                                             "30,00",
                                             "PARÇA ADET:",
                                             "3",
                                             "130,00",
                                             "Valizlerden biri kırık; sapı bantlı.",
                                             "bu fişi ibraz ediniz"};
        QTest::newRow("label") << Document::Label << "000042"
                               << "60x40"
                               << QStringList{"Fiş No: 000042", "Raf: B-12", "Parça: 3", "8691234567890",
                                              "Gülşen Öztürk"};
        // Returned after 3 days and 2 hours: 74 started hours, 4 started days, 1 week, 1 month.
        QTest::newRow("receipt")
            << Document::Receipt << "000041"
            << "80x160"
            << QStringList{"EMANET TESLİM FİŞİ", "Fiş No: 000041", "Ahmet Çelik", "07.05.2026 12:00",
                           "74 saat / 4 gün",    "1 hafta / 1 ay", "Valiz",       "50,00",
                           "ALINAN ÜCRET:",      "20,00",          "KALAN:",      "30,00"};
    }
    void deskDocuments() {
        QFETCH(Document, document);
        QFETCH(QString, slipNumber);
        QFETCH(QString, paper);
        QFETCH(QStringList, texts);
        if (slipNumber != slips().value("EVRAK_NO").toString()) {
            // The return window stands on a returned slip: committed work, so moving is free.
            saveChanges(m_desk->deposits->Tr_Edit, {&slips()});
            QVERIFY(slips().locate("EVRAK_NO", slipNumber));
        }
        const QString pdf = nextPdf();
        deskprint::print(nullptr, document);
        QCOMPARE(pdfPageSizes(pdf), QStringList{paper});
        const QString text = pdfText(pdf);
        for (const QString& expected : texts)
            QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));
        QVERIFY(!text.contains(QLatin1String(slipNumber == "000042" ? "Ahmet" : "Gülşen")));
    }

    // What the window holds is printed, also a change not yet posted, and the print leaves the
    // slip as it was: still in edit, still uncommitted.
    void printsWhatTheWindowHoldsAndChangesNothing() {
        slips().setValue("RAF", "C-7");
        const QString pdf = nextPdf();
        deskprint::print(nullptr, Document::Label);
        QVERIFY(pdfText(pdf).contains(QLatin1String("Raf: C-7")));
        QCOMPARE(slips().state(), Dataset::State::Edit);
        QCOMPARE(slips().value("EVRAK_NO").toString(), QStringLiteral("000042"));

        fb::Attachment other;
        other.open(TestDataFolder::params(m_desk->deposits->IBDatabase.databaseName()));
        fb::Transaction tr(other);
        fb::Statement count(tr, "SELECT COUNT(*) FROM EMANET_FISI WHERE EVRAK_NO = '000042'");
        count.execute();
        QVERIFY(count.fetch());
        QCOMPARE(count.value(0).toInt(), 0);
    }

    // The print-on-save: the slip's pages, then the label's, as runs of same-sized pages in order.
    void slipAndLabelInOrder() {
        const QString pdf = nextPdf();
        deskprint::printSlipAndLabel(nullptr);
        QStringList sizes;
        for (const PreparedPage& page : report().preparedPages())
            sizes
                << QStringLiteral("%1x%2").arg(qRound(page.sizeMm.width())).arg(qRound(page.sizeMm.height()));
        QCOMPARE(sizes, (QStringList{"80x160", "60x40"}));
        QCOMPARE(pdfPageSizes(pdf), QStringList{"80x160"});
        QVERIFY(pdfText(pdf).contains(QStringLiteral("EMANET FİŞİ")));
        QCOMPARE(pdfPageSizes(secondJob(pdf)), QStringList{"60x40"});
        QVERIFY(pdfText(secondJob(pdf)).contains(QStringLiteral("Parça: 3")));
    }

    // A slip with more lines than one roll page holds runs on; its pages all come before the label.
    void longSlipPagesBeforeTheLabel() {
        Dataset& satir = m_desk->deposits->Tbl_Emanet_Fis_Satir;
        for (int i = 0; i < 30; ++i) {
            satir.insert();
            satir.setValue("EMANET_ID", slips().value("ID"));
            satir.setValue("CINSI_ID", 1 + i % 2);
            satir.post();
        }
        const QString pdf = nextPdf();
        deskprint::printSlipAndLabel(nullptr);
        const QStringList slipPages = pdfPageSizes(pdf);
        QVERIFY(slipPages.size() >= 2);
        QCOMPARE(slipPages, QStringList(slipPages.size(), QStringLiteral("80x160")));
        QCOMPARE(pdfPageSizes(secondJob(pdf)), QStringList{"60x40"});
        QCOMPARE(pdfText(pdf).count(QLatin1String("Valiz")), 17); // 2 + 15 lines
    }

    // A missing label template prints the slip alone; with no templates at all nothing is printed
    // and nothing is said.
    void missingTemplates() {
        QVERIFY(QFile::remove(m_desk->templatePath("Barkod2.fr3")));
        QString pdf = nextPdf();
        deskprint::printSlipAndLabel(nullptr);
        QCOMPARE(pdfPageSizes(pdf), QStringList{"80x160"});
        QVERIFY(!QFile::exists(secondJob(pdf)));

        QVERIFY(QFile::remove(m_desk->templatePath("Barkod.fr3")));
        pdf = nextPdf();
        deskprint::printSlipAndLabel(nullptr);
        deskprint::print(nullptr, Document::Label);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(report().preparedPages().isEmpty());
    }

    // An engine error ends the print before anything is printed: a broken or foreign template, a
    // field the slip does not offer. The caller's save then stops before its commit.
    void engineErrorsPrintNothing_data() {
        QTest::addColumn<QByteArray>("labelTemplate");
        QTest::newRow("foreign file") << QByteArray("<?xml version=\"1.0\"?><TfrxReport Version=\"4.9\"/>");
        QTest::newRow("broken xml") << QByteArray("<emanet-report version=\"1\"><band kind=\"master-data\">");
        QTest::newRow("unknown field")
            << QByteArray("<emanet-report version=\"1\"><band kind=\"master-data\" "
                          "dataset=\"Fr_Rapor\" current-row-only=\"true\"><item kind=\"text\">"
                          "<text>[Fr_Rapor.MUSTERI_NO]</text></item></band></emanet-report>");
    }
    void engineErrorsPrintNothing() {
        QFETCH(QByteArray, labelTemplate);
        QFile file(m_desk->templatePath("Barkod2.fr3"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(labelTemplate);
        file.close();
        const QString pdf = nextPdf();
        QVERIFY_THROWS_EXCEPTION(ReportError, deskprint::printSlipAndLabel(nullptr));
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(slips().state(), Dataset::State::Browse);
        QCOMPARE(slips().value("EVRAK_NO").toString(), QStringLiteral("000042"));
    }

    // No printer on the computer: a clear message, and the slip is left as it was.
    void noPrinter() {
        if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("this computer has printers");
        report().setPrintOutputFile(QString());
        try {
            deskprint::printSlipAndLabel(nullptr);
            QFAIL("printing without a printer succeeded");
        } catch (const ReportError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Yazıcı bulunamadı")), qPrintable(e.message()));
        }
        QCOMPARE(slips().value("EVRAK_NO").toString(), QStringLiteral("000042"));
    }

    // The shipped templates are stored as the designer writes them: saving one unchanged from the
    // designer rewrites the very same file.
    void shippedTemplatesAreStable_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Barkod.fr3", "Barkod2.fr3", "Fis.fr3", "Rapor.fr3"})
            QTest::newRow(name) << name;
    }
    void shippedTemplatesAreStable() {
        QFETCH(QString, name);
        QFile file(m_desk->templatePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(TemplateXml::write(TemplateXml::read(bytes, name)), bytes);
    }

    // The label's barcode scans back to the slip's BARKOD on label printers of 203 and 300 dpi.
    void labelBarcodeScans_data() {
        QTest::addColumn<double>("dpi");
        QTest::newRow("203 dpi") << 203.0;
        QTest::newRow("300 dpi") << 300.0;
    }
    void labelBarcodeScans() {
        QFETCH(double, dpi);
        nextPdf();
        deskprint::print(nullptr, Document::Label);
        const QString png = m_out.filePath(QStringLiteral("label-%1.png").arg(int(dpi)));
        QCOMPARE(report().exportPng(png, dpi), QStringList{png});
        const QString decoded = DeskFixture::run("zbarimg", {"--quiet", "--raw", png}).trimmed();
        QCOMPARE(decoded, slips().value("BARKOD").toString());
    }

    // "Fiş Ön İzleme": the slip's preview, and once it is closed, the label's.
    void previewSlipThenLabel() {
        QStringList shown;
        report().setWindowHook([&](QWidget* window) {
            auto* preview = qobject_cast<ReportPreview*>(window);
            QVERIFY(preview);
            const PreparedPage& page = report().preparedPages().value(0);
            shown
                << QStringLiteral("%1x%2").arg(qRound(page.sizeMm.width())).arg(qRound(page.sizeMm.height()));
            QTimer::singleShot(0, preview, &QDialog::reject);
        });
        deskprint::previewSlipThenLabel(nullptr);
        report().setWindowHook({});
        QCOMPARE(shown, (QStringList{"80x160", "60x40"}));
    }

    // Designing a missing template opens the designer on an empty report, which saves under the
    // template's name.
    void designMissingTemplate() {
        QVERIFY(QFile::remove(m_desk->templatePath("Fis.fr3")));
        bool opened = false;
        report().setWindowHook([&](QWidget* window) {
            auto* designer = qobject_cast<ReportDesigner*>(window);
            QVERIFY(designer);
            opened = true;
            QVERIFY(report().reportTemplate().isEmpty());
            QCOMPARE(report().fileName(), m_desk->templatePath("Fis.fr3"));
            QTimer::singleShot(0, designer, &QDialog::reject);
        });
        deskprint::design(nullptr, Document::Receipt);
        report().setWindowHook({});
        QVERIFY(opened);
    }

    // The list report: the company header, and only the rows left by the grid's search row, all
    // of them even when the grid has fetched only some so far.
    void listReportOverFilteredRows() {
        saveChanges(m_desk->deposits->Tr_Edit, {&slips()});
        const QDateTime intake(QDate(2026, 6, 1), QTime(9, 30));
        const QStringList names{"Özge Ak",      "Ali Öztürk",  "Deniz Yılmaz",
                                "Mehmet Özkan", "Zeynep Kaya", "Can Öz"};
        for (int i = 0; i < names.size(); ++i)
            m_desk->addSlip({QStringLiteral("0001%1").arg(i, 2, 10, QLatin1Char('0')),
                             QString(),
                             names[i],
                             QStringLiteral("R%1").arg(i),
                             intake.addSecs(i * 3600),
                             intake.addDays(1),
                             {{2, i + 1}},
                             {}});
        saveChanges(m_desk->deposits->Tr_Edit, {&slips()});

        Dataset liste;
        liste.setTransaction(&m_desk->deposits->Tr_List);
        liste.setSelectSql(TFrm_DataModule::kSlipSelect + QStringLiteral(" order by EVRAK_NO"));
        liste.setFetchBatch(2);
        liste.open();
        const int column = liste.fieldIndex("ADI_SOYADI");
        liste.setFilter([column](const Dataset& d, int row) {
            return d.storedValue(row, column).toString().contains(QStringLiteral("Öz"));
        });
        QVERIFY(!liste.allFetched());

        TFrm_DataModule_Rapor& module = *Frm_DataModule_Rapor;
        module.bind(module.Fr_Firma, m_desk->firma->Ds_Firmalar);
        module.bind(module.Fr_Rapor, &liste);
        report().loadFromFile(m_desk->programFolder + QStringLiteral("/Rapor/Rapor.fr3"));
        report().setWindowHook(
            [](QWidget* window) { QTimer::singleShot(0, window, [window] { window->close(); }); });
        report().showPreview();
        report().setWindowHook({});

        const QString pdf = m_out.filePath(QStringLiteral("liste.pdf"));
        report().exportPdf(pdf);
        QCOMPARE(pdfPageSizes(pdf), QStringList{"297x210"});
        const QString text = pdfText(pdf);
        for (const char* shown : {"Gar Emanet Şubesi Ltd. Şti.", "İstasyon Cad. No: 5", "Konak İzmir",
                                  "EMANET LİSTESİ", "Gülşen Öztürk", "Özge Ak", "Ali Öztürk", "Mehmet Özkan",
                                  "Can Öz", "2 Valiz, 1 Çanta", "1 Çanta", "4 Çanta", "Sayfa 1 / 1"})
            QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
        for (const char* hidden : {"Ahmet Çelik", "Deniz Yılmaz", "Zeynep Kaya", "Liman Emanet"})
            QVERIFY2(!text.contains(QString::fromUtf8(hidden)), hidden);
        QCOMPARE(liste.rowCount(), 5);
    }

    // Bindings: a source that is destroyed leaves its report dataset unbound, and a template that
    // names an unbound report dataset prints its text with empty values.
    void destroyedSourceUnbinds() {
        TFrm_DataModule_Rapor& module = *Frm_DataModule_Rapor;
        {
            Dataset liste;
            liste.setTransaction(&m_desk->deposits->Tr_List);
            liste.setSelectSql(TFrm_DataModule::kSlipSelect);
            liste.open();
            module.bind(module.Fr_Rapor, &liste);
            QCOMPARE(report().dataset("Fr_Rapor"), &module.Fr_Rapor);
        }
        QVERIFY(!module.Fr_Rapor.isBound());
        QVERIFY(!report().dataset("Fr_Rapor"));
        module.bind(module.Fr_Firma, nullptr);
        report().loadFromFile(m_desk->programFolder + QStringLiteral("/Rapor/Rapor.fr3"));
        report().prepare();
        QCOMPARE(report().preparedPages().size(), 1);
    }
};

QTEST_MAIN(TestDeskPrinting)
#include "tst_deskprinting.moc"
