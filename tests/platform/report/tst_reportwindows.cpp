/*
 * Qt Test cases drive the report preview and designer windows the way a user would: each test
 * builds a Report from listTemplate, sometimes with in-memory slip data, opens a window, and then
 * finds its controls by accessible name through byName. The tests check results through the
 * window's getters and through the files written under m_dir. For windows that Report opens itself
 * (showPreview, design), a window hook queues a zero-delay timer on the window; that timer
 * inspects the window and closes it, and only then does the call return to the test. The tests
 * replace the window's file, question and error dialogs with lambdas so that no dialog blocks.
 * everyControlIsNamed, through unnamedControls, keeps the accessible names that all these lookups
 * rely on in place.
 */
#include "reporttestsupport.h"

#include "platform/report/designercanvas.h"
#include "platform/report/report.h"
#include "platform/report/reportdesigner.h"
#include "platform/report/reportpreview.h"
#include "platform/report/templatexml.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest>

using namespace ReportTest;

namespace {

// Returns the first descendant of type W whose accessible name matches exactly, or nullptr when
// there is none. findChildren searches recursively by default. Many callers dereference the result
// at once, so a renamed control crashes the test rather than failing it.
template <typename W> W* byName(QWidget* parent, const QString& name) {
    for (W* w : parent->findChildren<W*>())
        if (w->accessibleName() == name) return w;
    return nullptr;
}

// Lists "ClassName:objectName" for each interactive widget that has no accessible name. An empty
// list means every control can be found by byName.
QStringList unnamedControls(QWidget* window) {
    QStringList missing;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A line edit counts as a control only when it is not the inner editor of a combo box or
        // spin box. The parent control is already checked in its place.
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                             qobject_cast<QTreeWidget*>(w) || qobject_cast<QGraphicsView*>(w) ||
                             (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()) &&
                              !qobject_cast<QAbstractSpinBox*>(w->parentWidget()));
        if (control && w->accessibleName().isEmpty() && !w->inherits("QTabBar") && !w->inherits("QScrollBar"))
            missing << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + w->objectName();
    }
    return missing;
}

// Builds the shared test template: an 80 x 60 mm custom page with 3 mm margins, a page header, a
// master-data band bound to dataset "Fr_Rapor", and a footer that prints "[Page] / [Pages]". Band
// 0 item 0 starts at x 0, which the drag test in designerAddsUndoesAndSaves relies on.
ReportTemplate listTemplate() {
    ReportTemplate t;
    t.page.paper = PaperKind::Custom;
    t.page.customSizeMm = QSizeF(80, 60);
    t.page.marginsMm = QMarginsF(3, 3, 3, 3);
    t.bands = {band(BandKind::PageHeader, 6, {}, {text(QStringLiteral("Emanet Fişleri"), QRectF(0, 0, 60, 5))}),
               band(BandKind::MasterData, 6, QStringLiteral("Fr_Rapor"),
                    {text(QStringLiteral("[Fr_Rapor.FIS_NO] [Fr_Rapor.ADI_SOYADI]"), QRectF(0, 0, 70, 5))}),
               band(BandKind::PageFooter, 5, {}, {text(QStringLiteral("Sayfa [Page] / [Pages]"), QRectF(0, 0, 40, 4))})};
    return t;
}

} // namespace

// QtTest runs the private slots in the order they are declared. Each slot builds its own Report
// and window, so no slot depends on another's state.
class ReportWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void previewPagesZoomsAndExports();
    void previewThroughTheEngineClosesOnEscape();
    void designerAddsUndoesAndSaves();
    void designerAsksForANameForAnEmptiedReport();
    void designerFieldListInsertsExpressions();
    void designerAsksBeforeDroppingChanges();
    void designerFitsALaptopScreenAndZooms();
    void everyControlIsNamed();

private:
    // Holds every file the tests write, and is removed with its contents when the test object is
    // destroyed. Each test uses its own file names inside it.
    QTemporaryDir m_dir;
};

