#include "deskfixture.h"

#include "app/MainForm.h"
#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/datamodul_rapor.h"
#include "desk/emanet_al.h"
#include "platform/dataset/dataset.h"
#include "platform/fb/fb.h"
#include "platform/report/ean13.h"
#include "platform/text/ini.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using ui::MessageButton;
using ui::MessageIcon;

// The intake window through its widgets, on a real deposit database.
class TestEmanetAl : public DeskTestCase {
    Q_OBJECT

    static Dataset& slip() { return Frm_DataModule->Tbl_Emanet_Fis; }
    static Dataset& lines() { return Frm_DataModule->Tbl_Emanet_Fis_Satir; }

    QVariant fisNo() const { return m_desk->scalar(QStringLiteral("SELECT FIS_NO FROM TANIMLAR")); }

    static void add(TFrm_Emanet_Al* w, const QString& kind) {
        QVERIFY(DeskFixture::select(w->cxGrid3, kind));
        QTest::mouseClick(w->bt_ekle, Qt::LeftButton);
    }
    static void setDate(ui::DateTimeEdit* editor, const QDateTime& value) {
        editor->setValue(value);
        emit editor->editingFinished();
    }
    static void typeCount(TFrm_Emanet_Al* w, const QString& count) {
        w->cxTextEdit1->clear();
        QTest::keyClicks(w->cxTextEdit1, count);
    }
    // One line per kind as the lines dataset holds them: kind name -> count.
    static QMap<QString, int> shownLines() {
        QMap<QString, int> result;
        for (int row = 0; row < lines().rowCount(); ++row)
            result.insert(lines().value(row, lines().fieldIndex(QStringLiteral("EMANET_CINSI"))).toString(),
                          lines().value(row, lines().fieldIndex(QStringLiteral("ADET"))).toInt());
        return result;
    }

    void prepareTest() override {
        QFile::remove(folders::settingsFile(QStringLiteral("BYazdir.ini")));
        // Every test starts from the counter at 000041 with no slip of an earlier test in the
        // way: a save passes over numbers that stored slips already carry.
        m_desk->exec(QStringLiteral("DELETE FROM EMANET_FISI"));
        m_desk->exec(QStringLiteral("UPDATE TANIMLAR SET FIS_NO = '000041', CALISMA_TURU = 1"));
    }
    void checkAfterTest() override {
        QCOMPARE(emanet_al::newSlip, 0);
        QCOMPARE(emanet_al::photoChanged, 0);
    }

private slots:

    void newSlip_data() {
        QTest::addColumn<int>("workingUnit");
        QTest::addColumn<int>("hours");
        QTest::newRow("hours") << 0 << 1;
        QTest::newRow("days") << 1 << 24;
        QTest::newRow("weeks") << 2 << 168;
        QTest::newRow("months") << 3 << -1;
    }
    void newSlip() {
        QFETCH(int, workingUnit);
        QFETCH(int, hours);
        m_desk->exec(QStringLiteral("UPDATE TANIMLAR SET CALISMA_TURU = :U"),
                     {{QStringLiteral("U"), workingUnit}});
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        QCOMPARE(w->windowTitle(), QStringLiteral("Emanet Al"));
        QCOMPARE(w->size(), QSize(783, 529));
        QCOMPARE(w->cxPageControl1->currentIndex(), 0);
        QCOMPARE(w->cxDBTextEdit2->text(), QStringLiteral("000042"));
        QCOMPARE(w->cxTextEdit1->text(), QStringLiteral("1"));
        QCOMPARE(w->cxImageComboBox1->currentIndex(), workingUnit);

        const QDateTime intake = slip().value(QStringLiteral("ALIS_TARIH")).toDateTime();
        const QDateTime expected = slip().value(QStringLiteral("TAHMINI_TESLIM")).toDateTime();
        QCOMPARE(expected, hours > 0 ? intake.addSecs(hours * 3600) : intake.addMonths(1));
        QCOMPARE(w->cxDBDateEdit2->value(), expected);
        // The database has the posted slip with its durations.
        const QVariant id = slip().value(QStringLiteral("ID"));
        QCOMPARE(DeskFixture::ownScalar(QStringLiteral("SELECT EVRAK_NO FROM EMANET_FISI WHERE ID = :ID"),
                                        {{QStringLiteral("ID"), id}})
                     .toString(),
                 QStringLiteral("000042"));
        if (hours > 0) QCOMPARE(w->cxDBLabel3->text(), QString::number(hours));

        const QString barcode = w->ed1->text();
        QCOMPARE(barcode, slip().value(QStringLiteral("BARKOD")).toString());
        QVERIFY2(QRegularExpression(QStringLiteral("^869[0-8]{9}[0-9]$")).match(barcode).hasMatch(),
                 qPrintable(barcode));
        QCOMPARE(barcode.right(1).toInt(), Ean13::checkDigit(barcode.left(12)));
        QCOMPARE(m_hook->count(), 0);
    }

    void barcode_data() {
        QTest::addColumn<QString>("twelve");
        QTest::addColumn<int>("check");
        QTest::newRow("nine zeros") << "869000000000" << 5;
        QTest::newRow("one to eight, zero") << "869123456780" << 7;
    }
    void barcode() {
        QFETCH(QString, twelve);
        QFETCH(int, check);
        QCOMPARE(Ean13::checkDigit(twelve), check);
        // Many drawn codes: never a 9 among the nine drawn digits, always a valid check digit.
        for (int i = 0; i < 500; ++i) {
            const QString code = emanet_al::newSlipBarcode();
            QVERIFY(!code.mid(3, 9).contains(u'9'));
            QCOMPARE(code.right(1).toInt(), Ean13::checkDigit(code.left(12)));
        }
    }

