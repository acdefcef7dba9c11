/*
 * Runs a modal template editor: a field tree, a page canvas, and item, band and page property
 * panels, all working on one copy of a ReportTemplate. Every edit builds a changed copy of the
 * template and hands it to change, which pushes a whole-template snapshot onto the undo stack.
 * Pushing, undoing and redoing all reach applyTemplate, which refreshes the canvas, the zoom and
 * the field tree. The canvas reports selections and drag edits back, and showSelection fills the
 * panels from the template while m_loadingPanel is set, so that filling them does not count as an
 * edit. Saving writes the template into the bound Report, and the undo stack's clean state drives
 * the window title and the question asked on close.
 */
#include "reportdesigner.h"

#include "designercanvas.h"
#include "report.h"
#include "reportdata.h"
#include "reporterror.h"
#include "templatexml.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoCommand>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

// One step of the designer: the whole template before and after.
class TemplateChangeCommand : public QUndoCommand {
public:
    // Holds full copies of the template before and after the step; the text is the name the undo
    // stack shows for the step.
    TemplateChangeCommand(ReportDesigner* designer, ReportTemplate before, ReportTemplate after, const QString& text)
        : QUndoCommand(text), m_designer(designer), m_before(std::move(before)), m_after(std::move(after)) {}
    void undo() override { m_designer->applyTemplate(m_before); }
    // QUndoStack::push calls redo at once, so pushing a command is what applies the new template.
    void redo() override { m_designer->applyTemplate(m_after); }

private:
    // Not owned; the command sits on the designer's own undo stack.
    ReportDesigner* m_designer;
    ReportTemplate m_before, m_after;
};

namespace {

// Uses one text as both accessible name and tooltip and returns the widget, so a widget can be
// created and labelled in one expression.
template <typename W> W* named(W* widget, const QString& name) {
    widget->setAccessibleName(name);
    widget->setToolTip(name);
    return widget;
}

// Millimetre spin box from 0 to max in 0.5 mm steps. With keyboard tracking off, valueChanged
// fires only when typing is committed, so typing 12.5 is one undo step rather than three.
QDoubleSpinBox* mmBox(const QString& name, double max = 2000) {
    auto* box = named(new QDoubleSpinBox, name);
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setKeyboardTracking(false);
    return box;
}

QCheckBox* checkBox(const QString& text) {
    auto* box = new QCheckBox(text);
    box->setAccessibleName(text);
    return box;
}

// Size in millimetres of a new item. A line is 40 mm wide and 0 high; a kind outside the switch
// gets the text item's size.
QSizeF defaultItemSize(ItemKind kind) {
    switch (kind) {
    case ItemKind::Text: return {40, 5};
    case ItemKind::Line: return {40, 0};
    case ItemKind::Rectangle: return {30, 15};
    case ItemKind::Picture: return {25, 25};
    case ItemKind::Barcode: return {45, 20};
    }
    return {40, 5};
}

// A property panel in a scroll area: on a small screen it scrolls instead of being cut off.
QScrollArea* scrolling(QWidget* panel, const QString& name) {
    auto* scroll = new QScrollArea;
    scroll->setAccessibleName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    return scroll;
}

// The zoom box's levels; 0 is "fit to the page's width".
const double kZoomLevels[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

} // namespace

ReportDesigner::ReportDesigner(Report& report, QWidget* parent)
    : QDialog(parent), m_report(report), m_template(report.reportTemplate()) {
    setModal(true);
    setAccessibleName(QStringLiteral("Rapor Tasarımı"));
    // As large as the screen allows, up to 1280 x 820 (a laptop's 1366 x 768 included).
    QSize size(1280, 820);
    // Example: an available area of 1366 x 728 gives 1350 x 688, which is bounded to 1280 x 688.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 40));
    resize(size);
    m_fileNameProvider = report.fileNameProvider();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    buildToolBar(bar);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setAccessibleName(QStringLiteral("Tasarım alanları"));
    layout->addWidget(splitter, 1);

    m_fields = named(new QTreeWidget, QStringLiteral("Veri alanları"));
    m_fields->setHeaderLabel(QStringLiteral("Veri alanları"));
    m_fields->setToolTip(QStringLiteral("Bir alana çift tıklayınca seçili metne ya da yeni bir metin öğesine eklenir; "
                                        "sağ tıklayınca toplamı ya da satır sayısı eklenebilir"));
    splitter->addWidget(m_fields);
    // Only field rows, the children of a dataset row, insert anything; double-clicking a dataset
    // row does nothing.
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && item->parent()) insertField(item->parent()->text(0), item->text(0));
    });
    // Totals for summary and footer bands: the sum of a field, the number of rows of a dataset.
    m_fields->setContextMenuPolicy(Qt::CustomContextMenu);
    // A field row offers the field or its sum, and a dataset row offers the row count. With
    // dataset Fatura and field TUTAR, the sum inserts [SUM(Fatura.TUTAR)].
    connect(m_fields, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QTreeWidgetItem* item = m_fields->itemAt(pos);
        if (!item) return;
        QMenu menu(this);
        if (item->parent()) {
            const QString dataset = item->parent()->text(0), field = item->text(0);
            menu.addAction(QStringLiteral("Alanı ekle"), this, [=, this] { insertField(dataset, field); });
            menu.addAction(QStringLiteral("Toplamını ekle"), this,
                           [=, this] { insertExpression(QStringLiteral("[SUM(%1.%2)]").arg(dataset, field)); });
        } else {
            const QString dataset = item->text(0);
            menu.addAction(QStringLiteral("Satır sayısını ekle"), this,
                           [=, this] { insertExpression(QStringLiteral("[COUNT(%1)]").arg(dataset)); });
        }
        // The menu opens at the clicked row, mapped from viewport coordinates to screen
        // coordinates.
        menu.exec(m_fields->viewport()->mapToGlobal(pos));
    });

    m_canvas = new DesignerCanvas(this);
    m_view = named(new QGraphicsView(m_canvas), QStringLiteral("Sayfa tasarımı"));
    m_view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    m_view->setDragMode(QGraphicsView::NoDrag);
    m_view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse); // Ctrl + wheel zooms where it points
    splitter->addWidget(m_view);
    m_view->viewport()->installEventFilter(this); // the page follows the view's width

    m_tabs = named(new QTabWidget, QStringLiteral("Özellikler"));
    m_tabs->addTab(buildItemPanel(), QStringLiteral("Öğe"));
    m_tabs->addTab(scrolling(buildBandPanel(), QStringLiteral("Bant özellikleri")), QStringLiteral("Bant"));
    m_tabs->addTab(scrolling(buildPagePanel(), QStringLiteral("Sayfa özellikleri")), QStringLiteral("Sayfa"));
    splitter->addWidget(m_tabs);
    // Only the page view stretches when the dialog resizes. The view and the property tabs cannot
    // be collapsed to nothing.
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(1, false);
    splitter->setCollapsible(2, false);
    // The property panel gets the width its widest row needs; the page takes what is left.
    int panelWidth = 0;
    for (int i = 0; i < m_tabs->count(); ++i) {
        // Each tab may hold a scroll area, the item panel's one being made inside buildItemPanel.
        // In that case the panel inside is measured; a bare widget is measured as it is.
        auto* area = qobject_cast<QScrollArea*>(m_tabs->widget(i));
        QWidget* panel = area ? area->widget() : m_tabs->widget(i);
        panelWidth = std::max(panelWidth, panel->sizeHint().width());
    }
    // Leaves room for a vertical scroll bar plus a small margin.
    panelWidth += style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16;
    // Example: a 1280-wide dialog with a 340-wide panel gives the page view 760; the view never
    // gets less than 300.
    splitter->setSizes({180, std::max(300, width() - 180 - panelWidth), panelWidth});

    connect(m_canvas, &DesignerCanvas::selectionChanged, this, [this] { showSelection(); });
    // A drag on the canvas becomes one undo step that changes only that item's rectangle.
    connect(m_canvas, &DesignerCanvas::geometryEdited, this, [this](int band, int item, const QRectF& mm) {
        ReportTemplate after = m_template;
        after.bands[band].items[item].geometryMm = mm;
        change(after, QStringLiteral("Taşı / boyutlandır"));
    });
    // The title's unsaved mark follows the stack's clean state, including an undo back to the
    // saved point.
    connect(&m_undo, &QUndoStack::cleanChanged, this, [this] { updateTitle(); });

    // The field tree is filled first, then the template goes to the canvas. Marking the stack
    // clean last makes the opened template the saved state. The title is set by hand because the
    // clean state may not have changed.
    fillFieldList();
    applyTemplate(m_template);
    select(-1, -1);
    m_undo.setClean();
    updateTitle();
}

