/*
 * Supplies the common part of the deposit intake and return windows, plus the date editor and
 * grids they use. slip() and lines() name the data module's slip and slip-line tables, which every
 * widget here reads. The constructor creates the header editors, totals, notes and photo widgets,
 * bound to slip fields through one FieldBinder. Each subclass then places them with headerGrid,
 * the strip and page builders and assembleWindow. Each change runs through command(): it first
 * takes the typed dates and bound fields, then runs the operation, and on failure shows the slip
 * again. Closing, by any route, runs closingSteps once: it stores the print tick box, cuts the
 * signal links, ends the slip visit and resets the subclass's flag.
 */
#include "desk/slip_form.h"

#include "owner/Gecmis.h"

#include "data/datamodul.h"
#include "platform/dataset/datasetmodel.h"
#include "platform/dataset/fieldbinder.h"
#include "platform/text/formats.h"
#include "platform/text/ini.h"
#include "platform/ui/enterastab.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/messages.h"
#include "platform/ui/scancatcher.h"
#include "shell/folders.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <stdexcept>

namespace desk {

// Frm_DataModule must exist before any window or grid here is built, since the constructors call
// these at once.
Dataset& slip() {
    return Frm_DataModule->Tbl_Emanet_Fis;
}

Dataset& lines() {
    return Frm_DataModule->Tbl_Emanet_Fis_Satir;
}

// --- Date editor -------------------------------------------------------------------------------

DeskDateEdit::DeskDateEdit(QWidget* parent) : ui::DateTimeEdit(parent) {
    // The window's own calendar is used so that a bar of quick-choice buttons can be added beneath
    // the days.
    auto* calendar = new QCalendarWidget(this);
    calendar->setGridVisible(true);
    setCalendarWidget(calendar);

    auto* bar = new QWidget(calendar);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 4);
    // Each button runs its action, hides the calendar popup (the calendar's top-level window),
    // then emits picked. bindDate turns picked into a command, so the choice is taken at once.
    auto addButton = [this, bar, row, calendar](const QString& text, const std::function<void()>& action) {
        auto* button = new QToolButton(bar);
        button->setText(text);
        button->setAccessibleName(text);
        button->setAutoRaise(false);
        row->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, calendar, action] {
            action();
            calendar->window()->hide();
            emit picked();
        });
    };
    // setNull leaves the editor empty; the following command takes that as a cleared date.
    addButton(QStringLiteral("Temizle"), [this] { setNull(); });
    addButton(QStringLiteral("Şimdi"), [this] { setDateTime(QDateTime::currentDateTime()); });
    addButton(QStringLiteral("Bugün"), [this] { setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0))); });
    // The bar is placed only when the calendar's layout is a box layout.
    if (auto* layout = qobject_cast<QBoxLayout*>(calendar->layout())) layout->addWidget(bar);

    // A day chosen in the calendar is a choice as well, once the editor holds it.
    connect(calendar, &QCalendarWidget::clicked, this,
            [this] { QTimer::singleShot(0, this, [this] { emit picked(); }); });
}

// --- Grids ------------------------------------------------------------------------------------

DeskGrid::DeskGrid(QWidget* parent) : QTableView(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid never edits in place. A double click, or Enter through keyPressEvent, emits
    // commandRequested for the window to act on.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    connect(this, &QTableView::doubleClicked, this, &DeskGrid::commandRequested);
}

