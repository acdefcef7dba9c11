#include "tests/desk/deskfixture.h"

#include "badinput.h"

#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "desk/BarkodOku.h"
#include "desk/emanet_al.h"
#include "desk/emanet_ver.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>

using ui::MessageIcon;

// The desk windows given text they cannot store, and photo files and folders that fail them.
class TestBadInputDesk : public DeskTestCase {
    Q_OBJECT

    static Dataset& slip() { return Frm_DataModule->Tbl_Emanet_Fis; }

    QVariant stored(qint64 id, const QString& column) const {
        return m_desk->scalar(QStringLiteral("SELECT %1 FROM EMANET_FISI WHERE ID = :ID").arg(column),
                              {{QStringLiteral("ID"), id}});
    }
    static QString picturesFolder() { return folders::programFolder() + QStringLiteral("/Resimler"); }
    // A picture whose JPEG is far larger than a few kilobytes (noise does not compress).
    static QImage noisyPicture() {
        QImage picture(640, 480, QImage::Format_RGB32);
        auto* random = QRandomGenerator::global();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, random->generate() | 0xFF000000u);
        return picture;
    }

    void prepareTest() override { m_desk->exec(QStringLiteral("UPDATE TANIMLAR SET FIS_NO = '000041'")); }

private slots:

    // Text the database cannot hold (a character outside Windows-1254, more characters than the
    // column takes) is refused at "Kaydet" with a message naming the field; nothing of the slip is
    // saved and the window stays open with the text as typed.
    void textThatCannotBeStored_data() {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("says");
        const QString cyrillic = QStringLiteral("Иван Петров");
        const QString emoji = QStringLiteral("Ali \U0001F600");
        QTest::newRow("name, cyrillic") << "cxDBTextEdit3"
                                        << "Adı/Ünvanı" << cyrillic << "Windows-1254";
        QTest::newRow("id, emoji") << "cxDBTextEdit4"
                                   << "T.C. Kimlik No" << emoji << "Windows-1254";
        QTest::newRow("shelf, chinese") << "cxDBTextEdit8"
                                        << "Raf" << QStringLiteral("架子") << "Windows-1254";
        QTest::newRow("giver, hungarian") << "cxDBTextEdit9"
                                          << "Emanet Veren" << QStringLiteral("Győző") << "Windows-1254";
        QTest::newRow("receiver, arabic") << "cxDBTextEdit10"
                                          << "Emanet Alan" << QStringLiteral("علي") << "Windows-1254";
        QTest::newRow("notes, emoji") << "cxDBMemo1"
                                      << "Emanet Notlar" << emoji << "Windows-1254";
        QTest::newRow("name, 101 characters") << "cxDBTextEdit3"
                                              << "Adı/Ünvanı" << QString(101, u'Ş') << "100";
        QTest::newRow("id, 21 digits") << "cxDBTextEdit4"
                                       << "T.C. Kimlik No" << QString(21, u'1') << "20";
    }
    void textThatCannotBeStored() {
        QFETCH(QString, editor);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(QString, says);
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        QVERIFY(DeskFixture::addItem(w));
        const qint64 id = slip().value(QStringLiteral("ID")).toLongLong();
        QTest::keyClicks(w->cxDBTextEdit8, QStringLiteral("A-1")); // a good value beside the bad one
        QWidget* target = w->findChild<QWidget*>(editor);
        QVERIFY(target);
        if (auto* line = qobject_cast<QLineEdit*>(target)) {
            line->clear();
            line->insert(text);
        } else {
            qobject_cast<QPlainTextEdit*>(target)->setPlainText(text);
        }
        m_hook->clear();
        QTest::mouseClick(w->cxButton7, Qt::LeftButton);
        QVERIFY(Frm_Emanet_Al);
        QCOMPARE(m_hook->count(), 1);
        const ui::MessageRecord box = m_hook->last();
        QVERIFY2(box.text.contains(caption) && box.text.contains(says), qPrintable(box.text));
        QVERIFY2(!box.text.contains(QStringLiteral("transliterate")) &&
                     !box.text.contains(QStringLiteral("truncation")),
                 qPrintable(box.text));
        QCOMPARE(box.icon, MessageIcon::Warning);
        QCOMPARE(m_desk
                     ->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI WHERE ID = :ID"),
                              {{QStringLiteral("ID"), id}})
                     .toInt(),
                 0);
        if (auto* line = qobject_cast<QLineEdit*>(target)) QCOMPARE(line->text(), text);
        // Mended, the slip saves.
        if (auto* line = qobject_cast<QLineEdit*>(target))
            line->setText(QStringLiteral("Düzgün"));
        else
            qobject_cast<QPlainTextEdit*>(target)->setPlainText(QStringLiteral("Düzgün"));
        m_hook->clear();
        QVERIFY(badinput::finishWith(w, w->cxButton7));
        QCOMPARE(m_hook->count(), 0);
        QCOMPARE(stored(id, QStringLiteral("RAF")).toString(), editor == "cxDBTextEdit8" ? "Düzgün" : "A-1");
    }

    // The amount received takes no letters and no number beyond what the column holds.
    void amountReceived_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("letters") << "on beş";
        QTest::newRow("20 digits") << "12345678901234567890";
        QTest::newRow("three decimals") << "12,345";
        QTest::newRow("dot as decimal") << "12.5";
    }
    void amountReceived() {
        QFETCH(QString, text);
        const qint64 id =
            m_desk->heldSlip(QDateTime::currentDateTime().addSecs(-7200), {{QStringLiteral("Valiz"), 1}});
        TFrm_Emanet_Ver* w = DeskFixture::openReturn(id, QDateTime::currentDateTime());
        QVERIFY(w);
        m_hook->clear();
        w->cxDBTextEdit7->setFocus();
        w->cxDBTextEdit7->clear();
        w->cxDBTextEdit7->insert(text);
        QTest::mouseClick(w->cxButton7, Qt::LeftButton);
        QVERIFY(Frm_Emanet_Ver);
        QVERIFY(m_hook->count() >= 1);
        const ui::MessageRecord box = m_hook->records().first();
        QVERIFY2(box.text.contains(QStringLiteral("ALINAN ÜCRET")), qPrintable(box.text));
        QCOMPARE(box.icon, MessageIcon::Warning);
        QVERIFY(stored(id, QStringLiteral("ALINAN_UCRET")).isNull());
        QCOMPARE(stored(id, QStringLiteral("TESLIMAT")).toInt(), 0);
    }

    // A scan or paste that no slip can carry (longer than any barcode, characters outside the code
    // page) is an unknown barcode like any other, not an error of the database.
    void barcodeNoSlipCanCarry_data() {
        QTest::addColumn<QString>("scanned");
        QTest::newRow("25 digits") << QString(25, u'8');
        QTest::newRow("emoji") << QStringLiteral("869\U0001F600");
    }
    void barcodeNoSlipCanCarry() {
        QFETCH(QString, scanned);
        QPointer<TFrm_BarkodOku> w = new TFrm_BarkodOku;
        w->show();
        m_hook->clear();
        w->Ed_Barkod->setText(scanned);
        QTest::keyClick(w->Ed_Barkod, Qt::Key_Return);
        QCOMPARE(m_hook->count(), 1);
        QCOMPARE(m_hook->last().text, QStringLiteral("Barkod Bulunamadı !"));
        QCOMPARE(BarkodBulundu, 0);
        QVERIFY(w->Ed_Barkod->text().isEmpty());
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // A photo file that is gone or unreadable when the slip is opened again: the window opens,
    // and "Kaydet" keeps the slip's photo name (the file may come back, e.g. a folder restored).
    void storedPhotoMissing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a picture") << QByteArray("\x00\x01junk", 6);
    }
    void storedPhotoMissing() {
        QFETCH(QByteArray, content);
        const qint64 id =
            m_desk->heldSlip(QDateTime::currentDateTime().addSecs(-3600), {{QStringLiteral("Valiz"), 1}});
        const QString name = QStringLiteral("%1_%2.jpg").arg(m_desk->companyId()).arg(id);
        QDir().mkpath(picturesFolder());
        QFile::remove(picturesFolder() + u'/' + name);
        if (!content.isNull()) QVERIFY(badinput::writeFile(picturesFolder() + u'/' + name, content));
        m_desk->exec(QStringLiteral("UPDATE EMANET_FISI SET RESIM = :R WHERE ID = :ID"),
                     {{QStringLiteral("R"), name}, {QStringLiteral("ID"), id}});
        TFrm_Emanet_Al* w = DeskFixture::openForChange(id);
        QVERIFY(w);
        QVERIFY(w->cxImage1->isEmpty());
        QVERIFY2(w->cxImage1->note().contains(content.isNull() ? QStringLiteral("bulunamadı")
                                                               : QStringLiteral("okunamadı")),
                 qPrintable(w->cxImage1->note()));
        QCOMPARE(w->cxDBTextEdit11->text(), name);
        w->cxDBTextEdit3->setText(QStringLiteral("Yeni Ad"));
        QVERIFY(badinput::finishWith(w, w->cxButton7));
        QCOMPARE(stored(id, QStringLiteral("ADI_SOYADI")).toString(), QStringLiteral("Yeni Ad"));
        QCOMPARE(stored(id, QStringLiteral("RESIM")).toString(), name);
        QFile::remove(picturesFolder() + u'/' + name);
    }

    // The print-on-save settings file is broken (binary junk, a folder of that name): the window
    // still opens on a numbered new slip; junk reads as an unticked box; the folder is reported.
    void brokenPrintSetting_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("binary junk") << "junk";
        QTest::newRow("a folder") << "folder";
    }
    void brokenPrintSetting() {
        QFETCH(QString, how);
        const QString ini = folders::settingsFile(QStringLiteral("BYazdir.ini"));
        QFile::remove(ini);
        if (how == QLatin1String("junk")) {
            QVERIFY(badinput::writeFile(
                ini, QByteArray("\xff\xfe[Yazdir\x00\x01=\nYazdir=\x80\x81True\r\r\n", 26)));
        } else {
            QVERIFY(QDir().mkpath(ini));
        }
        auto remove = qScopeGuard([&] {
            QDir(ini).removeRecursively();
            QFile::remove(ini);
        });
        m_hook->clear();
        // The number offered passes over those the slips of earlier tests already carry.
        const QString offered = Frm_DataModule->nextSlipNumber();
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        QCOMPARE(w->cxDBTextEdit2->text(), offered);
        QVERIFY(!w->ed1->text().isEmpty());
        QVERIFY(!w->cb1->isChecked());
        QCOMPARE(m_hook->count(), how == QLatin1String("junk") ? 0 : 1);
        if (how != QLatin1String("junk"))
            QVERIFY2(m_hook->last().text.contains(QStringLiteral("BYazdir.ini")),
                     qPrintable(m_hook->last().text));
    }

    // The photo cannot be written: Resimler is a file, not a folder, or its disk is full or
    // read-only. The
    // error is shown in Turkish, nothing is committed, the window stays open, and no file of the
    // photo's name is left behind half written.
    void photoCannotBeWritten_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Resimler is a file") << "file";
        QTest::newRow("disk full") << "full";
        QTest::newRow("read-only disk") << "read-only";
    }
    void photoCannotBeWritten() {
        QFETCH(QString, how);
        const QString folder = picturesFolder();
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        auto remove = qScopeGuard([&] {
            QFile::remove(folder);
            QDir(folder).removeRecursively();
        });
        std::unique_ptr<badinput::SmallDisk> disk;
        if (how == QLatin1String("file")) {
            QVERIFY(badinput::writeFile(folder, {}));
        } else {
            disk = std::make_unique<badinput::SmallDisk>(folder, 64, how == QLatin1String("read-only"));
            if (!disk->isMounted()) QSKIP("a small tmpfs cannot be mounted here");
        }
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        QVERIFY(DeskFixture::addItem(w));
        const qint64 id = slip().value(QStringLiteral("ID")).toLongLong();
        const QString name = QStringLiteral("%1_%2.jpg").arg(m_desk->companyId()).arg(id);
        w->cxImage1->setImage(noisyPicture());
        m_hook->clear();
        QTest::mouseClick(w->cxButton7, Qt::LeftButton);
        QVERIFY(Frm_Emanet_Al);
        QCOMPARE(m_hook->count(), 1);
        QVERIFY2(m_hook->last().text.contains(QStringLiteral("Resim dosyası yazılamadı")),
                 qPrintable(m_hook->last().text));
        QCOMPARE(m_desk
                     ->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI WHERE ID = :ID"),
                              {{QStringLiteral("ID"), id}})
                     .toInt(),
                 0);
        QVERIFY(!QFile::exists(folder + u'/' + name));
    }
};

QTEST_MAIN(TestBadInputDesk)
#include "tst_badinput_desk.moc"
