/*
 * Runs the barcode window that marks a deposit slip handed back and reports the outcome through
 * the global BarkodBulundu. execute creates the window, which deletes itself on close, runs it
 * modally and then reads only the global. showEvent resets the flag to 0 and, for a code handed to
 * execute, puts it in the field and defers the lookup to the event loop. Enter in the field, or
 * that deferred call, reaches lookUp through ui::runCommand; lookUp asks the data module's
 * markReturned, and only a Found result sets the flag to 1 and closes, while every other result
 * warns and leaves the window open.
 */
#include "desk/BarkodOku.h"

#include "data/datamodul.h"
#include "platform/text/cp1254.h"
#include "platform/text/formats.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/messages.h"
#include "platform/ui/placement.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

TFrm_BarkodOku* Frm_BarkodOku = nullptr;
// Kept outside the window because the window deletes itself on close; execute and the main window
// read the result here.
int BarkodBulundu = 0;

namespace {

constexpr int kClientWidth = 311;
constexpr int kClientHeight = 133;

QFont tahoma(int points, bool bold) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

} // namespace

TFrm_BarkodOku::TFrm_BarkodOku(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    Frm_BarkodOku = this;
    setObjectName(QStringLiteral("Frm_BarkodOku"));
    // The window is deleted after it closes, so execute reads BarkodBulundu after exec rather than
    // anything of the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Barkod Okut"));
    setFont(tahoma(9, false));
    // Fixed at 311 by 133; the layouts below arrange the controls inside that size.
    setFixedSize(kClientWidth, kClientHeight);

    cxGroupBox1 = new QGroupBox(QStringLiteral(" Barkod Okutunuz "), this);
    cxGroupBox1->setObjectName(QStringLiteral("cxGroupBox1"));
    cxGroupBox1->setFont(tahoma(12, true));
    cxGroupBox1->setAccessibleName(QStringLiteral("Barkod Okutunuz"));

    Ed_Barkod = new QLineEdit(cxGroupBox1);
    Ed_Barkod->setObjectName(QStringLiteral("Ed_Barkod"));
    Ed_Barkod->setAccessibleName(QStringLiteral("Barkod"));
    Ed_Barkod->setFont(tahoma(16, true));
    Ed_Barkod->setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFFF; }"));
    connect(Ed_Barkod, &QLineEdit::returnPressed, this, &TFrm_BarkodOku::Ed_BarkodEnter);

    cxButton2 = new QPushButton(QStringLiteral("Kapat"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setAccessibleName(QStringLiteral("Kapat"));
    cxButton2->setFont(tahoma(9, true));
    // Enter belongs to the barcode field: the button must not be the dialog's default.
    cxButton2->setAutoDefault(false);
    cxButton2->setDefault(false);
    cxButton2->setMinimumWidth(90);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::close);

    // Esc closes the window whichever control has the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QDialog::close);

    auto* groupLayout = new QVBoxLayout(cxGroupBox1);
    groupLayout->setContentsMargins(8, 6, 8, 8);
    groupLayout->addWidget(Ed_Barkod);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxButton2);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(8, 4, 8, 8);
    main->setSpacing(6);
    main->addWidget(cxGroupBox1);
    main->addStretch();
    main->addLayout(buttons);

    Ed_Barkod->setFocus();
}

TFrm_BarkodOku::~TFrm_BarkodOku() {
    if (Frm_BarkodOku == this) Frm_BarkodOku = nullptr;
}

bool TFrm_BarkodOku::execute(QWidget* parent, const QString& scanned) {
    auto* window = new TFrm_BarkodOku(parent);
    window->m_scanned = scanned;
    window->exec();
    // Reads the global, reset by showEvent and set to 1 only by a Found lookup.
    return BarkodBulundu == 1;
}

