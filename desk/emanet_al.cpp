/*
 * Drives the deposit-intake window, a slip form that adds a time-unit drop-down, a period count, a
 * customer picker, an automatic barcode, an item-kind grid, a camera and printing. Two flags in
 * emanet_al are shared between steps: newSlip controls numbering on the first show and
 * print-on-save, and photoChanged controls whether the save touches the photo. The first show
 * opens the slip, reads the working unit and numbers a new slip. Edits to the count recompute the
 * expected return through the data module. Saving writes the photo file and, for new slips, prints
 * before the commit.
 */
#include "desk/emanet_al.h"

#include "data/customers.h"
#include "data/datamodul.h"
#include "data/login.h"
#include "desk/Resim_Cek.h"
#include "desk/cari_Sec.h"
#include "desk/desk_printing.h"
#include "platform/dataset/datasetmodel.h"
#include "platform/dataset/fieldbinder.h"
#include "platform/report/ean13.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/messages.h"
#include "shell/folders.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>

#include <limits>
#include <stdexcept>

TFrm_Emanet_Al* Frm_Emanet_Al = nullptr;

namespace emanet_al {

// Set to 1 by prepareNewSlip and back to 0 by resetFlags. While it is 1, FormShow numbers the slip
// and the save may print it.
int newSlip = 0;
// Set to 1 by any picture change. Until then photoName reports no change and the save leaves the
// photo alone.
int photoChanged = 0;

QDateTime expectedReturn(const QDateTime& base, int count, int unit) {
    return TFrm_DataModule::expectedReturn(base, count, unit);
}

QString newSlipBarcode() {
    return TFrm_DataModule::newSlipBarcode();
}

} // namespace emanet_al

using desk::lines;
using desk::slip;

