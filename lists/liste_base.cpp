#include "lists/liste_base.h"

#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/datamodul_rapor.h"
#include "desk/emanet_al.h"
#include "desk/emanet_ver.h"
#include "lists/Kolon_Ayarla.h"
#include "platform/dataset/datasetmodel.h"
#include "platform/grid/filterheader.h"
#include "platform/grid/gridexport.h"
#include "platform/grid/gridview.h"
#include "platform/grid/layoutstore.h"
#include "platform/text/formats.h"
#include "platform/text/textfold.h"
#include "platform/ui/datetimeedit.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"
#include "shell/rights.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <unordered_map>

using deposit_lists::ListKind;

namespace {

TFrm_Liste::FileNameProvider& fileNameProvider() {
    static TFrm_Liste::FileNameProvider provider;
    return provider;
}

// Tahoma where it is installed; elsewhere the narrow face of the fallback font, so that the
// designed column widths hold their texts.
QFont tahoma(int points, bool bold) {
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(points);
    font.setBold(bold);
    if (!QFontInfo(font).exactMatch()) font.setStretch(QFont::Condensed);
    return font;
}

const QString kInOutField = QStringLiteral("TESLIMAT");

// "Emanet Giriş" for a slip still held, "Emanet Çıkış" for one handed back.
QString inOutText(const QVariant& teslimat) {
    if (teslimat.isNull()) return {};
    return teslimat.toInt() == 0 ? QStringLiteral("Emanet Giriş") : QStringLiteral("Emanet Çıkış");
}

// The two small pictures of the "Giriş/Çıkış" column: an arrow into the counter (green) and one
// out of it (red).
QIcon inOutIcon(bool out) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(out ? QColor(200, 40, 40) : QColor(30, 150, 60));
    // An arrow pointing down; the one out of the counter is the same turned upside down.
    QPainterPath arrow;
    arrow.moveTo(8, 14);
    arrow.lineTo(14, 7);
    arrow.lineTo(10, 7);
    arrow.lineTo(10, 2);
    arrow.lineTo(6, 2);
    arrow.lineTo(6, 7);
    arrow.lineTo(2, 7);
    if (out) p.setTransform(QTransform(1, 0, 0, -1, 0, 16));
    arrow.closeSubpath();
    p.drawPath(arrow);
    return QIcon(pixmap);
}

// The list dataset as the grid shows it: "Giriş/Çıkış" as text with its picture, and the rows
// of returned slips in red where the window wants it.
class ListModel : public QIdentityProxyModel {
public:
    ListModel(DatasetModel* source, bool returnedInRed, QObject* parent)
        : QIdentityProxyModel(parent), m_source(source), m_red(returnedInRed), m_inIcon(inOutIcon(false)),
          m_outIcon(inOutIcon(true)) {
        setSourceModel(source);
        // Where "Giriş/Çıkış" stands is looked up once per set of columns and rows, not per cell.
        connect(source, &QAbstractItemModel::modelReset, this, [this] { m_known = false; });
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        if (!m_known) {
            Dataset* d = m_source->dataset();
            m_inOutColumn = m_source->columnOf(kInOutField);
            m_inOutField = d ? d->fieldIndex(kInOutField) : -1;
            m_known = true;
        }
        if (index.column() == m_inOutColumn) {
            const QVariant value = QIdentityProxyModel::data(index, Qt::EditRole);
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
            case Qt::AccessibleTextRole:
                return inOutText(value);
            case Qt::DecorationRole:
                return value.isNull() ? QVariant() : QVariant(value.toInt() == 0 ? m_inIcon : m_outIcon);
            default:
                break;
            }
        }
        if (role == Qt::ForegroundRole && m_red) {
            Dataset* d = m_source->dataset();
            const QVariant teslimat = !d || m_inOutField < 0 ? QVariant() : d->value(index.row(), m_inOutField);
            if (!teslimat.isNull() && teslimat.toInt() > 0) return QColor(255, 0, 0);
            return {};
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    DatasetModel* m_source;
    bool m_red;
    QIcon m_inIcon, m_outIcon;
    mutable bool m_known = false;
    mutable int m_inOutColumn = -1; // the model column of "Giriş/Çıkış", -1 when not shown
    mutable int m_inOutField = -1;  // its field in the list dataset
};

struct ColumnDesign {
    const char* key;
    const char* caption;
    const char* field;
    int width; // 0: the default width
    bool number;
};

} // namespace