void ReportDesigner::buildToolBar(QHBoxLayout* bar) {
    // Each button is added to the bar in call order. A shortcut is bound to the button and also
    // shown in its tooltip in the platform's spelling, for example "Şablonu kaydet (Ctrl+S)".
    auto button = [this, bar](const QString& text, const QString& tip, const QKeySequence& key = {}) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setAccessibleName(text);
        b->setToolTip(key.isEmpty() ? tip : tip + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
        if (!key.isEmpty()) b->setShortcut(key);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    connect(button(QStringLiteral("Kaydet"), QStringLiteral("Şablonu kaydet"), QKeySequence::Save), &QToolButton::clicked,
            this, [this] { save(); });
    connect(button(QStringLiteral("Farklı Kaydet"), QStringLiteral("Şablonu başka bir dosyaya kaydet")),
            &QToolButton::clicked, this, [this] { saveAs(); });
    m_undoButton = button(QStringLiteral("Geri Al"), QStringLiteral("Son değişikliği geri al"), QKeySequence::Undo);
    m_redoButton = button(QStringLiteral("Yinele"), QStringLiteral("Geri alınanı yeniden yap"), QKeySequence::Redo);
    connect(m_undoButton, &QToolButton::clicked, &m_undo, &QUndoStack::undo);
    connect(m_redoButton, &QToolButton::clicked, &m_undo, &QUndoStack::redo);
    // The buttons follow the stack. They start disabled because the stack is empty and no change
    // signal has fired yet.
    connect(&m_undo, &QUndoStack::canUndoChanged, m_undoButton, &QToolButton::setEnabled);
    connect(&m_undo, &QUndoStack::canRedoChanged, m_redoButton, &QToolButton::setEnabled);
    m_undoButton->setEnabled(false);
    m_redoButton->setEnabled(false);
    bar->addSpacing(12);
    // There is one button per item kind. Its text is the kind's title, while its accessible name,
    // like its tooltip, adds " ekle".
    for (ItemKind kind : {ItemKind::Text, ItemKind::Line, ItemKind::Rectangle, ItemKind::Picture, ItemKind::Barcode}) {
        auto* b = button(itemKindTitle(kind), itemKindTitle(kind) + QStringLiteral(" ekle"));
        b->setAccessibleName(itemKindTitle(kind) + QStringLiteral(" ekle"));
        connect(b, &QToolButton::clicked, this, [this, kind] { addItem(kind); });
    }
    auto* bands = button(QStringLiteral("Bant Ekle"), QStringLiteral("Sayfaya bir bant ekle"));
    bands->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(bands);
    menu->setAccessibleName(QStringLiteral("Bant türleri"));
    // The menu lists the band kinds; addBand places the new band in printing order whatever its
    // position in this menu.
    for (BandKind kind : {BandKind::ReportTitle, BandKind::PageHeader, BandKind::MasterData, BandKind::DetailData,
                          BandKind::PageFooter, BandKind::ReportSummary})
        menu->addAction(bandKindTitle(kind), this, [this, kind] { addBand(kind); });
    bands->setMenu(menu);
    connect(button(QStringLiteral("Sil"), QStringLiteral("Seçili öğeyi ya da bandı sil"), QKeySequence::Delete),
            &QToolButton::clicked, this, [this] { deleteSelection(); });
    bar->addSpacing(12);
    connect(button(QStringLiteral("Sayfa Ayarları"), QStringLiteral("Kağıt, kenar boşlukları ve yazıcı")),
            &QToolButton::clicked, this, [this] {
                // The selection is cleared before the page tab is chosen, because showSelection
                // switches to the item or band tab only when something is selected.
                select(-1, -1);
                m_tabs->setCurrentIndex(2);
            });
    connect(button(QStringLiteral("Önizleme"), QStringLiteral("Şablonu bağlı verilerle önizle"), QKeySequence(Qt::Key_F5)),
            &QToolButton::clicked, this, [this] { preview(); });
    bar->addSpacing(12);
    auto* zoomLabel = new QLabel(QStringLiteral("Yakınlaştırma:"), this);
    m_zoom = new QComboBox(this);
    m_zoom->setAccessibleName(QStringLiteral("Yakınlaştırma"));
    m_zoom->setToolTip(QStringLiteral("Sayfanın görünüm boyu (Ctrl + fare tekerleği)"));
    zoomLabel->setBuddy(m_zoom);
    // Item data 0 stands for fit to width. Levels show as percentages, so 0.25 shows as %25.
    m_zoom->addItem(QStringLiteral("Sayfa genişliği"), 0.0);
    for (double level : kZoomLevels)
        m_zoom->addItem(QStringLiteral("%%1").arg(qRound(level * 100)), level);
    // activated fires only on a user choice, so setZoom setting the current index does not call
    // back into setZoom.
    connect(m_zoom, &QComboBox::activated, this,
            [this](int index) { setZoom(m_zoom->itemData(index).toDouble()); });
    bar->addWidget(zoomLabel);
    bar->addWidget(m_zoom);
    bar->addStretch(1);
    connect(button(QStringLiteral("Kapat"), QStringLiteral("Tasarımı kapat")), &QToolButton::clicked, this,
            &ReportDesigner::reject);
}

QWidget* ReportDesigner::buildItemPanel() {
    m_itemPanel = new QWidget;
    auto* form = new QFormLayout(m_itemPanel);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_itemKind = named(new QLabel, QStringLiteral("Öğe türü"));
    m_itemKind->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    form->addRow(QStringLiteral("Tür:"), m_itemKind);
    m_itemName = named(new QLineEdit, QStringLiteral("Ad"));
    form->addRow(QStringLiteral("Ad:"), m_itemName);
    m_x = mmBox(QStringLiteral("Sol"));
    m_y = mmBox(QStringLiteral("Üst"));
    m_width = mmBox(QStringLiteral("Genişlik"));
    m_height = mmBox(QStringLiteral("Yükseklik"));
    form->addRow(QStringLiteral("Sol:"), m_x);
    form->addRow(QStringLiteral("Üst:"), m_y);
    form->addRow(QStringLiteral("Genişlik:"), m_width);
    form->addRow(QStringLiteral("Yükseklik:"), m_height);
    m_text = named(new QPlainTextEdit, QStringLiteral("Metin ya da ifade"));
    m_text->setToolTip(QStringLiteral("Metin, [Veri.ALAN] ifadeleri, [Page] ve [Pages]; barkod ve resimde kaynak alan"));
    m_text->setMaximumHeight(90);
    form->addRow(QStringLiteral("Metin / ifade:"), m_text);
    // The format box is editable. A listed format is stored by its item data (empty for
    // "(Genel)"), and any other typed text is stored as typed.
    m_format = named(new QComboBox, QStringLiteral("Biçim"));
    m_format->setEditable(true);
    m_format->addItem(QStringLiteral("(Genel)"), QString());
    for (const char* f : {"#,##0", "#,##0.00", "dd.MM.yyyy", "dd.MM.yyyy HH:mm", "HH:mm"})
        m_format->addItem(QString::fromLatin1(f), QString::fromLatin1(f));
    form->addRow(QStringLiteral("Biçim:"), m_format);
    m_fontFamily = named(new QFontComboBox, QStringLiteral("Yazı tipi"));
    form->addRow(QStringLiteral("Yazı tipi:"), m_fontFamily);
    m_fontSize = named(new QDoubleSpinBox, QStringLiteral("Yazı boyu"));
    m_fontSize->setRange(4, 200);
    m_fontSize->setDecimals(1);
    m_fontSize->setSuffix(QStringLiteral(" pt"));
    m_fontSize->setKeyboardTracking(false);
    form->addRow(QStringLiteral("Boyut:"), m_fontSize);
    auto* styles = new QHBoxLayout;
    m_bold = checkBox(QStringLiteral("Kalın"));
    m_italic = checkBox(QStringLiteral("İtalik"));
    m_underline = checkBox(QStringLiteral("Altı çizili"));
    for (QCheckBox* b : {m_bold, m_italic, m_underline}) styles->addWidget(b);
    form->addRow(QStringLiteral("Stil:"), styles);
    m_hAlign = named(new QComboBox, QStringLiteral("Yatay hizalama"));
    m_hAlign->addItem(QStringLiteral("Sola"), int(Qt::AlignLeft));
    m_hAlign->addItem(QStringLiteral("Ortaya"), int(Qt::AlignHCenter));
    m_hAlign->addItem(QStringLiteral("Sağa"), int(Qt::AlignRight));
    m_hAlign->addItem(QStringLiteral("İki yana"), int(Qt::AlignJustify));
    m_vAlign = named(new QComboBox, QStringLiteral("Dikey hizalama"));
    m_vAlign->addItem(QStringLiteral("Üste"), int(Qt::AlignTop));
    m_vAlign->addItem(QStringLiteral("Ortaya"), int(Qt::AlignVCenter));
    m_vAlign->addItem(QStringLiteral("Alta"), int(Qt::AlignBottom));
    form->addRow(QStringLiteral("Yatay:"), m_hAlign);
    form->addRow(QStringLiteral("Dikey:"), m_vAlign);
    m_wrap = checkBox(QStringLiteral("Sözcük kaydır"));
    m_grow = checkBox(QStringLiteral("Metne göre uzat"));
    auto* textFlags = new QHBoxLayout;
    textFlags->addWidget(m_wrap);
    textFlags->addWidget(m_grow);
    form->addRow(QString(), textFlags);
    auto* frame = new QHBoxLayout;
    m_frameLeft = checkBox(QStringLiteral("Sol"));
    m_frameTop = checkBox(QStringLiteral("Üst"));
    m_frameRight = checkBox(QStringLiteral("Sağ"));
    m_frameBottom = checkBox(QStringLiteral("Alt"));
    // Each frame box's accessible name is prefixed with Çerçeve, so it reads as a frame side and
    // not as the bare side word.
    for (QCheckBox* b : {m_frameLeft, m_frameTop, m_frameRight, m_frameBottom}) {
        b->setAccessibleName(QStringLiteral("Çerçeve ") + b->text().toLower());
        frame->addWidget(b);
    }
    form->addRow(QStringLiteral("Çerçeve:"), frame);
    m_frameWidth = mmBox(QStringLiteral("Çerçeve kalınlığı"), 10);
    m_frameWidth->setDecimals(2);
    m_frameWidth->setSingleStep(0.1);
    form->addRow(QStringLiteral("Çerçeve kalınlığı:"), m_frameWidth);
    m_lineWidth = mmBox(QStringLiteral("Çizgi kalınlığı"), 10);
    m_lineWidth->setDecimals(2);
    m_lineWidth->setSingleStep(0.1);
    form->addRow(QStringLiteral("Çizgi kalınlığı:"), m_lineWidth);
    m_keepAspect = checkBox(QStringLiteral("En-boy oranını koru"));
    form->addRow(QStringLiteral("Resim:"), m_keepAspect);
    auto* pictureButtons = new QHBoxLayout;
    m_embed = named(new QPushButton(QStringLiteral("Resim Göm...")), QStringLiteral("Resim Göm"));
    m_unembed = named(new QPushButton(QStringLiteral("Gömülü Resmi Kaldır")), QStringLiteral("Gömülü Resmi Kaldır"));
    pictureButtons->addWidget(m_embed);
    pictureButtons->addWidget(m_unembed);
    form->addRow(QString(), pictureButtons);
    m_digits = checkBox(QStringLiteral("Rakamları barkodun altına yaz"));
    form->addRow(QStringLiteral("Barkod:"), m_digits);

    connect(m_embed, &QPushButton::clicked, this, [this] { embedPicture(); });
    // Clears the selected item's embedded bytes. When nothing was embedded the template is
    // unchanged and change adds no step.
    connect(m_unembed, &QPushButton::clicked, this, [this] {
        if (selectedItem() < 0) return;
        ReportTemplate after = m_template;
        after.bands[selectedBand()].items[selectedItem()].embeddedImage.clear();
        change(after, QStringLiteral("Gömülü resmi kaldır"));
    });
    // Every item widget commits through itemEdited. Programmatic updates during showSelection are
    // ignored because m_loadingPanel is set then, and change drops a result equal to the current
    // template.
    auto edited = [this] { itemEdited(); };
    connect(m_itemName, &QLineEdit::editingFinished, this, edited);
    for (QDoubleSpinBox* b : {m_x, m_y, m_width, m_height, m_fontSize, m_frameWidth, m_lineWidth})
        connect(b, &QDoubleSpinBox::valueChanged, this, edited);
    for (QCheckBox* b : {m_bold, m_italic, m_underline, m_wrap, m_grow, m_frameLeft, m_frameTop, m_frameRight,
                         m_frameBottom, m_keepAspect, m_digits})
        connect(b, &QCheckBox::toggled, this, edited);
    for (QComboBox* b : {m_hAlign, m_vAlign}) connect(b, &QComboBox::activated, this, edited);
    connect(m_format, &QComboBox::activated, this, edited);
    // A typed format is taken when its editor finishes; activated alone would miss text typed
    // without choosing an entry.
    connect(m_format->lineEdit(), &QLineEdit::editingFinished, this, edited);
    connect(m_fontFamily, &QFontComboBox::currentFontChanged, this, edited);
    // The text is taken when the editor loses focus, so typing is one step.
    m_text->installEventFilter(this);
    // Marks text as typed. Loading the panel sets text without marking it, so only what the user
    // types afterwards replaces the item's text.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loadingPanel) m_text->setProperty("dirty", true);
    });

    return scrolling(m_itemPanel, QStringLiteral("Öğe özellikleri"));
}