// With 20 slips the prepared report must span at least 3 pages. The page label counts from 1,
// while currentPage() counts from 0.
void ReportWindowsTest::previewPagesZoomsAndExports() {
    MemoryReportData slips;
    fillSlips(slips, 20);
    Report report;
    report.setReportTemplate(listTemplate());
    report.bindDataset(QStringLiteral("Fr_Rapor"), &slips);
    report.prepare();
    const int pages = int(report.preparedPages().size());
    QVERIFY(pages >= 3);

    ReportPreview preview(report);
    preview.show();
    auto* pageLabel = byName<QLabel>(&preview, QStringLiteral("Sayfa numarası"));
    QVERIFY(pageLabel);
    QCOMPARE(pageLabel->text(), QStringLiteral("Sayfa 1 / %1").arg(pages));
    QTest::mouseClick(byName<QAbstractButton>(&preview, QStringLiteral("Sonraki sayfa")), Qt::LeftButton);
    QCOMPARE(pageLabel->text(), QStringLiteral("Sayfa 2 / %1").arg(pages));
    QTest::mouseClick(byName<QAbstractButton>(&preview, QStringLiteral("Son sayfa")), Qt::LeftButton);
    // "Son sayfa" jumps to the last index, pages - 1. From there "Sonraki sayfa" is disabled.
    QCOMPARE(preview.currentPage(), pages - 1);
    QVERIFY(!byName<QAbstractButton>(&preview, QStringLiteral("Sonraki sayfa"))->isEnabled());
    QTest::keyClick(&preview, Qt::Key_Home);
    QCOMPARE(preview.currentPage(), 0);

    // The zoom moves in steps of 25 points: 100 goes to 125 with one zoom-in, then down to 75
    // after two zoom-outs.
    preview.setZoom(ReportPreview::Zoom::Percent, 100);
    QCOMPARE(preview.zoomPercent(), 100);
    QTest::mouseClick(byName<QAbstractButton>(&preview, QStringLiteral("Yakınlaştır")), Qt::LeftButton);
    QCOMPARE(preview.zoomPercent(), 125);
    QTest::mouseClick(byName<QAbstractButton>(&preview, QStringLiteral("Uzaklaştır")), Qt::LeftButton);
    QTest::mouseClick(byName<QAbstractButton>(&preview, QStringLiteral("Uzaklaştır")), Qt::LeftButton);
    QCOMPARE(preview.zoomPercent(), 75);

    QStringList asked;
    // The caption tells the two exports apart. PDF gets "onizleme.pdf", and PNG gets the bare base
    // name "onizleme". PNG export then writes one file per page as "onizleme-<n>.png" with n
    // counting from 1, so the first and last files are both checked.
    preview.setFileNameProvider([&](const QString& caption, const QString&, const QString&) {
        asked << caption;
        return m_dir.filePath(caption.startsWith(QStringLiteral("PDF")) ? QStringLiteral("onizleme.pdf")
                                                                        : QStringLiteral("onizleme"));
    });
    QString error;
    // An error message left empty after both exports means neither one reported a failure.
    preview.setErrorHandler([&](const QString& message) { error = message; });
    QTest::mouseClick(byName<QAbstractButton>(&preview, QStringLiteral("PDF olarak kaydet")), Qt::LeftButton);
    QTest::mouseClick(byName<QAbstractButton>(&preview, QStringLiteral("PNG olarak kaydet")), Qt::LeftButton);
    QCOMPARE(error, QString());
    QCOMPARE(asked, (QStringList{"PDF olarak kaydet", "PNG olarak kaydet"}));
    QCOMPARE(pdfPageCount(m_dir.filePath(QStringLiteral("onizleme.pdf"))), pages);
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("onizleme-1.png"))));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("onizleme-%1.png").arg(pages))));
}

