// The backup program, run as the built program while this process holds a company database open
// the way the counter program does; its restored copy is logged into through the login window.
#include "app/MainForm.h"
#include "app/datamodules.h"
#include "app/giris.h"
#include "data/datamodul.h"
#include "data/deposit_lists.h"
#include "platform/fb/fb.h"
#include "platform/fb/sharedengine.h"
#include "platform/text/ini.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"
#include "tests/support/loopbackserver.h"
#include "tests/tools/runprogram.h"
#include "tools/backup.h"
#include "tools/datafolder.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Run = ProgramRun;

// The backup program sets its engine up itself, as it does when a scheduler starts it.
Run runBackup(const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD"));
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    return runProgram(QStringLiteral(SAKLAMO_BACKUP), args, env);
}

fb::ConnectionParams paramsFor(const QString& path) {
    fb::ConnectionParams p;
    p.database = path;
    return p;
}

// The slips as a list shows them: number, barcode, name, state and amount, by ID.
using Slips = QList<QStringList>;
const QString kSlipColumns = QStringLiteral("ID, EVRAK_NO, BARKOD, ADI_SOYADI, TESLIMAT, TUTAR");

Slips committedSlips(const QString& database) {
    fb::Attachment db;
    db.open(paramsFor(database));
    Slips slips;
    {
        fb::Transaction tr(db, {true});
        fb::Statement st(tr, QStringLiteral("SELECT %1 FROM EMANET_FISI ORDER BY ID").arg(kSlipColumns));
        st.execute();
        while (st.fetch()) {
            QStringList row;
            for (int i = 0; i < 6; ++i)
                row << st.value(i).toString();
            slips << row;
        }
    }
    db.close();
    return slips;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestSaklamoBackup : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_data;    // a data folder: company MERKEZ with demo slips, company SUBE empty
    QString m_program; // its program folder (Db_Ayar.ini)
    QString m_merkez;  // MERKEZ's database
    QString m_sube;    // SUBE's data name
    QString m_backup;  // the complete backup the first test makes

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // This process stands for the counter program and sets its engine up as the program
        // does; the backup program must share the files with it (a second engine that does not
        // share them is refused the open file).
        fb::useSharedEmbeddedEngine();

        InitOptions options;
        options.dataDir = path(QStringLiteral("veri"));
        options.programDir = path(QStringLiteral("program"));
        options.companyCode = QStringLiteral("MERKEZ");
        options.adminName = QStringLiteral("ADMIN");
        options.adminPassword = QStringLiteral("1234");
        options.demo = true;
        options.now = QDateTime(QDate(2026, 3, 2), QTime(10, 0));
        const InitResult result = initialiseDataFolder(options);
        m_data = result.dataDir;
        m_program = options.programDir;
        m_merkez = result.companyDatabase;

        m_sube = createCompanyDatabase(m_data, options.now.addSecs(3600));
        fb::Attachment catalogue;
        catalogue.open(paramsFor(result.catalogue));
        catalogue.executeImmediate(
            QStringLiteral("INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) VALUES "
                           "(GEN_ID(GEN_FIRMA_TANIM_ID, 1), 'SUBE', 'Sube', '%1')")
                .arg(m_sube));
        catalogue.close();
    }

    // The program holds MERKEZ open with a committed change and one still in flight; the backup
    // runs meanwhile, takes the committed state and leaves the program's work alone. The
    // restored copy takes the login and lists the same slips.
    void backupWhileInUseRestoresAndLogsIn() {
        fb::Attachment program;
        program.open(paramsFor(m_merkez));
        fb::Transaction tr(program);
        fb::Statement change(tr, QStringLiteral("UPDATE EMANET_FISI SET ADI_SOYADI = :AD WHERE ID = "
                                                "(SELECT MIN(ID) FROM EMANET_FISI WHERE ID > :SONRA)"));
        change.setParam(QStringLiteral("AD"), QStringLiteral("KAYDEDİLDİ"));
        change.setParam(QStringLiteral("SONRA"), 0);
        change.execute();
        tr.commitRetaining();
        change.setParam(QStringLiteral("AD"), QStringLiteral("YARIM KALAN"));
        change.setParam(QStringLiteral("SONRA"), 10);
        change.execute(); // not committed while the backup runs
        const Slips expected = committedSlips(m_merkez);
        QVERIFY(expected.size() > 100);

        const Run backup =
            runBackup({"--program", m_program, "--to", path(QStringLiteral("yedekler")), "--keep", "3"});
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.out + backup.err));
        // One line per database: the catalogue, the empty template, each company.
        for (const QString& line : {QStringLiteral("FIRMA.FDB (firma kataloğu): tamam"),
                                    QStringLiteral("Bos_Data/DATA.FDB (boş veritabanı): tamam"),
                                    QFileInfo(m_merkez).fileName() + QStringLiteral(" (firma MERKEZ): tamam"),
                                    m_sube + QStringLiteral(".FDB (firma SUBE): tamam")})
            QVERIFY2(backup.out.contains(line), qPrintable(backup.out));
        const QStringList made = entries(path(QStringLiteral("yedekler")));
        QCOMPARE(made.size(), 1);
        m_backup = path(QStringLiteral("yedekler/") + made.first());
        // The backup holds customers' names and the users' passwords: other users read nothing
        // of it, whatever the mask of the shell that started the tool (this test's: 022).
        for (const QString& entry :
             {m_backup, m_backup + QStringLiteral("/Bos_Data"), m_backup + QStringLiteral("/FIRMA.fbk"),
              m_backup + QStringLiteral("/Bos_Data/DATA.fbk")}) {
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(entry).constData(), &info), 0);
            QVERIFY2((info.st_mode & 07) == 0, qPrintable(entry));
        }

        // The program's attachment carries on: its pending change commits.
        tr.commit();
        program.close();
        QCOMPARE(committedSlips(m_merkez).size(), expected.size());

        const QString restored = path(QStringLiteral("geri yüklenen"));
        const Run restore = runBackup({"--restore", "--from", m_backup, "--data", restored});
        QVERIFY2(restore.exitCode == 0, qPrintable(restore.out + restore.err));
        QVERIFY(QFileInfo::exists(restored + QStringLiteral("/Bos_Data/DATA.FDB")));
        QVERIFY(QFileInfo::exists(restored + u'/' + m_sube + QStringLiteral(".FDB")));

        // The login reads the catalogue of the restored folder and opens MERKEZ's database there.
        const QString loginProgram = path(QStringLiteral("program2"));
        IniFile ini(loginProgram + QStringLiteral("/Ayarlar/Db_Ayar.ini"));
        ini.write(kDbSection, kDbKey, restored);
        ini.save();
        folders::setProgramFolder(loginProgram);
        ui::MessageHook hook;
        auto* login = new TFrm_Giris;
        login->show();
        login->cxComboBox1->setEditText(QStringLiteral("MERKEZ"));
        QTest::keyClicks(login->cxTextEdit1, QStringLiteral("ADMIN"));
        QTest::keyClicks(login->cxTextEdit2, QStringLiteral("1234"));
        QTest::mouseClick(login->cxButton1, Qt::LeftButton);
        QCOMPARE(hook.count(), 0);
        QVERIFY(Frm_Ana_Form);
        QCOMPARE(Frm_DataModule->IBDatabase.databaseName(), restored + u'/' + QFileInfo(m_merkez).fileName());

        Slips listed;
        {
            deposit_lists::DepositList list(*Frm_DataModule, deposit_lists::ListKind::All);
            list.list({});
            Dataset& rows = list.Tbl_Liste;
            for (rows.first(); !rows.eof(); rows.next()) {
                QStringList row;
                for (const QString& column : kSlipColumns.split(QStringLiteral(", ")))
                    row << rows.value(column).toString();
                listed << row;
            }
        }
        std::sort(listed.begin(), listed.end(),
                  [](const QStringList& a, const QStringList& b) { return a[0].toInt() < b[0].toInt(); });
        QCOMPARE(listed, expected);
        QVERIFY(std::any_of(listed.cbegin(), listed.cend(),
                            [](const QStringList& r) { return r[3] == QStringLiteral("KAYDEDİLDİ"); }));
        QVERIFY(std::none_of(listed.cbegin(), listed.cend(),
                             [](const QStringList& r) { return r[3] == QStringLiteral("YARIM KALAN"); }));

        delete login;
        delete Frm_Ana_Form;
        datamodules::destroy();
        folders::setProgramFolder({});
    }

    // What must not happen: a restore over existing data, of an incomplete backup, or of a
    // backup that lacks a company; each stops with a Turkish message and a non-zero exit code,
    // leaving the target as it was.
    void refusals_data() {
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString target = QStringLiteral("@/hedef");
        QTest::newRow("restore over a data folder")
            << "" << QStringList{"--restore", "--from", "@backup", "--data", "@data"} << 1 << "boş değil";
        QTest::newRow("restore of a backup without a company")
            << "drop MERKEZ" << QStringList{"--restore", "--from", "@/eksik", "--data", target} << 1
            << "Yedekte MERKEZ firmasının veritabanı";
        QTest::newRow("restore of a folder without a backup")
            << "" << QStringList{"--restore", "--from", "@/", "--data", target} << 1
            << "FIRMA.fbk bulunamadı";
        QTest::newRow("restore without a target")
            << "" << QStringList{"--restore", "--from", "@backup"} << 2 << "Kullanım:";
        QTest::newRow("backup without --to") << "" << QStringList{"--data", "@data"} << 2 << "--to verilmedi";
        QTest::newRow("backup of a folder without a catalogue")
            << "" << QStringList{"--data", "@/", "--to", "@/y"} << 1 << "FIRMA.FDB) yok";
    }

    void refusals() {
        QFETCH(QString, prepare);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QVERIFY2(!m_backup.isEmpty(), "the backup test runs first");
        QTemporaryDir scratch;
        if (prepare == QLatin1String("drop MERKEZ")) {
            const QString copy = scratch.filePath(QStringLiteral("eksik"));
            QVERIFY(QDir().mkpath(copy + QStringLiteral("/Bos_Data")));
            for (const QString& name : entries(m_backup))
                if (name.endsWith(QStringLiteral(".fbk")) && name != QFileInfo(m_merkez).baseName() + ".fbk")
                    QVERIFY(QFile::copy(m_backup + u'/' + name, copy + u'/' + name));
        }
        for (QString& arg : args)
            arg.replace(QStringLiteral("@backup"), m_backup)
                .replace(QStringLiteral("@data"), m_data)
                .replace(QStringLiteral("@/"), scratch.path() + u'/');
        const QStringList dataBefore = entries(m_data);

        const Run r = runBackup(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(entries(m_data), dataBefore);
        QVERIFY(!QFileInfo::exists(scratch.filePath(QStringLiteral("hedef"))));
        QVERIFY(!QFileInfo::exists(scratch.filePath(QStringLiteral("y"))));
    }

    // A company database that cannot be backed up: its file is missing, or its data name points
    // out of the data folder (which is refused, not followed). The others are still backed up,
    // the run says which one failed, exits with 1, and its folder is marked incomplete, which a
    // restore refuses.
    void failedDatabaseMarksBackupIncomplete_data() {
        QTest::addColumn<QString>("subeDataName"); // empty: SUBE's own, whose file is left out
        QTest::addColumn<QString>("line");
        QTest::newRow("database missing") << QString() << QStringLiteral(".FDB (firma SUBE): HATA");
        QTest::newRow("data name out of the folder")
            << QStringLiteral("../disari/") + QFileInfo(m_merkez).baseName()
            << QStringLiteral("SUBE: HATA: firmanın veritabanı adı (DATA_YOL) geçersiz");
    }

    void failedDatabaseMarksBackupIncomplete() {
        QFETCH(QString, subeDataName);
        QFETCH(QString, line);
        QTemporaryDir scratch;
        const QString data = scratch.filePath(QStringLiteral("veri"));
        QVERIFY(QDir().mkpath(data + QStringLiteral("/Bos_Data")));
        QVERIFY(QDir().mkpath(scratch.filePath(QStringLiteral("disari"))));
        for (const QString& name : {QStringLiteral("FIRMA.FDB"), QStringLiteral("Bos_Data/DATA.FDB"),
                                    QFileInfo(m_merkez).fileName()})
            QVERIFY(QFile::copy(m_data + u'/' + name, data + u'/' + name));
        // A database outside the data folder that a followed "../" would reach.
        QVERIFY(QFile::copy(m_merkez,
                            scratch.filePath(QStringLiteral("disari/")) + QFileInfo(m_merkez).fileName()));
        if (!subeDataName.isEmpty()) {
            fb::Attachment catalogue;
            catalogue.open(paramsFor(data + QStringLiteral("/FIRMA.FDB")));
            catalogue.executeImmediate(
                QStringLiteral("UPDATE FIRMA_TANIM SET DATA_YOL = '%1' WHERE FIRMA_KODU = 'SUBE'")
                    .arg(subeDataName));
            catalogue.close();
        }

        const Run r = runBackup({"--data", data, "--to", scratch.filePath(QStringLiteral("y"))});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.contains(QFileInfo(m_merkez).fileName() + QStringLiteral(" (firma MERKEZ): tamam")),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(line), qPrintable(r.out));
        QCOMPARE(entries(scratch.filePath(QStringLiteral("disari"))),
                 QStringList{QFileInfo(m_merkez).fileName()});
        QVERIFY2(r.err.contains(QStringLiteral("Yedek EKSİK")), qPrintable(r.err));
        const QStringList made = entries(scratch.filePath(QStringLiteral("y")));
        QCOMPARE(made.size(), 1);
        QVERIFY(made.first().endsWith(QStringLiteral(".eksik")));

        const Run restore =
            runBackup({"--restore", "--from", scratch.filePath(QStringLiteral("y/")) + made.first(), "--data",
                       scratch.filePath(QStringLiteral("hedef"))});
        QCOMPARE(restore.exitCode, 1);
        QVERIFY2(restore.err.contains(QStringLiteral("eksik kalmış")), qPrintable(restore.err));
        QVERIFY(!QFileInfo::exists(scratch.filePath(QStringLiteral("hedef"))));
    }

    // A data folder on a Firebird server, reached as the program's own database user: the
    // backup reads through the server and writes here; the restore writes through the server
    // into a new folder there, and refuses to write over the databases of an existing one.
    void throughServer() {
        if (!LoopbackServer::available()) QSKIP("the Firebird server package is not installed");
        LoopbackServer server;
        server.start();
        server.runAsAdmin(QStringLiteral("CREATE USER EMANET PASSWORD 'kasa-1' USING PLUGIN Srp"));
        server.runAsAdmin(QStringLiteral("GRANT CREATE DATABASE TO USER EMANET"));
        const QString folder = server.dataFolder() + QStringLiteral("/emanet");
        const QString restored = server.dataFolder() + QStringLiteral("/geri");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/Bos_Data")));
        QVERIFY(QDir().mkpath(restored + QStringLiteral("/Bos_Data")));
        InitOptions options;
        options.dataDir = server.remote(folder);
        options.programDir = path(QStringLiteral("sunucu-program"));
        options.companyCode = QStringLiteral("SUNUCU");
        options.dbUser = QStringLiteral("EMANET");
        options.dbPassword = QStringLiteral("kasa-1");
        options.now = QDateTime::currentDateTime();
        const InitResult result = initialiseDataFolder(options);

        const QString backups = path(QStringLiteral("sunucu-yedek"));
        const Run backup = runBackup({"--program", options.programDir, "--to", backups});
        QVERIFY2(backup.exitCode == 0, qPrintable(backup.out + backup.err));
        QVERIFY2(backup.out.contains(result.dataName + QStringLiteral(".FDB (firma SUNUCU): tamam")),
                 qPrintable(backup.out));
        const QString made = backups + u'/' + entries(backups).value(0);

        const QStringList restore{"--program", options.programDir,     "--restore", "--from", made,
                                  "--data",    server.remote(restored)};
        const Run first = runBackup(restore);
        QVERIFY2(first.exitCode == 0, qPrintable(first.out + first.err));
        const Run again = runBackup(restore);
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QStringLiteral("FIRMA.FDB geri yüklenemedi")), qPrintable(again.err));

        // The first restore's databases are still there, for the program's user.
        fb::ConnectionParams params = paramsFor(server.remote(restored + QStringLiteral("/FIRMA.FDB")));
        params.user = options.dbUser;
        params.password = options.dbPassword;
        fb::Attachment catalogue;
        catalogue.open(params);
        {
            fb::Transaction tr(catalogue, {true});
            fb::Statement st(tr, QStringLiteral("SELECT FIRMA_KODU, DATA_YOL FROM FIRMA_TANIM"));
            st.execute();
            QVERIFY(st.fetch());
            QCOMPARE(st.value(0).toString(), QStringLiteral("SUNUCU"));
            QCOMPARE(st.value(1).toString(), result.dataName);
        }
        catalogue.close();
        params.database = server.remote(restored + u'/' + result.dataName + QStringLiteral(".FDB"));
        fb::Attachment company;
        company.open(params);
        company.close();
    }

    // Old backups go oldest first, and only the backup folders this program names.
    void removesOnlyOldestBackups() {
        QTemporaryDir root;
        const QStringList names{"Yedek_2026-01-02_01-00-00",
                                "Yedek_2026-01-01_01-00-00_2",
                                "Yedek_2026-01-01_01-00-00",
                                "Yedek_2025-12-31_23-59-59.eksik",
                                "Yedek_2026-01-03_01-00-00_10",
                                "Yedek_2026-01-03_01-00-00_9",
                                "fotograflar"};
        for (const QString& name : names)
            QVERIFY(QDir(root.path()).mkpath(name + QStringLiteral("/Bos_Data")));
        QVERIFY(QFile(root.filePath("Yedek_2026-01-01_01-00-00/FIRMA.fbk")).open(QIODevice::WriteOnly));
        QVERIFY(
            QFile(root.filePath("Yedek_2026-01-01_01-00-00/Bos_Data/DATA.fbk")).open(QIODevice::WriteOnly));
        const backup::PruneResult result = backup::removeOldBackups(root.path(), 3);
        QCOMPARE(result.removed, QStringList({root.filePath("Yedek_2026-01-01_01-00-00"),
                                              root.filePath("Yedek_2026-01-01_01-00-00_2")}));
        QVERIFY(result.leftAlone.isEmpty());
        QCOMPARE(entries(root.path()),
                 QStringList({"Yedek_2025-12-31_23-59-59.eksik", "Yedek_2026-01-02_01-00-00",
                              "Yedek_2026-01-03_01-00-00_10", "Yedek_2026-01-03_01-00-00_9", "fotograflar"}));
    }

    // An old entry named like a backup that a backup did not make is reported and left as it
    // is; above all a link is never followed into the folder it names.
    void plantedEntriesAreLeftAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("link to a folder") << "link"
                                          << "bir bağlantı (link), yedek klasörü değil";
        QTest::newRow("file") << "file"
                              << "bir klasör değil";
        QTest::newRow("folder with a file no backup writes") << "stranger"
                                                             << "yedeğin yapmadığı bir girdi var: notlar.txt";
        QTest::newRow("link inside a backup") << "inner link"
                                              << "yedeğin yapmadığı bir girdi var: FIRMA.fbk";
        QTest::newRow("another user's folder") << "foreign"
                                               << "bu kullanıcının yaptığı bir yedek değil";
    }
    void plantedEntriesAreLeftAlone() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        if (kind == QLatin1String("foreign") && ::geteuid() != 0) QSKIP("needs root to give a folder away");
        QTemporaryDir root;
        QTemporaryDir elsewhere; // files the entry leads to
        const QString kept = elsewhere.filePath(QStringLiteral("FIRMA.fbk"));
        QVERIFY(QFile(kept).open(QIODevice::WriteOnly));
        const QString old = root.filePath(QStringLiteral("Yedek_2026-01-01_01-00-00"));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("Yedek_2026-01-02_01-00-00"))));
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere.path(), old));
        } else if (kind == QLatin1String("file")) {
            QVERIFY(QFile(old).open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(old + QStringLiteral("/Bos_Data")));
            QVERIFY(QFile(old + QStringLiteral("/Bos_Data/DATA.fbk")).open(QIODevice::WriteOnly));
            if (kind == QLatin1String("stranger"))
                QVERIFY(QFile(old + QStringLiteral("/notlar.txt")).open(QIODevice::WriteOnly));
            if (kind == QLatin1String("inner link"))
                QVERIFY(QFile::link(kept, old + QStringLiteral("/FIRMA.fbk")));
            if (kind == QLatin1String("foreign"))
                QCOMPARE(::chown(QFile::encodeName(old).constData(), 65534, 65534), 0);
        }
        const backup::PruneResult result = backup::removeOldBackups(root.path(), 1);
        QVERIFY(result.removed.isEmpty());
        QCOMPARE(result.leftAlone,
                 QStringList(QDir::toNativeSeparators(old) + QStringLiteral(": ") + reason));
        QVERIFY(QFileInfo::exists(kept));
        QVERIFY(QFileInfo(old).exists() || QFileInfo(old).isSymLink());
    }

    // --check-history checks the chain of the catalogue and of every company's database: whole
    // ones say so; a history row changed behind the program's back is named, with exit code 1.
    void checkHistory() {
        const Run whole = runBackup({"--check-history", "--program", m_program});
        QCOMPARE(whole.exitCode, 0);
        QVERIFY2(whole.out.contains(QStringLiteral("FIRMA.FDB (firma kataloğu): Geçmiş kayıtları sağlam")),
                 qPrintable(whole.out + whole.err));
        QVERIFY2(whole.out.contains(QStringLiteral("(firma MERKEZ): Geçmiş kayıtları sağlam")),
                 qPrintable(whole.out));

        fb::Attachment db;
        db.open(paramsFor(m_merkez));
        db.executeImmediate(QStringLiteral("ALTER TRIGGER GECMIS_BUD INACTIVE"));
        db.executeImmediate(
            QStringLiteral("UPDATE GECMIS SET KULLANICI = 'BIRI' WHERE ID = (SELECT MIN(ID) FROM GECMIS)"));
        db.executeImmediate(QStringLiteral("ALTER TRIGGER GECMIS_BUD ACTIVE"));
        db.close();
        const Run broken = runBackup({"--check-history", "--program", m_program});
        QCOMPARE(broken.exitCode, 1);
        QVERIFY2(broken.out.contains(QStringLiteral("(firma MERKEZ): Geçmiş kayıtlarında bozulma bulundu")),
                 qPrintable(broken.out));
        QVERIFY(broken.out.contains(QStringLiteral("FIRMA.FDB (firma kataloğu): Geçmiş kayıtları sağlam")));
    }
};

QTEST_MAIN(TestSaklamoBackup)
#include "tst_saklamo_backup.moc"