TFrm_Liste::TFrm_Liste(const ListDesign& design, QWidget* parent)
    : QDialog(parent), m_design(design), m_list(*Frm_DataModule, design.kind, this),
      m_searchTexts(std::make_shared<SearchTexts>()) {
    // Amounts travel as exact decimals; the export writes them as numbers.
    if (!QMetaType::hasRegisteredConverterFunction<txt::Decimal, double>())
        QMetaType::registerConverter<txt::Decimal, double>(&txt::Decimal::toDouble);
    setWindowTitle(design.caption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setFont(tahoma(8, false));
    buildLayout();
    setUpGrid();

    // The window covers the desktop work area (one pixel wider and taller).
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(area.left(), area.top(), area.width() + 1, area.height() + 1);
    }
}

TFrm_Liste::~TFrm_Liste() {
    // The grid goes before the list it shows: the list dataset is a member and is gone by the
    // time the dialog frees its child widgets. The window no longer hears the grid nor its
    // models meanwhile.
    for (QObject* sender :
         {static_cast<QObject*>(cxGrid1), static_cast<QObject*>(cxGrid1->horizontalHeader()),
          static_cast<QObject*>(m_listModel), static_cast<QObject*>(m_datasetModel)})
        QObject::disconnect(sender, nullptr, this, nullptr);
    delete cxGrid1;
    cxGrid1 = nullptr;
}