QWidget* ReportDesigner::buildBandPanel() {
    m_bandPanel = new QWidget;
    auto* form = new QFormLayout(m_bandPanel);
    m_bandKind = named(new QComboBox, QStringLiteral("Bant türü"));
    for (BandKind kind : {BandKind::ReportTitle, BandKind::PageHeader, BandKind::MasterData, BandKind::DetailData,
                          BandKind::PageFooter, BandKind::ReportSummary})
        m_bandKind->addItem(bandKindTitle(kind), int(kind));
    form->addRow(QStringLiteral("Tür:"), m_bandKind);
    m_bandName = named(new QLineEdit, QStringLiteral("Bant adı"));
    form->addRow(QStringLiteral("Ad:"), m_bandName);
    m_bandDataset = named(new QComboBox, QStringLiteral("Veri kümesi"));
    m_bandDataset->setEditable(true);
    form->addRow(QStringLiteral("Veri kümesi:"), m_bandDataset);
    m_bandCurrentRow = checkBox(QStringLiteral("Yalnız geçerli satır"));
    form->addRow(QString(), m_bandCurrentRow);
    m_bandHeight = mmBox(QStringLiteral("Bant yüksekliği"));
    form->addRow(QStringLiteral("Yükseklik:"), m_bandHeight);
    // Band widgets commit through bandEdited, guarded the same way as item widgets.
    auto edited = [this] { bandEdited(); };
    connect(m_bandKind, &QComboBox::activated, this, edited);
    connect(m_bandName, &QLineEdit::editingFinished, this, edited);
    connect(m_bandDataset, &QComboBox::activated, this, edited);
    connect(m_bandDataset->lineEdit(), &QLineEdit::editingFinished, this, edited);
    connect(m_bandCurrentRow, &QCheckBox::toggled, this, edited);
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, edited);
    return m_bandPanel;
}

