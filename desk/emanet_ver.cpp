#include "desk/emanet_ver.h"

#include "data/datamodul.h"
#include "desk/desk_printing.h"
#include "platform/dataset/fieldbinder.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

TFrm_Emanet_Ver* Frm_Emanet_Ver = nullptr;

namespace emanet_ver {
int freshReturn = 0;
} // namespace emanet_ver

using desk::slip;

TFrm_Emanet_Ver::TFrm_Emanet_Ver(QWidget* parent)
    : TFrm_Slip_Form(
          parent, QStringLiteral("Emanet Ver"), QSize(693, 529), QStringLiteral("VERIS_TARIH"),
          {QStringLiteral("SAAT"), QStringLiteral("GUN"), QStringLiteral("HAFTA"), QStringLiteral("AY")},
          QStringLiteral("FYazdir.ini"), QStringLiteral("Kaydet tıklayınca Fiş yazdır.")) {
    Frm_Emanet_Ver = this;
    setObjectName(QStringLiteral("Frm_Emanet_Ver"));

    // Only the return time, the receiving person, the amount received and the notes take input.
    for (QWidget* w : {static_cast<QWidget*>(cxDBDateEdit1), static_cast<QWidget*>(cxDBTextEdit2),
                       static_cast<QWidget*>(cxDBTextEdit3), static_cast<QWidget*>(cxDBTextEdit4),
                       static_cast<QWidget*>(ed1), static_cast<QWidget*>(cxDBTextEdit8),
                       static_cast<QWidget*>(cxDBTextEdit9)})
        w->setEnabled(false);

    btn_yazdir1 = barButton(QStringLiteral("btn_yazdir1"), QStringLiteral("Yazdır"));
    btn_yazdir = barButton(QStringLiteral("btn_yazdir"), QStringLiteral("Ön İzleme"));
    btn_tasarla = barButton(QStringLiteral("btn_tasarla"), QStringLiteral("Çıktı Tasarla"));

    buildLayout();

    connect(cxButton7, &QPushButton::clicked, this, &TFrm_Emanet_Ver::cxButton7Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Emanet_Ver::cxButton2Click);
    using deskprint::Document;
    auto printCommand = [this](void (*operation)(QWidget*, Document)) {
        return [this, operation] { command([this, operation] { operation(this, Document::Receipt); }); };
    };
    connect(btn_yazdir1, &QPushButton::clicked, this, printCommand(&deskprint::print));
    connect(btn_yazdir, &QPushButton::clicked, this, printCommand(&deskprint::preview));
    connect(btn_tasarla, &QPushButton::clicked, this, printCommand(&deskprint::design));

    installKeyHandling();
}

TFrm_Emanet_Ver::~TFrm_Emanet_Ver() {
    if (Frm_Emanet_Ver == this) Frm_Emanet_Ver = nullptr;
}

void TFrm_Emanet_Ver::buildLayout() {
    auto* firstDate = new QHBoxLayout;
    firstDate->addWidget(cxDBDateEdit1);
    auto* secondDate = new QHBoxLayout;
    secondDate->addWidget(cxDBDateEdit2);
    QGridLayout* header = headerGrid(firstDate, secondDate, nullptr, nullptr);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(4, 1);

    // The lines grid runs no command here: the items of a slip cannot be changed at return.
    auto* items = new QWidget;
    auto* column = new QVBoxLayout(items);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);
    cxGrid1->setParent(items);
    column->addWidget(cxGrid1, 1);
    column->addWidget(totalsStrip());

    cxPageControl1->addTab(items, QStringLiteral("Emanetler"));
    cxPageControl1->addTab(notesPage(), QStringLiteral("Emanet Notlar"));
    cxPageControl1->addTab(photoPage(nullptr), QStringLiteral("Emanet Resim"));

    assembleWindow(header, {btn_yazdir1, btn_yazdir, btn_tasarla});

    QWidget* order[] = {
        cxDBDateEdit2, cxDBTextEdit10, cxPageControl1, cxGrid1, cxDBTextEdit7, cxDBMemo1, cxImage1,
        btn_yazdir1,   btn_yazdir,     btn_tasarla,    cb1};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TFrm_Emanet_Ver::execute(QWidget* parent) {
    auto* window = new TFrm_Emanet_Ver(parent);
    window->exec();
}

void TFrm_Emanet_Ver::showEvent(QShowEvent* event) {
    TFrm_Slip_Form::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    ui::runCommand(this, [this] { FormShow(); });
}

void TFrm_Emanet_Ver::FormShow() {
    openSlipForm();
    // Marking the slip handed back changed its return time, but its lines still carry the prices
    // of the expected duration: they are priced again for the time elapsed, so that the fee and
    // the warnings at activation are the ones of this return.
    if (emanet_ver::freshReturn == 1) Frm_DataModule->repriceSlip();
    cxDBDateEdit2->setFocus();
}

bool TFrm_Emanet_Ver::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate) {
        // Closing one of the window's own message boxes gives the window back its activation;
        // that is no return to the window and must not repeat the warnings.
        if (m_warning || qobject_cast<QMessageBox*>(QApplication::activeWindow())) m_skipActivation = true;
    } else if (e->type() == QEvent::WindowActivate) {
        if (m_skipActivation)
            m_skipActivation = false;
        else if (!m_warning)
            FormActivate();
    }
    return TFrm_Slip_Form::event(e);
}

void TFrm_Emanet_Ver::FormActivate() {
    if (!slip().isOpen() || slip().currentRow() < 0) return;
    m_warning = true;
    ui::runCommand(this, [this] {
        const QVariant hours = slip().value(QStringLiteral("SAAT"));
        if (!hours.isNull() && hours.toLongLong() > 24)
            ui::ask(this, QStringLiteral("Günü Geçmiş"), QStringLiteral("Uyarı"),
                    ui::MessageIcon::Information, ui::MessageButton::Ok);
        const QVariant rest = slip().value(QStringLiteral("KALAN_TUTAR"));
        const double remaining =
            rest.isNull() ? 0.0
            : rest.canConvert<txt::Decimal>() && rest.metaType() == QMetaType::fromType<txt::Decimal>()
                ? rest.value<txt::Decimal>().toDouble()
                : rest.toDouble();
        if (remaining > 0) ui::warning(this, QStringLiteral("Ücret Alınacak"));
    });
    m_warning = false;
}

void TFrm_Emanet_Ver::cxButton7Click() {
    saveAndClose([this] {
        TFrm_DataModule::SlipSave save;
        if (cb1->isChecked() && emanet_ver::freshReturn == 1)
            save.beforeCommit = [this] { deskprint::print(this, deskprint::Document::Receipt); };
        return save;
    });
}

void TFrm_Emanet_Ver::cxButton2Click() {
    // For a fresh return this also undoes the caller's marking: the slip is held again.
    cancelAndClose();
}

void TFrm_Emanet_Ver::resetFlags() {
    emanet_ver::freshReturn = 0;
}