void TFrm_Liste::runModal(TFrm_Liste* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

void TFrm_Liste::buildLayout() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Filter bar.
    auto* filterBar = new QWidget(this);
    filterBar->setObjectName(QStringLiteral("filterBar"));
    filterBar->setFixedHeight(44);
    auto* filter = new QHBoxLayout(filterBar);
    filter->setContentsMargins(8, 0, 0, 0);
    filter->setSpacing(6);
    auto* dateLabel = new QLabel(QStringLiteral("Tarih :"), filterBar);
    dateLabel->setFont(tahoma(8, true));
    cxDBDateEdit1 = new ui::DateTimeEdit(filterBar);
    cxDBDateEdit1->setObjectName(QStringLiteral("cxDBDateEdit1"));
    auto* slash = new QLabel(QStringLiteral("/"), filterBar);
    slash->setFont(tahoma(8, true));
    cxDBDateEdit2 = new ui::DateTimeEdit(filterBar);
    cxDBDateEdit2->setObjectName(QStringLiteral("cxDBDateEdit2"));
    for (ui::DateTimeEdit* edit : {cxDBDateEdit1, cxDBDateEdit2}) {
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setFixedWidth(110);
    }
    dateLabel->setBuddy(cxDBDateEdit1);
    slash->setBuddy(cxDBDateEdit2);
    cxDBDateEdit1->setAccessibleName(QStringLiteral("Başlangıç tarihi"));
    cxDBDateEdit2->setAccessibleName(QStringLiteral("Bitiş tarihi"));
    cxDBImageComboBox1 = new QComboBox(filterBar);
    cxDBImageComboBox1->setObjectName(QStringLiteral("cxDBImageComboBox1"));
    cxDBImageComboBox1->addItems(m_design.sortItems);
    cxDBImageComboBox1->setFixedWidth(m_design.sortWidth + 16);
    cxDBImageComboBox1->setAccessibleName(QStringLiteral("Sıralama"));
    cxButton2 = new QPushButton(QStringLiteral("Listele"), filterBar);
    cxButton2->setFont(tahoma(8, true));
    cxButton2->setMinimumHeight(28);
    cxButton5 = new QPushButton(QStringLiteral("Kapat"), filterBar);
    cxButton5->setFont(tahoma(8, true));
    cxButton5->setFixedSize(90, 44);
    cxButton2->setAutoDefault(false);
    cxButton5->setAutoDefault(false);
    filter->addWidget(dateLabel);
    filter->addWidget(cxDBDateEdit1);
    filter->addWidget(slash);
    filter->addWidget(cxDBDateEdit2);
    filter->addWidget(cxDBImageComboBox1);
    filter->addWidget(cxButton2);
    filter->addStretch(1);
    filter->addWidget(cxButton5);
    root->addWidget(filterBar);

    // Command bar.
    auto* commandBar = new QWidget(this);
    commandBar->setObjectName(QStringLiteral("commandBar"));
    commandBar->setFixedHeight(40);
    commandBar->setAutoFillBackground(true);
    QPalette palette = commandBar->palette();
    palette.setColor(QPalette::Window, m_design.commandBarColour);
    commandBar->setPalette(palette);
    auto* commands = new QHBoxLayout(commandBar);
    commands->setContentsMargins(4, 4, 4, 4);
    commands->setSpacing(4);
    auto addCommand = [&](const char* name, const QString& caption, bool takesFocus) {
        auto* button = new QPushButton(caption, commandBar);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(caption) + 24);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        if (!takesFocus) button->setFocusPolicy(Qt::NoFocus);
        commands->addWidget(button);
        return button;
    };
    if (m_design.intakeAndReturnCommands) {
        cxButton1 = addCommand("cxButton1", QStringLiteral("Emanet Al"), false);
        cxButton3 = addCommand("cxButton3", QStringLiteral("Emanet Ver"), false);
    }
    cxButton25 = addCommand("cxButton25", QStringLiteral("Düzenle"), false);
    cxButton4 = addCommand("cxButton4", QStringLiteral("Sil"), false);
    cxButton6 = addCommand("cxButton6", QStringLiteral("Kayıt Ara"), false);
    cxButton7 = addCommand("cxButton7", QStringLiteral("Kolon Gizle/Göster"), false);
    cxButton8 = addCommand("cxButton8", QStringLiteral("Yazdır"), true);
    cxButton26 = addCommand("cxButton26", QStringLiteral("Excel'e Aktar"), false);
    cxButton9 = addCommand("cxButton9", QStringLiteral("Çıktı Tasarla"), true);
    commands->addStretch(1);
    root->addWidget(commandBar);

    cxGrid1 = new grid::GridView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGridDBBandedTableView1"));
    cxGrid1->setAccessibleName(m_design.caption);
    root->addWidget(cxGrid1, 1);

    auto run = [this](void (TFrm_Liste::*command)()) {
        return [this, command] { ui::runCommand(this, [this, command] { (this->*command)(); }); };
    };
    connect(cxButton2, &QPushButton::clicked, this, run(&TFrm_Liste::cxButton2Click));
    connect(cxButton5, &QPushButton::clicked, this, &QDialog::close);
    if (cxButton1) connect(cxButton1, &QPushButton::clicked, this, run(&TFrm_Liste::cxButton1Click));
    if (cxButton3) connect(cxButton3, &QPushButton::clicked, this, run(&TFrm_Liste::cxButton3Click));
    connect(cxButton25, &QPushButton::clicked, this, run(&TFrm_Liste::cxButton25Click));
    connect(cxButton4, &QPushButton::clicked, this, run(&TFrm_Liste::cxButton4Click));
    connect(cxButton6, &QPushButton::clicked, this, run(&TFrm_Liste::cxButton6Click));
    connect(cxButton7, &QPushButton::clicked, this, run(&TFrm_Liste::cxButton7Click));
    connect(cxButton8, &QPushButton::clicked, this, run(&TFrm_Liste::cxButton8Click));
    connect(cxButton26, &QPushButton::clicked, this, run(&TFrm_Liste::cxButton26Click));
    connect(cxButton9, &QPushButton::clicked, this, run(&TFrm_Liste::cxButton9Click));
}