// prepare() is never called here. showPreview prepares the report itself, which the final page
// count of 1 for 2 slips confirms.
void ReportWindowsTest::previewThroughTheEngineClosesOnEscape() {
    MemoryReportData slips;
    fillSlips(slips, 2);
    Report report;
    report.setReportTemplate(listTemplate());
    report.bindDataset(QStringLiteral("Fr_Rapor"), &slips);
    QString title, label;
    report.setWindowHook([&](QWidget* window) {
        // The timer has the window as its context, so it is dropped if the window goes away first.
        // It fires inside the window's event loop, reads the title and page label, and then
        // presses Escape to close the window, which lets showPreview return.
        QTimer::singleShot(0, window, [&, window] {
            title = window->windowTitle();
            label = byName<QLabel>(window, QStringLiteral("Sayfa numarası"))->text();
            QTest::keyClick(window, Qt::Key_Escape);
        });
    });
    report.showPreview();
    QCOMPARE(title, QStringLiteral("Önizleme"));
    QCOMPARE(label, QStringLiteral("Sayfa 1 / 1"));
    QCOMPARE(report.preparedPages().size(), 1);
}

// Loads the template from a file so that the later save goes back to that same path without asking
// for a name.
void ReportWindowsTest::designerAddsUndoesAndSaves() {
    const QString path = m_dir.filePath(QStringLiteral("Fis.fr3"));
    TemplateXml::writeFile(listTemplate(), path);
    Report report;
    QVERIFY(report.loadFromFile(path));

    ReportDesigner designer(report);
    designer.show();
    designer.activateWindow();
    // Focus changes, which commit the text editor below, are only delivered while the window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&designer));
    // An item index of -1 selects the band itself. "Metin ekle" then appends a text item at index
    // 1 of band 1 and selects it.
    designer.select(1, -1); // the data band
    QTest::mouseClick(byName<QAbstractButton>(&designer, QStringLiteral("Metin ekle")), Qt::LeftButton);
    QCOMPARE(designer.reportTemplate().bands[1].items.size(), 2);
    QCOMPARE(designer.selectedItem(), 1);

    // Properties through the panel: bold, then text; each one step.
    QTest::mouseClick(byName<QCheckBox>(&designer, QStringLiteral("Kalın")), Qt::LeftButton);
    // Each property change through the panel makes one undo step. The checkbox applies at once,
    // and the text applies only when focus leaves the editor.
    QVERIFY(designer.reportTemplate().bands[1].items[1].font.bold);
    auto* text = byName<QPlainTextEdit>(&designer, QStringLiteral("Metin ya da ifade"));
    text->setFocus();
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Toplam: [Fr_Rapor.TUTAR]"));
    byName<QAbstractSpinBox>(&designer, QStringLiteral("Sol"))->setFocus(); // leaving the editor takes the text
    QCOMPARE(designer.reportTemplate().bands[1].items[1].text, QStringLiteral("Toplam: [Fr_Rapor.TUTAR]"));
    auto* width = qobject_cast<QDoubleSpinBox*>(byName<QAbstractSpinBox>(&designer, QStringLiteral("Genişlik")));
    width->setValue(55.5);
    QCOMPARE(designer.reportTemplate().bands[1].items[1].geometryMm.width(), 55.5);

    auto* undo = byName<QAbstractButton>(&designer, QStringLiteral("Geri Al"));
    QTest::mouseClick(undo, Qt::LeftButton); // width
    // Undo runs in reverse order: width, text, bold, then the added item. A new text item starts
    // 40 mm wide, so undoing the 55.5 width returns 40. After all four undos the template equals
    // listTemplate again.
    QCOMPARE(designer.reportTemplate().bands[1].items[1].geometryMm.width(), 40.0);
    QTest::mouseClick(undo, Qt::LeftButton); // text
    QTest::mouseClick(undo, Qt::LeftButton); // bold
    QVERIFY(!designer.reportTemplate().bands[1].items[1].font.bold);
    QTest::mouseClick(undo, Qt::LeftButton); // the added item
    QCOMPARE(designer.reportTemplate(), listTemplate());
    QTest::mouseClick(byName<QAbstractButton>(&designer, QStringLiteral("Yinele")), Qt::LeftButton);
    QCOMPARE(designer.reportTemplate().bands[1].items.size(), 2);

    // Moving on the canvas by dragging the item.
    designer.select(0, 0);
    auto* view = byName<QGraphicsView>(&designer, QStringLiteral("Sayfa tasarımı"));
    // Aims at a point inside the header text item: 3 mm of left margin plus 10 mm across, and 2.5
    // mm down (half of its 5 mm height). DesignerCanvas::scale converts millimetres to scene
    // units.
    const QPointF itemCentre(designer.canvas()->bandTop(0) * 0 + (3 + 10) * DesignerCanvas::scale,
                             designer.canvas()->bandTop(0) + 2.5 * DesignerCanvas::scale);
    const QPoint from = view->mapFromScene(itemCentre);
    const QPoint to = view->mapFromScene(itemCentre + QPointF(10 * DesignerCanvas::scale, 0));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    // The hand-built move event carries the held left button in its buttons, so the canvas treats
    // it as part of a drag.
    QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    // The item started at x 0 and was dragged 10 mm, so its x must end within 1 mm of 10.
    const double movedX = designer.reportTemplate().bands[0].items[0].geometryMm.x();
    QVERIFY2(qAbs(movedX - 10.0) < 1.0, qPrintable(QString::number(movedX)));

    // Saving writes back to the file loaded, without asking.
    designer.setFileNameProvider([](const QString&) -> QString {
        // Aborts the whole run if a file name is requested, which proves that a loaded template
        // saves in place.
        qFatal("no file name should be asked for a loaded template");
        return {};
    });
    QTest::mouseClick(byName<QAbstractButton>(&designer, QStringLiteral("Kaydet")), Qt::LeftButton);
    QVERIFY(designer.saved());
    Report reloaded;
    QVERIFY(reloaded.loadFromFile(path));
    QCOMPARE(reloaded.reportTemplate(), designer.reportTemplate());
    // Saving updates both the file on disk and the Report the designer was opened on.
    QCOMPARE(report.reportTemplate(), designer.reportTemplate());
    designer.reject(); // nothing unsaved: closes without a question
    QVERIFY(!designer.isVisible());
}