    void expectedReturn_data() {
        QTest::addColumn<QDateTime>("intake");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<int>("hours");
        const QDateTime base(QDate(2023, 3, 10), QTime(10, 0));
        QTest::newRow("30 hours") << base << 0 << "30" << QDateTime(QDate(2023, 3, 11), QTime(16, 0)) << 30;
        QTest::newRow("3 days") << base << 1 << "3" << QDateTime(QDate(2023, 3, 13), QTime(10, 0)) << 72;
        QTest::newRow("2 weeks") << base << 2 << "2" << QDateTime(QDate(2023, 3, 24), QTime(10, 0)) << 336;
        QTest::newRow("month end") << QDateTime(QDate(2023, 1, 31), QTime(10, 0)) << 3 << "1"
                                   << QDateTime(QDate(2023, 2, 28), QTime(10, 0)) << 672;
        QTest::newRow("leap year") << QDateTime(QDate(2024, 1, 31), QTime(10, 0)) << 3 << "1"
                                   << QDateTime(QDate(2024, 2, 29), QTime(10, 0)) << 696;
        QTest::newRow("zero") << base << 1 << "0" << base << 0;
    }
    void expectedReturn() {
        QFETCH(QDateTime, intake);
        QFETCH(int, unit);
        QFETCH(QString, count);
        QFETCH(QDateTime, expected);
        QFETCH(int, hours);
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        setDate(w->cxDBDateEdit1, intake);
        w->cxImageComboBox1->setCurrentIndex(unit);
        typeCount(w, count);
        QCOMPARE(slip().value(QStringLiteral("TAHMINI_TESLIM")).toDateTime(), expected);
        QCOMPARE(w->cxDBDateEdit2->value(), expected);
        QCOMPARE(slip().value(QStringLiteral("TAHMINI_SAAT")).toInt(), hours);
        QCOMPARE(m_hook->count(), 0);
    }

    // The unit alone changes nothing; an emptied count keeps the time but still re-prices every
    // line; a letter is swallowed; a pasted text that is no whole number in range is refused.
    void countEditor() {
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        add(w, QStringLiteral("Valiz"));
        const QDateTime expected = slip().value(QStringLiteral("TAHMINI_TESLIM")).toDateTime();
        w->cxImageComboBox1->setCurrentIndex(0);
        QCOMPARE(slip().value(QStringLiteral("TAHMINI_TESLIM")).toDateTime(), expected);

        const QVariant lineId = lines().value(QStringLiteral("ID"));
        auto guncel = [&] {
            return DeskFixture::ownScalar(QStringLiteral("SELECT GUNCEL FROM EMANET_CINSI WHERE ID = :ID"),
                                          {{QStringLiteral("ID"), lineId}})
                .toInt();
        };
        const int before = guncel();
        w->cxTextEdit1->setFocus();
        w->cxTextEdit1->selectAll();
        QTest::keyClick(w->cxTextEdit1, Qt::Key_Backspace);
        QCOMPARE(w->cxTextEdit1->text(), QString());
        QCOMPARE(slip().value(QStringLiteral("TAHMINI_TESLIM")).toDateTime(), expected);
        QCOMPARE(guncel(), before + 1);

        QTest::keyClicks(w->cxTextEdit1, QStringLiteral("2a-"));
        QCOMPARE(w->cxTextEdit1->text(), QStringLiteral("2"));
        const QDateTime twoHours = slip().value(QStringLiteral("TAHMINI_TESLIM")).toDateTime();
        QCOMPARE(twoHours, slip().value(QStringLiteral("ALIS_TARIH")).toDateTime().addSecs(7200));

        for (const QString& pasted : {QStringLiteral("12a"), QStringLiteral("99999999999")}) {
            m_hook->clear();
            w->cxTextEdit1->clear();
            w->cxTextEdit1->setText(pasted); // what a paste puts in, past the key filter
            QCOMPARE(w->cxTextEdit1->text(), pasted);
            QCOMPARE(m_hook->count(), 1);
            QVERIFY2(m_hook->last().text.contains(QStringLiteral("geçerli bir tam sayı değil")),
                     qPrintable(m_hook->last().text));
            QCOMPARE(m_hook->last().icon, MessageIcon::Warning); // a refusal of the input, not an error
            QCOMPARE(slip().value(QStringLiteral("TAHMINI_TESLIM")).toDateTime(), twoHours);
        }
    }