namespace {

// Throwing stops the running beforeCommit step, so a photo that could not be written keeps the
// slip from being committed.
[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

} // namespace

// The four period fields follow the drop-down's order: hour, day, week, month.
TFrm_Emanet_Al::TFrm_Emanet_Al(QWidget* parent)
    : TFrm_Slip_Form(parent, QStringLiteral("Emanet Al"), QSize(783, 529), QStringLiteral("TAHMINI_TESLIM"),
                     {QStringLiteral("TAHMINI_SAAT"), QStringLiteral("TAHMINI_GUN"),
                      QStringLiteral("TAHMINI_HAFTA"), QStringLiteral("TAHMINI_AY")},
                     QStringLiteral("BYazdir.ini"),
                     QStringLiteral("Kaydet tıklayınca Fiş ve Barkod yazdır.")) {
    Frm_Emanet_Al = this;
    setObjectName(QStringLiteral("Frm_Emanet_Al"));

    cxImageComboBox1 = new QComboBox(this);
    cxImageComboBox1->setObjectName(QStringLiteral("cxImageComboBox1"));
    // The index 0 to 3 of these items is the unit passed to numberNewSlip and setExpectedReturn,
    // and it is stored as CALISMA_TURU.
    cxImageComboBox1->addItems(
        {QStringLiteral("Saat"), QStringLiteral("Gün"), QStringLiteral("Hafta"), QStringLiteral("Ay")});
    cxImageComboBox1->setAccessibleName(QStringLiteral("Geri Alış Süresi Birimi"));
    cxTextEdit1 = new QLineEdit(this);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setAccessibleName(QStringLiteral("Geri Alış Süresi"));
    cxTextEdit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Routes the count's key presses through eventFilter, which accepts only digits and editing
    // keys.
    cxTextEdit1->installEventFilter(this);

    cxButton1 = barButton(QStringLiteral("cxButton1"), QStringLiteral("Kişi Seç"));
    cxButton10 = barButton(QStringLiteral("cxButton10"), QStringLiteral("Otomatik Barkod Oluştur"));

    cxGrid3 = new desk::DeskGrid(this);
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    cxGrid3->setAccessibleName(QStringLiteral("Emanet Cinsi"));
    auto* kinds = new DatasetModel(&Frm_DataModule->Tbl_Grd_Cinsi, cxGrid3);
    kinds->setColumns({{QStringLiteral("EMANET_CINSI"),
                        QStringLiteral("Emanet Cinsi"),
                        Qt::AlignLeft | Qt::AlignVCenter,
                        {}},
                       {QStringLiteral("ID"), QStringLiteral("ID"), Qt::AlignRight | Qt::AlignVCenter, {}}});
    cxGrid3->setModel(kinds);
    // The ID column stays in the model but is hidden from the operator.
    cxGrid3->setColumnHidden(1, true);
    DatasetModel::followCurrent(cxGrid3, kinds);

    bt_ekle = barButton(QStringLiteral("bt_ekle"), QStringLiteral("Emanet Ekle >>"));
    bt_sil = barButton(QStringLiteral("bt_sil"), QStringLiteral("<< Emanet Sil"));
    cxButton4 = barButton(QStringLiteral("cxButton4"), QStringLiteral("Resim Çek "));
    for (QPushButton* b : {cxButton1, cxButton10, bt_ekle, bt_sil})
        b->setFocusPolicy(Qt::NoFocus);

    btn_yazdir1 = barButton(QStringLiteral("btn_yazdir1"), QStringLiteral("Fiş Yazdır"));
    btn_yazdir = barButton(QStringLiteral("btn_yazdir"), QStringLiteral("Fiş Ön İzleme"));
    btn_tasarla = barButton(QStringLiteral("btn_tasarla"), QStringLiteral("Çıktı Tasarla"));
    cxButton3 = barButton(QStringLiteral("cxButton3"), QStringLiteral("Barkod Yazdır"));
    pm_tasarla = new QMenu(this);
    pm_tasarla->setObjectName(QStringLiteral("pm_tasarla"));
    FiktTasarla1 = pm_tasarla->addAction(QStringLiteral("Fiş Çıktı Tasarla"));
    FiktTasarla1->setObjectName(QStringLiteral("FiktTasarla1"));
    BarkodktTasarla1 = pm_tasarla->addAction(QStringLiteral("Barkod Çıktı Tasarla"));
    BarkodktTasarla1->setObjectName(QStringLiteral("BarkodktTasarla1"));
    btn_tasarla->setMenu(pm_tasarla);
    // A right click on "Barkod Yazdır" opens the same design menu as btn_tasarla.
    cxButton3->setContextMenuPolicy(Qt::CustomContextMenu);

    buildLayout();

    // --- Events --------------------------------------------------------------------------------
    connect(bt_ekle, &QPushButton::clicked, this, &TFrm_Emanet_Al::bt_ekleClick);
    connect(bt_sil, &QPushButton::clicked, this, &TFrm_Emanet_Al::bt_silClick);
    // Each grid's command runs the button beside it: the kinds grid adds a line, the items grid
    // removes one.
    connect(cxGrid3, &desk::DeskGrid::commandRequested, this, &TFrm_Emanet_Al::bt_ekleClick);
    connect(cxGrid1, &desk::DeskGrid::commandRequested, this, &TFrm_Emanet_Al::bt_silClick);
    connect(cxTextEdit1, &QLineEdit::textChanged, this, &TFrm_Emanet_Al::cxTextEdit1PropertiesChange);
    connect(cxButton10, &QPushButton::clicked, this, &TFrm_Emanet_Al::cxButton10Click);
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Emanet_Al::cxButton1Click);
    connect(cxButton4, &QPushButton::clicked, this, &TFrm_Emanet_Al::cxButton4Click);
    connect(cxButton7, &QPushButton::clicked, this, &TFrm_Emanet_Al::cxButton7Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Emanet_Al::cxButton2Click);
    // Any change marks the photo dirty, including a new still from the camera.
    connect(cxImage1, &desk::PhotoArea::pictureChanged, this, [this] {
        emanet_al::photoChanged = 1;
        // A photograph taken away (also one whose file is gone) takes its file name along at
        // once; a new one is named when the slip is saved.
        if (cxImage1->isEmpty()) command([] { Frm_DataModule->setPhotoName(QString()); });
    });

