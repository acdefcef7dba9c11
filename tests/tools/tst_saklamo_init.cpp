// The data folder initialiser, run as the built program on temporary folders.

#include "platform/fb/fb.h"
#include "platform/text/cp1254.h"
#include "platform/text/ini.h"
#include "tests/tools/runprogram.h"
#include "tools/demodata.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

namespace {

using Run = ProgramRun;

Run runInit(const QStringList& args, const QString& program = QStringLiteral(SAKLAMO_INIT)) {
    return runProgram(program, args);
}

// Every file under `root` with a digest of its bytes and its modification time.
std::map<QString, QString> snapshot(const QString& root) {
    std::map<QString, QString> files;
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QString stamp = info.isDir() ? QStringLiteral("dir") : QString();
        if (info.isFile()) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            stamp =
                QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex()) +
                u' ' + QString::number(info.lastModified().toMSecsSinceEpoch());
        }
        files[path] = stamp;
    }
    return files;
}

fb::ConnectionParams paramsFor(const QString& path) {
    fb::ConnectionParams p;
    p.database = path;
    p.password = QStringLiteral("tulipfarm");
    return p;
}

// Runs one select and returns all its rows.
QList<QVariantList> rows(const QString& database, const QString& sql) {
    fb::Attachment db;
    db.open(paramsFor(database));
    QList<QVariantList> result;
    {
        fb::Transaction tr(db, {true});
        fb::Statement st(tr, sql);
        st.execute();
        while (st.fetch()) {
            QVariantList row;
            for (int i = 0; i < static_cast<int>(st.columns().size()); ++i)
                row << st.value(i);
            result << row;
        }
    }
    db.close();
    return result;
}

QVariant scalar(const QString& database, const QString& sql) {
    const auto r = rows(database, sql);
    return r.isEmpty() ? QVariant() : r.first().value(0);
}

txt::Decimal money(const QVariant& v) {
    return v.isNull() ? txt::Decimal(0, 2) : v.value<txt::Decimal>();
}

} // namespace

class TestSaklamoInit : public QObject {
    Q_OBJECT

private slots:
    // A data folder with a company and its administrator; the user's name and password carry
    // Turkish letters so that the catalogue is seen to hold Windows-1254 text.
    void createsDataFolder() {
        QTemporaryDir tmp;
        const QString data = tmp.filePath(QStringLiteral("veri klasoru/Emanet"));
        const QString program = tmp.filePath(QStringLiteral("program"));
        const Run r = runInit(
            {"--data", data, "--program", program, "--company", "MERKEZ", "--admin", "Yönetici", "Şifre-1"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));

        QVERIFY(QFileInfo::exists(data + "/FIRMA.FDB"));
        QVERIFY(QFileInfo::exists(data + "/Bos_Data/DATA.FDB"));

        const auto companies =
            rows(data + "/FIRMA.FDB", "SELECT FIRMA_KODU, UNVANI, DATA_YOL FROM FIRMA_TANIM");
        QCOMPARE(companies.size(), 1);
        QCOMPARE(companies[0][0].toString(), QStringLiteral("MERKEZ"));
        QVERIFY(!companies[0][1].toString().isEmpty());
        const QString dataName = companies[0][2].toString();
        QVERIFY2(
            QRegularExpression(QStringLiteral("^\\d{4}_\\d{2}_\\d{2}_\\d{2}$")).match(dataName).hasMatch(),
            qPrintable(dataName));
        QVERIFY(QFileInfo::exists(data + u'/' + dataName + ".FDB"));

        const auto users =
            rows(data + "/FIRMA.FDB", "SELECT KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, INCELE, "
                                      "YONETICI FROM KULLANICI");
        QCOMPARE(users.size(), 1);
        QCOMPARE(users[0][0].toString(), QStringLiteral("Yönetici"));
        QCOMPARE(users[0][1].toString(), QStringLiteral("Şifre-1"));
        for (int i = 2; i < 7; ++i)
            QCOMPARE(users[0][i].toString(), QStringLiteral("True"));

        // The company's database is a copy of the empty template: its tables are there, empty
        // but for the one settings row.
        const QString company = data + u'/' + dataName + ".FDB";
        QCOMPARE(scalar(company, "SELECT COUNT(*) FROM EMANET_FISI").toInt(), 0);
        QCOMPARE(scalar(company, "SELECT COUNT(*) FROM CINSI").toInt(), 0);
        const auto settings = rows(company, "SELECT CALISMA_TURU, FIS_NO FROM TANIMLAR");
        QCOMPARE(settings.size(), 1);
        QVERIFY(settings[0][1].isNull());
        QCOMPARE(scalar(data + "/Bos_Data/DATA.FDB", "SELECT COUNT(*) FROM TANIMLAR").toInt(), 1);

        // Db_Ayar.ini: Windows-1254 bytes, CR LF line ends, the absolute data folder.
        const QString iniPath = program + "/Ayarlar/Db_Ayar.ini";
        QFile ini(iniPath);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray bytes = ini.readAll();
        QCOMPARE(bytes, "[DB_YOL]\r\nVeri Tabani Yol=" + *cp1254::encode(QDir::cleanPath(data)) + "\r\n");
        QCOMPARE(IniFile::readValue(iniPath, "DB_YOL", "Veri Tabani Yol"), QDir::cleanPath(data));
    }