// Loading a missing file fails, yet the Report keeps that path. The file name provider receives it
// as the suggested name and accepts it unchanged.
void ReportWindowsTest::designerAsksForANameForAnEmptiedReport() {
    const QString missing = m_dir.filePath(QStringLiteral("Barkod2.fr3"));
    Report report;
    QVERIFY(!report.loadFromFile(missing));
    QString suggested;
    report.setFileNameProvider([&](const QString& path) {
        suggested = path;
        return path;
    });
    report.setWindowHook([&](QWidget* window) {
        // Runs inside design(): it adds a title band with a barcode, saves, and closes. design()
        // returns true after this save.
        QTimer::singleShot(0, window, [window] {
            auto* designer = qobject_cast<ReportDesigner*>(window);
            designer->addBand(BandKind::ReportTitle);
            designer->addItem(ItemKind::Barcode);
            QTest::mouseClick(byName<QAbstractButton>(window, QStringLiteral("Kaydet")), Qt::LeftButton);
            designer->reject();
        });
    });
    QVERIFY(report.design());
    QCOMPARE(suggested, missing);
    QVERIFY(QFile::exists(missing));
    Report reloaded;
    QVERIFY(reloaded.loadFromFile(missing));
    // Exactly one band remains, so the report left empty by the failed load had no bands.
    // items.value(0) yields a default item instead of crashing if the barcode is missing.
    QCOMPARE(reloaded.reportTemplate().bands.size(), 1);
    QCOMPARE(reloaded.reportTemplate().bands[0].items.value(0).kind, ItemKind::Barcode);
    QCOMPARE(reloaded.reportTemplate(), report.reportTemplate());
}