void DeskGrid::keyPressEvent(QKeyEvent* event) {
    // Enter and Return are consumed here, so QTableView never sees them and they cannot move focus
    // as another key would.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit commandRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

namespace {

// Source column order, matching the order given to setColumns below. The delegate reads siblings
// by these indices, and IdColumn is the sort key.
enum LineColumn { KindColumn, CountColumn, PriceColumn, AmountColumn, IdColumn };

// Paints one line in two rows: the kind in bold; then the count, "X", the unit price, "=" and
// the amount in bold, right-aligned.
class LineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style first draws the cell background and selection with the text cleared. The two text
    // rows are then painted over it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        auto text = [&index](int column) {
            return index.siblingAtColumn(column).data().toString().trimmed();
        };
        const bool selected = opt.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect area = opt.rect.adjusted(6, 2, -6, -2);
        // The cell is split into two equal text rows after a 6/2 pixel inset. For example, a
        // 40-pixel row gives 36 pixels and two rows of 18.
        const int half = area.height() / 2;
        QRect first(area.left(), area.top(), area.width(), half);
        QRect second(area.left(), area.top() + half, area.width(), area.height() - half);

        QFont bold = opt.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->drawText(first, Qt::AlignLeft | Qt::AlignVCenter, text(KindColumn));

        const QString amount = text(AmountColumn);
        // The amount is drawn right-aligned in bold. The rest of the row ends 4 pixels before the
        // amount's width, so "=" sits just left of it, as in "3 Adet  X  5,00  = 15,00".
        const int amountWidth = QFontMetrics(bold).horizontalAdvance(amount) + 4;
        painter->drawText(second, Qt::AlignRight | Qt::AlignVCenter, amount);
        painter->setFont(opt.font);
        const QRect rest = second.adjusted(0, 0, -amountWidth, 0);
        const QString left = QStringLiteral("%1 Adet  X  %2  =").arg(text(CountColumn), text(PriceColumn));
        painter->drawText(rest, Qt::AlignRight | Qt::AlignVCenter, left);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Matches the fixed section size set in LinesGrid: two text lines plus 8 pixels.
        return QSize(100, 2 * option.fontMetrics.height() + 8);
    }
};

} // namespace

LinesGrid::LinesGrid(QWidget* parent) : DeskGrid(parent) {
    Dataset& l = lines();
    m_model = new DatasetModel(&l, this);
    m_model->setColumns({
        {QStringLiteral("EMANET_CINSI"),
         QStringLiteral("Emanet Cinsi"),
         Qt::AlignLeft | Qt::AlignVCenter,
         {}},
        {QStringLiteral("ADET"), QStringLiteral("Adet"), Qt::AlignRight | Qt::AlignVCenter,
         QStringLiteral(",0")},
        {QStringLiteral("UCRET"), QStringLiteral("Birim Fiyat"), Qt::AlignRight | Qt::AlignVCenter,
         txt::kMoneyFormat},
        {QStringLiteral("TUTAR"), QStringLiteral("Tutar"), Qt::AlignRight | Qt::AlignVCenter,
         txt::kMoneyFormat},
        {QStringLiteral("ID"), QStringLiteral("ID"), Qt::AlignRight | Qt::AlignVCenter, {}},
    });
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    // Sorting uses EditRole, so IDs compare as stored values rather than as formatted text. With
    // dynamic sort, rows inserted later take their place by ID.
    m_sorted->setSortRole(Qt::EditRole);
    m_sorted->setDynamicSortFilter(true);
    m_sorted->sort(IdColumn, Qt::AscendingOrder);
    setModel(m_sorted);
    // Columns 1 to 4 are hidden; column 0 is the only visible one, and the delegate paints the
    // other values from its siblings.
    for (int c = CountColumn; c <= IdColumn; ++c)
        setColumnHidden(c, true);
    setShowGrid(false);
    setAlternatingRowColors(true);
    QPalette pal = palette();
    // Alternate rows take the tooltip background colour of the palette.
    pal.setColor(QPalette::AlternateBase, pal.color(QPalette::ToolTipBase));
    setPalette(pal);
    setItemDelegate(new LineDelegate(this));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(2 * fontMetrics().height() + 8);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The dataset's current line drives the grid. After a reset or insert, showCurrentLine is
    // queued so that it runs once the proxy has sorted the new rows.
    connect(&l, &Dataset::currentChanged, this, &LinesGrid::showCurrentLine);
    connect(m_sorted, &QAbstractItemModel::modelReset, this, &LinesGrid::showCurrentLine,
            Qt::QueuedConnection);
    connect(m_sorted, &QAbstractItemModel::rowsInserted, this, &LinesGrid::showCurrentLine,
            Qt::QueuedConnection);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // User navigation flows back. When the grid row maps to the line the dataset
                // already stands on, nothing is done, which keeps showCurrentLine and this handler
                // from calling each other.
                const int row = current.isValid() ? datasetRow(current.row()) : -1;
                if (row < 0 || row == lines().currentRow()) return;
                // The line is selected through runCommand, so a failure of selectLine is reported
                // rather than thrown out of a signal.
                ui::runCommand(this, [row] { Frm_DataModule->selectLine(row); });
            });
}