QWidget* ReportDesigner::buildPagePanel() {
    auto* panel = new QWidget;
    auto* form = new QFormLayout(panel);
    m_paper = named(new QComboBox, QStringLiteral("Kağıt"));
    m_paper->addItem(QStringLiteral("A4"), int(PaperKind::A4));
    m_paper->addItem(QStringLiteral("A5"), int(PaperKind::A5));
    m_paper->addItem(QStringLiteral("Özel (etiket, rulo)"), int(PaperKind::Custom));
    form->addRow(QStringLiteral("Kağıt:"), m_paper);
    m_pageWidth = mmBox(QStringLiteral("Kağıt genişliği"));
    // Height goes up to 5000 mm for long paper; width and height are both at least 5 mm.
    m_pageHeight = mmBox(QStringLiteral("Kağıt yüksekliği"), 5000);
    m_pageWidth->setMinimum(5);
    m_pageHeight->setMinimum(5);
    form->addRow(QStringLiteral("Genişlik:"), m_pageWidth);
    form->addRow(QStringLiteral("Yükseklik:"), m_pageHeight);
    m_orientation = named(new QComboBox, QStringLiteral("Yön"));
    m_orientation->addItem(QStringLiteral("Dikey"), int(PageOrientation::Portrait));
    m_orientation->addItem(QStringLiteral("Yatay"), int(PageOrientation::Landscape));
    form->addRow(QStringLiteral("Yön:"), m_orientation);
    m_marginLeft = mmBox(QStringLiteral("Sol kenar boşluğu"), 200);
    m_marginTop = mmBox(QStringLiteral("Üst kenar boşluğu"), 200);
    m_marginRight = mmBox(QStringLiteral("Sağ kenar boşluğu"), 200);
    m_marginBottom = mmBox(QStringLiteral("Alt kenar boşluğu"), 200);
    form->addRow(QStringLiteral("Sol boşluk:"), m_marginLeft);
    form->addRow(QStringLiteral("Üst boşluk:"), m_marginTop);
    form->addRow(QStringLiteral("Sağ boşluk:"), m_marginRight);
    form->addRow(QStringLiteral("Alt boşluk:"), m_marginBottom);
    m_printDialog = checkBox(QStringLiteral("Yazdırırken yazıcı penceresini göster"));
    form->addRow(QString(), m_printDialog);
    m_copies = named(new QSpinBox, QStringLiteral("Kopya sayısı"));
    m_copies->setRange(1, 999);
    m_copies->setKeyboardTracking(false);
    form->addRow(QStringLiteral("Kopya:"), m_copies);
    m_printer = named(new QComboBox, QStringLiteral("Yazıcı"));
    m_printer->setEditable(true);
    // Empty data means the default printer. Listed printers store their name, and a typed name is
    // kept as typed.
    m_printer->addItem(QStringLiteral("(Varsayılan yazıcı)"), QString());
    for (const QString& name : QPrinterInfo::availablePrinterNames()) m_printer->addItem(name, name);
    form->addRow(QStringLiteral("Yazıcı:"), m_printer);

    auto edited = [this] { pageEdited(); };
    for (QComboBox* b : {m_paper, m_orientation, m_printer}) connect(b, &QComboBox::activated, this, edited);
    connect(m_printer->lineEdit(), &QLineEdit::editingFinished, this, edited);
    for (QDoubleSpinBox* b : {m_pageWidth, m_pageHeight, m_marginLeft, m_marginTop, m_marginRight, m_marginBottom})
        connect(b, &QDoubleSpinBox::valueChanged, this, edited);
    connect(m_printDialog, &QCheckBox::toggled, this, edited);
    connect(m_copies, &QSpinBox::valueChanged, this, edited);
    return panel;
}