void TFrm_Liste::setUpGrid() {
    // Columns in the grid's column order; `place` is where each stands from the left.
    static const ColumnDesign kColumns[] = {
        {"cxGridDBBandedTableView1Column1", "Fiş No", "EVRAK_NO", 85, false},
        {"grd_tarih", "Alış Tarih", "ALIS_TARIH", 85, false},
        {"cxGridDBBandedTableView1Column13", "Adı Soyadı", "ADI_SOYADI", 175, false},
        {"cxGridDBBandedTableView1Column4", "Geri Alış Tarihi", nullptr, 85, false},
        {"cxGridDBBandedTableView1Column10", "T.C. No", "TC_NO", 95, false},
        {"cxGridDBBandedTableView1Column7", "Barkod Kodu", "BARKOD", 95, false},
        {"cxGridDBBandedTableView1Column8", "Emanet Alan", "EMANET_ALAN", 60, false},
        {"cxGridDBBandedTableView1Column9", "Emanet Veren", "EMANET_VEREN", 85, false},
        {"cxGridDBBandedTableView1Column12", "Parça Adet", "PARCA_ADET", 65, true},
        {"cxGridDBBandedTableView1Column22", "Ücret", "TUTAR", 100, true},
        {"cxGridDBBandedTableView1Column3", "Alınan Ücret", "ALINAN_UCRET", 85, true},
        {"cxGridDBBandedTableView1Column5", "Kalan Tutar", "KALAN_TUTAR", 85, true},
        {"cxGridDBBandedTableView1Column2", "Notlar", "NOTLAR", 0, false},
        {"cxGridDBBandedTableView1Column6", "Emanet Cinsi", "OP_CINSI", 250, false},
        {"cxGridDBBandedTableView1Column11", "Giriş/Çıkış", "TESLIMAT", 85, false},
    };
    static const int kPlaces[] = {2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1};

    Dataset& d = m_list.Tbl_Liste;
    d.setDisplayFormat(QStringLiteral("TUTAR"), QStringLiteral(",0.00 ;-,0.00 "));
    const QString wholeAmount = QStringLiteral(",0;-,0"); // the data module's whole-amount format
    d.setDisplayFormat(QStringLiteral("ALINAN_UCRET"), wholeAmount);
    d.setDisplayFormat(QStringLiteral("KALAN_TUTAR"), wholeAmount);

    QList<DatasetModel::Column> columns;
    QStringList keys;
    std::vector<int> widths, places;
    for (size_t i = 0; i < std::size(kColumns); ++i) {
        const ColumnDesign& c = kColumns[i];
        const bool inOut = QLatin1String(c.key) == QLatin1String("cxGridDBBandedTableView1Column11");
        if (inOut && !m_design.inOutColumn) continue;
        const QString field = c.field ? QString::fromLatin1(c.field) : m_design.returnDateField;
        columns.append({field,
                        QString::fromUtf8(c.caption),
                        (c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                        {}});
        keys << QString::fromLatin1(c.key);
        widths.push_back(c.width);
        places.push_back(m_design.inOutColumn ? kPlaces[i] : kPlaces[i] - 1);
    }
    m_datasetModel = new DatasetModel(&d, this);
    m_datasetModel->setColumns(columns);
    m_listModel = new ListModel(m_datasetModel, m_design.returnedInRed, this);
    cxGrid1->setSourceModel(m_listModel);
    cxGrid1->setColumnKeys(keys);
    cxGrid1->filterHeader()->setTitleHeight(32);
    QHeaderView* header = cxGrid1->horizontalHeader();
    for (int column = 0; column < static_cast<int>(widths.size()); ++column)
        if (widths[column] > 0) header->resizeSection(column, widths[column]);
    // Designed places, from the left.
    for (int place = 1; place <= static_cast<int>(places.size()); ++place)
        for (int column = 0; column < static_cast<int>(places.size()); ++column)
            if (places[column] == place) header->moveSection(header->visualIndex(column), place - 1);

    connect(cxGrid1->filterHeader(), &grid::FilterHeader::filterChanged, this,
            [this] { ui::runCommand(this, [this] { applySearch(); }); });
    followCurrentRow();
}

void TFrm_Liste::followCurrentRow() {
    Dataset& d = m_list.Tbl_Liste;
    connect(&d, &Dataset::currentChanged, this, [this](int row) {
        if (cxGrid1->currentSourceRow() != row) cxGrid1->setCurrentSourceRow(row);
    });
    connect(cxGrid1, &grid::GridView::currentSourceRowChanged, this, [this, &d](int row) {
        if (row >= 0 && row != d.currentRow() && !d.isEditing()) d.moveTo(row);
    });
    connect(m_listModel, &QAbstractItemModel::modelReset, this, [this, &d] {
        QTimer::singleShot(0, this, [this, &d] { cxGrid1->setCurrentSourceRow(d.currentRow()); });
    });
}

deposit_lists::ListFilter TFrm_Liste::Tbl_Sorgu() const {
    deposit_lists::ListFilter filter;
    // The range runs from the start of its first day to the last moment of its last day.
    if (!cxDBDateEdit1->isNull()) filter.from = QDateTime(cxDBDateEdit1->value().date(), QTime(0, 0));
    if (!cxDBDateEdit2->isNull())
        filter.to = QDateTime(cxDBDateEdit2->value().date(), QTime(23, 59, 59, 999));
    if (cxDBImageComboBox1->currentIndex() >= 0) filter.sort = cxDBImageComboBox1->currentIndex();
    if (m_overdueOnly) filter.overdueAt = QDateTime::currentDateTime();
    return filter;
}

void TFrm_Liste::narrowToOverdue() {
    m_overdueOnly = true;
    setWindowTitle(m_design.caption + QStringLiteral(" - Günü Geçmiş"));
}

QString TFrm_Liste::layoutPath() const {
    return folders::settingsFile(m_design.layoutFile);
}

QString TFrm_Liste::reportTemplatePath() {
    return folders::programFolder() + QStringLiteral("/Rapor/Rapor.fr3");
}

void TFrm_Liste::setSaveFileNameProvider(FileNameProvider provider) {
    fileNameProvider() = std::move(provider);
}

namespace {

TFrm_Liste::ShiftReader& shiftReader() {
    static TFrm_Liste::ShiftReader reader;
    return reader;
}

} // namespace

void TFrm_Liste::setShiftReader(ShiftReader reader) {
    shiftReader() = std::move(reader);
}

bool TFrm_Liste::shiftHeld() {
    if (shiftReader()) return shiftReader()();
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

void TFrm_Liste::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    // The current month, sorted by slip number; the overdue slips of every date.
    if (!m_overdueOnly) {
        const QDate today = QDate::currentDate();
        const QDate first(today.year(), today.month(), 1);
        cxDBDateEdit1->setValue(QDateTime(first, QTime(0, 0)));
        cxDBDateEdit2->setValue(QDateTime(first.addMonths(1).addDays(-1), QTime(23, 59, 59, 999)));
    }
    cxDBImageComboBox1->setCurrentIndex(1);
    ui::runCommand(this, [this] {
        if (!shiftHeld()) grid::restoreLayout(cxGrid1, layoutPath());
    });
    ui::runCommand(this, [this] { cxButton2Click(); });
}

void TFrm_Liste::done(int result) {
    if (!m_closing) {
        m_closing = true;
        cxGrid1->clearFilters();
        ui::storeSettings(this, layoutPath(), [this] {
            if (!shiftHeld()) grid::storeLayout(cxGrid1, layoutPath());
        });
        m_list.close();
    }
    QDialog::done(result);
}

bool TFrm_Liste::hasListRows() const {
    return m_list.hasRows();
}

// The folded texts of the list's rows per searched field, read once for the rows held and
// reused while the user types (by stored row).
struct TFrm_Liste::SearchTexts {
    std::unordered_map<int, std::vector<std::optional<QString>>> folded;
    // The folded texts of the search now applied, by field: a search that only adds letters to
    // them tests just the rows shown.
    std::unordered_map<int, QString> applied;
};

void TFrm_Liste::forgetSearchTexts() {
    m_searchTexts = std::make_shared<SearchTexts>();
    if (m_list.Tbl_Liste.isFiltered()) applySearch();
}

void TFrm_Liste::applySearch() {
    // Each search cell keeps the rows whose text in that column contains what was typed,
    // whatever its letter case; the list dataset itself is filtered, so the list report sees
    // the same rows as the grid.
    Dataset& d = m_list.Tbl_Liste;
    struct Condition {
        int field;
        bool inOut;
        QString text;
    };
    std::vector<Condition> conditions;
    for (int column = 0; column < m_datasetModel->columnCount(); ++column) {
        const QString text = cxGrid1->filterHeader()->filterText(column);
        const int field = d.fieldIndex(m_datasetModel->fieldAt(column));
        if (text.isEmpty() || field < 0) continue;
        conditions.push_back({field, m_datasetModel->fieldAt(column) == kInOutField, txt::foldCase(text)});
    }
    std::unordered_map<int, QString>& applied = m_searchTexts->applied;
    if (conditions.empty()) {
        applied.clear();
        if (d.isFiltered()) d.setFilter(nullptr);
        return;
    }
    if (d.isOpen()) d.fetchAll();
    bool narrows = d.isFiltered() && !applied.empty();
    for (const auto& [field, text] : applied) {
        const auto same = std::find_if(conditions.begin(), conditions.end(),
                                       [field = field](const Condition& c) { return c.field == field; });
        narrows = narrows && same != conditions.end() && same->text.contains(text);
    }
    applied.clear();
    for (const Condition& c : conditions)
        applied[c.field] = c.text;
    auto filter = [conditions, cache = m_searchTexts](const Dataset& ds, int row) {
        for (const Condition& c : conditions) {
            std::vector<std::optional<QString>>& texts = cache->folded[c.field];
            if (row >= static_cast<int>(texts.size())) texts.resize(row + 1);
            std::optional<QString>& text = texts[row];
            if (!text) {
                const QVariant value = ds.storedValue(row, c.field);
                text = txt::foldCase(c.inOut ? inOutText(value)
                                             : txt::formatValue(value, ds.fields()[c.field].displayFormat));
            }
            if (!text->contains(c.text)) return false;
        }
        return true;
    };
    if (narrows)
        d.narrowFilter(filter);
    else
        d.setFilter(filter);
}

void TFrm_Liste::cxButton2Click() {
    cxGrid1->clearFilters();
    m_list.list(Tbl_Sorgu());
    forgetSearchTexts();
    cxGrid1->clearFilters();
    cxGrid1->clearSort();
}

void TFrm_Liste::rereadList() {
    // The re-read numbers the rows anew and may change their texts: the texts remembered per
    // row go first, so that the search row keeps exactly the rows that match it now (and the
    // list stands on one of them) instead of the rows that now bear the old numbers.
    m_searchTexts->folded.clear();
    m_list.reread();
}

void TFrm_Liste::cxButton1Click() {
    if (!rights::check(this, QStringLiteral("EKLE"))) return;
    TFrm_Emanet_Al::prepareNewSlip();
    TFrm_Emanet_Al::execute(this);
    rereadList();
}

void TFrm_Liste::cxButton3Click() {
    if (!rights::check(this, QStringLiteral("EKLE"))) return;
    if (!hasListRows()) return;
    // Every slip of the held list is still held; the all-deposits list also shows returned ones.
    if (m_design.kind == ListKind::All && m_list.currentIsReturned()) {
        ui::information(this, QStringLiteral("Emanet Giriş Seçiniz !"));
        return;
    }
    const std::optional<qint64> id = m_list.currentSlipId();
    if (!id || !Frm_DataModule->markReturned(*id)) return;
    emanet_ver::freshReturn = 1;
    TFrm_Emanet_Ver::execute(this);
    rereadList();
}

void TFrm_Liste::cxButton25Click() {
    if (!rights::check(this, QStringLiteral("DEGISTIR"))) return;
    if (!hasListRows()) return;
    const std::optional<qint64> id = m_list.currentSlipId();
    if (!id || !Frm_DataModule->openSlipForChange(*id)) return;
    openChangeWindow();
    rereadList();
}

void TFrm_Liste::cxButton4Click() {
    if (!rights::check(this, QStringLiteral("SIL"))) return;
    if (!m_list.Tbl_Liste.isOpen()) return;
    if (m_list.Tbl_Liste.isEmpty()) {
        ui::information(this, QStringLiteral("Silinecek kayıt bulunumadı !"));
        return;
    }
    if (!ui::askDelete(this, QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"))) return;
    if (!ui::askDelete(this, QStringLiteral("Programdan silmek istiyor musunuz ?"))) return;
    m_list.deleteCurrent();
    forgetSearchTexts();
}

void TFrm_Liste::cxButton6Click() {
    cxGrid1->clearFilters();
    cxGrid1->setFocus();
    cxGrid1->focusFilter(0); // "Fiş No"
}

void TFrm_Liste::cxButton7Click() {
    kolon_ayarla::selector = m_design.chooserSelector;
    TFrm_Kolon_Ayarla::execute(this, cxGrid1);
}

namespace {

// Binds the list and the company to the report datasets and loads the list report's template
// (a missing file empties the report, without a message). The template reads the date the
// grid shows under "Geri Alış Tarihi" as GERI_ALIS_TARIHI: the expected return in the held and
// all-deposits lists, the hand-back time in the returned list.
Report& loadListReport(Dataset& list, const QString& returnDateField) {
    TFrm_DataModule_Rapor& module = *Frm_DataModule_Rapor;
    if (Frm_DataModule_Firma) module.bind(module.Fr_Firma, Frm_DataModule_Firma->Ds_Firmalar);
    module.bind(module.Fr_Rapor, &list, DatasetReportData::Rows::All);
    module.Fr_Rapor.setAlias(QStringLiteral("GERI_ALIS_TARIHI"), returnDateField);
    Report& report = module.frxReport1;
    report.setPicturesFolder(folders::programFolder() + QStringLiteral("/Resimler"));
    report.loadFromFile(TFrm_Liste::reportTemplatePath());
    return report;
}

} // namespace

void TFrm_Liste::cxButton8Click() {
    loadListReport(m_list.Tbl_Liste, m_design.returnDateField).showPreview(this);
}

void TFrm_Liste::cxButton9Click() {
    loadListReport(m_list.Tbl_Liste, m_design.returnDateField).design(this);
}

void TFrm_Liste::cxButton26Click() {
    QString chosen;
    if (fileNameProvider()) {
        chosen = fileNameProvider()(this);
    } else {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("xls"));
        dialog.setNameFilter(QStringLiteral("Microsoft Excel Belgesi (*.xls)"));
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (chosen.isEmpty()) return;
    grid::exportToXls(cxGrid1, grid::xlsFileName(chosen), m_design.caption);
}