// Maps a visible (sorted) row to the dataset row; the dataset row index equals the model row.
int LinesGrid::datasetRow(int gridRow) const {
    return m_sorted->mapToSource(m_sorted->index(gridRow, 0)).row();
}

int LinesGrid::gridRow(int datasetRow) const {
    // An out-of-range dataset row, including -1 for no current line, gives -1.
    if (datasetRow < 0 || datasetRow >= m_model->rowCount()) return -1;
    return m_sorted->mapFromSource(m_model->index(datasetRow, 0)).row();
}

void LinesGrid::showCurrentLine() {
    const int row = gridRow(lines().currentRow());
    if (row < 0) {
        // With no current line the current index is cleared, so no stale row stays marked.
        selectionModel()->clearCurrentIndex();
        return;
    }
    const QModelIndex target = m_sorted->index(row, KindColumn);
    // The current index is set only when it differs. Setting it again would emit currentRowChanged
    // for nothing.
    if (selectionModel()->currentIndex() != target)
        selectionModel()->setCurrentIndex(target,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
}

} // namespace desk

using desk::lines;
using desk::slip;

// --- The window ------------------------------------------------------------------------------

namespace {

// Helpers that create a widget, name it and bind it to a slip field in one step.
QLineEdit* boundEdit(QWidget* parent, const char* name, FieldBinder* binder, const QString& field) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    binder->bind(edit, field);
    return edit;
}

QLabel* valueLabel(QWidget* parent, const char* name, FieldBinder* binder, const QString& field) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Value labels can be selected with the mouse for copying, but not edited.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    binder->bind(label, field);
    return label;
}

} // namespace

