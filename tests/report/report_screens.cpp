// Screenshots for a person to look at: the preview and the designer of the desk's documents and
// the list report, filled from a real slip. Run under xvfb-run; writes the pictures into the
// folder given (default /tmp).

#include "deskfixture.h"

#include "desk/desk_printing.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    // Must be set before DeskFixture is built, because its constructor copies the templates from
    // this folder.
    if (qEnvironmentVariableIsEmpty("EMANET_SOURCE_DIR"))
        qputenv("EMANET_SOURCE_DIR", EMANET_SOURCE_DIR_DEFAULT);

    DeskFixture desk;
    // Slip 000041 is taken an hour before this time and 000042 at it.
    const QDateTime intake(QDate(2026, 5, 4), QTime(10, 15));
    desk.addSlip({"000041",
                  "8690000000418",
                  "Ahmet Çelik",
                  "A-3",
                  intake.addSecs(-3600),
                  intake.addDays(1),
                  {{1, 1}},
                  {}});
    desk.addSlip({"000042",
                  "8691234567890",
                  "Gülşen Öztürk",
                  "B-12",
                  intake,
                  intake.addDays(2),
                  {{1, 2}, {2, 1}},
                  QStringLiteral("Valizlerden biri kırık; sapı bantlı.")});

    // Every preview and designer window this report opens goes through the hook below.
    Report& report = Frm_DataModule_Rapor->frxReport1;
    QString shot;
    // shot is captured by reference and read when the timer fires, so each window must close
    // before shot is given its next name.
    report.setWindowHook([&](QWidget* window) {
        window->resize(1280, 720);
        QTimer::singleShot(700, window, [&, window] {
            QTimer::singleShot(300, window, [&, window] {
                window->grab().save(out + QLatin1Char('/') + shot);
                // Only previews with prepared pages also write page images at 150 dpi, e.g.
                // emanet-fis-onizleme-sayfa.png. The designer shot gets none.
                if (!report.preparedPages().isEmpty() && shot.contains(QLatin1String("onizleme")))
                    report.exportPng(
                        out + QLatin1Char('/') +
                            QString(shot).replace(QLatin1String(".png"), QLatin1String("-sayfa.png")),
                        150);
                window->close();
            });
        });
    });
    shot = QStringLiteral("emanet-fis-onizleme.png");
    deskprint::preview(nullptr, deskprint::Document::Slip);
    shot = QStringLiteral("emanet-etiket-onizleme.png");
    deskprint::preview(nullptr, deskprint::Document::Label);
    shot = QStringLiteral("emanet-fis-tasarim.png");
    deskprint::design(nullptr, deskprint::Document::Slip);

    // The receipt of slip 000041, handed back three days later with part of the fee received.
    Dataset& slips = desk.deposits->Tbl_Emanet_Fis;
    // Commits both posted slips in Tr_Edit so the dataset can move to 000041.
    saveChanges(desk.deposits->Tr_Edit, {&slips});
    slips.locate(QStringLiteral("EVRAK_NO"), QStringLiteral("000041"));
    // That is three days after 000042's intake, which is 3 days and 1 hour after 000041's own.
    slips.setValue("VERIS_TARIH", intake.addDays(3));
    slips.setValue("TESLIMAT", 1);
    slips.setValue("ALINAN_UCRET", QVariant::fromValue(txt::Decimal(20, 0)));
    slips.post();
    slips.refreshRow();
    shot = QStringLiteral("emanet-teslim-onizleme.png");
    deskprint::preview(nullptr, deskprint::Document::Receipt);
    shot = QStringLiteral("emanet-liste-onizleme.png");
    // The list report is bound to the company at GAR and to the slip dataset, then shown through
    // the same hook.
    desk.reports->bind(desk.reports->Fr_Firma, desk.firma->Ds_Firmalar);
    desk.reports->bind(desk.reports->Fr_Rapor, &slips);
    report.loadFromFile(desk.templatePath(QStringLiteral("Rapor.fr3")));
    report.showPreview();
    // Returns 0 even if a picture failed to save.
    return 0;
}