// State ------------------------------------------------------------------------------------------

void ReportDesigner::change(const ReportTemplate& after, const QString& what) {
    // A copy equal to the current template adds no step, so focus changes and unchanged commits
    // leave the stack alone.
    if (after == m_template) return;
    // The push runs redo, which applies the new template through applyTemplate; m_template is
    // replaced only there.
    m_undo.push(new TemplateChangeCommand(this, m_template, after, what));
}

void ReportDesigner::applyTemplate(const ReportTemplate& report) {
    m_template = report;
    // The selection is read before the canvas is rebuilt and restored only where it still exists.
    // For example, if item 4 was selected and the restored band has 3 items, the band stays
    // selected and the item becomes -1.
    const int band = m_canvas->selectedBand(), item = m_canvas->selectedItem();
    m_canvas->setReportTemplate(m_template);
    if (m_zoomFactor == 0) applyZoom(); // the page's width may have changed
    m_canvas->select(band < m_template.bands.size() ? band : -1,
                     band >= 0 && band < m_template.bands.size() && item < m_template.bands[band].items.size() ? item : -1);
    // Band datasets may have changed, and with them the names in the tree.
    fillFieldList();
}

void ReportDesigner::select(int band, int item) { m_canvas->select(band, item); }
int ReportDesigner::selectedBand() const { return m_canvas->selectedBand(); }
int ReportDesigner::selectedItem() const { return m_canvas->selectedItem(); }

void ReportDesigner::fillFieldList() {
    // Bound datasets come first, then names used by bands but not bound, compared
    // case-insensitively, so a band's dataset always shows in the tree.
    QStringList datasets = m_report.datasetNames();
    for (const ReportBand& band : m_template.bands)
        if (!band.dataset.isEmpty() && !datasets.contains(band.dataset, Qt::CaseInsensitive)) datasets << band.dataset;
    QStringList shown;
    for (int i = 0; i < m_fields->topLevelItemCount(); ++i) shown << m_fields->topLevelItem(i)->text(0);
    // With the same names in the same order, the tree is kept as it is and the band dataset list
    // is not refilled either.
    if (shown == datasets) return;
    m_fields->clear();
    for (const QString& name : datasets) {
        auto* top = new QTreeWidgetItem(m_fields, {name});
        if (const ReportData* data = m_report.dataset(name))
            for (const QString& field : data->fieldNames()) new QTreeWidgetItem(top, {field});
        else
            top->setToolTip(0, QStringLiteral("Bu veri kümesi şu anda bağlı değil"));
        top->setExpanded(true);
    }
    // Refilling the combo must not count as an edit, and the text shown before is put back
    // afterwards.
    const QSignalBlocker block(m_bandDataset);
    const QString current = m_bandDataset->currentText();
    m_bandDataset->clear();
    m_bandDataset->addItem(QString());
    m_bandDataset->addItems(datasets);
    m_bandDataset->setEditText(current);
}

void ReportDesigner::showSelection() {
    // Text typed for the item shown before goes to that item first.
    if (m_text->property("dirty").toBool() && (m_panelBand != selectedBand() || m_panelItem != selectedItem())) {
        const int band = selectedBand(), item = selectedItem();
        // Canvas signals are blocked while the old item is briefly reselected, so this method is
        // not re-entered. itemEdited reads the selection, which is why the selection is switched
        // back and forth.
        m_canvas->blockSignals(true);
        m_canvas->select(m_panelBand, m_panelItem);
        itemEdited();
        m_canvas->select(band, item);
        m_canvas->blockSignals(false);
    }
    // Set while the widgets are filled, so their change signals leave the template alone.
    m_loadingPanel = true;
    const int band = selectedBand(), item = selectedItem();
    m_panelBand = band;
    m_panelItem = item;
    const bool hasItem = band >= 0 && item >= 0;
    // Item properties are editable only with an item selected; band properties are editable with
    // any band selected.
    m_itemPanel->setEnabled(hasItem);
    m_bandPanel->setEnabled(band >= 0);
    if (hasItem) {
        const ReportItem& it = m_template.bands[band].items[item];
        const bool text = it.kind == ItemKind::Text;
        m_itemKind->setText(itemKindTitle(it.kind));
        m_itemName->setText(it.name);
        m_x->setValue(it.geometryMm.x());
        m_y->setValue(it.geometryMm.y());
        m_width->setValue(it.geometryMm.width());
        m_height->setValue(it.geometryMm.height());
        m_text->setPlainText(it.text);
        m_text->setProperty("dirty", false);
        // The text editor holds the text for text items and the source field for barcodes and
        // pictures.
        m_text->setEnabled(text || it.kind == ItemKind::Barcode || it.kind == ItemKind::Picture);
        // An empty or listed format selects its entry; any other format shows as typed text.
        const int formatIndex = m_format->findData(it.format);
        if (formatIndex >= 0)
            m_format->setCurrentIndex(formatIndex);
        else
            m_format->setEditText(it.format);
        m_fontFamily->setCurrentFont(QFont(it.font.family));
        m_fontSize->setValue(it.font.pointSize);
        m_bold->setChecked(it.font.bold);
        m_italic->setChecked(it.font.italic);
        m_underline->setChecked(it.font.underline);
        // The alignment is split into its horizontal and vertical parts; a part that matches no
        // entry shows the first entry.
        m_hAlign->setCurrentIndex(qMax(0, m_hAlign->findData(int(it.alignment & Qt::AlignHorizontal_Mask))));
        m_vAlign->setCurrentIndex(qMax(0, m_vAlign->findData(int(it.alignment & Qt::AlignVertical_Mask))));
        m_wrap->setChecked(it.wordWrap);
        m_grow->setChecked(it.growToFit);
        m_frameLeft->setChecked(it.frame.left);
        m_frameTop->setChecked(it.frame.top);
        m_frameRight->setChecked(it.frame.right);
        m_frameBottom->setChecked(it.frame.bottom);
        m_frameWidth->setValue(it.frame.widthMm);
        m_lineWidth->setValue(it.lineWidthMm);
        m_keepAspect->setChecked(it.keepAspect);
        m_digits->setChecked(it.showDigits);
        // Font, format, alignment and text flags apply to text items only.
        for (QWidget* w : std::initializer_list<QWidget*>{m_format, m_fontFamily, m_fontSize, m_bold, m_italic,
                                                           m_underline, m_hAlign, m_vAlign, m_wrap, m_grow})
            w->setEnabled(text);
        m_lineWidth->setEnabled(it.kind == ItemKind::Line || it.kind == ItemKind::Rectangle);
        for (QWidget* w : std::initializer_list<QWidget*>{m_keepAspect, m_embed, m_unembed})
            w->setEnabled(it.kind == ItemKind::Picture);
        m_digits->setEnabled(it.kind == ItemKind::Barcode);
        // With an item selected the item tab comes forward, and with only a band the band tab
        // does. With nothing selected the tab is left as it is.
        m_tabs->setCurrentIndex(0);
    } else {
        m_itemKind->setText(QStringLiteral("(seçili öğe yok)"));
    }
    if (band >= 0) {
        const ReportBand& b = m_template.bands[band];
        m_bandKind->setCurrentIndex(m_bandKind->findData(int(b.kind)));
        m_bandName->setText(b.name);
        m_bandDataset->setEditText(b.dataset);
        m_bandCurrentRow->setChecked(b.currentRowOnly);
        m_bandHeight->setValue(b.heightMm);
        // Dataset and current-row choices apply to data bands only.
        const bool data = b.kind == BandKind::MasterData || b.kind == BandKind::DetailData;
        m_bandDataset->setEnabled(data);
        m_bandCurrentRow->setEnabled(data);
        if (!hasItem) m_tabs->setCurrentIndex(1);
    }
    // The page panel is filled on every call, whatever is selected.
    const PageSettings& p = m_template.page;
    m_paper->setCurrentIndex(m_paper->findData(int(p.paper)));
    // Standard papers show their size from sizeMm and cannot be edited; only custom paper takes
    // typed sizes.
    const QSizeF size = p.paper == PaperKind::Custom ? p.customSizeMm : p.sizeMm();
    m_pageWidth->setValue(size.width());
    m_pageHeight->setValue(size.height());
    m_pageWidth->setEnabled(p.paper == PaperKind::Custom);
    m_pageHeight->setEnabled(p.paper == PaperKind::Custom);
    m_orientation->setCurrentIndex(m_orientation->findData(int(p.orientation)));
    m_marginLeft->setValue(p.marginsMm.left());
    m_marginTop->setValue(p.marginsMm.top());
    m_marginRight->setValue(p.marginsMm.right());
    m_marginBottom->setValue(p.marginsMm.bottom());
    m_printDialog->setChecked(p.print.showDialog);
    m_copies->setValue(p.print.copies);
    const int printer = m_printer->findData(p.print.printerName);
    if (printer >= 0)
        m_printer->setCurrentIndex(printer);
    else
        m_printer->setEditText(p.print.printerName);
    m_loadingPanel = false;
}