TFrm_Slip_Form::TFrm_Slip_Form(QWidget* parent, const QString& windowCaption, const QSize& clientSize,
                               const QString& secondDateField, const QStringList& durationFields,
                               const QString& printIni, const QString& printCaption)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_binder(new FieldBinder(&slip(), this)), m_secondDateField(secondDateField), m_printIni(printIni) {
    // With WA_DeleteOnClose the window frees itself once closed; the execute functions never
    // delete it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(windowCaption);
    setFixedSize(clientSize);
    setModal(true);
    // Tahoma where it is installed; elsewhere the narrow face of the fallback font keeps the
    // captions within the window's fixed size.
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    if (!QFontInfo(f).exactMatch()) f.setStretch(QFont::Condensed);
    setFont(f);

    cxDBDateEdit1 = new desk::DeskDateEdit(this);
    cxDBDateEdit1->setObjectName(QStringLiteral("cxDBDateEdit1"));
    cxDBDateEdit2 = new desk::DeskDateEdit(this);
    cxDBDateEdit2->setObjectName(QStringLiteral("cxDBDateEdit2"));
    bindDate(cxDBDateEdit1, QStringLiteral("ALIS_TARIH"));
    // The first date is always the receipt time. The second comes from the subclass, and the
    // property bindDate sets tells showDates and takeTypedInput which field it is.
    bindDate(cxDBDateEdit2, secondDateField);

    QLabel** durations[] = {&cxDBLabel3, &cxDBLabel4, &cxDBLabel5, &cxDBLabel6};
    const char* durationNames[] = {"cxDBLabel3", "cxDBLabel4", "cxDBLabel5", "cxDBLabel6"};
    // The four duration labels are filled in order from durationFields. value(i) gives an empty
    // name when fewer than four are passed.
    for (int i = 0; i < 4; ++i) {
        *durations[i] = valueLabel(this, durationNames[i], m_binder, durationFields.value(i));
        (*durations[i])->setProperty("deskValue", true);
    }

    cxDBTextEdit2 = boundEdit(this, "cxDBTextEdit2", m_binder, QStringLiteral("EVRAK_NO"));
    cxDBTextEdit3 = boundEdit(this, "cxDBTextEdit3", m_binder, QStringLiteral("ADI_SOYADI"));
    cxDBTextEdit4 = boundEdit(this, "cxDBTextEdit4", m_binder, QStringLiteral("TC_NO"));
    ed1 = boundEdit(this, "ed1", m_binder, QStringLiteral("BARKOD"));
    cxDBTextEdit8 = boundEdit(this, "cxDBTextEdit8", m_binder, QStringLiteral("RAF"));
    cxDBTextEdit9 = boundEdit(this, "cxDBTextEdit9", m_binder, QStringLiteral("EMANET_VEREN"));
    cxDBTextEdit10 = boundEdit(this, "cxDBTextEdit10", m_binder, QStringLiteral("EMANET_ALAN"));

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxPageControl1->setAccessibleName(QStringLiteral("Sayfalar"));

    cxGrid1 = new desk::LinesGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setAccessibleName(QStringLiteral("Emanetler"));

    pnl_Toplam = new QWidget(this);
    pnl_Toplam->setObjectName(QStringLiteral("pnl_Toplam"));
    lbl_ParcaAdet = valueLabel(pnl_Toplam, "lbl_ParcaAdet", m_binder, QStringLiteral("PARCA_ADET"));
    lbl_Ucret = valueLabel(pnl_Toplam, "lbl_Ucret", m_binder, QStringLiteral("TUTAR"));
    cxDBTextEdit7 = boundEdit(pnl_Toplam, "cxDBTextEdit7", m_binder, QStringLiteral("ALINAN_UCRET"));
    cxDBTextEdit7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_Kalan = valueLabel(pnl_Toplam, "lbl_Kalan", m_binder, QStringLiteral("KALAN_TUTAR"));

    cxDBMemo1 = new QPlainTextEdit(this);
    cxDBMemo1->setObjectName(QStringLiteral("cxDBMemo1"));
    cxDBMemo1->setAccessibleName(QStringLiteral("Emanet Notlar"));
    cxDBMemo1->setTabChangesFocus(true);
    m_binder->bind(cxDBMemo1, QStringLiteral("NOTLAR"));

    cxImage1 = new desk::PhotoArea(this);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setFixedSize(350, 270);
    // The photo file name is shown but never typed; the window's own code sets it.
    cxDBTextEdit11 = boundEdit(this, "cxDBTextEdit11", m_binder, QStringLiteral("RESIM"));
    cxDBTextEdit11->setReadOnly(true);

    cb1 = new QCheckBox(printCaption, this);
    cb1->setObjectName(QStringLiteral("cb1"));
    cb1->setAccessibleName(printCaption);
    cxButton7 = barButton(QStringLiteral("cxButton7"), QStringLiteral("Kaydet"));
    cxButton2 = barButton(QStringLiteral("cxButton2"), QStringLiteral("İptal"));
    // Kaydet and İptal take no focus. Clicking them leaves focus in the editor, so the click's own
    // command takes the typed text instead of an editingFinished command running first.
    cxButton7->setFocusPolicy(Qt::NoFocus);
    cxButton2->setFocusPolicy(Qt::NoFocus);
    cxButton7->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cxButton2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // None of the buttons is a default button, so Enter never presses "Kaydet".
    cxButton7->setDefault(false);
    cxButton7->setAutoDefault(false);
    cxButton2->setAutoDefault(false);

    // A new amount received is posted at once, so that the database works out what is left.
    connect(cxDBTextEdit7, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires when focus merely leaves an unchanged field. Posting happens
        // only after a real edit, and the flag is cleared first so that the next leave does not
        // post again.
        if (!cxDBTextEdit7->isModified()) return;
        cxDBTextEdit7->setModified(false);
        command([] { Frm_DataModule->postSlip(); });
    });

    // The dates show the slip whenever the binder shows it (once per command).
    connect(m_binder, &FieldBinder::refreshed, this, &TFrm_Slip_Form::showDates);

    // The deskValue and deskCaption properties select labels. The totals panel background takes
    // effect only with the WA_StyledBackground set in totalsStrip.
    setStyleSheet(QStringLiteral(
        "QLabel[deskValue=\"true\"] { background: #FFFFFF; border: 1px solid #A5ACB5; padding: 1px 4px; }"
        "#pnl_Toplam { background: #800000; }"
        "#pnl_Toplam QLabel[deskCaption=\"true\"] { color: #FFFFFF; font-family: Arial; font-weight: bold; }"
        "#lbl_ParcaAdet, #lbl_Ucret, #lbl_Kalan, #cxDBTextEdit7 { background: #FFFFFF; border: 1px solid "
        "#5A0000;"
        " padding: 1px 4px; font-family: Arial; font-weight: bold; font-size: 11pt; min-height: 20px; }"
        "#lbl_ParcaAdet { color: #000000; }"
        "#lbl_Ucret, #lbl_Kalan { color: #D00000; }"
        "#cxDBTextEdit7 { color: #000080; }"));
}