    void addAndRemoveKinds() {
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        m_hook->clear();
        add(w, QStringLiteral("Valiz"));
        add(w, QStringLiteral("Valiz"));
        QCOMPARE(shownLines(), (QMap<QString, int>{{QStringLiteral("Valiz"), 2}}));
        add(w, QStringLiteral("Çanta"));
        add(w, QStringLiteral("Valiz"));
        QCOMPARE(shownLines(),
                 (QMap<QString, int>{{QStringLiteral("Valiz"), 3}, {QStringLiteral("Çanta"), 1}}));
        // Priced by the database for one expected day: 24 hours at 5 and at 2.
        QCOMPARE(w->lbl_ParcaAdet->text(), QStringLiteral("4"));
        QCOMPARE(w->lbl_Ucret->text(), QStringLiteral("408,00"));
        QCOMPARE(w->cxGrid1->model()->rowCount(), 2);
        QCOMPARE(w->cxGrid1->model()->index(0, 0).data().toString(), QStringLiteral("Valiz")); // by line ID
        QCOMPARE(m_hook->count(), 0);

        // Removing asks first; "Hayır" keeps the line, "Evet" removes it whole.
        QVERIFY(DeskFixture::select(w->cxGrid1, QStringLiteral("Valiz")));
        m_hook->answerNext(MessageButton::No);
        QTest::mouseClick(w->bt_sil, Qt::LeftButton);
        QCOMPARE(m_hook->last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"));
        QCOMPARE(m_hook->last().caption, QStringLiteral("Dikkat"));
        QCOMPARE(m_hook->last().icon, MessageIcon::Warning);
        QCOMPARE(shownLines().value(QStringLiteral("Valiz")), 3);
        m_hook->answerNext(MessageButton::Yes);
        QTest::keyClick(w->cxGrid1, Qt::Key_Return); // Enter in the lines grid removes as well
        QCOMPARE(shownLines(), (QMap<QString, int>{{QStringLiteral("Çanta"), 1}}));
        QCOMPARE(w->lbl_ParcaAdet->text(), QStringLiteral("1"));
        QCOMPARE(w->lbl_Ucret->text(), QStringLiteral("48,00"));

        m_hook->answerNext(MessageButton::Yes);
        QTest::mouseClick(w->bt_sil, Qt::LeftButton);
        m_hook->clear();
        QTest::mouseClick(w->bt_sil, Qt::LeftButton);
        QCOMPARE(m_hook->count(), 1);
        QCOMPARE(m_hook->last().text, QStringLiteral("Silinecek kayıt bulunamadı !"));
        QCOMPARE(m_hook->last().caption, QStringLiteral("Uyarı"));
    }

    void addWithoutExpectedReturn() {
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        QVERIFY(QTest::qWaitForWindowActive(w));
        setDate(w->cxDBDateEdit2, {});
        QVERIFY(slip().value(QStringLiteral("TAHMINI_TESLIM")).isNull());
        m_hook->clear();
        add(w, QStringLiteral("Valiz"));
        QCOMPARE(m_hook->count(), 1);
        QCOMPARE(m_hook->last().text, QStringLiteral("Geri Alış Tarih/Saat Giriş yapınız !"));
        QCOMPARE(m_hook->last().caption, QStringLiteral("Bilgi"));
        QCOMPARE(m_hook->last().icon, MessageIcon::Warning);
        QCOMPARE(lines().rowCount(), 0);
        QCOMPARE(QApplication::focusWidget(), w->cxDBDateEdit2);
    }

    // "İptal", a close by other means and Esc followed by "İptal" leave nothing behind.
    void cancelNewSlip_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("İptal") << "button";
        QTest::newRow("system close") << "close";
        QTest::newRow("Esc does nothing") << "escape";
    }
    void cancelNewSlip() {
        QFETCH(QString, how);
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        QCOMPARE(w->cxDBTextEdit2->text(), QStringLiteral("000042"));
        add(w, QStringLiteral("Valiz"));
        add(w, QStringLiteral("Koli"));
        w->cb1->setChecked(true);
        const QVariantMap id{{QStringLiteral("ID"), slip().value(QStringLiteral("ID"))}};
        QPointer<TFrm_Emanet_Al> window(w);
        if (how == QLatin1String("button")) {
            QVERIFY(finish(w, w->cxButton2));
        } else if (how == QLatin1String("close")) {
            w->close();
            QTRY_VERIFY(window.isNull());
        } else {
            QTest::keyClick(w->cxDBTextEdit3, Qt::Key_Escape);
            QCoreApplication::processEvents();
            QVERIFY(window && window->isVisible());
            QVERIFY(finish(w, w->cxButton2));
        }
        const QString inSlip = QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI WHERE ID = :ID");
        const QString inLines = QStringLiteral("SELECT COUNT(*) FROM EMANET_CINSI WHERE EMANET_ID = :ID");
        QCOMPARE(DeskFixture::ownScalar(inSlip, id).toInt(), 0);
        QCOMPARE(DeskFixture::ownScalar(inLines, id).toInt(), 0);
        QCOMPARE(m_desk->scalar(inSlip, id).toInt(), 0);
        QCOMPARE(fisNo().toString(), QStringLiteral("000041"));
        QVERIFY(!slip().isOpen());
        // The box keeps its state however the window closed; the number is offered again.
        QCOMPARE(IniFile::readValue(folders::settingsFile(QStringLiteral("BYazdir.ini")),
                                    QStringLiteral("Yazdir"), QStringLiteral("Yazdir")),
                 QStringLiteral("True"));
        w = DeskFixture::openNewSlip();
        QVERIFY(w->cb1->isChecked());
        QCOMPARE(w->cxDBTextEdit2->text(), QStringLiteral("000042"));
        w->cb1->setChecked(false);
        QCOMPARE(m_hook->count(), 0);
    }