void ReportDesigner::itemEdited() {
    // Returns without change while the panel is loading, with no item selected, or when the
    // selection points past the current template.
    if (m_loadingPanel || selectedItem() < 0 || selectedBand() >= m_template.bands.size() ||
        selectedItem() >= m_template.bands[selectedBand()].items.size())
        return;
    ReportTemplate after = m_template;
    ReportItem& it = after.bands[selectedBand()].items[selectedItem()];
    it.name = m_itemName->text().trimmed();
    it.geometryMm = QRectF(m_x->value(), m_y->value(), m_width->value(), m_height->value());
    // Typed text is taken only if it is marked; otherwise the item keeps its own text.
    if (m_text->property("dirty").toBool()) it.text = m_text->toPlainText();
    m_text->setProperty("dirty", false);
    // Format, font, alignment and text flags are read back only for text items, matching the
    // widgets that showSelection enables.
    if (it.kind == ItemKind::Text) {
        const int index = m_format->currentIndex();
        const QString typed = m_format->currentText().trimmed();
        // A listed entry whose text is unchanged stores its data, so "(Genel)" gives an empty
        // format and #,##0 gives #,##0. Edited text is stored as typed, trimmed.
        it.format = index >= 0 && m_format->itemText(index) == typed ? m_format->itemData(index).toString() : typed;
        it.font.family = m_fontFamily->currentFont().family();
        it.font.pointSize = m_fontSize->value();
        it.font.bold = m_bold->isChecked();
        it.font.italic = m_italic->isChecked();
        it.font.underline = m_underline->isChecked();
        it.alignment = Qt::Alignment(m_hAlign->currentData().toInt() | m_vAlign->currentData().toInt());
        it.wordWrap = m_wrap->isChecked();
        it.growToFit = m_grow->isChecked();
    }
    // Frame, line width, aspect and digits are read back for every kind.
    it.frame.left = m_frameLeft->isChecked();
    it.frame.top = m_frameTop->isChecked();
    it.frame.right = m_frameRight->isChecked();
    it.frame.bottom = m_frameBottom->isChecked();
    it.frame.widthMm = m_frameWidth->value();
    it.lineWidthMm = m_lineWidth->value();
    it.keepAspect = m_keepAspect->isChecked();
    it.showDigits = m_digits->isChecked();
    change(after, QStringLiteral("Öğe özelliği"));
}

void ReportDesigner::bandEdited() {
    if (m_loadingPanel || selectedBand() < 0) return;
    ReportTemplate after = m_template;
    ReportBand& b = after.bands[selectedBand()];
    b.kind = BandKind(m_bandKind->currentData().toInt());
    b.name = m_bandName->text().trimmed();
    // A band that is not a data band keeps no dataset and no current-row flag; turning a data band
    // into a page header clears both.
    const bool data = b.kind == BandKind::MasterData || b.kind == BandKind::DetailData;
    b.dataset = data ? m_bandDataset->currentText().trimmed() : QString();
    b.currentRowOnly = data && m_bandCurrentRow->isChecked();
    b.heightMm = m_bandHeight->value();
    change(after, QStringLiteral("Bant özelliği"));
}

void ReportDesigner::pageEdited() {
    if (m_loadingPanel) return;
    ReportTemplate after = m_template;
    PageSettings& p = after.page;
    p.paper = PaperKind(m_paper->currentData().toInt());
    // The size boxes are read only for custom paper; for A4 or A5 the stored custom size stays as
    // it was.
    if (p.paper == PaperKind::Custom) p.customSizeMm = QSizeF(m_pageWidth->value(), m_pageHeight->value());
    p.orientation = PageOrientation(m_orientation->currentData().toInt());
    p.marginsMm = QMarginsF(m_marginLeft->value(), m_marginTop->value(), m_marginRight->value(), m_marginBottom->value());
    p.print.showDialog = m_printDialog->isChecked();
    p.print.copies = m_copies->value();
    const int index = m_printer->currentIndex();
    const QString typed = m_printer->currentText().trimmed();
    // Resolved as for the format: a listed entry stores its data, so the default entry gives an
    // empty name, and typed text is stored as typed.
    p.print.printerName = index >= 0 && m_printer->itemText(index) == typed ? m_printer->itemData(index).toString() : typed;
    change(after, QStringLiteral("Sayfa ayarı"));
    // Reloads the panel so the size boxes show the chosen paper's size and are enabled only for
    // custom paper.
    showSelection();
}

