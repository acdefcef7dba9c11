#include "tests/desk/deskfixture.h"

#include "badinput.h"

#include "data/datamodul.h"
#include "data/datamodul_rapor.h"
#include "desk/desk_printing.h"
#include "desk/emanet_al.h"
#include "desk/emanet_ver.h"
#include "platform/report/reportdesigner.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using ui::MessageIcon;

// The desk's printing and the template designer given templates that are damaged or belong to
// another program, and a template folder whose disk is full.
class TestBadInputReport : public DeskTestCase {
    Q_OBJECT

    static QString rapor() { return folders::programFolder() + QStringLiteral("/Rapor"); }
    static void restoreTemplates() {
        const QString source = qEnvironmentVariable("EMANET_SOURCE_DIR") + QStringLiteral("/Rapor");
        QDir().mkpath(rapor());
        for (const QString& name : QDir(source).entryList({QStringLiteral("*.fr3")}, QDir::Files)) {
            QFile::remove(rapor() + u'/' + name);
            QFile::copy(source + u'/' + name, rapor() + u'/' + name);
            QFile(rapor() + u'/' + name).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    // Damaged contents for a template file.
    static void damagedTemplates() {
        QTest::addColumn<QByteArray>("content");
        QFile shipped(qEnvironmentVariable("EMANET_SOURCE_DIR") + QStringLiteral("/Rapor/Barkod.fr3"));
        shipped.open(QIODevice::ReadOnly);
        const QByteArray whole = shipped.readAll();
        QTest::newRow("truncated") << whole.left(whole.size() / 2);
        QTest::newRow("another program's XML") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project name=\"x\"><target/></project>\n");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("binary junk") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16);
    }
    static void verifyTemplateError(const ui::MessageRecord& box, const QString& file) {
        QCOMPARE(box.icon, MessageIcon::Stop);
        QVERIFY2(box.text.contains(file) && box.text.contains(QStringLiteral("şablon")),
                 qPrintable(box.text));
    }

    void prepareTest() override { restoreTemplates(); }
    void checkAfterTest() override { Frm_DataModule_Rapor->frxReport1.setWindowHook({}); }

private slots:

    // Print-on-save with a damaged slip template: "Kaydet" ends with the engine's Turkish message,
    // nothing is committed, the window stays open and the template file is left as it was.
    void printOnSave_data() { damagedTemplates(); }
    void printOnSave() {
        QFETCH(QByteArray, content);
        const QString path = rapor() + QStringLiteral("/Barkod.fr3");
        QVERIFY(badinput::writeFile(path, content));
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        QVERIFY(DeskFixture::addItem(w));
        const QVariantMap id{
            {QStringLiteral("ID"), Frm_DataModule->Tbl_Emanet_Fis.value(QStringLiteral("ID"))}};
        w->cb1->setChecked(true);
        m_hook->clear();
        QTest::mouseClick(w->cxButton7, Qt::LeftButton);
        QVERIFY(Frm_Emanet_Al);
        QCOMPARE(m_hook->count(), 1);
        verifyTemplateError(m_hook->last(), QStringLiteral("Barkod.fr3"));
        QCOMPARE(
            m_desk->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI WHERE ID = :ID"), id).toInt(), 0);
        QCOMPARE(badinput::bytesOf(path), content);
        // Unticked, the slip saves.
        w->cb1->setChecked(false);
        QVERIFY(badinput::finishWith(w, w->cxButton7));
        QCOMPARE(
            m_desk->scalar(QStringLiteral("SELECT COUNT(*) FROM EMANET_FISI WHERE ID = :ID"), id).toInt(), 1);
    }

    // The designer asked to open a damaged template: a Turkish message, no designer, the file
    // untouched (so that nothing is saved over it). The receipt's printing is refused the same way.
    void designAndReceipt_data() { damagedTemplates(); }
    void designAndReceipt() {
        QFETCH(QByteArray, content);
        QVERIFY(badinput::writeFile(rapor() + QStringLiteral("/Barkod2.fr3"), content));
        QVERIFY(badinput::writeFile(rapor() + QStringLiteral("/Fis.fr3"), content));
        bool designerOpened = false;
        Frm_DataModule_Rapor->frxReport1.setWindowHook([&](QWidget* window) {
            designerOpened = true;
            QTimer::singleShot(0, window, &QWidget::close);
        });
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        m_hook->clear();
        w->BarkodktTasarla1->trigger();
        QCOMPARE(m_hook->count(), 1);
        verifyTemplateError(m_hook->last(), QStringLiteral("Barkod2.fr3"));
        QVERIFY(!designerOpened);
        QVERIFY(badinput::finishWith(w, w->cxButton2));

        const qint64 slip =
            m_desk->heldSlip(QDateTime::currentDateTime().addSecs(-3600), {{QStringLiteral("Valiz"), 1}});
        TFrm_Emanet_Ver* v = DeskFixture::openReturn(slip, QDateTime::currentDateTime());
        QVERIFY(v);
        m_hook->clear();
        QTest::mouseClick(v->btn_yazdir1, Qt::LeftButton);
        QCOMPARE(m_hook->count(), 1);
        verifyTemplateError(m_hook->last(), QStringLiteral("Fis.fr3"));
        QCOMPARE(badinput::bytesOf(rapor() + QStringLiteral("/Fis.fr3")), content);
    }

    // The designer saves a changed template onto a full disk: the designer says so, and the
    // template that was there stays whole.
    void designerSaveOnFullDisk() {
        const QString folder = rapor();
        const QString kept = folder + QStringLiteral(".kept");
        QVERIFY(QDir().rename(folder, kept));
        auto restore = qScopeGuard([&] {
            QDir(folder).removeRecursively();
            QDir().rename(kept, folder);
        });
        const badinput::SmallDisk disk(folder, 32);
        if (!disk.isMounted()) QSKIP("a small tmpfs cannot be mounted here");
        // The label template: smaller than the file buffer, so its bytes meet the full disk only
        // when the file is flushed.
        const QString path = folder + QStringLiteral("/Barkod2.fr3");
        QVERIFY(QFile::copy(kept + QStringLiteral("/Barkod2.fr3"), path));
        const QByteArray before = badinput::bytesOf(path);
        { // fill what is left of the disk
            QFile filler(folder + QStringLiteral("/dolgu"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            while (filler.write(QByteArray(1024, 'x')) == 1024) {
            }
        }
        QString designerError;
        bool saved = true;
        Frm_DataModule_Rapor->frxReport1.setWindowHook([&](QWidget* window) {
            auto* designer = qobject_cast<ReportDesigner*>(window);
            if (!designer) return;
            designer->setErrorHandler([&](const QString& text) { designerError = text; });
            designer->setQuestionHandler([](const QString&) { return QMessageBox::No; });
            QTimer::singleShot(0, designer, [&, designer] {
                designer->select(0, -1);
                designer->addItem(ItemKind::Text);
                saved = designer->save();
                designer->reject();
            });
        });
        TFrm_Emanet_Al* w = DeskFixture::openNewSlip();
        m_hook->clear();
        w->BarkodktTasarla1->trigger();
        QVERIFY(!saved);
        QVERIFY2(designerError.contains(QStringLiteral("kaydedilemedi")), qPrintable(designerError));
        QCOMPARE(badinput::bytesOf(path), before);
    }
};

QTEST_MAIN(TestBadInputReport)
#include "tst_badinput_report.moc"