TFrm_Slip_Form::~TFrm_Slip_Form() = default;

QPushButton* TFrm_Slip_Form::barButton(const QString& name, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    // The accessible name drops the mnemonic marker and spaces; "&Kaydet" would read "Kaydet".
    button->setAccessibleName(QString(text).remove(u'&').trimmed());
    button->setAutoDefault(false);
    return button;
}

QLabel* TFrm_Slip_Form::caption(QWidget* editor, const QString& text) {
    // The label joins the editor's parent and becomes its buddy. Its name is "lbl_" plus the
    // editor's name, and the editor's accessible name is the caption without "&" and a trailing
    // colon, so "Raf:" gives "Raf".
    auto* label = new QLabel(text, editor->parentWidget());
    label->setBuddy(editor);
    label->setObjectName(QStringLiteral("lbl_") + editor->objectName());
    QString name = text;
    name.remove(u'&');
    if (name.endsWith(u':')) name.chop(1);
    editor->setAccessibleName(name.trimmed());
    return label;
}

// Finds the label made by caption by a linear search of the window's children; used to name a date
// that cannot be read. It gives null when none is found.
QLabel* TFrm_Slip_Form::captionOf(QWidget* editor) const {
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == editor) return label;
    return nullptr;
}

QGridLayout* TFrm_Slip_Form::headerGrid(QLayout* firstDate, QLayout* secondDate, QWidget* nameButton,
                                        QWidget* barcodeButton) {
    // Two column groups: 0-1 hold the dates, durations, shelf and depositor; 3-5 hold slip number,
    // name, identity number, barcode and receiver. Column 2 is a 14-pixel gap.
    auto* header = new QGridLayout;
    header->setHorizontalSpacing(6);
    header->setVerticalSpacing(5);
    header->setColumnMinimumWidth(2, 14);
    header->addWidget(caption(cxDBDateEdit1, QStringLiteral("Alış Tarih/Saat:")), 0, 0);
    header->addLayout(firstDate, 0, 1);
    header->addWidget(caption(cxDBDateEdit2, QStringLiteral("Geri Alış Tarih/Saat:")), 1, 0);
    header->addLayout(secondDate, 1, 1);
    header->addWidget(durationStrip(), 2, 1);
    header->addWidget(caption(cxDBTextEdit8, QStringLiteral("Raf:")), 3, 0);
    header->addWidget(cxDBTextEdit8, 3, 1);
    header->addWidget(caption(cxDBTextEdit9, QStringLiteral("Emanet Veren:")), 4, 0);
    header->addWidget(cxDBTextEdit9, 4, 1);

    header->addWidget(caption(cxDBTextEdit2, QStringLiteral("Fiş No:")), 0, 3);
    header->addWidget(cxDBTextEdit2, 0, 4);
    header->addWidget(caption(cxDBTextEdit3, QStringLiteral("Adı/Ünvanı:")), 1, 3);
    header->addWidget(cxDBTextEdit3, 1, 4);
    // The optional buttons take column 5 only when passed; the return window passes null for both.
    if (nameButton) header->addWidget(nameButton, 1, 5);
    header->addWidget(caption(cxDBTextEdit4, QStringLiteral("T.C. Kimlik No:")), 2, 3);
    header->addWidget(cxDBTextEdit4, 2, 4);
    header->addWidget(caption(ed1, QStringLiteral("Barkod Kodu:")), 3, 3);
    header->addWidget(ed1, 3, 4);
    if (barcodeButton) header->addWidget(barcodeButton, 3, 5);
    header->addWidget(caption(cxDBTextEdit10, QStringLiteral("Emanet Alan:")), 4, 3);
    header->addWidget(cxDBTextEdit10, 4, 4);
    return header;
}