bool ReportDesigner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_text && event->type() == QEvent::FocusOut) itemEdited();
    // In fit-to-width mode, a viewport resize refits the page.
    if (watched == m_view->viewport() && event->type() == QEvent::Resize && m_zoomFactor == 0) applyZoom();
    if (watched == m_view->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Ctrl + wheel is consumed even when it adds up to no whole step, so the view does not
        // scroll. One notch of 120 is one level, a delta of 240 is two, and a delta below 120 is
        // none.
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int steps = wheel->angleDelta().y() / 120;
            if (steps != 0) stepZoom(steps);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Zoom -------------------------------------------------------------------------------------------

void ReportDesigner::setZoom(double factor) {
    // Zero or below means fit to width. Any other factor is clamped to 0.25 through 4, so 5
    // becomes 4.
    m_zoomFactor = factor <= 0 ? 0 : qBound(kZoomLevels[0], factor, std::end(kZoomLevels)[-1]);
    const int index = m_zoom->findData(m_zoomFactor);
    if (index >= 0) {
        m_zoom->setCurrentIndex(index);
    } else {
        // A level between the box's own (a template opened at another size): shown as it is.
        m_zoom->setCurrentIndex(-1);
        // For example, a factor of 0.6 shows as %60 in the box.
        m_zoom->setPlaceholderText(QStringLiteral("%%1").arg(qRound(m_zoomFactor * 100)));
    }
    applyZoom();
    // The selected item (or band) stays in sight; with nothing selected, the top of the page.
    QRectF target(m_canvas->sceneRect().topLeft(), QSizeF(1, 1));
    // The first item graphic carrying the selected band and item indices becomes the target.
    for (QGraphicsItem* graphic : m_canvas->items()) {
        auto* item = dynamic_cast<DesignerItemGraphic*>(graphic);
        if (item && item->band() == selectedBand() && item->item() == selectedItem()) {
            target = item->sceneBoundingRect();
            break;
        }
    }
    // A target 1 wide or narrower means no item graphic matched; a selected band then gives the
    // top edge of that band.
    if (target.width() <= 1 && selectedBand() >= 0)
        target = QRectF(0, m_canvas->bandTop(selectedBand()), 1, 1);
    // Margins of 40 pixels keep the target away from the view's edge.
    m_view->ensureVisible(target, 40, 40);
}

// The view's horizontal scale, which is the scale actually in use, also in fit-to-width mode.
double ReportDesigner::zoom() const {
    return m_view->transform().m11();
}

void ReportDesigner::applyZoom() {
    double factor = m_zoomFactor;
    if (factor == 0) {
        // The page's whole width in the view, within readable bounds.
        const double pageWidth = m_canvas->sceneRect().width();
        // A viewport 824 wide with a page 400 wide gives (824 − 24) / 400 = 2.0. A viewport 200
        // wide gives 0.44. A page with no width gives 1.
        factor = pageWidth > 0 ? qBound(0.3, (m_view->viewport()->width() - 24) / pageWidth, 2.0) : 1.0;
    }
    m_view->setTransform(QTransform::fromScale(factor, factor));
}

void ReportDesigner::stepZoom(int steps) {
    // From the scale in use (fit to width included) to the level of the box `steps` up or down.
    double next = zoom();
    // From a fit scale of 0.62, one step up gives 0.75 and one step down gives 0.5. The 1e-6
    // tolerance makes a step up from exactly 1.0 reach 1.25. Beyond 4.0 or below 0.25 the scale
    // stays where it is.
    for (int i = 0; i < std::abs(steps); ++i) {
        if (steps > 0) {
            const auto* up = std::find_if(std::begin(kZoomLevels), std::end(kZoomLevels),
                                          [next](double level) { return level > next + 1e-6; });
            if (up != std::end(kZoomLevels)) next = *up;
        } else {
            const auto down = std::find_if(std::rbegin(kZoomLevels), std::rend(kZoomLevels),
                                           [next](double level) { return level < next - 1e-6; });
            if (down != std::rend(kZoomLevels)) next = *down;
        }
    }
    setZoom(next);
}

// Commands ---------------------------------------------------------------------------------------

void ReportDesigner::addBand(BandKind kind) {
    ReportTemplate after = m_template;
    ReportBand band;
    band.kind = kind;
    // Data bands start 6 mm high; all other bands start 12 mm high.
    band.heightMm = kind == BandKind::MasterData || kind == BandKind::DetailData ? 6 : 12;
    // Bands keep their printing order: title, header, data, summary, footer.
    auto rank = [](BandKind k) {
        switch (k) {
        case BandKind::ReportTitle: return 0;
        case BandKind::PageHeader: return 1;
        case BandKind::MasterData:
        case BandKind::DetailData: return 2;
        case BandKind::ReportSummary: return 3;
        case BandKind::PageFooter: return 4;
        }
        return 2;
    };
    // The band is inserted before the first band of a higher rank, after any of the same rank.
    // With Title, Header, Master, Footer, a summary (rank 3) goes before the footer, at index 3.
    int at = int(after.bands.size());
    for (int i = 0; i < after.bands.size(); ++i)
        if (rank(after.bands[i].kind) > rank(kind)) {
            at = i;
            break;
        }
    after.bands.insert(at, band);
    change(after, QStringLiteral("Bant ekle"));
    // Selected after the push, once the new band exists on the canvas.
    select(at, -1);
}

void ReportDesigner::addItem(ItemKind kind) {
    ReportTemplate after = m_template;
    // Without a selected band, the target is the first master data or report title band, else the
    // first band, else a new 20 mm title band.
    int band = selectedBand();
    if (band < 0) {
        for (int i = 0; i < after.bands.size() && band < 0; ++i)
            if (after.bands[i].kind == BandKind::MasterData || after.bands[i].kind == BandKind::ReportTitle) band = i;
        if (band < 0 && !after.bands.isEmpty()) band = 0;
        if (band < 0) {
            ReportBand title;
            title.kind = BandKind::ReportTitle;
            title.heightMm = 20;
            after.bands.append(title);
            band = 0;
        }
    }
    ReportItem item;
    item.kind = kind;
    item.geometryMm = QRectF(QPointF(0, 0), defaultItemSize(kind));
    if (kind == ItemKind::Text) item.text = QStringLiteral("Metin");
    if (kind == ItemKind::Barcode) item.text = QStringLiteral("[Fr_Rapor.BARKOD]");
    ReportBand& target = after.bands[band];
    // The band grows to hold the item: a 20 mm barcode in a 6 mm data band makes it 20 mm, while a
    // line (0 high) leaves it unchanged.
    target.heightMm = qMax(target.heightMm, item.geometryMm.height());
    target.items.append(item);
    change(after, itemKindTitle(kind) + QStringLiteral(" ekle"));
    // The appended item is selected once the step has been applied.
    select(band, int(target.items.size()) - 1);
}

void ReportDesigner::deleteSelection() {
    const int band = selectedBand(), item = selectedItem();
    if (band < 0) return;
    ReportTemplate after = m_template;
    if (item >= 0)
        after.bands[band].items.removeAt(item);
    else
        after.bands.removeAt(band);
    // The selection moves before the push, so applyTemplate (run by the push) keeps a selection
    // that still exists: the band after an item is deleted, nothing after a band is deleted.
    select(item >= 0 ? band : -1, -1);
    change(after, QStringLiteral("Sil"));
}

void ReportDesigner::insertField(const QString& dataset, const QString& field) {
    insertExpression(QStringLiteral("[%1.%2]").arg(dataset, field));
}

void ReportDesigner::insertExpression(const QString& expression) {
    const int band = selectedBand(), item = selectedItem();
    // Lines and rectangles take no text, so for them, as with no selection, a new text item is
    // made instead.
    if (band >= 0 && item >= 0 && m_template.bands[band].items[item].kind != ItemKind::Line &&
        m_template.bands[band].items[item].kind != ItemKind::Rectangle) {
        ReportTemplate after = m_template;
        ReportItem& it = after.bands[band].items[item];
        if (it.kind == ItemKind::Text) {
            // Text still being typed is merged first so it is not lost. The expression goes at the
            // editor's cursor if the editor has focus, else at the end, so "Toplam: " becomes
            // "Toplam: [Veri.TUTAR]".
            it.text = m_text->property("dirty").toBool() ? m_text->toPlainText() : it.text;
            const int cursor = m_text->hasFocus() ? m_text->textCursor().position() : int(it.text.size());
            it.text.insert(qBound(0, cursor, int(it.text.size())), expression);
        } else {
            it.text = expression; // barcode and picture take one field
        }
        change(after, QStringLiteral("Alan ekle"));
        // Reloads the panel so the editor shows the new text and its typed mark is cleared.
        showSelection();
        return;
    }
    // addItem pushes one step. Its template, with the expression set, is kept; that step is undone
    // and the combined template is pushed as one step.
    addItem(ItemKind::Text);
    ReportTemplate after = m_template;
    after.bands[selectedBand()].items[selectedItem()].text = expression;
    m_undo.undo(); // one step for the whole insertion
    change(after, QStringLiteral("Alan ekle"));
    // Undoing can drop the new item's selection, so the last item of the selected band is selected
    // again.
    select(selectedBand(), int(m_template.bands[selectedBand()].items.size()) - 1);
}

void ReportDesigner::embedPicture() {
    // Needs a selected item; the embed button is enabled only for pictures.
    if (selectedItem() < 0) return;
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Resim Göm"), QString(),
                                                      QStringLiteral("Resimler (*.png *.jpg *.jpeg *.bmp)"));
    if (file.isEmpty()) return;
    QFile f(file);
    // peek checks up to 64 MiB as an image without moving the read position, so readAll then
    // stores the file's bytes from the start.
    if (!f.open(QIODevice::ReadOnly) || QImage::fromData(f.peek(64 * 1024 * 1024)).isNull())
        return showError(QStringLiteral("\"%1\" resim olarak okunamadı.").arg(file));
    ReportTemplate after = m_template;
    after.bands[selectedBand()].items[selectedItem()].embeddedImage = f.readAll();
    change(after, QStringLiteral("Resim göm"));
}

