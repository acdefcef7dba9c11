/*
 * Shows the previous customers as a searchable grid and returns the one the operator picks. The
 * constructor builds a model over the Tbl_Liste dataset, opens the list and moves the grid to the
 * dataset's current row. A search-row change reruns the query with both filter texts. The grid's
 * current row is pushed back to the dataset, so cxButton1Click and a double click both read the
 * focused pair from Tbl_Liste. Model resets, inserts and removes refresh a row count in a footer
 * aligned under the first column.
 */
#include "desk/cari_Sec.h"

#include "data/datamodul.h"
#include "desk/modal.h"
#include "platform/dataset/datasetmodel.h"
#include "platform/grid/filterheader.h"
#include "platform/grid/gridview.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/placement.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Set while the picker exists and cleared in the destructor only if it still points at this
// window.
TFrm_CariSec* Frm_CariSec = nullptr;

namespace {

constexpr int kClientWidth = 435;
constexpr int kClientHeight = 444;

QFont tahoma(bool bold = false) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    font.setBold(bold);
    return font;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(caption);
    b->setAutoDefault(false);
    b->setMinimumHeight(28);
    return b;
}

} // namespace

// The window deletes itself on close, so callers keep no pointer after execute returns.
TFrm_CariSec::TFrm_CariSec(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    Frm_CariSec = this;
    setObjectName(QStringLiteral("Frm_CariSec"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kişi Seç"));
    setFont(tahoma());
    setFixedSize(kClientWidth, kClientHeight);
    Tbl_Liste.setObjectName(QStringLiteral("Tbl_Liste"));

    // The model reads Tbl_Liste directly. The column order fixes the filter texts used by
    // cxGrid2FilterChanged: 0 is the name, 1 is the identity number.
    m_model = new DatasetModel(&Tbl_Liste, this);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    m_model->setColumns({{QStringLiteral("ADI_SOYADI"), QStringLiteral("Adı Soyadı"), left, {}},
                         {QStringLiteral("TC_NO"), QStringLiteral("T.C. No"), left, {}}});
    cxGrid2 = new grid::GridView(this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setAccessibleName(QStringLiteral("Kişiler"));
    cxGrid2->setSourceModel(m_model);
    cxGrid2->filterHeader()->setPrompt(QStringLiteral("Arama için tıklayınız."));
    cxGrid2->horizontalHeader()->setStretchLastSection(true);
    cxGrid2->setColumnWidth(0, 250);
    connect(cxGrid2->filterHeader(), &grid::FilterHeader::filterChanged, this,
            &TFrm_CariSec::cxGrid2FilterChanged);
    // Negative rows (no current row) are ignored, so the dataset keeps its last position when the
    // grid loses its selection.
    connect(cxGrid2, &grid::GridView::currentSourceRowChanged, this, [this](int row) {
        if (row >= 0) Tbl_Liste.moveTo(row);
    });
    // A double click anywhere in the grid picks, on a row or on the empty area below the rows.
    cxGrid2->viewport()->installEventFilter(this);

    // The footer: the number of rows shown, under "Adı Soyadı".
    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setFrameShape(QFrame::StyledPanel);
    footer->setFixedHeight(22);
    lb_Adet = new QLabel(footer);
    lb_Adet->setObjectName(QStringLiteral("lb_Adet"));
    lb_Adet->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lb_Adet->setFont(tahoma(true));
    connect(cxGrid2->horizontalHeader(), &QHeaderView::sectionResized, this, &TFrm_CariSec::placeFooter);
    // A reset, an insert or a remove refreshes the footer, which covers both the search and rows
    // read later while scrolling.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFrm_CariSec::showCount);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TFrm_CariSec::showCount);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TFrm_CariSec::showCount);

    cxButton1 = button(this, "cxButton1", QStringLiteral("<< Seçili Kişiyi Seç"));
    cxButton2 = button(this, "cxButton2", QStringLiteral("Kapat"));
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_CariSec::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QVBoxLayout;
    grid->setSpacing(0);
    grid->addWidget(cxGrid2, 1);
    grid->addWidget(footer);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cxButton1);
    buttons->addStretch();
    buttons->addWidget(cxButton2);
    cxButton1->setMinimumWidth(150);
    cxButton2->setMinimumWidth(90);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->setSpacing(6);
    main->addLayout(grid, 1);
    main->addLayout(buttons);

    // The list opens before the count and the grid position are read, so both reflect the freshly
    // opened dataset.
    ui::runCommand(this, [this] { customers::openList(*Frm_DataModule, Tbl_Liste); });
    showCount();
    if (Tbl_Liste.currentRow() >= 0) cxGrid2->setCurrentSourceRow(Tbl_Liste.currentRow());
    cxGrid2->setFocus();
}

// Qt deletes child widgets in the base destructor, which runs after members such as Tbl_Liste are
// gone, so the grid is deleted here by hand.
TFrm_CariSec::~TFrm_CariSec() {
    // The grid goes before the dataset member it shows; the window no longer hears the grid nor
    // its model meanwhile.
    for (QObject* sender :
         {static_cast<QObject*>(cxGrid2), static_cast<QObject*>(cxGrid2->horizontalHeader()),
          static_cast<QObject*>(m_model)})
        QObject::disconnect(sender, nullptr, this, nullptr);
    cxGrid2->viewport()->removeEventFilter(this);
    delete cxGrid2;
    cxGrid2 = nullptr;
    if (Frm_CariSec == this) Frm_CariSec = nullptr;
}

std::optional<Customer> TFrm_CariSec::execute(QWidget* parent) {
    // picked is read only after the modal visit ends, so it holds whatever cxButton1Click stored,
    // or stays empty after Kapat.
    return desk::visit(new TFrm_CariSec(parent), &TFrm_CariSec::picked);
}

void TFrm_CariSec::cxButton1Click() {
    // Stored before accept so the visit finds the pair when the dialog returns.
    m_picked = customers::current(Tbl_Liste);
    accept();
}

void TFrm_CariSec::cxGrid2FilterChanged() {
    ui::runCommand(this, [this] {
        // A search typed before the list opened does nothing.
        if (!Tbl_Liste.isOpen()) return;
        const grid::FilterHeader* row = cxGrid2->filterHeader();
        customers::searchList(*Frm_DataModule, Tbl_Liste, row->filterText(0), row->filterText(1));
    });
    // The grid stands on the dataset's current row, the first one shown.
    if (Tbl_Liste.currentRow() >= 0) cxGrid2->setCurrentSourceRow(Tbl_Liste.currentRow());
}

// Example: 200 rows read while the server holds more gives "200+"; a closed dataset shows its row
// count with no plus.
void TFrm_CariSec::showCount() {
    // Rows still on the server (read as the grid scrolls) show as a "+" after the rows read.
    const QString count =
        QString::number(Tbl_Liste.rowCount()) +
        (Tbl_Liste.isOpen() && !Tbl_Liste.allFetched() ? QStringLiteral("+") : QString());
    lb_Adet->setText(count);
    lb_Adet->setAccessibleName(QStringLiteral("Kayıt Sayısı %1").arg(count));
    placeFooter();
}

void TFrm_CariSec::placeFooter() {
    // Frame width plus the row header width plus the scroll offset of column 0. With a 1-pixel
    // frame, a 20-pixel row header and no scroll, x is 21, and the 250-pixel column gives a label
    // 244 pixels wide.
    const int x = cxGrid2->frameWidth() + cxGrid2->verticalHeader()->width() +
                  cxGrid2->horizontalHeader()->sectionViewportPosition(0);
    lb_Adet->setGeometry(x, 1, cxGrid2->columnWidth(0) - 6, 20);
}

void TFrm_CariSec::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::centreOverParent(this); // over the main window
}

bool TFrm_CariSec::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cxGrid2->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        cxButton1Click();
        // Returning true consumes the double click, so the viewport does not also act on it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
