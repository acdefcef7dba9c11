#include "lists/liste_alinan.h"
#include "lists/liste_emanet.h"
#include "platform/grid/filterheader.h"
#include "platform/grid/gridview.h"
#include "platform/text/formats.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"
#include "tests/desk/deskfixture.h"

#include "badinput.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The list windows given broken layout files, a settings folder they cannot write to, search
// text of every kind and an export that cannot be written.
class TestBadInputLists : public QObject {
    Q_OBJECT

    std::unique_ptr<DeskFixture> m_desk;
    std::unique_ptr<ui::MessageHook> m_hook;

    static int shownRows(TFrm_Liste* w) { return w->cxGrid1->model()->rowCount(); }

private slots:
    void initTestCase() {
        txt::installApplicationFormats();
        m_desk = std::make_unique<DeskFixture>();
        QVERIFY(m_desk->isValid());
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < 3; ++i)
            m_desk->heldSlip(now.addSecs(-3600 * (i + 1)), {{QStringLiteral("Valiz"), i + 1}});
    }
    void cleanupTestCase() { m_desk.reset(); }
    void init() { m_hook = std::make_unique<ui::MessageHook>(); }
    void cleanup() {
        for (TFrm_Liste* w : std::initializer_list<TFrm_Liste*>{Frm_Emanetler, Frm_Alinanlar})
            delete w;
        QDir(folders::settingsFile(QStringLiteral("Alinan"))).removeRecursively();
        QFile::remove(folders::settingsFile(QStringLiteral("Alinan")));
        m_hook.reset();
    }

    // A layout file of junk or of values of the wrong kind opens the list as it would be without
    // one; a folder in its place is reported in Turkish, and the list is listed all the same.
    void brokenLayoutFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("boxes");
        QTest::newRow("binary junk") << QByteArray("\x00\x01\xff[cxGrid1\x00/\x80]\r\nWidth=\xfe\r\r", 24)
                                     << 0;
        QTest::newRow("wrong kinds")
            << QByteArray("[cxGrid1]\r\nVersion=zwei\r\n[cxGrid1/EVRAK_NO]\r\nIndex=-7\r\nVisible=Evet\r\n"
                          "Width=geniş\r\nSortOrder=Sideways\r\n[cxGrid1/ADI_SOYADI]\r\nIndex=99999999999\r\n"
                          "Width=2147483647\r\n")
            << 0;
        QTest::newRow("a folder") << QByteArray() << 1;
    }
    void brokenLayoutFile() {
        QFETCH(QByteArray, content);
        QFETCH(int, boxes);
        const QString layout = folders::settingsFile(QStringLiteral("Alinan"));
        if (content.isNull())
            QVERIFY(QDir().mkpath(layout));
        else
            QVERIFY(badinput::writeFile(layout, content));
        auto* w = new TFrm_Alinanlar;
        w->show();
        QCOMPARE(shownRows(w), 3);
        QCOMPARE(m_hook->count(), boxes);
        if (boxes) {
            QVERIFY2(m_hook->last().text.contains(QStringLiteral("Ayar dosyası okunamadı")),
                     qPrintable(m_hook->last().text));
        }
        for (int c = 0; c < w->cxGrid1->horizontalHeader()->count(); ++c)
            QVERIFY(w->cxGrid1->horizontalHeader()->sectionSize(c) >= 0);
        m_hook->clear();
        w->close();
        QCOMPARE(m_hook->count(), boxes); // storing into the folder fails the same way
    }

    // The layout cannot be stored at closing: the settings folder is a file, or its disk is
    // full. A Turkish message, the window closes, and what was there is left as it was.
    void layoutCannotBeStored_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ayarlar is a file") << "file";
        QTest::newRow("disk full") << "full";
    }
    void layoutCannotBeStored() {
        QFETCH(QString, how);
        const QString settings = folders::programFolder() + QStringLiteral("/Ayarlar");
        const QString kept = settings + QStringLiteral(".kept");
        QVERIFY(QDir().rename(settings, kept));
        const QString layout = settings + QStringLiteral("/Alinan");
        // A layout that fills most of a page, so that the new one finds no room beside it.
        const QByteArray earlier = "[cxGrid1]\r\nVersion=1\r\n" + QByteArray(3000, ';') + "\r\n";
        auto restore = qScopeGuard([&] {
            QFile::remove(settings);
            QDir(settings).removeRecursively();
            QDir().rename(kept, settings);
        });
        std::unique_ptr<badinput::SmallDisk> disk;
        if (how == QLatin1String("file")) {
            QVERIFY(badinput::writeFile(settings, "not a folder"));
        } else {
            disk = std::make_unique<badinput::SmallDisk>(settings, 4);
            if (!disk->isMounted()) QSKIP("a small tmpfs cannot be mounted here");
            QVERIFY(badinput::writeFile(layout, earlier));
        }
        auto* w = new TFrm_Alinanlar;
        w->show();
        QCOMPARE(shownRows(w), 3);
        w->close();
        QCOMPARE(m_hook->count(), 1);
        QVERIFY2(m_hook->last().text.contains(QStringLiteral("Ayar dosyası yazılamadı")),
                 qPrintable(m_hook->last().text));
        QVERIFY(!Frm_Alinanlar || !Frm_Alinanlar->isVisible());
        if (how == QLatin1String("file"))
            QCOMPARE(badinput::bytesOf(settings), QByteArray("not a folder"));
        else
            QCOMPARE(badinput::bytesOf(layout), earlier);
    }

    // The search row takes any text: letters in a number column, characters outside the code
    // page, a 20-digit number. Rows are filtered, nothing fails.
    void searchText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("emoji") << "\U0001F600" << 0;
        QTest::newRow("20 digits") << "12345678901234567890" << 0;
        QTest::newRow("percent and quote") << "%'\"" << 0;
        QTest::newRow("empty") << "" << 3;
    }
    void searchText() {
        QFETCH(QString, text);
        QFETCH(int, rows);
        auto* w = new TFrm_Emanetler;
        w->show();
        QCOMPARE(shownRows(w), 3);
        for (int column = 0; column < w->cxGrid1->model()->columnCount(); ++column) {
            if (w->cxGrid1->isColumnHidden(column)) continue;
            QLineEdit* editor = w->cxGrid1->filterHeader()->editor(column);
            if (!editor) continue;
            editor->setText(text);
            QTRY_COMPARE(shownRows(w), rows);
            editor->clear();
            QTRY_COMPARE(shownRows(w), 3);
        }
        QCOMPARE(m_hook->count(), 0);
    }

    // The export's disk is full: a Turkish message, and the file that was there stays whole.
    void exportDiskFull() {
        const QString folder = folders::programFolder() + QStringLiteral("/dolu");
        QVERIFY(QDir().mkpath(folder));
        const badinput::SmallDisk disk(folder, 4);
        if (!disk.isMounted()) QSKIP("a small tmpfs cannot be mounted here");
        const QString path = folder + QStringLiteral("/Liste.xls");
        QVERIFY(badinput::writeFile(path, QByteArray(3000, 'x')));
        auto* w = new TFrm_Emanetler;
        w->show();
        TFrm_Liste::setSaveFileNameProvider([&](QWidget*) { return path; });
        QTest::mouseClick(w->cxButton26, Qt::LeftButton);
        TFrm_Liste::setSaveFileNameProvider({});
        QCOMPARE(m_hook->count(), 1);
        QVERIFY2(m_hook->last().text.contains(QStringLiteral("Excel dosyası yazılamadı")),
                 qPrintable(m_hook->last().text));
        QCOMPARE(badinput::bytesOf(path), QByteArray(3000, 'x'));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Liste.xls")});
    }
};

QTEST_MAIN(TestBadInputLists)
#include "tst_badinput_lists.moc"