    void saveNewSlip() {
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        w->cxDBTextEdit3->insert(QStringLiteral("Mehmet Öztürk")); // typed; stored at "Kaydet"
        QTest::keyClicks(w->cxDBTextEdit8, QStringLiteral("B-4"));
        add(w, QStringLiteral("Valiz"));
        add(w, QStringLiteral("Çanta"));
        add(w, QStringLiteral("Çanta"));
        const QString barcode = w->ed1->text();
        const QVariantMap id{{QStringLiteral("ID"), slip().value(QStringLiteral("ID"))}};
        QVERIFY(finish(w, w->cxButton7));
        QCOMPARE(m_hook->count(), 0);

        // Another workstation sees the slip, its lines and the counter.
        QCOMPARE(m_desk
                     ->scalar(QStringLiteral(
                                  "SELECT EVRAK_NO || '|' || BARKOD || '|' || ADI_SOYADI || '|' || RAF || "
                                  "'|' || PARCA_ADET || '|' || TESLIMAT FROM EMANET_FISI WHERE ID = :ID"),
                              id)
                     .toString(),
                 QStringLiteral("000042|%1|Mehmet Öztürk|B-4|3|0").arg(barcode));
        QCOMPARE(m_desk
                     ->scalar(QStringLiteral("SELECT SUM(ADET) || '/' || COUNT(*) FROM EMANET_CINSI "
                                             "WHERE EMANET_ID = :ID"),
                              id)
                     .toString(),
                 QStringLiteral("3/2"));
        QCOMPARE(fisNo().toString(), QStringLiteral("000042"));
        QCOMPARE(IniFile::readValue(folders::settingsFile(QStringLiteral("BYazdir.ini")),
                                    QStringLiteral("Yazdir"), QStringLiteral("Yazdir")),
                 QStringLiteral("False"));
        w = DeskFixture::openNewSlip();
        QCOMPARE(w->cxDBTextEdit2->text(), QStringLiteral("000043"));
    }

    // The writes of the slip row made by this program's connection so far (triggers' included).
    static qint64 slipRowUpdates() {
        fb::Transaction read(Frm_DataModule->IBDatabase.attachment(), {.readOnly = true});
        fb::Statement st(read,
                         QStringLiteral("SELECT R.MON$RECORD_UPDATES FROM MON$TABLE_STATS T "
                                        "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                                        "JOIN MON$ATTACHMENTS A ON A.MON$STAT_ID = T.MON$STAT_ID "
                                        "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION "
                                        "AND T.MON$TABLE_NAME = 'EMANET_FISI'"));
        st.execute();
        const qint64 updates = st.fetch() ? st.value(0).toLongLong() : 0;
        st.close();
        read.commit();
        return updates;
    }