    // Without --program the settings file goes beside the program itself.
    void settingsBesideProgramByDefault() {
        QTemporaryDir tmp;
        const QString program = tmp.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(program));
        const QString copy = program + "/saklamo-init";
        QVERIFY(QFile::copy(QStringLiteral(SAKLAMO_INIT), copy));
        const QString data = tmp.filePath(QStringLiteral("data"));
        const Run r = runInit({"--data", data}, copy);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(IniFile::readValue(program + "/Ayarlar/Db_Ayar.ini", "DB_YOL", "Veri Tabani Yol"), data);
        // No company, no user were asked for.
        QCOMPARE(scalar(data + "/FIRMA.FDB", "SELECT COUNT(*) FROM FIRMA_TANIM").toInt(), 0);
        QCOMPARE(scalar(data + "/FIRMA.FDB", "SELECT COUNT(*) FROM KULLANICI").toInt(), 0);
    }

    // A second run on a folder that already holds data fails and changes nothing, neither in
    // the data folder nor in the settings file.
    void refusesExistingFolder_data() {
        QTest::addColumn<QString>("existing"); // what the folder already holds
        QTest::newRow("catalogue") << "FIRMA.FDB";
        QTest::newRow("template only") << "Bos_Data/DATA.FDB";
    }
    void refusesExistingFolder() {
        QFETCH(QString, existing);
        QTemporaryDir tmp;
        const QString data = tmp.filePath(QStringLiteral("data"));
        const QString program = tmp.filePath(QStringLiteral("program"));
        Run first =
            runInit({"--data", data, "--program", program, "--company", "A1", "--admin", "ADMIN", "1"});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        if (existing != QLatin1String("FIRMA.FDB")) QVERIFY(QFile::remove(data + "/FIRMA.FDB"));

        // The settings file is made to point elsewhere, so that a rewrite would show.
        IniFile::writeValue(program + "/Ayarlar/Db_Ayar.ini", "DB_YOL", "Veri Tabani Yol", "/baska/yer");
        const auto before = snapshot(tmp.path());
        QTest::qWait(20); // a rewrite in the same millisecond would not change the time stamp

        const Run second =
            runInit({"--data", data, "--program", program, "--company", "B2", "--admin", "X", "2", "--demo"});
        QVERIFY(second.exitCode != 0);
        QVERIFY2(second.err.contains(existing.section(u'/', -1)), qPrintable(second.err));
        QCOMPARE(snapshot(tmp.path()), before);
    }

    // Wrong calls are refused before anything is created.
    void refusesBadArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no data folder") << QStringList{"--company", "A"} << 2;
        QTest::newRow("unknown option") << QStringList{"--data", "@DATA", "--firma", "A"} << 2;
        QTest::newRow("admin without password") << QStringList{"--data", "@DATA", "--admin", "ADMIN"} << 2;
        QTest::newRow("empty password") << QStringList{"--data", "@DATA", "--admin", "ADMIN", ""} << 1;
        QTest::newRow("name outside the code page")
            << QStringList{"--data", "@DATA", "--admin", "Ādmin", "1"} << 1;
        QTest::newRow("empty company code") << QStringList{"--data", "@DATA", "--company", ""} << 1;
        QTest::newRow("password file missing")
            << QStringList{"--data", "@DATA", "--db-user", "EMANET", "--db-password-file", "@DATA.yok"} << 1;
        QTest::newRow("password twice")
            << QStringList{"--data",        "@DATA", "--db-user",          "EMANET",
                           "--db-password", "x",     "--db-password-file", "@DATA.yok"}
            << 2;
    }
    void refusesBadArguments() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QTemporaryDir tmp;
        const QString data = tmp.filePath(QStringLiteral("data"));
        args.replaceInStrings(QStringLiteral("@DATA"), data);
        args << "--program" << tmp.filePath(QStringLiteral("program"));
        const Run r = runInit(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(!r.err.trimmed().isEmpty());
        QVERIFY(!QFileInfo::exists(data));
        QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("program"))));
    }

    // Passwords reach the tool from standard input or a file, never from its command line, and
    // the settings file that keeps the database password is for the owner and the group alone,
    // also where a readable one was there before.
    void passwordsOffTheCommandLine() {
        QTemporaryDir tmp;
        const QString data = tmp.filePath(QStringLiteral("data"));
        const QString program = tmp.filePath(QStringLiteral("program"));
        const QString iniPath = program + "/Ayarlar/Db_Ayar.ini";
        QVERIFY(QDir().mkpath(program + "/Ayarlar"));
        IniFile::writeValue(iniPath, "DB_YOL", "Veri Tabani Yol", "/eski/yer");
        QVERIFY(QFile::setPermissions(iniPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                   QFile::ReadOther));
        const QString secretFile = tmp.filePath(QStringLiteral("sifre"));
        QFile secret(secretFile);
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("Gizli-db-42\n");
        secret.close();

        QProcess init;
        init.start(QStringLiteral(SAKLAMO_INIT),
                   {"--data", data, "--program", program, "--company", "MERKEZ", "--admin", "YONETICI", "-",
                    "--db-user", "EMANET", "--db-password-file", secretFile});
        init.write("Yönetici Şifresi\n");
        init.closeWriteChannel();
        QVERIFY(init.waitForFinished(120000));
        QVERIFY2(init.exitCode() == 0, init.readAllStandardError().constData());
        QCOMPARE(IniFile::readValue(iniPath, "DB_YOL", "Veri Tabani Sifre"), QStringLiteral("Gizli-db-42"));
        QCOMPARE(QFileInfo(iniPath).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QCOMPARE(scalar(data + "/FIRMA.FDB", "SELECT SIFRE FROM KULLANICI").toString(),
                 QStringLiteral("Yönetici Şifresi"));
    }

    // A failure after the databases were made (here: the settings folder cannot be created)
    // removes what the run had created.
    void failureLeavesNothingBehind() {
        QTemporaryDir tmp;
        const QString program = tmp.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(program));
        QFile blocker(program + "/Ayarlar"); // a file where the settings folder should go
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString data = tmp.filePath(QStringLiteral("data"));
        const Run r = runInit({"--data", data, "--program", program, "--company", "A", "--demo"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!r.err.trimmed().isEmpty());
        QVERIFY(!QFileInfo::exists(data));
    }

    // --demo: a living counter whose fees were computed by the database itself.
    void demoData() {
        QTemporaryDir tmp;
        const QString data = tmp.filePath(QStringLiteral("data"));
        const QDateTime started = QDateTime::currentDateTime();
        const Run r = runInit({"--data", data, "--program", tmp.filePath(QStringLiteral("p")), "--company",
                               "DEMO", "--admin", "ADMIN", "1234", "--demo"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        qInfo("saklamo-init --demo took %.1f s",
              double(started.msecsTo(QDateTime::currentDateTime())) / 1000.0);
        const QString dataName = scalar(data + "/FIRMA.FDB", "SELECT DATA_YOL FROM FIRMA_TANIM").toString();
        const QString db = data + u'/' + dataName + ".FDB";

        // Kinds and tariffs in every time unit; one kind is kept free of charge.
        const auto kinds =
            rows(db, "SELECT C.EMANET_CINSI, (SELECT COUNT(*) FROM TARIFE T WHERE T.CINSI_ID = C.ID) "
                     "FROM CINSI C");
        QVERIFY(kinds.size() >= 7);
        QStringList names;
        for (const auto& k : kinds)
            names << k[0].toString();
        QVERIFY(names.contains(QStringLiteral("Çanta")));
        QVERIFY(names.contains(QStringLiteral("Sırt Çantası")));
        QCOMPARE(scalar(db, "SELECT COUNT(DISTINCT TURU) FROM TARIFE").toInt(), 4);

        const auto settings = rows(db, "SELECT CALISMA_TURU, FIS_NO FROM TANIMLAR");
        QCOMPARE(settings.size(), 1);
        QCOMPARE(settings[0][0].toInt(), 1);
        QCOMPARE(settings[0][1].toString(), scalar(db, "SELECT MAX(EVRAK_NO) FROM EMANET_FISI").toString());

        const auto slips = rows(
            db, "SELECT F.ID, F.BARKOD, F.TC_NO, F.ALIS_TARIH, F.VERIS_TARIH, F.TESLIMAT, F.TAHMINI_TESLIM, "
                "F.TUTAR, F.ALINAN_UCRET, F.KALAN_TUTAR, F.PARCA_ADET, F.SAAT, "
                "(SELECT COUNT(*) FROM EMANET_CINSI L WHERE L.EMANET_ID = F.ID), "
                "(SELECT SUM(L.TUTAR) FROM EMANET_CINSI L WHERE L.EMANET_ID = F.ID), "
                "(SELECT SUM(L.ADET) FROM EMANET_CINSI L WHERE L.EMANET_ID = F.ID), "
                "(SELECT COUNT(*) FROM EMANET_CINSI L WHERE L.EMANET_ID = F.ID AND EXISTS "
                "  (SELECT 1 FROM TARIFE T WHERE T.CINSI_ID = L.CINSI_ID)), "
                "(SELECT OP_CINSI FROM SP_CINSI(F.ID)) "
                "FROM EMANET_FISI F");
        QVERIFY2(slips.size() >= 200 && slips.size() <= 800, qPrintable(QString::number(slips.size())));

        const QDateTime now = QDateTime::currentDateTime();
        QSet<QString> barcodes;
        int returned = 0, held = 0, overdue = 0, owing = 0, tariffed = 0;
        for (const auto& s : slips) {
            const QString where = QStringLiteral("slip %1").arg(s[0].toLongLong());
            // Barcode: 869, nine digits 0..8, EAN-13 check digit; unique.
            const QString code = s[1].toString();
            QVERIFY2(QRegularExpression(QStringLiteral("^869[0-8]{9}\\d$")).match(code).hasMatch(),
                     qPrintable(code));
            QCOMPARE(code.right(1).toInt(), demo::ean13CheckDigit(code.left(12)));
            QVERIFY2(!barcodes.contains(code), qPrintable(code));
            barcodes.insert(code);
            QVERIFY(QRegularExpression(QStringLiteral("^[1-9]\\d{10}$")).match(s[2].toString()).hasMatch());

            const QDateTime intake = s[3].toDateTime();
            QVERIFY2(intake <= now && intake >= now.addMonths(-3).addDays(-1), qPrintable(where));
            QVERIFY2(s[12].toInt() >= 1 && s[12].toInt() <= 3, qPrintable(where));

            // Totals are the database's: the sum of the priced lines, the pieces, what is left.
            QCOMPARE(money(s[7]), money(s[13]));
            QCOMPARE(s[10].toInt(), s[14].toInt());
            QCOMPARE(money(s[9]), money(s[7]) - money(s[8]));
            QVERIFY2(!s[16].toString().isEmpty(), qPrintable(where));
            if (s[15].toInt() > 0) {
                ++tariffed;
                QVERIFY2(txt::Decimal(0, 2) < money(s[7]), qPrintable(where));
            } else {
                QCOMPARE(money(s[7]), txt::Decimal(0, 2));
            }

            if (!s[4].isNull()) {
                ++returned;
                QCOMPARE(s[5].toInt(), 1);
                QVERIFY(s[4].toDateTime() > intake && s[4].toDateTime() <= now);
                QVERIFY2(!s[8].isNull() && !s[11].isNull(), qPrintable(where));
                if (txt::Decimal(0, 2) < money(s[9])) ++owing;
            } else {
                ++held;
                QCOMPARE(s[5].toInt(), 0);
                if (s[6].toDateTime() < now) ++overdue;
            }
        }
        QVERIFY(tariffed > slips.size() * 9 / 10);
        QVERIFY(returned > held);
        QVERIFY(held > 0);
        QVERIFY(overdue > 0);
        QVERIFY(owing > 0);
    }

    void checkDigits() {
        QCOMPARE(demo::ean13CheckDigit(QStringLiteral("400638133393")), 1);
        QCOMPARE(demo::ean13CheckDigit(QStringLiteral("869000000000")), 5);
        QCOMPARE(demo::slipBarcode(0), QStringLiteral("8690000000005"));
        QCOMPARE(demo::slipBarcode(387420488),
                 QStringLiteral("869888888888") + QString::number(demo::ean13CheckDigit("869888888888")));
        QCOMPARE(demo::identityNumber(QStringLiteral("100000001")), QStringLiteral("10000000146"));
    }
};

QTEST_GUILESS_MAIN(TestSaklamoInit)
#include "tst_saklamo_init.moc"