void ReportWindowsTest::designerFieldListInsertsExpressions() {
    MemoryReportData slips;
    fillSlips(slips, 1);
    MemoryReportData lines({QStringLiteral("CINSI"), QStringLiteral("ADET")});
    Report report;
    report.bindDataset(QStringLiteral("Fr_Rapor"), &slips);
    report.bindDataset(QStringLiteral("Fr_RaporSatir"), &lines);
    report.setReportTemplate(listTemplate());
    ReportDesigner designer(report);
    designer.show();
    // The field list has one top-level entry per bound dataset. The second dataset bound,
    // "Fr_RaporSatir", sits at index 1, and its children are the dataset's fields.
    QTreeWidget* fields = designer.fieldList();
    QCOMPARE(fields->topLevelItemCount(), 2);
    QCOMPARE(fields->topLevelItem(1)->text(0), QStringLiteral("Fr_RaporSatir"));

    // Scrolls the item into view so that its rectangle is on screen, clicks once to select it,
    // then double-clicks it.
    auto doubleClick = [fields](QTreeWidgetItem* item) {
        fields->scrollToItem(item);
        const QPoint at = fields->visualItemRect(item).center();
        QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(fields->viewport(), Qt::LeftButton, {}, at);
    };
    designer.select(0, 0); // "Emanet Fişleri"
    // With a text item selected, the double-click appends "[Fr_Rapor.ADI_SOYADI]" directly to the
    // existing text, with no separator.
    doubleClick(fields->topLevelItem(0)->child(2)); // ADI_SOYADI
    QCOMPARE(designer.reportTemplate().bands[0].items[0].text, QStringLiteral("Emanet Fişleri[Fr_Rapor.ADI_SOYADI]"));
    // With only a band selected, the double-click instead adds a new text item holding the
    // expression. One undo removes that item again.
    designer.select(2, -1); // the footer band: a new text item
    doubleClick(fields->topLevelItem(1)->child(1)); // ADET
    QCOMPARE(designer.reportTemplate().bands[2].items.size(), 2);
    QCOMPARE(designer.reportTemplate().bands[2].items[1].text, QStringLiteral("[Fr_RaporSatir.ADET]"));
    designer.undoStack().undo();
    QCOMPARE(designer.reportTemplate().bands[2].items.size(), 1);
}