// Lays out the bottom bar: print buttons, "Geçmiş", the print tick box, a stretch, then "Kaydet"
// and "İptal". Creating the QVBoxLayout on `this` installs the window's layout, so this runs only
// once, after the header is built.
void TFrm_Slip_Form::assembleWindow(QLayout* header, std::initializer_list<QPushButton*> printButtons) {
    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    for (QPushButton* b : printButtons)
        bar->addWidget(b);
    // The slip's own history (who took it in, changed it, handed it back) in one click.
    btn_Gecmis = barButton(QStringLiteral("btn_Gecmis"), QStringLiteral("Geçmiş"));
    btn_Gecmis->setFocusPolicy(Qt::NoFocus);
    connect(btn_Gecmis, &QPushButton::clicked, this, [this] {
        ui::runCommand(this, [this] {
            const Dataset& slip = Frm_DataModule->Tbl_Emanet_Fis;
            // A closed slip, or one with no ID yet, opens no history.
            if (!slip.isOpen() || slip.value(QStringLiteral("ID")).isNull()) return;
            TFrm_Gecmis::executeForSlip(this, slip.value(QStringLiteral("ID")).toLongLong(),
                                        slip.value(QStringLiteral("EVRAK_NO")).toString());
        });
    });
    bar->addWidget(btn_Gecmis);
    bar->addSpacing(6);
    bar->addWidget(cb1);
    bar->addStretch(1);
    bar->addWidget(cxButton7);
    bar->addWidget(cxButton2);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(6);
    page->addLayout(header);
    page->addWidget(cxPageControl1, 1);
    page->addLayout(bar);
}

QWidget* TFrm_Slip_Form::durationStrip() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QStringList captions = {QStringLiteral("Saat:"), QStringLiteral("Gün:"), QStringLiteral("Hafta:"),
                                  QStringLiteral("Ay:")};
    QLabel* values[] = {cxDBLabel3, cxDBLabel4, cxDBLabel5, cxDBLabel6};
    for (int i = 0; i < 4; ++i) {
        // The duration labels are moved into the strip, each after its caption, with 36 pixels as
        // the least width.
        values[i]->setParent(strip);
        values[i]->setMinimumWidth(36);
        row->addWidget(caption(values[i], captions[i]));
        row->addWidget(values[i], 1);
    }
    return strip;
}

