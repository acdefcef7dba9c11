/*
 * Builds and shows the about window: a frameless white dialog with a fixed-size banner drawn from
 * a vector picture, a read-only two-column table of labels and values, and a close button. Esc and
 * the button both close it, and the window then deletes itself. paintEvent draws a grey border
 * inside the margins that the main layout keeps free, and showEvent centres the dialog each time
 * it appears. The global FRMHAKKINDA points at the window while it exists.
 */
#include "app/Hakkinda.h"

#include "app/contact.h"
#include "platform/ui/placement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QVBoxLayout>

// Set by the constructor and cleared only by the destructor of the window it still points at, so
// destroying an older window never nulls a newer one.
TFRMHAKKINDA* FRMHAKKINDA = nullptr;

namespace {

// Used both as the pen width in paintEvent and as the main layout's margins, so the drawn border
// fills exactly the margin and never covers the banner or the table.
constexpr int kFrameWidth = 6;
constexpr int kBannerWidth = 440;
constexpr int kBannerHeight = 110;

// The product's banner, drawn from its vector picture at the label's size.
class Banner : public QWidget {
public:
    // The picture is loaded once here. The fixed size makes every paint scale it to 440×110,
    // whatever the layout offers.
    explicit Banner(QWidget* parent) : QWidget(parent), m_renderer(QStringLiteral(":/app/banner.svg")) {
        setFixedSize(kBannerWidth, kBannerHeight);
        setAccessibleName(QStringLiteral("Nesko Saklamo"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Renders into the whole widget rectangle, so the picture is stretched to the fixed size
        // rather than drawn at its own size.
        m_renderer.render(&painter, QRectF(rect()));
    }

private:
    QSvgRenderer m_renderer;
};

} // namespace

// Without a title bar the window has no system border, so paintEvent draws one.
TFRMHAKKINDA::TFRMHAKKINDA(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    FRMHAKKINDA = this;
    setObjectName(QStringLiteral("FRMHAKKINDA"));
    // Closing by button or Esc destroys the dialog; execute relies on this because it never
    // deletes the window itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Hakkında"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The application's style sheet gives dialogs a gradient: this window is plain white.
    setStyleSheet(QStringLiteral("#FRMHAKKINDA { background: #FFFFFF; }"));

    auto* banner = new Banner(this);
    banner->setObjectName(QStringLiteral("Image1"));

    // Each pair becomes one table row, label then value. The row count and the table height below
    // are both taken from this list.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Ürün Adı"), QStringLiteral(": Nesko Saklamo Programı")},
        {QStringLiteral("Ürün Sürümü"), QStringLiteral(": 1.0.2")},
        {QStringLiteral("E-Mail"), QStringLiteral(": ") + contact::mailAddress()},
        {QStringLiteral("Web Adresi"), QStringLiteral(": ") + contact::webAddress()},
        {QStringLiteral("Gsm No"), QStringLiteral(": ") + contact::mobile()},
        {QStringLiteral("Telefon"), QStringLiteral(": ") + contact::telephone()},
    };
    // Row count is taken from rows, so adding a pair adds a row and grows the fixed height below
    // with it.
    cxVerticalGrid1 = new QTableWidget(int(rows.size()), 2, this);
    cxVerticalGrid1->setObjectName(QStringLiteral("cxVerticalGrid1"));
    cxVerticalGrid1->setAccessibleName(QStringLiteral("Ürün Bilgileri"));
    cxVerticalGrid1->horizontalHeader()->hide();
    cxVerticalGrid1->verticalHeader()->hide();
    cxVerticalGrid1->setShowGrid(false);
    cxVerticalGrid1->setFocusPolicy(Qt::NoFocus);
    cxVerticalGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    cxVerticalGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxVerticalGrid1->setFrameShape(QFrame::NoFrame);
    cxVerticalGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cxVerticalGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont boldFont = cxVerticalGrid1->font();
    boldFont.setBold(true);
    for (int row = 0; row < rows.size(); ++row) {
        auto* label = new QTableWidgetItem(rows[row].first);
        label->setFont(boldFont);
        // Enabled only: the item cannot be selected or edited, which matches NoSelection and
        // NoEditTriggers above.
        label->setFlags(Qt::ItemIsEnabled);
        auto* value = new QTableWidgetItem(rows[row].second);
        value->setFlags(Qt::ItemIsEnabled);
        cxVerticalGrid1->setItem(row, 0, label);
        cxVerticalGrid1->setItem(row, 1, value);
    }
    cxVerticalGrid1->setColumnWidth(0, 120);
    cxVerticalGrid1->horizontalHeader()->setStretchLastSection(true);
    cxVerticalGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    cxVerticalGrid1->verticalHeader()->setDefaultSectionSize(26);
    // 26 pixels per row, the fixed section size set just above. With the 6 rows this gives 156,
    // and the extra 2 pixels make 158.
    const int tableHeight = 26 * int(rows.size());
    // 440 − 24 = 416, the banner width less the body's 12-pixel left and right margins, so the
    // table lines up under the banner.
    cxVerticalGrid1->setFixedSize(kBannerWidth - 24, tableHeight + 2);

    cxButton1 = new QPushButton(QStringLiteral("Kapat"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setAccessibleName(QStringLiteral("Kapat"));
    cxButton1->setMinimumSize(90, 28);
    connect(cxButton1, &QPushButton::clicked, this, &QDialog::close);

    // Esc closes the window whichever control has the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton1);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 12);
    body->setSpacing(10);
    body->addWidget(cxVerticalGrid1);
    body->addLayout(buttons);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(kFrameWidth, kFrameWidth, kFrameWidth, kFrameWidth);
    main->setSpacing(0);
    main->addWidget(banner);
    main->addLayout(body);
    // The dialog takes its layout's size and cannot be resized: 440 + 2×6 = 452 pixels wide.
    main->setSizeConstraint(QLayout::SetFixedSize);
}

TFRMHAKKINDA::~TFRMHAKKINDA() {
    if (FRMHAKKINDA == this) FRMHAKKINDA = nullptr;
}

// exec runs a modal loop until the window closes. WA_DeleteOnClose frees it then, so the pointer
// is not touched afterwards.
void TFRMHAKKINDA::execute(QWidget* parent) {
    auto* window = new TFRMHAKKINDA(parent);
    window->exec();
}

void TFRMHAKKINDA::paintEvent(QPaintEvent* event) {
    // The base class paints the white background first, so the border drawn next lies on top of
    // it.
    QDialog::paintEvent(event);
    QPainter painter(this);
    QPen pen(QColor(0x80, 0x80, 0x80), kFrameWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A 6-pixel pen is centred on its path. Insetting the rectangle by 3 on each side puts the
    // whole stroke inside the widget, from the edge inward, and the miter join keeps the corners
    // square.
    const qreal half = kFrameWidth / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

void TFRMHAKKINDA::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on every show, after the base class, so the window is re-centred whenever it appears.
    ui::centreOverParent(this); // over the main window, or the screen without one
}