// On a 1366 x 768 screen every control of the property panel lies inside the panel (the panel
// scrolls rather than cutting its rows off); the page zooms by the zoom box and Ctrl + wheel.
void ReportWindowsTest::designerFitsALaptopScreenAndZooms() {
    Report report;
    ReportTemplate wide = listTemplate();
    wide.page.paper = PaperKind::A4;
    wide.page.orientation = PageOrientation::Landscape;
    report.setReportTemplate(wide);
    ReportDesigner designer(report);
    designer.resize(1366, 768);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    // Selects the data band's text item so that the property panel fills with its rows.
    designer.select(1, 0);

    auto* area = byName<QScrollArea>(&designer, QStringLiteral("Öğe özellikleri"));
    QVERIFY(area && area->isVisible());
    // Only the horizontal bounds are checked, because the panel scrolls vertically. mapTo gives
    // each control's top-left corner in the scroll viewport's coordinates.
    for (QWidget* control :
         {static_cast<QWidget*>(byName<QCheckBox>(&designer, QStringLiteral("Metne göre uzat"))),
          static_cast<QWidget*>(byName<QAbstractButton>(&designer, QStringLiteral("Gömülü Resmi Kaldır"))),
          static_cast<QWidget*>(byName<QCheckBox>(&designer, QStringLiteral("Çerçeve alt")))}) {
        QVERIFY(control);
        const QRect inArea(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        QVERIFY2(inArea.left() >= 0 && inArea.right() < area->viewport()->width(),
                 qPrintable(control->accessibleName()));
    }
    // The window itself can be made as small as that screen.
    QVERIFY2(designer.minimumSizeHint().width() <= 1366 && designer.minimumSizeHint().height() <= 768 - 40,
             qPrintable(QStringLiteral("%1 x %2")
                            .arg(designer.minimumSizeHint().width())
                            .arg(designer.minimumSizeHint().height())));

    auto* view = byName<QGraphicsView>(&designer, QStringLiteral("Sayfa tasarımı"));
    QComboBox* box = designer.zoomBox();
    QCOMPARE(box->accessibleName(), QStringLiteral("Yakınlaştırma"));
    QCOMPARE(box->currentText(), QStringLiteral("Sayfa genişliği"));
    const double fit = designer.zoom();
    // The "Sayfa genişliği" fit makes the scaled scene width equal the viewport width minus 24
    // pixels, within 2 pixels.
    QVERIFY(qAbs(designer.canvas()->sceneRect().width() * fit - (view->viewport()->width() - 24)) < 2);

    box->setCurrentIndex(box->findText(QStringLiteral("%100")));
    // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the signal
    // is raised by hand.
    emit box->activated(box->currentIndex());
    QCOMPARE(designer.zoom(), 1.0);
    auto wheel = [view](int notches, Qt::KeyboardModifiers modifiers) {
        const QPointF at(view->viewport()->width() / 2.0, view->viewport()->height() / 2.0);
        // An angle delta of 120 is one standard wheel notch. With Ctrl held, each notch changes
        // the zoom by 0.25: 1.0 goes to 1.25, then down two notches to 0.75.
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &event);
    };
    wheel(1, Qt::ControlModifier);
    QCOMPARE(designer.zoom(), 1.25);
    QCOMPARE(box->currentText(), QStringLiteral("%125"));
    wheel(-2, Qt::ControlModifier);
    QCOMPARE(designer.zoom(), 0.75);
    wheel(-1, Qt::NoModifier); // a plain wheel scrolls the page and leaves the zoom
    QCOMPARE(designer.zoom(), 0.75);
    // A zoom of 0 selects the page-width fit again and restores the same factor as before.
    designer.setZoom(0);
    QCOMPARE(box->currentText(), QStringLiteral("Sayfa genişliği"));
    QCOMPARE(designer.zoom(), fit);
    QVERIFY(!designer.undoStack().canUndo()); // zooming changes nothing of the template
}

// Keeps the file's exact bytes so the test can show that dropping the changes never writes the
// file.
void ReportWindowsTest::designerAsksBeforeDroppingChanges() {
    const QString path = m_dir.filePath(QStringLiteral("Rapor.fr3"));
    TemplateXml::writeFile(listTemplate(), path);
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    Report report;
    QVERIFY(report.loadFromFile(path));
    ReportDesigner designer(report);
    designer.show();
    designer.addBand(BandKind::ReportSummary);
    QStringList questions;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    designer.setQuestionHandler([&](const QString& q) {
        questions << q;
        return answer;
    });
    // Escape with unsaved changes asks through the handler. Cancel keeps the window open, and No
    // closes it without saving, so two questions are asked in total.
    QTest::keyClick(&designer, Qt::Key_Escape);
    QVERIFY(designer.isVisible()); // cancelled
    answer = QMessageBox::No;
    QTest::keyClick(&designer, Qt::Key_Escape);
    QVERIFY(!designer.isVisible());
    QCOMPARE(questions.size(), 2);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // Answering No also leaves the Report's own template as it was loaded.
    QCOMPARE(report.reportTemplate(), listTemplate());
}

// Checks both windows without showing them, since findChildren also sees widgets that are not
// shown. No data is bound, and prepare runs on the bare template.
void ReportWindowsTest::everyControlIsNamed() {
    Report report;
    report.setReportTemplate(listTemplate());
    report.prepare();
    ReportPreview preview(report);
    QCOMPARE(unnamedControls(&preview), QStringList());
    ReportDesigner designer(report);
    QCOMPARE(unnamedControls(&designer), QStringList());
}

// Creates a QApplication, because the tests need real widgets.
QTEST_MAIN(ReportWindowsTest)
#include "tst_reportwindows.moc"
