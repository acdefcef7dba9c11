/*
 * A modal dialog that shows one prepared page of a Report at a time as a rendered image, with
 * toolbar actions for printing, PDF and PNG export, paging and zoom. Every state change goes
 * through setPage or setZoom, which clamp their input and call refresh. refresh syncs the buttons,
 * page label and zoom box, then renders the current page with ReportOutput::renderPage at the
 * resolution dotsPerInch derives from the zoom mode. The fitting zooms depend on the page area's
 * size, so resizes of the dialog or of the viewport render again. File names and error display go
 * through replaceable callbacks, falling back to the standard save dialog and message box.
 */
#include "reportpreview.h"

#include "report.h"
#include "reporterror.h"
#include "reportoutput.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Ascending order is required: zoom in takes the first step above the current percent, and zoom
// out scans from the end for the first step below it. In the combo box these follow the two
// fitting entries, so index 2 holds 25.
const int zoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
}

ReportPreview::ReportPreview(Report& report, QWidget* parent) : QDialog(parent), m_report(report) {
    setWindowTitle(QStringLiteral("Önizleme"));
    setAccessibleName(QStringLiteral("Önizleme"));
    setModal(true);
    resize(900, 760);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);

    m_print = addButton(QStringLiteral("Yazdır"), QStringLiteral("Sayfaları yazıcıya gönder"),
                        QStringLiteral("document-print"));
    m_pdf = addButton(QStringLiteral("PDF olarak kaydet"),
                      QStringLiteral("Sayfaları bir PDF dosyasına kaydet"), QStringLiteral("document-save"));
    m_png = addButton(QStringLiteral("PNG olarak kaydet"),
                      QStringLiteral("Her sayfayı bir PNG resmi olarak kaydet"),
                      QStringLiteral("image-x-generic"));
    for (QToolButton* b : {m_print, m_pdf, m_png})
        bar->addWidget(b);
    bar->addSpacing(16);

    m_first = addButton(QStringLiteral("İlk sayfa"), QStringLiteral("İlk sayfa (Home)"),
                        QStringLiteral("go-first"));
    m_previous = addButton(QStringLiteral("Önceki sayfa"), QStringLiteral("Önceki sayfa (Page Up)"),
                           QStringLiteral("go-previous"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setAccessibleName(QStringLiteral("Sayfa numarası"));
    m_pageLabel->setMinimumWidth(90);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_next = addButton(QStringLiteral("Sonraki sayfa"), QStringLiteral("Sonraki sayfa (Page Down)"),
                       QStringLiteral("go-next"));
    m_last =
        addButton(QStringLiteral("Son sayfa"), QStringLiteral("Son sayfa (End)"), QStringLiteral("go-last"));
    bar->addWidget(m_first);
    bar->addWidget(m_previous);
    bar->addWidget(m_pageLabel);
    bar->addWidget(m_next);
    bar->addWidget(m_last);
    bar->addSpacing(16);

    m_zoomOut =
        addButton(QStringLiteral("Uzaklaştır"), QStringLiteral("Uzaklaştır (-)"), QStringLiteral("zoom-out"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setAccessibleName(QStringLiteral("Yakınlaştırma"));
    m_zoomBox->setToolTip(QStringLiteral("Yakınlaştırma"));
    m_zoomBox->addItem(QStringLiteral("Sayfa genişliği"));
    m_zoomBox->addItem(QStringLiteral("Tüm sayfa"));
    // Each entry carries its percent as item data; activation reads it back, and refresh finds the
    // entry again with findData.
    for (int step : zoomSteps)
        m_zoomBox->addItem(QStringLiteral("%%1").arg(step), step);
    m_zoomIn = addButton(QStringLiteral("Yakınlaştır"), QStringLiteral("Yakınlaştır (+)"),
                         QStringLiteral("zoom-in"));
    bar->addWidget(m_zoomOut);
    bar->addWidget(m_zoomBox);
    bar->addWidget(m_zoomIn);
    bar->addStretch(1);
    auto* close = addButton(QStringLiteral("Kapat"), QStringLiteral("Önizlemeyi kapat (Esc)"),
                            QStringLiteral("window-close"));
    bar->addWidget(close);

    // The canvas is the scroll area's widget. With widgetResizable it fills a viewport larger than
    // the page, and AlignCenter keeps the page in the middle.
    m_canvas = new QLabel;
    m_canvas->setAccessibleName(QStringLiteral("Sayfa"));
    m_canvas->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    // Viewport resizes reach eventFilter, which redoes the fitting zooms.
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->setAccessibleName(QStringLiteral("Sayfa görünümü"));
    m_scroll->setWidget(m_canvas);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    layout->addWidget(m_scroll, 1);

    connect(m_print, &QToolButton::clicked, this, &ReportPreview::printPages);
    connect(m_pdf, &QToolButton::clicked, this, &ReportPreview::exportPdf);
    connect(m_png, &QToolButton::clicked, this, &ReportPreview::exportPng);
    connect(m_first, &QToolButton::clicked, this, [this] { setPage(0); });
    connect(m_previous, &QToolButton::clicked, this, [this] { setPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { setPage(pageCount() - 1); });
    // zoomPercent gives the effective percent even in the fitting modes, so from a page-width fit
    // at 137% this picks 150. At 400% or above nothing happens.
    connect(m_zoomIn, &QToolButton::clicked, this, [this] {
        const int now = zoomPercent();
        for (int step : zoomSteps)
            if (step > now) return setZoom(Zoom::Percent, step);
    });
    // Takes the largest step below the current percent; at 25% or below nothing happens.
    connect(m_zoomOut, &QToolButton::clicked, this, [this] {
        const int now = zoomPercent();
        for (int i = int(std::size(zoomSteps)) - 1; i >= 0; --i)
            if (zoomSteps[i] < now) return setZoom(Zoom::Percent, zoomSteps[i]);
    });
    // Indexes 0 and 1 are the two fitting modes; every other entry carries its percent.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) {
        if (index == 0)
            setZoom(Zoom::FitWidth);
        else if (index == 1)
            setZoom(Zoom::WholePage);
        else
            setZoom(Zoom::Percent, m_zoomBox->itemData(index).toInt());
    });
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    // Renders the first page and sets the controls before the dialog is shown. The fitting zooms
    // are redone once the viewport gets its real size.
    refresh();
}

// The icon comes from the desktop theme. When the theme has none, the button shows text only, so
// it is never blank.
QToolButton* ReportPreview::addButton(const QString& text, const QString& tip, const QString& icon) {
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setToolTip(tip);
    button->setAccessibleName(text);
    button->setIcon(QIcon::fromTheme(icon));
    button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly
                                                       : Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

int ReportPreview::pageCount() const {
    return int(m_report.preparedPages().size());
}

// Clamps to 0..count-1 and stays 0 with no pages: setPage(-1) goes to the first page, setPage(99)
// to the last.
void ReportPreview::setPage(int page) {
    m_page = qBound(0, page, qMax(0, pageCount() - 1));
    refresh();
}

void ReportPreview::setZoom(Zoom mode, int percent) {
    m_zoom = mode;
    // The percent is clamped to 10..800 and kept even in the fitting modes, where it is unused.
    m_percent = qBound(10, percent, 800);
    refresh();
}

// The screen's logical resolution, 96 when unknown, counts as 100%. The room left for the page is
// the viewport less a 24-pixel border. Page width: room width over page width in inches, so a 210
// mm page in 800 pixels renders at 800 / 8.27 = 96.8 dpi. Whole page: the smaller of the width and
// height fits. Percent: 96 * 150 / 100 = 144 dpi.
double ReportPreview::dotsPerInch() const {
    const double screen = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    // With no pages there is no page size to read, so the screen resolution is returned.
    if (pageCount() == 0) return screen;
    const QSizeF size = m_report.preparedPages().at(m_page).sizeMm;
    const QSize room = m_scroll->viewport()->size() - QSize(24, 24);
    switch (m_zoom) {
    // A narrow roll or label is not blown up past twice its size to fill a wide window.
    case Zoom::FitWidth:
        return qBound(10.0, room.width() / (size.width() / 25.4), 2 * screen);
    case Zoom::WholePage:
        return qMax(10.0, qMin(room.width() / (size.width() / 25.4), room.height() / (size.height() / 25.4)));
    case Zoom::Percent:
        return screen * m_percent / 100.0;
    }
    return screen;
}

int ReportPreview::zoomPercent() const {
    const double screen = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    // The percent is the render resolution relative to the screen: 144 dpi on a 96 dpi screen is
    // 150.
    return int(std::lround(dotsPerInch() / screen * 100.0));
}

void ReportPreview::refresh() {
    const int count = pageCount();
    // Clamped again because the page count is read from the report on every call and may have
    // changed.
    m_page = qBound(0, m_page, qMax(0, count - 1));
    m_pageLabel->setText(QStringLiteral("Sayfa %1 / %2").arg(count == 0 ? 0 : m_page + 1).arg(count));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    m_last->setEnabled(m_page + 1 < count);
    m_print->setEnabled(count > 0);
    m_pdf->setEnabled(count > 0);
    m_png->setEnabled(count > 0);
    // Keeps the box's signals quiet while it is brought in line with the state set in code.
    const QSignalBlocker block(m_zoomBox);
    if (m_zoom == Zoom::FitWidth)
        m_zoomBox->setCurrentIndex(0);
    else if (m_zoom == Zoom::WholePage)
        m_zoomBox->setCurrentIndex(1);
    else {
        // A percent with no entry, such as 110 from setZoom, has no matching data, so findData
        // returns -1.
        const int index = m_zoomBox->findData(m_percent);
        if (index >= 0)
            m_zoomBox->setCurrentIndex(index);
        else
            m_zoomBox->setEditText(QStringLiteral("%%1").arg(m_percent));
    }
    // With no pages, the old image is cleared and a message takes its place.
    if (count == 0) {
        m_canvas->setPixmap(QPixmap());
        m_canvas->setText(QStringLiteral("Raporda gösterilecek sayfa yok."));
        return;
    }
    // Rendering at dpi times the device pixel ratio gives a 2x screen twice the pixels at the same
    // logical size, so the page stays sharp.
    const double ratio = devicePixelRatioF();
    QImage image = ReportOutput::renderPage(m_report.preparedPages().at(m_page), dotsPerInch() * ratio);
    image.setDevicePixelRatio(ratio);
    m_canvas->setText(QString());
    m_canvas->setPixmap(QPixmap::fromImage(image));
    m_canvas->setAccessibleDescription(m_pageLabel->text());
}

// The fitting zooms follow the page area itself: it gets its size only after the window's
// layout has run, so the window's own resize comes too early on first showing.
bool ReportPreview::eventFilter(QObject* watched, QEvent* event) {
    // Percent zoom does not depend on the viewport, so only the fitting modes render again. The
    // event is always passed on.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoom != Zoom::Percent)
        refresh();
    return QDialog::eventFilter(watched, event);
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The same check as in eventFilter, so a fitting zoom follows the window as well.
    if (m_zoom != Zoom::Percent) refresh();
}

void ReportPreview::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown:
        setPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        setPage(m_page - 1);
        return;
    case Qt::Key_Home:
        setPage(0);
        return;
    case Qt::Key_End:
        setPage(pageCount() - 1);
        return;
    case Qt::Key_Plus:
        // click() runs the same handler as the toolbar buttons.
        m_zoomIn->click();
        return;
    case Qt::Key_Minus:
        m_zoomOut->click();
        return;
    default:
        // Other keys go to QDialog, which closes the preview on Esc.
        QDialog::keyPressEvent(event);
    }
}

QString ReportPreview::askFileName(const QString& caption, const QString& suggested, const QString& filter) {
    // When a provider is set, the file dialog is never shown; an empty result from either means
    // cancelled.
    if (m_fileNameProvider) return m_fileNameProvider(caption, suggested, filter);
    return QFileDialog::getSaveFileName(this, caption, suggested, filter);
}

void ReportPreview::showError(const QString& message) {
    // A set handler replaces the message box entirely.
    if (m_errorHandler) return m_errorHandler(message);
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message, QMessageBox::Ok,
                    this);
    box.setAccessibleName(QStringLiteral("Hata"));
    box.exec();
}