    // Printing reads the slip as the window holds it, typed text included.
    auto printCommand = [this](const std::function<void()>& operation) {
        return [this, operation] { command(operation); };
    };
    using deskprint::Document;
    connect(btn_yazdir1, &QPushButton::clicked, this,
            printCommand([this] { deskprint::print(this, Document::Slip); }));
    connect(btn_yazdir, &QPushButton::clicked, this,
            printCommand([this] { deskprint::previewSlipThenLabel(this); }));
    connect(cxButton3, &QPushButton::clicked, this,
            printCommand([this] { deskprint::print(this, Document::Label); }));
    connect(FiktTasarla1, &QAction::triggered, this,
            printCommand([this] { deskprint::design(this, Document::Slip); }));
    connect(BarkodktTasarla1, &QAction::triggered, this,
            printCommand([this] { deskprint::design(this, Document::Label); }));
    connect(cxButton3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pm_tasarla->popup(cxButton3->mapToGlobal(at)); });

    installKeyHandling();
}

TFrm_Emanet_Al::~TFrm_Emanet_Al() {
    if (Frm_Emanet_Al == this) Frm_Emanet_Al = nullptr;
}

void TFrm_Emanet_Al::buildLayout() {
    // --- Header: dates on the left, the depositor and the slip on the right -------------------
    cxDBDateEdit1->setFixedWidth(140);
    cxDBDateEdit2->setFixedWidth(140);
    auto* firstDate = new QHBoxLayout;
    firstDate->addWidget(cxDBDateEdit1);
    firstDate->addStretch(1);
    auto* secondDate = new QHBoxLayout;
    cxImageComboBox1->setFixedWidth(62);
    cxTextEdit1->setFixedWidth(34);
    secondDate->addWidget(cxDBDateEdit2);
    secondDate->addWidget(cxImageComboBox1);
    secondDate->addWidget(cxTextEdit1);
    QGridLayout* header = headerGrid(firstDate, secondDate, cxButton1, cxButton10);
    header->setColumnStretch(1, 0);
    header->setColumnStretch(4, 1);
    for (QLineEdit* e : {cxDBTextEdit8, cxDBTextEdit9})
        e->setFixedWidth(248);

    // --- Items tab -------------------------------------------------------------------------------
    auto* items = new QWidget;
    auto* itemsRow = new QHBoxLayout(items);
    itemsRow->setContentsMargins(4, 4, 4, 4);
    cxGrid3->setParent(items);
    cxGrid3->setFixedWidth(220);
    itemsRow->addWidget(cxGrid3);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {bt_ekle, bt_sil}) {
        b->setParent(items);
        b->setFixedSize(122, 34);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    itemsRow->addLayout(buttons);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    cxGrid1->setParent(items);
    right->addWidget(cxGrid1, 1);
    right->addWidget(totalsStrip());
    itemsRow->addLayout(right, 1);

    cxPageControl1->addTab(items, QStringLiteral("Emanet Seçiniz "));
    cxPageControl1->addTab(notesPage(), QStringLiteral("Emanet Notlar"));
    cxPageControl1->addTab(photoPage(cxButton4), QStringLiteral("Emanet Resim"));

    assembleWindow(header, {btn_yazdir1, btn_yazdir, btn_tasarla, cxButton3});

    // Tab order as the header lists the editors; the buttons beside them take no focus.
    QWidget* order[] = {cxDBDateEdit1,  cxImageComboBox1, cxTextEdit1, cxDBDateEdit2, cxDBTextEdit2,
                        cxDBTextEdit3,  cxDBTextEdit4,    ed1,         cxDBTextEdit8, cxDBTextEdit9,
                        cxDBTextEdit10, cxPageControl1,   cxGrid3,     cxGrid1,       cxDBTextEdit7,
                        cxDBMemo1,      cxImage1,         cxButton4,   btn_yazdir1,   btn_yazdir,
                        btn_tasarla,    cxButton3,        cb1};
    // Chains each widget to the next: the 23 entries give 22 setTabOrder calls, from the first
    // date to the print-on-save box.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Modal; the window returns nothing to its caller.
void TFrm_Emanet_Al::execute(QWidget* parent) {
    auto* window = new TFrm_Emanet_Al(parent);
    window->exec();
}

void TFrm_Emanet_Al::prepareNewSlip() {
    // "Emanet Alan:" starts with the operator who is logged in; it stays editable.
    Frm_DataModule->startNewSlip(login::current().userName);
    // Marks this visit as a new slip for FormShow and for the print-on-save check.
    emanet_al::newSlip = 1;
}

void TFrm_Emanet_Al::showEvent(QShowEvent* event) {
    TFrm_Slip_Form::showEvent(event);
    // showEvent runs again after a minimise or a re-show; the flag keeps FormShow to the first
    // time only.
    if (m_shown) return;
    m_shown = true;
    ui::runCommand(this, [this] { FormShow(); });
}

void TFrm_Emanet_Al::FormShow() {
    openSlipForm();

    // The working time unit; the settings row is read again so that a number or unit saved on
    // another workstation since the last visit is seen.
    Dataset& tanimlar = Frm_DataModule->Tbl_Tanimlar;
    // An open row not being edited is reread, and a closed table is opened. A row under edit is
    // left as it is, so the operator's changes there are kept.
    if (tanimlar.isOpen() && !tanimlar.isEditing())
        tanimlar.reread();
    else if (!tanimlar.isOpen())
        tanimlar.open();
    const QVariant unit = tanimlar.isEmpty() ? QVariant() : tanimlar.value(QStringLiteral("CALISMA_TURU"));
    // A missing row or null value gives 0. An out-of-range value such as 7 also falls back to 0
    // (hours), while 2 selects weeks.
    const int position = unit.isNull() ? 0 : unit.toInt();
    cxImageComboBox1->setCurrentIndex(position >= 0 && position < 4 ? position : 0);

    if (emanet_al::newSlip == 1) {
        {
            // Signals are blocked so the text change does not trigger cxTextEdit1PropertiesChange;
            // the slip is numbered directly below with a count of 1.
            const QSignalBlocker block(cxTextEdit1);
            cxTextEdit1->setText(QStringLiteral("1"));
        }
        Frm_DataModule->numberNewSlip(1, cxImageComboBox1->currentIndex());
    }
    cxDBDateEdit1->setFocus();
}

bool TFrm_Emanet_Al::eventFilter(QObject* watched, QEvent* event) {
    // The count takes digits and Backspace; any other character is swallowed with a beep.
    if (watched == cxTextEdit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Backspace, keys without text and non-printing characters pass. Letters, signs and spaces
        // beep and are dropped. Pasted text bypasses this filter, which is why typedPeriod checks
        // again.
        if (key->key() != Qt::Key_Backspace && !text.isEmpty() && text[0].isPrint() && !text[0].isDigit()) {
            QApplication::beep();
            return true;
        }
    }
    return TFrm_Slip_Form::eventFilter(watched, event);
}

// Empty text means no period. Example: "12" gives 12. A value too large for an int fails toInt.
// Text with a sign, spaces or non-ASCII digits fails the 0 to 9 loop. Either failure throws
// instead of returning.
std::optional<int> TFrm_Emanet_Al::typedPeriod() const {
    const QString text = cxTextEdit1->text();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const int count = text.toInt(&ok);
    bool digits = true;
    for (QChar c : text)
        digits = digits && c >= u'0' && c <= u'9';
    // A pasted text that is no whole number in range changes nothing.
    if (!ok || !digits)
        throw txt::InputError(
            QStringLiteral("\"%1\" geçerli bir tam sayı değil. Geri alış süresi için 0 ile %2 "
                           "arasında bir sayı giriniz.")
                .arg(text)
                .arg(std::numeric_limits<int>::max())
                .toStdString());
    return count;
}

void TFrm_Emanet_Al::cxTextEdit1PropertiesChange() {
    command([this] {
        // A count sets the expected return from the count and the current unit, for example 3 with
        // index 1 is three days. Empty text only reprices the slip. An InputError from typedPeriod
        // is thrown inside command.
        if (const auto count = typedPeriod())
            Frm_DataModule->setExpectedReturn(*count, cxImageComboBox1->currentIndex());
        else
            Frm_DataModule->repriceSlip();
    });
}

void TFrm_Emanet_Al::bt_ekleClick() {
    command([this] {
        // NeedsExpectedReturn sends the operator to the expected-return date. A line that was
        // added moves focus to the items grid. NoKind changes nothing.
        switch (Frm_DataModule->addKind()) {
        case TFrm_DataModule::AddKind::NeedsExpectedReturn:
            ui::ask(this, QStringLiteral("Geri Alış Tarih/Saat Giriş yapınız !"), QStringLiteral("Bilgi"),
                    ui::MessageIcon::Warning, ui::MessageButton::Ok);
            cxDBDateEdit2->setFocus();
            break;
        case TFrm_DataModule::AddKind::Added:
            cxGrid1->setFocus();
            break;
        case TFrm_DataModule::AddKind::NoKind:
            break;
        }
    });
}

void TFrm_Emanet_Al::bt_silClick() {
    command([this] {
        Dataset& l = lines();
        // A closed or empty table, or no current line, only gives a warning and asks nothing.
        if (!l.isOpen() || l.isEmpty() || l.currentRow() < 0) {
            ui::warning(this, QStringLiteral("Silinecek kayıt bulunamadı !"));
            return;
        }
        if (!ui::askDelete(this, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"))) return;
        Frm_DataModule->removeCurrentLine();
        cxGrid1->setFocus();
    });
}

void TFrm_Emanet_Al::cxButton10Click() {
    command([] { Frm_DataModule->newBarcode(); });
}

void TFrm_Emanet_Al::cxButton1Click() {
    // The picker runs outside command. Closing it with Kapat leaves the slip untouched, while an
    // empty pair from an empty list is still copied.
    const std::optional<Customer> picked = TFrm_CariSec::execute(this);
    if (!picked) return;
    command([&picked] { customers::copyToSlip(*Frm_DataModule, *picked); });
}

void TFrm_Emanet_Al::cxButton4Click() {
    // An empty picture, handed over when no still was grabbed, is passed on as well; closing the
    // camera any other way changes nothing.
    if (const std::optional<QImage> still = TFrm_Resim_Cek::execute(this)) cxImage1->setImage(*still);
}

std::optional<QString> TFrm_Emanet_Al::photoName() const {
    // Three outcomes: no value means the name is left as it is, empty text means the photo was
    // removed, and otherwise the name is built from the company id and the slip's ID.
    if (emanet_al::photoChanged != 1) return std::nullopt;
    // The picture was removed. A photo file written earlier stays in the folder. A stored
    // photo that could not be shown at opening leaves the slip's photo name as it was.
    if (cxImage1->isEmpty()) return QString();
    return QStringLiteral("%1_%2.jpg")
        .arg(login::current().companyId.toString(), slip().value(QStringLiteral("ID")).toString());
}

void TFrm_Emanet_Al::storePhoto() {
    const std::optional<QString> name = photoName();
    // Nothing is written when the photo is unchanged or removed. The folder is created if missing,
    // and the JPEG is written at quality 80. writeJpeg reports a failure as non-empty text.
    if (!name || name->isEmpty()) return;
    const QString folder = folders::picturesFolder();
    QDir().mkpath(folder);
    const QString path = folder + u'/' + *name;
    const QString failure = desk::writeJpeg(cxImage1->image(), path, 80);
    if (!failure.isEmpty())
        fail(QStringLiteral("Resim dosyası yazılamadı: %1\n%2").arg(QDir::toNativeSeparators(path), failure));
}

void TFrm_Emanet_Al::cxButton7Click() {
    saveAndClose([this] {
        TFrm_DataModule::SlipSave save;
        save.photoName = photoName();
        // The photo file and the printout come once the slip passed its checks and carries its
        // final number; either failing leaves the slip unsaved.
        const bool print = emanet_al::newSlip == 1 && cb1->isChecked();
        save.beforeCommit = [this, print] {
            // The photo is written before printing, so a printer error still leaves the file
            // written, while the slip itself stays uncommitted.
            storePhoto();
            if (print) deskprint::printSlipAndLabel(this);
        };
        return save;
    });
}

void TFrm_Emanet_Al::cxButton2Click() {
    cancelAndClose();
}

// Returns both flags to 0: photoName then reports no change and FormShow numbers nothing.
void TFrm_Emanet_Al::resetFlags() {
    emanet_al::photoChanged = 0;
    emanet_al::newSlip = 0;
}