    // "Kaydet" of a new slip with one line and a photo writes the slip row once, with its number
    // and its photo name; the only other writes are the claim of the number and its savepoint.
    void saveWritesTheSlipOnce() {
        QImage picture(32, 24, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        const QString source = m_desk->data().programFolder() + QStringLiteral("/kucuk.png");
        QVERIFY(picture.save(source));
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        add(w, QStringLiteral("Valiz"));
        QVERIFY(w->cxImage1->loadFromFile(source));
        const qint64 slipId = slip().value(QStringLiteral("ID")).toLongLong();

        const qint64 updatesBefore = slipRowUpdates();
        const fb::StatementTally before = fb::statementTally();
        QVERIFY(finish(w, w->cxButton7));
        const fb::StatementTally after = fb::statementTally();
        const qint64 slipWrites = slipRowUpdates() - updatesBefore;
        qInfo("One \"Kaydet\": %llu statements, %llu of them writing; the slip row written %lld times",
              after.executed - before.executed, after.writes - before.writes, slipWrites);
        QCOMPARE(slipWrites, 1);
        QCOMPARE(after.writes - before.writes, quint64(3));
        const QVariant stored =
            m_desk->scalar(QStringLiteral("SELECT EVRAK_NO || ' ' || RESIM FROM EMANET_FISI WHERE ID = :ID"),
                           {{QStringLiteral("ID"), slipId}});
        QCOMPARE(stored.toString(), QStringLiteral("000042 %1_%2.jpg").arg(m_desk->companyId()).arg(slipId));
    }

    // A picture is stored at "Kaydet" as a JPEG of quality 80 named after company and slip, shown
    // again on reopening, and its removal empties RESIM but leaves the file.
    void photo() {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(QColor(200, 120, 40));
        const QString source = m_desk->data().programFolder() + QStringLiteral("/kaynak.png");
        QVERIFY(picture.save(source));

        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        add(w, QStringLiteral("Valiz"));
        QCOMPARE(emanet_al::photoChanged, 0);
        QVERIFY(w->cxImage1->loadFromFile(source));
        QCOMPARE(emanet_al::photoChanged, 1);
        const qint64 slipId = slip().value(QStringLiteral("ID")).toLongLong();
        const QString name = QStringLiteral("%1_%2.jpg").arg(m_desk->companyId()).arg(slipId);
        QVERIFY(finish(w, w->cxButton7));
        const QVariantMap id{{QStringLiteral("ID"), slipId}};
        QCOMPARE(
            m_desk->scalar(QStringLiteral("SELECT RESIM FROM EMANET_FISI WHERE ID = :ID"), id).toString(),
            name);
        const QString file = folders::programFolder() + QStringLiteral("/Resimler/") + name;
        QFile stored(file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QBuffer expected;
        expected.open(QIODevice::WriteOnly);
        QImageWriter writer(&expected, "jpg");
        writer.setQuality(80);
        QVERIFY(writer.write(picture.convertToFormat(QImage::Format_RGB888)));
        QCOMPARE(stored.readAll(), expected.data());
        stored.close();

        // Reopened for change (box ticked: change mode neither prints nor moves the counter).
        IniFile::writeValue(folders::settingsFile(QStringLiteral("BYazdir.ini")), QStringLiteral("Yazdir"),
                            QStringLiteral("Yazdir"), QStringLiteral("True"));
        const QVariant counter = fisNo();
        w = DeskFixture::openForChange(slipId);
        QVERIFY(w);
        QVERIFY(w->cb1->isChecked());
        QCOMPARE(w->cxImage1->image().size(), picture.size());
        QCOMPARE(w->cxDBTextEdit11->text(), name);
        w->cxImage1->remove();
        QVERIFY(finish(w, w->cxButton7));
        QCOMPARE(m_hook->count(), 0);
        QVERIFY(m_desk->scalar(QStringLiteral("SELECT RESIM FROM EMANET_FISI WHERE ID = :ID"), id).isNull());
        QVERIFY(QFile::exists(file));
        QCOMPARE(fisNo(), counter);
    }

    // "Emanet AL" of the main window: the rights gate, a new slip, the intake window on it.
    void mainWindowCommand() {
        QVERIFY(m_desk->logIn(QStringLiteral("KASA")));
        const QString countSlips = QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI");
        const int slips = m_desk->scalar(countSlips).toInt();
        auto* main = new TFrm_Ana_Form;
        QString shown;
        QTimer::singleShot(0, [&] {
            if (!Frm_Emanet_Al) return;
            shown = Frm_Emanet_Al->cxDBTextEdit2->text();
            QTest::mouseClick(Frm_Emanet_Al->cxButton2, Qt::LeftButton);
        });
        QTest::mouseClick(main->cxButton1, Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("000042"));
        QVERIFY(!Frm_Emanet_Al);
        QCOMPARE(m_desk->scalar(countSlips).toInt(), slips);
        QCOMPARE(m_hook->count(), 0);
        delete main;
    }

    // "Emanet Alan:" starts with the logged-in operator's name and can be typed over.
    void operatorOnNewSlip() {
        QVERIFY(m_desk->logIn(QStringLiteral("Zeynep Kaya")));
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        QCOMPARE(w->cxDBTextEdit10->text(), QStringLiteral("Zeynep Kaya"));
        QVERIFY(!w->cxDBTextEdit10->isReadOnly());
        add(w, QStringLiteral("Valiz"));
        const QVariantMap id{{QStringLiteral("ID"), slip().value(QStringLiteral("ID"))}};
        w->cxDBTextEdit10->selectAll();
        QTest::keyClicks(w->cxDBTextEdit10, QStringLiteral("Ali Veli"));
        QVERIFY(finish(w, w->cxButton7));
        QCOMPARE(m_desk->scalar(QStringLiteral("SELECT EMANET_ALAN FROM EMANET_FISI WHERE ID = :ID"), id)
                     .toString(),
                 QStringLiteral("Ali Veli"));
    }

    // A scanner's code and Enter reaching the window while a button has the focus are dropped:
    // the button is not pressed and no field takes the digits. The same keys typed by hand
    // keep their meaning (Enter presses the focused button).
    void scanIntoNoEditor_data() {
        QTest::addColumn<int>("pauseMs");
        QTest::addColumn<int>("added");
        QTest::newRow("scanned") << 0 << 0;
        QTest::newRow("typed by hand") << 120 << 1;
    }
    void scanIntoNoEditor() {
        QFETCH(int, pauseMs);
        QFETCH(int, added);
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(DeskFixture::select(w->cxGrid3, QStringLiteral("Valiz")));
        w->bt_ekle->setFocus();
        QCOMPARE(QApplication::focusWidget(), w->bt_ekle);
        QStringList before;
        for (QLineEdit* edit : w->findChildren<QLineEdit*>())
            before << edit->text();

        QTest::keyClicks(w->bt_ekle, QStringLiteral("8690000000017"), Qt::NoModifier, pauseMs);
        QTest::keyClick(w->bt_ekle, Qt::Key_Return, Qt::NoModifier, pauseMs);
        QTest::qWait(100);

        QStringList after;
        for (QLineEdit* edit : w->findChildren<QLineEdit*>())
            after << edit->text();
        QVERIFY(w->isVisible());
        QCOMPARE(lines().rowCount(), added);
        if (added == 0) QCOMPARE(after, before);
        QCOMPARE(m_hook->count(), 0);
    }

    // Every control can be named by an assistive tool; every header caption is its editor's buddy.
    void accessibleNames() {
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        for (QWidget* child : w->findChildren<QWidget*>()) {
            if (qobject_cast<QLabel*>(child) || child->objectName().startsWith(QLatin1String("qt_")) ||
                !child->focusPolicy() || child->parent() == nullptr)
                continue;
            if (child->inherits("QAbstractButton") || child->inherits("QLineEdit") ||
                child->inherits("QComboBox") || child->inherits("QAbstractItemView") ||
                child->inherits("QAbstractSpinBox"))
                QVERIFY2(!child->accessibleName().isEmpty(), qPrintable(child->objectName()));
        }
        QCOMPARE(w->captionOf(w->cxDBDateEdit2)->text(), QStringLiteral("Geri Alış Tarih/Saat:"));
        QCOMPARE(w->captionOf(w->ed1)->text(), QStringLiteral("Barkod Kodu:"));
        QCOMPARE(w->cxDBTextEdit10->accessibleName(), QStringLiteral("Emanet Alan"));
    }

    // What the operator typed is taken by the command that follows it, even when the mouse goes
    // straight to a button (no Enter, no focus change): a readable amount is stored exactly as
    // it reads; an unreadable one is refused naming the field, nothing is committed, the window
    // stays open and shows the amount the slip holds.
    void typedAmountThenSave_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("comma decimal") << "12,5"
                                       << "12.50";
        QTest::newRow("grouped") << "1.234,50"
                                 << "1234.50";
        QTest::newRow("whole") << "12"
                               << "12.00";
        QTest::newRow("point as decimal") << "12.5"
                                          << "";
        QTest::newRow("letters") << "abc"
                                 << "";
        QTest::newRow("twenty digits") << "12345678901234567890"
                                       << "";
    }
    void typedAmountThenSave() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const QVariant before = m_desk->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI"));
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        QPointer<TFrm_Emanet_Al> window(w);
        add(w, QStringLiteral("Valiz"));
        m_hook->clear();
        // The box takes the focus from the amount, as a shown box does: leaving the field must
        // not refuse the same text a second time.
        m_hook->setTakesFocus(true);
        w->cxDBTextEdit7->setFocus();
        QTest::keyClicks(w->cxDBTextEdit7, typed);
        QTest::mouseClick(w->cxButton7, Qt::LeftButton);
        if (stored.isEmpty()) {
            QCOMPARE(m_hook->count(), 1);
            QVERIFY2(m_hook->last().text.startsWith(
                         QStringLiteral("\"ALINAN ÜCRET\" alanındaki \"%1\" okunamadı.").arg(typed)),
                     qPrintable(m_hook->last().text));
            QVERIFY(!window.isNull());
            QVERIFY(slip().value(QStringLiteral("ALINAN_UCRET")).isNull());
            QCOMPARE(w->cxDBTextEdit7->text(), typed); // left as typed, to be mended
            QCOMPARE(m_desk->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI")), before);
            QVERIFY(finish(w, w->cxButton2));
            return;
        }
        QVERIFY(QTest::qWaitFor([&] { return window.isNull(); }));
        QCOMPARE(m_hook->count(), 0);
        QCOMPARE(m_desk
                     ->scalar(QStringLiteral("SELECT CAST(ALINAN_UCRET AS VARCHAR(20)) || '|' || "
                                             "CAST(TUTAR - ALINAN_UCRET AS VARCHAR(20)) || '|' || "
                                             "CAST(KALAN_TUTAR AS VARCHAR(20)) FROM EMANET_FISI "
                                             "WHERE ID = (SELECT MAX(ID) FROM EMANET_FISI)"))
                     .toString()
                     .section(u'|', 0, 0),
                 stored);
        const QStringList parts =
            m_desk
                ->scalar(QStringLiteral("SELECT CAST(TUTAR - ALINAN_UCRET AS VARCHAR(20)) || '|' || "
                                        "CAST(KALAN_TUTAR AS VARCHAR(20)) FROM EMANET_FISI "
                                        "WHERE ID = (SELECT MAX(ID) FROM EMANET_FISI)"))
                .toString()
                .split(u'|');
        QCOMPARE(parts.value(1), parts.value(0)); // what is left follows the amount stored
    }

    // A date typed into the expected return and then "Emanet Ekle >>" with the mouse: the item
    // is priced for the typed date. A half-typed date is refused, and nothing is added.
    void typedDateThenAdd() {
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        const QDateTime intake = slip().value(QStringLiteral("ALIS_TARIH")).toDateTime();
        const QDateTime typed(intake.date().addDays(2), QTime(intake.time().hour(), intake.time().minute()));
        w->cxDBDateEdit2->setFocus();
        w->cxDBDateEdit2->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(w->cxDBDateEdit2, typed.toString(QStringLiteral("ddMMyyyyHHmm")));
        QCOMPARE(w->cxDBDateEdit2->text(), typed.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        m_hook->clear();
        add(w, QStringLiteral("Valiz"));
        QCOMPARE(m_hook->count(), 0);
        QCOMPARE(slip().value(QStringLiteral("TAHMINI_TESLIM")).toDateTime(), typed);
        QCOMPARE(shownLines().value(QStringLiteral("Valiz")), 1);
        QVERIFY(slip().value(QStringLiteral("TAHMINI_GUN")).toInt() >= 2);

        w->cxDBDateEdit2->setFocus();
        w->cxDBDateEdit2->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClick(w->cxDBDateEdit2, Qt::Key_Backspace); // the day erased: no date
        QVERIFY(!w->cxDBDateEdit2->typedValue());
        add(w, QStringLiteral("Çanta"));
        QCOMPARE(m_hook->count(), 1);
        QVERIFY2(m_hook->last().text.startsWith(QStringLiteral("\"Geri Alış Tarih/Saat\" alanındaki")),
                 qPrintable(m_hook->last().text));
        QCOMPARE(slip().value(QStringLiteral("TAHMINI_TESLIM")).toDateTime(), typed);
        QVERIFY(!shownLines().contains(QStringLiteral("Çanta")));
        QVERIFY(finish(w, w->cxButton2));
    }

    // What a slip may not hold is refused at "Kaydet" (or on leaving the field), once, naming the
    // fields: nothing is stored, the counter is not moved, the window stays open with what was
    // typed.
    void slipRefusals_data() {
        QTest::addColumn<QString>("kind");      // item added first, empty: none
        QTest::addColumn<QString>("amount");    // typed into "ALINAN ÜCRET:", empty: nothing
        QTest::addColumn<int>("returnMinutes"); // expected return typed this far from the intake
        QTest::addColumn<QString>("message");
        QTest::newRow("no item") << ""
                                 << "" << 60 << "Fişte hiç emanet yok.";
        QTest::newRow("amount below zero")
            << "Valiz"
            << "-50" << 60 << "\"ALINAN ÜCRET\" alanına eksi bir tutar (-50,00) yazılamaz.";
        QTest::newRow("return before intake")
            << "Valiz"
            << "" << -24 * 60 << "\"Geri Alış Tarih/Saat\" (%1), \"Alış Tarih/Saat\" (%2)";
    }
    void slipRefusals() {
        QFETCH(QString, kind);
        QFETCH(QString, amount);
        QFETCH(int, returnMinutes);
        QFETCH(QString, message);
        const QVariant before = m_desk->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI"));
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        QPointer<TFrm_Emanet_Al> window(w);
        if (!kind.isEmpty()) add(w, kind);
        const QDateTime intake = slip().value(QStringLiteral("ALIS_TARIH")).toDateTime();
        const QDateTime typed = QDateTime(intake.date(), QTime(intake.time().hour(), intake.time().minute()))
                                    .addSecs(returnMinutes * 60);
        m_hook->clear();
        m_hook->setTakesFocus(true);
        w->cxDBDateEdit2->setFocus();
        w->cxDBDateEdit2->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(w->cxDBDateEdit2, typed.toString(QStringLiteral("ddMMyyyyHHmm")));
        if (!amount.isEmpty()) {
            w->cxDBTextEdit7->setFocus();
            QTest::keyClicks(w->cxDBTextEdit7, amount);
        }
        QTest::mouseClick(w->cxButton7, Qt::LeftButton);

        QCOMPARE(m_hook->count(), 1);
        const QString expected = message.contains(QStringLiteral("%1"))
                                     ? message.arg(typed.toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                                                   intake.toString(QStringLiteral("dd.MM.yyyy HH:mm")))
                                     : message;
        QVERIFY2(m_hook->last().text.startsWith(expected), qPrintable(m_hook->last().text));
        QCOMPARE(m_hook->last().caption, QStringLiteral("Uyarı"));
        QVERIFY(!window.isNull());
        QCOMPARE(m_desk->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI")), before);
        QCOMPARE(fisNo().toString(), QStringLiteral("000041"));
        QCOMPARE(w->cxDBDateEdit2->text(), typed.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        if (!amount.isEmpty()) QCOMPARE(w->cxDBTextEdit7->text(), QStringLiteral("-50,00"));
        QVERIFY(finish(w, w->cxButton2));
    }

    // A barcode that a held slip carries is refused at "Kaydet", naming that slip; one of a slip
    // handed back already may be used again.
    void barcodeOfAnotherSlip_data() {
        QTest::addColumn<bool>("otherHeld");
        QTest::newRow("held slip") << true;
        QTest::newRow("slip handed back") << false;
    }
    void barcodeOfAnotherSlip() {
        QFETCH(bool, otherHeld);
        const QDateTime intake = QDateTime::currentDateTime().addDays(-1);
        const qint64 other = m_desk->heldSlip(intake, {{QStringLiteral("Koli"), 1}}, {},
                                              otherHeld ? QVariant() : QVariant(intake.addSecs(3600)));
        const QVariantMap key{{QStringLiteral("ID"), other}};
        const QString barcode =
            m_desk->scalar(QStringLiteral("SELECT BARKOD FROM EMANET_FISI WHERE ID = :ID"), key).toString();
        const QVariant before = m_desk->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI"));

        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        QPointer<TFrm_Emanet_Al> window(w);
        add(w, QStringLiteral("Valiz"));
        m_hook->clear();
        w->ed1->selectAll();
        QTest::keyClicks(w->ed1, barcode);
        QTest::mouseClick(w->cxButton7, Qt::LeftButton);
        if (!otherHeld) {
            QVERIFY(QTest::qWaitFor([&] { return window.isNull(); }));
            QCOMPARE(m_hook->count(), 0);
            QCOMPARE(m_desk
                         ->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI WHERE BARKOD = :B"),
                                  {{QStringLiteral("B"), barcode}})
                         .toInt(),
                     2);
            return;
        }
        QCOMPARE(m_hook->count(), 1);
        QVERIFY2(
            m_hook->last().text.startsWith(QStringLiteral("\"Barkod Kodu\" %1, henüz geri verilmemiş T%2 "
                                                          "numaralı fişte de var.")
                                               .arg(barcode)
                                               .arg(other)),
            qPrintable(m_hook->last().text));
        QVERIFY(!window.isNull());
        QCOMPARE(w->ed1->text(), barcode);
        QCOMPARE(m_desk->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI")), before);
        QCOMPARE(fisNo().toString(), QStringLiteral("000041"));
        // A new barcode, and the same visit saves.
        QTest::mouseClick(w->cxButton10, Qt::LeftButton);
        QVERIFY(w->ed1->text() != barcode);
        QVERIFY(finish(w, w->cxButton7));
        QCOMPARE(fisNo().toString(), QStringLiteral("000042"));
    }

    // A photo name whose file is gone shows a note in the photo area; Delete there drops the name,
    // and "Kaydet" stores the slip without it.
    void photoFileGone() {
        const qint64 id =
            m_desk->heldSlip(QDateTime::currentDateTime().addSecs(-3600), {{QStringLiteral("Valiz"), 1}});
        const QVariantMap key{{QStringLiteral("ID"), id}};
        m_desk->exec(QStringLiteral("UPDATE EMANET_FISI SET RESIM = 'yok_1.jpg' WHERE ID = :ID"), key);
        TFrm_Emanet_Al* w = DeskFixture::openForChange(id);
        QVERIFY(w);
        QVERIFY(w->cxImage1->isEmpty());
        QVERIFY(w->cxImage1->note().contains(QStringLiteral("bulunamadı")));
        QCOMPARE(w->cxDBTextEdit11->text(), QStringLiteral("yok_1.jpg"));
        w->cxPageControl1->setCurrentIndex(2);
        w->cxImage1->setFocus();
        QTest::keyClick(w->cxImage1, Qt::Key_Delete);
        QVERIFY(w->cxImage1->note().isEmpty());
        QCOMPARE(w->cxDBTextEdit11->text(), QString());
        QVERIFY(finish(w, w->cxButton7));
        QCOMPARE(m_hook->count(), 0);
        QVERIFY(m_desk->scalar(QStringLiteral("SELECT RESIM FROM EMANET_FISI WHERE ID = :ID"), key).isNull());
    }

    // A print-on-save file that cannot be written when the window closes is said once in the
    // run, with a warning naming it; the window closes all the same.
    void unwritableSettingsSaidOnce() {
        const QString ini = folders::settingsFile(QStringLiteral("BYazdir.ini"));
        for (int visit = 0; visit < 2; ++visit) {
            TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
            QVERIFY(QDir().mkpath(ini)); // a folder in the file's place, made while the window is open
            QVERIFY(finish(w, w->cxButton2));
            QVERIFY(QDir().rmdir(ini));
        }
        QCOMPARE(m_hook->count(), 1);
        QCOMPARE(m_hook->last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(m_hook->last().icon, MessageIcon::Warning);
        QVERIFY2(m_hook->last().text.contains(QStringLiteral("BYazdir.ini")),
                 qPrintable(m_hook->last().text));
    }

    // "Kaydet" with the print-on-save box ticked prints the slip and the label before the slip is
    // committed; a report engine error there ends the command: nothing is committed and the
    // window stays open on the slip.
    void printOnSave() {
        const QString rapor = folders::programFolder() + QStringLiteral("/Rapor");
        QVERIFY(QDir().mkpath(rapor));
        const QString shipped = qEnvironmentVariable("EMANET_SOURCE_DIR") + QStringLiteral("/Rapor/");
        for (const char* name : {"Barkod.fr3", "Barkod2.fr3"}) {
            QFile::remove(rapor + u'/' + QLatin1String(name));
            QVERIFY(QFile::copy(shipped + QLatin1String(name), rapor + u'/' + QLatin1String(name)));
        }
        QTemporaryDir out;
        Report& report = Frm_DataModule_Rapor->frxReport1;
        const QVariant before = m_desk->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI"));

        // A broken label template: the error box, nothing committed, the window open with what
        // was typed just before "Kaydet" still in its editor.
        QFile broken(rapor + QStringLiteral("/Barkod2.fr3"));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("<bozuk");
        broken.close();
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        QPointer<TFrm_Emanet_Al> window(w);
        add(w, QStringLiteral("Valiz"));
        w->cb1->setChecked(true);
        w->cxDBTextEdit3->setFocus();
        QTest::keyClicks(w->cxDBTextEdit3, QStringLiteral("Ali Kaya"));
        report.setPrintOutputFile(out.filePath(QStringLiteral("broken.pdf")));
        m_hook->clear();
        QTest::mouseClick(w->cxButton7, Qt::LeftButton);
        QCOMPARE(m_hook->count(), 1);
        QCOMPARE(m_hook->last().icon, MessageIcon::Stop);
        QVERIFY(!window.isNull());
        QCOMPARE(m_desk->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI")), before);
        QCOMPARE(fisNo().toString(), QStringLiteral("000041"));
        QCOMPARE(w->cxDBTextEdit3->text(), QStringLiteral("Ali Kaya"));
        const qint64 slipId = slip().value(QStringLiteral("ID")).toLongLong();

        // The template mended, the same visit saves and prints slip and label.
        QFile::remove(rapor + QStringLiteral("/Barkod2.fr3"));
        QVERIFY(QFile::copy(shipped + QStringLiteral("Barkod2.fr3"), rapor + QStringLiteral("/Barkod2.fr3")));
        const QString pdf = out.filePath(QStringLiteral("slip.pdf"));
        report.setPrintOutputFile(pdf);
        QVERIFY(finish(w, w->cxButton7));
        QVERIFY(QFile::exists(pdf));
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("slip-2.pdf")))); // the label's own job
        QCOMPARE(m_desk->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI")).toLongLong(),
                 before.toLongLong() + 1);
        QCOMPARE(fisNo().toString(), QStringLiteral("000042"));
        QCOMPARE(m_desk
                     ->scalar(QStringLiteral("SELECT ADI_SOYADI FROM EMANET_FISI WHERE ID = :ID"),
                              {{QStringLiteral("ID"), slipId}})
                     .toString(),
                 QStringLiteral("Ali Kaya"));
        report.setPrintOutputFile(QString());
        QFile::remove(folders::settingsFile(QStringLiteral("BYazdir.ini")));
        for (const char* name : {"Barkod.fr3", "Barkod2.fr3"})
            QFile::remove(rapor + u'/' + QLatin1String(name));
    }
};

QTEST_MAIN(TestEmanetAl)
#include "tst_emanet_al.moc"