void TFrm_BarkodOku::showEvent(QShowEvent* event) {
    // Reset at every show, before any lookup, so a result of an earlier window cannot be read as
    // this one's.
    BarkodBulundu = 0;
    QDialog::showEvent(event);
    ui::centreOverParent(this); // over the main window, or the screen without one
    Ed_Barkod->setFocus();
    if (!m_scanned.isEmpty()) {
        // As if the code had been scanned into the field: looked up once the window is up.
        Ed_Barkod->setText(m_scanned);
        // Cleared so that a later show of the same window does not look the code up again.
        m_scanned.clear();
        // Zero delay: the lookup runs from the event loop after showEvent has returned, so its
        // warnings and its close() act on a window that is already shown.
        QTimer::singleShot(0, this, &TFrm_BarkodOku::Ed_BarkodEnter);
    }
}

void TFrm_BarkodOku::Ed_BarkodEnter() {
    const QString barcode = Ed_Barkod->text();
    // An empty field runs no lookup and shows no message.
    if (barcode.isEmpty()) return;
    ui::runCommand(this, [&] { lookUp(barcode); });
}

void TFrm_BarkodOku::lookUp(const QString& barcode) {
    // A text longer than the slips' barcode column, or with a character the database cannot
    // hold, is no slip's barcode: it is not found, like any other unknown barcode.
    constexpr int kBarcodeColumnLength = 20;
    // Example: a 21-character text is not storable, so markReturned is never called and the switch
    // takes NotFound.
    const bool storable = barcode.size() <= kBarcodeColumnLength && cp1254::canEncode(barcode);
    TFrm_DataModule::LookupDetail found;
    switch (storable ? Frm_DataModule->markReturned(barcode, &found) : TFrm_DataModule::Lookup::NotFound) {
    case TFrm_DataModule::Lookup::NotFound:
        ui::warning(this, QStringLiteral("Barkod Bulunamadı !"));
        // Cleared and focused again so the next scan starts in an empty field.
        Ed_Barkod->clear();
        Ed_Barkod->setFocus();
        return;
    case TFrm_DataModule::Lookup::Shared:
        // No slip is marked and the window stays open; the slips sharing the code are named,
        // joined with commas.
        ui::warning(this,
                    QStringLiteral("Bu barkod geri verilmemiş birden çok fişte var: %1. Hiçbiri açılmadı; "
                                   "emaneti \"Alınan Emanet Listesi\"nden fişini seçerek veriniz.")
                        .arg(found.sharedBy.join(QStringLiteral(", "))));
        Ed_Barkod->clear();
        Ed_Barkod->setFocus();
        return;
    case TFrm_DataModule::Lookup::Gone:
        // The code's slip could not be marked; slipNotMarkable warns and clears the field, leaving
        // the window open.
        slipNotMarkable();
        return;
    case TFrm_DataModule::Lookup::Found:
        // A slip handed back already opens for corrections, but never passes for a held one:
        // a copied ticket must not fetch a second bag or be charged twice unnoticed.
        if (found.handedBack) {
            // The warning is built from what is known: without a slip number it reads "Bu fiş",
            // without a valid hand-back time "daha önce".
            const QString slip = found.slipNumber.isEmpty()
                                     ? QStringLiteral("Bu fiş")
                                     : QStringLiteral("%1 numaralı fiş").arg(found.slipNumber);
            const QString when =
                found.handedBackAt.isValid()
                    ? found.handedBackAt.toString(txt::dateTimeFormat()) + QStringLiteral(" tarihinde")
                    : QStringLiteral("daha önce");
            ui::warning(this, QStringLiteral("%1 %2 geri verildi !").arg(slip, when));
        }
        // Set before close(), so execute returns true once exec has returned.
        BarkodBulundu = 1;
        close();
        return;
    }
}

// Same clearing and refocusing as the NotFound case, with its own message.
void TFrm_BarkodOku::slipNotMarkable() {
    ui::warning(this, QStringLiteral("Barkodun fişi bulunamadı; başka bir bilgisayarda silinmiş olabilir !"));
    Ed_Barkod->clear();
    Ed_Barkod->setFocus();
}
