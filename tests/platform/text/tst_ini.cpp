/*
 * Checks IniFile, which keeps an INI file as text in memory, looks sections and keys up without
 * regard to letter case, and on save writes the whole file in Windows-1254 with CRLF line ends.
 * Lookup tests write raw bytes first and read them back through the class. Write tests compare the
 * saved bytes or toText with an exact expected text. Refused writes and failed saves surface as
 * IniError, and the tests check that neither leaves the in-memory text or the file on disk half
 * changed. Each test uses its own file name inside one temporary folder.
 */
#include "platform/text/cp1254.h"
#include "platform/text/ini.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestIni : public QObject {
    Q_OBJECT

private:
    // Shared by every test, and removed with all files in it when the fixture is destroyed.
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Opening with WriteOnly truncates, so data rows that reuse one file name each start from
    // fresh content; a failed open records a test failure but only returns from this helper.
    void writeBytes(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Returns an empty array when the file cannot be opened, so a later comparison fails instead
    // of the test stopping here.
    QByteArray readBytes(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }

private slots:
    void roundTripTurkishTextInNewFolder() {
        // Neither folder exists yet, so save has to create the whole path.
        const QString file = path("yeni/Ayarlar/Db_Ayar.ini");
        IniFile ini(file);
        QVERIFY(!ini.exists());
        ini.write("DB_YOL", "Veri Tabani Yol", "C:\\Veriler\\Şirket Ğüİıöç");
        ini.write("ACILIS", "KULLANICI", "ÇAĞRI");
        ini.save();
        QVERIFY(ini.exists());

        const QByteArray bytes = readBytes(file);
        // Sections come out in the order they were first written, with no blank line between them
        // and no spaces around '=', and the expected bytes come from the same encoder the class
        // must use.
        QCOMPARE(bytes, cp1254::encode(u"[DB_YOL]\r\nVeri Tabani Yol=C:\\Veriler\\Şirket Ğüİıöç\r\n"
                                       u"[ACILIS]\r\nKULLANICI=ÇAĞRI\r\n")
                            .value());
        QVERIFY(bytes.contains("\xDE"
                               "irket")); // Ş is byte 0xDE

        // A second object reads the saved file from disk instead of sharing the first object's
        // lines.
        const IniFile again(file);
        QCOMPARE(again.read("DB_YOL", "Veri Tabani Yol"), QString("C:\\Veriler\\Şirket Ğüİıöç"));
        // Lower-case section and key names find the upper-case entries.
        QCOMPARE(again.read("acilis", "kullanici"), QString("ÇAĞRI"));
        // The static readValue answers one lookup straight from the file path.
        QCOMPARE(IniFile::readValue(file, "DB_YOL", "VERI TABANI YOL"),
                 QString("C:\\Veriler\\Şirket Ğüİıöç"));
    }

    void lookups_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << "DB_YOL"
                               << "Veri Tabani Yol"
                               << "/srv/veri";
        QTest::newRow("other letter case") << "db_yol"
                                           << "VERI tabani YOL"
                                           << "/srv/veri";
        // Spaces and tabs around the bracketed name, the key and the value are trimmed, but the
        // double space inside the value stays.
        QTest::newRow("blanks around names and values") << "Bosluk"
                                                        << "anahtar"
                                                        << "değer  içi";
        // A and a are the same key under case-insensitive lookup, so the earlier line wins.
        QTest::newRow("first of equal keys") << "Cift"
                                             << "A"
                                             << "birinci";
        // [Tekrar] and [tekrar] are one section name; X is taken from the first of them.
        QTest::newRow("first of equal sections") << "Tekrar"
                                                 << "X"
                                                 << "1";
        QTest::newRow("equals sign inside value") << "Cift"
                                                  << "Formul"
                                                  << "a=b";
        QTest::newRow("no quoting rules") << "Cift"
                                          << "Tirnak"
                                          << "\"tırnaklı\"";
        // Trimming does not count U+00A0 as a blank, so it stays at the end of the value.
        QTest::newRow("no-break space is not trimmed") << "Cift"
                                                       << "Nbsp" << QString("x") + QChar(0xA0);
        QTest::newRow("empty value") << "Cift"
                                     << "Bos"
                                     << "";
        QTest::newRow("missing key") << "DB_YOL"
                                     << "Yok"
                                     << "";
        QTest::newRow("missing section") << "YOK"
                                         << "A"
                                         << "";
        // A key above the first section header belongs to no section, and an empty section name
        // does not reach it.
        QTest::newRow("key before any section") << ""
                                                << "dis"
                                                << "";
        // A line starting with ';' is a comment, so ";yorum" is not a key even though the line has
        // '='.
        QTest::newRow("comment is not a key") << "Cift"
                                              << ";yorum"
                                              << "";
    }

    void lookups() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Every data row rewrites the same file with the content below, whose bytes are in the
        // file's code page.
        const QString file = path("lookups.ini");
        // LF-only lines and a missing final line end, as hand-edited files have them.
        writeBytes(file, "dis=1\n[DB_YOL]\nVeri Tabani Yol=/srv/veri\n"
                         "  [ Bosluk ]  \n\t anahtar \t=  de\xF0"
                         "er  i\xE7i \t\n"
                         "[Cift]\n;yorum=1\nA=birinci\na=ikinci\nFormul=a=b\nTirnak=\"t\xFDrnakl\xFD\"\n"
                         "Nbsp=x\xA0\nBos=\n[Tekrar]\nX=1\n[tekrar]\nX=2\nY=3");
        const IniFile ini(file);
        QCOMPARE(ini.read(section, key), expected);
        // The default is returned only where hasKey reports the key as absent.
        QCOMPARE(ini.read(section, key, "varsayılan"),
                 ini.hasKey(section, key) ? expected : QString("varsayılan"));
    }

    void missingFileReadsEmpty() {
        // The folder does not exist either; opening such a path is not an error, and the object
        // behaves as empty.
        const IniFile ini(path("olmayan/Acilis.ini"));
        QVERIFY(!ini.exists());
        QCOMPARE(ini.read("ACILIS", "FIRMA"), QString());
        // readBool falls back to false when no default is given.
        QVERIFY(!ini.readBool("ACILIS", "ANIMSA"));
        QVERIFY(ini.sections().isEmpty());
    }

    void updateKeepsEverythingElse() {
        const QString file = path("Acilis.ini");
        // A hand-written comment line, spaces around '=', a key in other letter case and a blank
        // line before the next section are all things the update must leave in place.
        writeBytes(file, "; elle yaz\xFDlm\xFD\xFE not\r\n[ACILIS]\r\nanimsa = False\r\nFIRMA=ABC\r\n\r\n"
                         "[Diger]\r\nZ=son\r\n");
        IniFile ini(file);
        ini.writeBool("ACILIS", "ANIMSA", true);         // existing key, other spelling
        ini.write("ACILIS", "SIFRE", "xY9");             // new key: after the last key of the section
        ini.write("Yeni Bölüm", "Anahtar Adı", "değer"); // new section: at the end
        ini.save();
        // The existing key keeps its stored spelling, but its line is rewritten as name=value
        // without the spaces. The new key goes in before the blank line that ends [ACILIS], and
        // unchanged lines come out as they were.
        QCOMPARE(cp1254::decode(readBytes(file)),
                 QString("; elle yazılmış not\r\n[ACILIS]\r\nanimsa=True\r\nFIRMA=ABC\r\nSIFRE=xY9\r\n\r\n"
                         "[Diger]\r\nZ=son\r\n[Yeni Bölüm]\r\nAnahtar Adı=değer\r\n"));
        const IniFile again(file);
        // sections and keys report names in file order and in the spelling stored in the file.
        QCOMPARE(again.sections(), QStringList({"ACILIS", "Diger", "Yeni Bölüm"}));
        QCOMPARE(again.keys("acilis"), QStringList({"animsa", "FIRMA", "SIFRE"}));

        // These changes act on the in-memory text only; toText shows the result without saving.
        ini.removeKey("ACILIS", "FIRMA");
        // Removing [Diger] drops its header and its key line, while the blank line above it stays.
        ini.removeSection("diger");
        QCOMPARE(ini.toText(), QString("; elle yazılmış not\r\n[ACILIS]\r\nanimsa=True\r\nSIFRE=xY9\r\n\r\n"
                                       "[Yeni Bölüm]\r\nAnahtar Adı=değer\r\n"));
    }

    void booleans_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // Only the exact text "True" reads as true; every other text, including other letter cases
        // and "1", reads as false.
        QTest::newRow("True") << "True" << true;
        QTest::newRow("False") << "False" << false;
        QTest::newRow("lower case true") << "true" << false;
        QTest::newRow("TRUE") << "TRUE" << false;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("empty") << "" << false;
    }

    void booleans() {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        IniFile ini(path("bool.ini"));
        ini.write("S", "K", text);
        // A key that is present but not "True" yields false, not the default true given here; only
        // a missing key yields the default.
        QCOMPARE(ini.readBool("S", "K", true), expected);
        QCOMPARE(ini.readBool("S", "missing", true), true);
        // writeBool stores the words True or False that readBool expects.
        ini.writeBool("S", "K", expected);
        QCOMPARE(ini.read("S", "K"), QString(expected ? "True" : "False"));
    }

    void refusesWhatTheFileCannotHold_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // cp1254::refusalMessage builds the same message the class raises for text outside the
        // code page.
        QTest::newRow("value outside Windows-1254") << "S"
                                                    << "K"
                                                    << "Ahmet ā" << cp1254::refusalMessage(u"Ahmet ā");
        QTest::newRow("emoji in key") << "S"
                                      << "K😀"
                                      << "v" << cp1254::refusalMessage(u"K😀");
        // A line break would split the entry into two lines, so it is refused with its own
        // message.
        QTest::newRow("line break in value") << "S"
                                             << "K"
                                             << "a\r\nb"
                                             << "\"K\" ayarının değeri satır sonu içeremez.";
        // '=' in a key and ']' in a section name would change how the line is read back, so both
        // are refused.
        QTest::newRow("equals sign in key") << "S"
                                            << "a=b"
                                            << "v"
                                            << "Geçersiz ayar anahtarı adı: \"a=b\"";
        QTest::newRow("bracket in section") << "S]x"
                                            << "K"
                                            << "v"
                                            << "Geçersiz ayar bölümü adı: \"S]x\"";
    }

    void refusesWhatTheFileCannotHold() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, message);
        IniFile ini(path("refuse.ini"));
        ini.write("S", "K", "eski");
        // Snapshot of the text before the refused write, to show that the write leaves nothing
        // behind.
        const QString before = ini.toText();
        try {
            ini.write(section, key, value);
            QFAIL("the value was accepted");
        } catch (const IniError& error) {
            QCOMPARE(error.message(), message);
            // what() carries the same message as UTF-8 bytes.
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
        QCOMPARE(ini.toText(), before);
        // Turkish letters and the euro sign belong to Windows-1254 and must be written without an
        // exception; nothing is caught below, so an exception would fail the test.
        QVERIFY(cp1254::canEncode(u"€ŞşĞğİıÇçÖöÜü")); // the code page's own characters pass
        ini.write("S", "K", "€ŞşĞğİıÇçÖöÜü");
    }

    void failedWriteRaisesAndKeepsTheFile() {
        // A folder cannot be created below a plain file.
        const QString blocker = path("blocker");
        writeBytes(blocker, "x");
        IniFile ini(blocker + "/Ayarlar/Acilis.ini");
        ini.write("ACILIS", "ANIMSA", "True");
        try {
            ini.save();
            QFAIL("the write did not fail");
        } catch (const IniError& error) {
            // The message starts with a fixed prefix and names the file it could not write.
            QVERIFY(error.message().startsWith("Ayar dosyası yazılamadı: "));
            QVERIFY(error.message().contains("Acilis.ini"));
        }

        // A folder where the file should be cannot be read or replaced.
        const QString folder = path("klasor.ini");
        QVERIFY(QDir().mkpath(folder));
        // The constructor reads the file at once, so a folder at that path already raises there.
        QVERIFY_THROWS_EXCEPTION(IniError, IniFile{folder});

        // The old content stays whole until the new one is complete.
        const QString file = path("kalici.ini");
        // writeValue opens, changes and saves in one call; the second call keeps the key written
        // by the first.
        IniFile::writeValue(file, "A", "B", "1");
        IniFile::writeValue(file, "A", "C", "2");
        QCOMPARE(readBytes(file), QByteArray("[A]\r\nB=1\r\nC=2\r\n"));
        // Hidden entries are listed too, so a side file left over from the save would show up
        // here.
        QCOMPARE(QDir(m_dir.path()).entryList({"kalici.ini*"}, QDir::Files | QDir::Hidden),
                 QStringList{"kalici.ini"});
    }
};

// QTEST_GUILESS_MAIN runs the tests with a core application, since IniFile needs no widgets.
QTEST_GUILESS_MAIN(TestIni)
#include "tst_ini.moc"