QWidget* TFrm_Slip_Form::totalsStrip() {
    auto* grid = new QGridLayout(pnl_Toplam);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    auto captioned = [this](QWidget* value, const QString& text) {
        QLabel* label = caption(value, text);
        // The deskCaption property gives these captions the white bold style of the maroon totals
        // panel.
        label->setProperty("deskCaption", true);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    grid->addWidget(captioned(lbl_ParcaAdet, QStringLiteral("PARÇA ADET:")), 0, 0);
    grid->addWidget(lbl_ParcaAdet, 0, 1);
    grid->addWidget(captioned(lbl_Ucret, QStringLiteral("ÜCRET:")), 0, 2);
    grid->addWidget(lbl_Ucret, 0, 3);
    grid->addWidget(captioned(cxDBTextEdit7, QStringLiteral("ALINAN ÜCRET:")), 1, 0);
    grid->addWidget(cxDBTextEdit7, 1, 1);
    grid->addWidget(captioned(lbl_Kalan, QStringLiteral("KALAN:")), 1, 2);
    grid->addWidget(lbl_Kalan, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // A plain QWidget paints a style-sheet background only with this attribute; without it the
    // maroon panel would not show.
    pnl_Toplam->setAttribute(Qt::WA_StyledBackground);
    return pnl_Toplam;
}

QWidget* TFrm_Slip_Form::notesPage() {
    auto* page = new QWidget(this); // inherits the window's font from the start
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(4, 4, 4, 4);
    cxDBMemo1->setParent(page);
    box->addWidget(cxDBMemo1);
    return page;
}

// `besidePhoto` is optional and goes above the file name when given; the return window passes
// null.
QWidget* TFrm_Slip_Form::photoPage(QWidget* besidePhoto) {
    auto* page = new QWidget(this); // inherits the window's font from the start
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(8, 8, 8, 8);
    cxImage1->setParent(page);
    row->addWidget(cxImage1, 0, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    if (besidePhoto) {
        besidePhoto->setParent(page);
        side->addWidget(besidePhoto, 0, Qt::AlignLeft);
        side->addSpacing(12);
    }
    cxDBTextEdit11->setParent(page);
    side->addWidget(caption(cxDBTextEdit11, QStringLiteral("Dosya Adı :")));
    side->addWidget(cxDBTextEdit11);
    side->addStretch(1);
    row->addLayout(side, 1);
    return page;
}

// --- Dates ------------------------------------------------------------------------------------

void TFrm_Slip_Form::bindDate(desk::DeskDateEdit* editor, const QString& field) {
    // The field name is stored on the editor so that showDates and takeTypedInput can find it
    // without a map.
    editor->setProperty("field", field);
    // A date left or picked is taken at once (the re-pricing pass shows the new fee); a date
    // still being typed is taken by the next command.
    auto taken = [this, editor] {
        // The command itself is empty, because takeTypedInput does the work. A read-only or
        // disabled editor starts none.
        if (!editor->isReadOnly() && editor->isEnabled()) command([] {});
    };
    connect(editor, &QDateTimeEdit::editingFinished, this, taken);
    connect(editor, &desk::DeskDateEdit::picked, this, taken);
}

void TFrm_Slip_Form::showDates() {
    for (desk::DeskDateEdit* editor : {cxDBDateEdit1, cxDBDateEdit2}) {
        const QString field = editor->property("field").toString();
        // A closed slip or unknown field gives a null variant, which leaves the editor empty.
        const QVariant value = slip().isOpen() && slip().hasField(field) ? slip().value(field) : QVariant();
        // Signals are blocked while the value is set, so showing the slip does not look like an
        // edit and start another command.
        const QSignalBlocker block(editor);
        editor->setValue(value.toDateTime());
    }
}

void TFrm_Slip_Form::takeTypedInput() {
    // With no open slip or no current row, nothing is read or written.
    if (!slip().isOpen() || slip().currentRow() < 0) return;
    // Every editor is read before anything is written: one unreadable text stops the command
    // with the slip as it was.
    std::vector<std::pair<QString, QDateTime>> dates;
    for (desk::DeskDateEdit* editor : {cxDBDateEdit1, cxDBDateEdit2}) {
        if (editor->isReadOnly() || !editor->isEnabled()) continue;
        const auto typed = editor->typedValue();
        // An empty result means the text could not be read. The error names the editor's caption
        // with "&" and the colon removed, and quotes the typed text.
        if (!typed) {
            QLabel* label = captionOf(editor);
            QString caption = label ? label->text() : editor->accessibleName();
            caption.remove(u'&');
            if (caption.endsWith(u':')) caption.chop(1);
            throw txt::InputError(
                QStringLiteral("\"%1\" alanındaki \"%2\" okunamadı. Tarihi 31.12.2026 14:30 "
                               "biçiminde giriniz.")
                    .arg(caption.trimmed(), editor->text().trimmed())
                    .toStdString());
        }
        const QString field = editor->property("field").toString();
        // A date whose text is the one the slip's value shows is left as stored, to the second.
        const QDateTime stored = slip().value(field).toDateTime();
        // The stored value is kept when the editor shows it unchanged. A display format without
        // seconds would otherwise cut them, for example turning 14:30:45 into 14:30:00 on every
        // command.
        if (stored.isValid() && typed->isValid() &&
            stored.toString(editor->displayFormat()) == editor->text())
            continue;
        dates.emplace_back(field, *typed);
    }
    // The bound fields are written first, then the dates that changed, through the data module's
    // setSlipDate.
    m_binder->commit();
    for (const auto& [field, value] : dates)
        Frm_DataModule->setSlipDate(field, value);
}

// --- Shared steps -------------------------------------------------------------------------------

void TFrm_Slip_Form::openSlipForm() {
    const QString pictures = folders::picturesFolder();
    // The pictures folder is created if it is missing, so a later photo store has somewhere to
    // write.
    QDir().mkpath(pictures);
    // A missing or unreadable photo file leaves the area empty with a note saying so; the other
    // opening steps go on, and the slip keeps its photo name.
    const QString name = slip().value(QStringLiteral("RESIM")).toString();
    if (!name.isEmpty()) {
        const QString path = pictures + u'/' + name;
        // The photo is looked up by its stored name inside the pictures folder. The note tells
        // apart a file that is missing from one that exists but cannot be read.
        const QImage stored(path);
        if (!stored.isNull())
            cxImage1->showStored(stored);
        else
            cxImage1->showNote(
                QStringLiteral("Resim dosyası %1:\n%2")
                    .arg(QFileInfo::exists(path) ? QStringLiteral("okunamadı") : QStringLiteral("bulunamadı"),
                         QDir::toNativeSeparators(path)));
    }
    // A settings file that cannot be read is reported; the box stays unticked and the window opens.
    try {
        // Only the exact text "True" ticks the box; any other value, or none, leaves it unticked.
        cb1->setChecked(IniFile::readValue(folders::settingsFile(m_printIni), QStringLiteral("Yazdir"),
                                           QStringLiteral("Yazdir")) == QLatin1String("True"));
    } catch (const IniError& error) {
        ui::showError(this, error.message());
    }
    cxPageControl1->setCurrentIndex(0);
    // The refresh emits refreshed, which also fills the date editors through showDates.
    m_binder->refresh();
}

bool TFrm_Slip_Form::command(const std::function<void()>& operation) {
    // An editor left because one of the window's boxes took the focus starts no command: the
    // box's own command reads what was typed, and its refusal is shown once.
    if (ui::boxOpenOver(this)) return false;
    const FieldBinder::Hold hold(m_binder);
    bool refused = false;
    // Typed input is taken inside the same command, before the operation, so the operation always
    // sees the values as typed.
    const bool done = ui::runCommand(this, [this, &operation, &refused] {
        try {
            takeTypedInput();
        } catch (const txt::InputError&) {
            refused = true;
            // After the refusal is noted, it is rethrown so that runCommand reports it and returns
            // false.
            throw;
        }
        operation();
    });
    // A failed command leaves the slip as it was, and the editors show it so. Typed text that was
    // refused stays in the editors as typed, with everything else typed beside it, to be mended.
    if (!done && !refused) m_binder->refresh();
    return done;
}

void TFrm_Slip_Form::saveAndClose(const std::function<TFrm_DataModule::SlipSave()>& prepare) {
    // prepare runs inside the command, after the typed input is taken. The window closes only when
    // the save succeeded, and closing runs closingSteps.
    const bool saved = command([&prepare] { Frm_DataModule->saveSlip(prepare()); });
    if (saved) close();
}

void TFrm_Slip_Form::cancelAndClose() {
    // What is typed but not taken is dropped with the rest: nothing of it is read.
    if (ui::runCommand(this, [] { Frm_DataModule->cancelSlip(); })) close();
}

void TFrm_Slip_Form::closeEvent(QCloseEvent* event) {
    // Any close but "Kaydet" drops the visit's changes, as "İptal" does: a close that ends no
    // unit of work would leave them to whoever commits next.
    closingSteps();
    event->accept();
}

void TFrm_Slip_Form::closingSteps() {
    // closeEvent can arrive more than once; the flag makes every step below run a single time.
    if (m_closingDone) return;
    m_closingDone = true;
    // A file that cannot be written is said once; the window closes all the same.
    const QString printIni = folders::settingsFile(m_printIni);
    ui::storeSettings(this, printIni, [this, &printIni] {
        IniFile::writeValue(printIni, QStringLiteral("Yazdir"), QStringLiteral("Yazdir"),
                            cb1->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    });
    // The binder is disconnected, then the slip's links to this window are cut. This way nothing
    // refreshes the window while the visit ends.
    m_binder->disconnect();
    disconnect(&slip(), nullptr, this, nullptr);
    Frm_DataModule->endSlipVisit();
    // Virtual: each subclass resets its own new-slip or fresh-return flag here.
    resetFlags();
}

void TFrm_Slip_Form::installKeyHandling() {
    // Enter moves focus like Tab throughout the window.
    ui::EnterAsTab::install(this);
    // Installed after Enter-as-Tab, so it sees a scan's Enter first.
    ui::ScanCatcher::install(this);
}

// QDialog would reject on Escape; accepting it here keeps Escape from closing the window.
void TFrm_Slip_Form::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) { // Esc does nothing in the desk windows
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrm_Slip_Form::reject() {
    // Only "İptal" drops a visit; a reject from elsewhere counts as a close.
    close();
}
