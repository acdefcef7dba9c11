/*
 * Sets up one temporary counter for each printing test and tears it down again. The constructor
 * points the program folder at a temporary directory, copies the templates into it, creates both
 * databases and fills them through the modules' own transactions. It leaves the company dataset on
 * company GAR and the slip and line datasets open, ready for addSlip. The destructor closes the
 * modules in reverse order before the folders disappear. exec runs one SQL statement, and run
 * captures a program's output for checks such as barcode scanning.
 */
#pragma once

// A counter with real databases for the printing tests: a program folder holding copies of the
// default templates, a catalogue with one company, a deposit database with two kinds and their
// tariffs, and the three data modules created in the program's order.

#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/datamodul_rapor.h"
#include "shell/folders.h"
#include "tests/support/testdatabases.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

class DeskFixture {
public:
    DeskFixture() {
        programFolder = m_program.path();
        // Code that finds files through folders now sees the temporary directory; the destructor
        // clears this again.
        folders::setProgramFolder(programFolder);
        // Rapor must exist before restoreTemplates, because QFile::copy fails when the target
        // folder is missing.
        QDir(programFolder).mkpath(QStringLiteral("Rapor"));
        QDir(programFolder).mkpath(QStringLiteral("Resimler"));
        restoreTemplates();

        const QString catalogue = m_data.createCatalogue();
        const QString deposit = m_data.createDeposit();

        firma = std::make_unique<TFrm_DataModule_Firma>();
        deposits = std::make_unique<TFrm_DataModule>();
        reports = std::make_unique<TFrm_DataModule_Rapor>();

        firma->IBDatabase.setDatabaseName(catalogue);
        firma->IBDatabase.open();
        exec(
            firma->IBTransaction,
            "INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, ADRES_1, IL, ILCE, TELEFON_1, DATA_YOL) VALUES "
            "(1, 'GAR', 'Gar Emanet Şubesi Ltd. Şti.', 'İstasyon Cad. No: 5', 'İzmir', 'Konak', '0232 555 66 "
            "77', 'DATA')");
        exec(firma->IBTransaction, "INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) VALUES (2, "
                                   "'LIMAN', 'Liman Emanet', 'LIMAN')");
        // The two companies are committed, and the transaction stays usable for the module's
        // datasets.
        firma->IBTransaction.commitRetaining();
        firma->Tbl_Firmalar.open();
        // Company 1 is current, so report headers show GAR's details and never Liman's.
        firma->Tbl_Firmalar.locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("GAR"));

        deposits->IBDatabase.setDatabaseName(deposit);
        deposits->IBDatabase.open();
        exec(deposits->Tr_Tanim, "INSERT INTO CINSI (ID, EMANET_CINSI) VALUES (1, 'Valiz')");
        exec(deposits->Tr_Tanim, "INSERT INTO CINSI (ID, EMANET_CINSI) VALUES (2, 'Çanta')");
        // With a count of 2, kind 1 at 50 shows as 100,00 on the printed slip, and kind 2 shows as
        // 30,00.
        exec(deposits->Tr_Tanim,
             "INSERT INTO TARIFE (ID, CINSI_ID, TURU, ILK, SON, UCRET) VALUES (1, 1, 1, 0, 10, 50)");
        exec(deposits->Tr_Tanim,
             "INSERT INTO TARIFE (ID, CINSI_ID, TURU, ILK, SON, UCRET) VALUES (2, 2, 1, 0, 10, 30)");
        deposits->Tr_Tanim.commitRetaining();
        // Both datasets must be open before addSlip inserts into them.
        deposits->Tbl_Emanet_Fis.open();
        deposits->Tbl_Emanet_Fis_Satir.open();
    }

    ~DeskFixture() {
        // Closes in the reverse of creation order, so the report module goes before the datasets
        // it may be bound to.
        reports.reset();
        deposits.reset();
        firma.reset();
        // m_program deletes the directory after this body, so the global folder must not keep
        // pointing at it.
        folders::setProgramFolder(QString());
    }

    QString templatePath(const QString& name) const {
        return programFolder + QStringLiteral("/Rapor/") + name;
    }

    // Puts fresh copies of the shipped templates into the program folder.
    void restoreTemplates() const {
        // Relies on EMANET_SOURCE_DIR, which report_screens.cpp sets when it is empty.
        const QString source = qEnvironmentVariable("EMANET_SOURCE_DIR") + QStringLiteral("/Rapor");
        for (const QString& name : QDir(source).entryList({QStringLiteral("*.fr3")}, QDir::Files)) {
            // QFile::copy does not overwrite, so the old copy is removed first.
            QFile::remove(templatePath(name));
            QFile::copy(source + QLatin1Char('/') + name, templatePath(name));
            // Gives the owner write access so tests can overwrite or delete a copied template.
            QFile(templatePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
    }

    // kind is a CINSI_ID (1 Valiz, 2 Çanta) and count is its ADET.
    struct Line {
        int kind;
        int count;
    };
    struct Slip {
        QString number;
        QString barcode;
        QString name;
        QString shelf;
        QDateTime intake;
        QDateTime expected;
        QList<Line> lines;
        QString notes;
    };

    // Inserts and posts a slip with its lines as the intake window does, inside Tr_Edit; the
    // caller commits or not. The slip dataset stands on it afterwards.
    void addSlip(const Slip& s) {
        Dataset& fis = deposits->Tbl_Emanet_Fis;
        Dataset& satir = deposits->Tbl_Emanet_Fis_Satir;
        fis.insert();
        fis.setValue("ALIS_TARIH", s.intake);
        fis.setValue("TAHMINI_TESLIM", s.expected);
        fis.setValue("EVRAK_NO", s.number);
        fis.setValue("BARKOD", s.barcode);
        fis.setValue("ADI_SOYADI", s.name);
        // Each slip gets the same TC_NO and receiving clerk, and the printing tests look for both
        // texts.
        fis.setValue("TC_NO", "12345678901");
        fis.setValue("RAF", s.shelf);
        fis.setValue("EMANET_VEREN", s.name);
        fis.setValue("EMANET_ALAN", "Kemal Işık");
        if (!s.notes.isEmpty()) fis.setValue("NOTLAR", s.notes);
        fis.post();
        // The posted slip's ID becomes EMANET_ID for each line below.
        const QVariant id = fis.value("ID");
        for (const Line& line : s.lines) {
            satir.insert();
            satir.setValue("EMANET_ID", id);
            satir.setValue("CINSI_ID", line.kind);
            satir.setValue("ADET", line.count);
            satir.post();
        }
        fis.refreshRow();
    }

    static void exec(fb::Transaction& tr, const char* sql) {
        fb::Statement st(tr, QString::fromUtf8(sql));
        st.execute();
    }

    static QString run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        // A timeout or a failed start gives a marker text instead of output, so a comparison fails
        // and names the program.
        if (!process.waitForFinished(60000)) return QStringLiteral("<%1 did not finish>").arg(program);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QString programFolder;
    std::unique_ptr<TFrm_DataModule_Firma> firma;
    std::unique_ptr<TFrm_DataModule> deposits;
    std::unique_ptr<TFrm_DataModule_Rapor> reports;

private:
    // Deleted with its contents when the fixture is destroyed, after the destructor body has
    // closed the modules.
    QTemporaryDir m_program;
    // Holds the catalogue and deposit databases created in the constructor.
    TestDataFolder m_data;
};