void ReportDesigner::preview() {
    // Typed text is committed first so the preview shows it.
    itemEdited();
    // A separate Report with the same datasets and pictures folder renders the unsaved template,
    // and the bound report is left as it is.
    Report trial;
    for (const QString& name : m_report.datasetNames()) trial.bindDataset(name, m_report.dataset(name));
    trial.setPicturesFolder(m_report.picturesFolder());
    trial.setReportTemplate(m_template);
    try {
        trial.showPreview(this);
    } catch (const ReportError& e) {
        showError(e.message());
    }
}

bool ReportDesigner::save() {
    itemEdited();
    // A template not loaded from a file, or one without a file name, goes through saveAs.
    if (!m_report.isLoadedFromFile() || m_report.fileName().isEmpty()) return saveAs();
    try {
        // The template goes into the bound report before writing. On a ReportError the message is
        // shown, the stack stays unclean and false is returned.
        m_report.setReportTemplate(m_template);
        m_report.saveToFile(m_report.fileName());
    } catch (const ReportError& e) {
        showError(e.message());
        return false;
    }
    // The saved state becomes the clean point; undoing past it marks the title unsaved again.
    m_undo.setClean();
    m_savedOnce = true;
    updateTitle();
    return true;
}

bool ReportDesigner::saveAs() {
    itemEdited();
    QString suggested = m_report.fileName();
    // With no file name yet, the suggestion is Yeni.fr3 in the current directory.
    if (suggested.isEmpty()) suggested = QDir::current().filePath(QStringLiteral("Yeni.fr3"));
    // A file name provider, when set, replaces the save dialog; an empty answer cancels the save.
    QString file = m_fileNameProvider
                       ? m_fileNameProvider(suggested)
                       : QFileDialog::getSaveFileName(this, QStringLiteral("Şablonu Kaydet"), suggested,
                                                      QStringLiteral("Rapor şablonları (*.fr3)"));
    if (file.isEmpty()) return false;
    // A name without a suffix gets .fr3, so Rapor becomes Rapor.fr3, while rapor.txt is kept.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".fr3");
    try {
        m_report.setReportTemplate(m_template);
        m_report.saveToFile(file);
    } catch (const ReportError& e) {
        showError(e.message());
        return false;
    }
    m_undo.setClean();
    m_savedOnce = true;
    updateTitle();
    return true;
}

void ReportDesigner::reject() {
    // Typed text is committed so it counts as a change before the stack is checked. Escape and
    // closing the window also arrive here, as QDialog routes both to reject.
    itemEdited();
    if (!m_undo.isClean()) {
        const QString question = QStringLiteral("Şablonda kaydedilmemiş değişiklikler var. Kaydedilsin mi?");
        QMessageBox::StandardButton answer;
        // A question handler, when set, answers in place of the message box.
        if (m_questionHandler) {
            answer = m_questionHandler(question);
        } else {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Onay"), question,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
            box.button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
            box.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
            box.button(QMessageBox::Cancel)->setText(QStringLiteral("Vazgeç"));
            answer = QMessageBox::StandardButton(box.exec());
        }
        // Cancel keeps the dialog open. Yes saves and keeps the dialog open if saving fails. No
        // closes and drops the changes.
        if (answer == QMessageBox::Cancel) return;
        if (answer == QMessageBox::Yes && !save()) return;
    }
    QDialog::reject();
}

void ReportDesigner::updateTitle() {
    // For example "Rapor Tasarımı - Fatura.fr3 *", with the star shown while the stack is not
    // clean.
    const QString file = m_report.fileName().isEmpty() ? QStringLiteral("Yeni şablon") : QFileInfo(m_report.fileName()).fileName();
    setWindowTitle(QStringLiteral("Rapor Tasarımı - %1%2").arg(file, m_undo.isClean() ? QString() : QStringLiteral(" *")));
}

void ReportDesigner::showError(const QString& message) {
    // An error handler, when set, takes the message in place of the message box.
    if (m_errorHandler) return m_errorHandler(message);
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message, QMessageBox::Ok, this);
    box.exec();
}