void ReportPreview::printPages() {
    try {
        // Only ReportError is caught and shown.
        m_report.print(this);
    } catch (const ReportError& e) {
        showError(e.message());
    }
}

namespace {
// The complete base name keeps inner dots: "sales.v2.xml" gives "sales.v2.pdf". A report with no
// file name gets "Rapor" plus the suffix.
QString suggestedName(const Report& report, const QString& suffix) {
    const QString base = QFileInfo(report.fileName()).completeBaseName();
    return (base.isEmpty() ? QStringLiteral("Rapor") : base) + suffix;
}
} // namespace

void ReportPreview::exportPdf() {
    QString file =
        askFileName(QStringLiteral("PDF olarak kaydet"), suggestedName(m_report, QStringLiteral(".pdf")),
                    QStringLiteral("PDF dosyaları (*.pdf)"));
    // An empty name means the user cancelled.
    if (file.isEmpty()) return;
    // The extension is added only when there is none: "out" becomes "out.pdf", while "out.txt" is
    // kept as it is.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
    try {
        m_report.exportPdf(file);
    } catch (const ReportError& e) {
        showError(e.message());
    }
}

void ReportPreview::exportPng() {
    QString file =
        askFileName(QStringLiteral("PNG olarak kaydet"), suggestedName(m_report, QStringLiteral(".png")),
                    QStringLiteral("PNG resimleri (*.png)"));
    if (file.isEmpty()) return;
    // The same rule for PNG: a name without an extension gets ".png".
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".png");
    try {
        m_report.exportPng(file);
    } catch (const ReportError& e) {
        showError(e.message());
    }
}
