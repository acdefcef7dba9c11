/*
 * Builds the history dialog: a filter row and a command row, then a grid bound to a history list.
 * The list reads through the deposit database's list transaction or through the catalogue's
 * transaction. useSource swaps both the list and the grid whenever the source changes. listele
 * turns the controls, or only the slip id in slip mode, into a filter and loads every row. denetle
 * checks the chain on the attachment of the same source. On the first show the range becomes today
 * unless a slip is set, the operator box is filled and the list is loaded.
 */
#include "owner/Gecmis.h"

#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "owner/ownergrid.h"
#include "platform/grid/gridview.h"
#include "platform/ui/datetimeedit.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/messages.h"
#include "shell/rights.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Deposit maps to the main data module's list transaction, and every other source maps to the
// catalogue module's transaction. Both modules must already exist.
fb::Transaction& transactionOf(TFrm_Gecmis::Source source) {
    return source == TFrm_Gecmis::Source::Deposit ? Frm_DataModule->Tr_List
                                                  : Frm_DataModule_Firma->IBTransaction;
}

// Uses the same mapping as transactionOf, so the chain check runs on the database whose history is
// on screen.
fb::Attachment& attachmentOf(TFrm_Gecmis::Source source) {
    return source == TFrm_Gecmis::Source::Deposit ? Frm_DataModule->IBDatabase.attachment()
                                                  : Frm_DataModule_Firma->IBDatabase.attachment();
}

// The buddy link lets the label's mnemonic move focus to the editor. The accessible name drops '&'
// and ':' and trims the text, so "Kayıtlar :" becomes "Kayıtlar".
QLabel* captionFor(QWidget* editor, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(editor);
    editor->setAccessibleName(QString(text).remove(u'&').remove(u':').trimmed());
    return label;
}

} // namespace

TFrm_Gecmis::TFrm_Gecmis(Source source, QWidget* parent) : QDialog(parent), m_source(source) {
    setWindowTitle(QStringLiteral("Kim Ne Yaptı"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    resize(1100, 640);
    // buildLayout must run before useSource, because useSource writes to cb_Kaynak and adds the
    // grid to the root layout created here.
    buildLayout();
    useSource(source);
}

TFrm_Gecmis::~TFrm_Gecmis() = default;

void TFrm_Gecmis::buildLayout() {
    auto* root = new QVBoxLayout(this);
    auto* filter = new QHBoxLayout;
    cb_Kaynak = new QComboBox(this);
    cb_Kaynak->addItems(
        {QStringLiteral("Emanetler ve tanımlar"), QStringLiteral("Firmalar ve kullanıcılar")});
    cb_Kullanici = new QComboBox(this);
    cb_Kullanici->setMinimumWidth(140);
    ed_Fis = new QLineEdit(this);
    ed_Fis->setFixedWidth(130);
    btn_Listele = new QPushButton(QStringLiteral("Listele"), this);
    btn_Denetle = new QPushButton(QStringLiteral("Zinciri Denetle"), this);
    btn_Kapat = new QPushButton(QStringLiteral("Kapat"), this);
    filter->addWidget(captionFor(cb_Kaynak, QStringLiteral("Kayıtlar :"), this));
    filter->addWidget(cb_Kaynak);
    m_range = owner::addDateRange(filter, this);
    ed_Baslangic = m_range.first;
    ed_Bitis = m_range.last;
    filter->addWidget(captionFor(cb_Kullanici, QStringLiteral("Kullanıcı :"), this));
    filter->addWidget(cb_Kullanici);
    filter->addWidget(captionFor(ed_Fis, QStringLiteral("Fiş No / Barkod :"), this));
    filter->addWidget(ed_Fis);
    filter->addWidget(btn_Listele);
    filter->addStretch(1);
    filter->addWidget(btn_Denetle);
    filter->addWidget(btn_Kapat);
    root->addLayout(filter);

    auto* commands = new QHBoxLayout;
    btn_Yazdir = new QPushButton(QStringLiteral("Yazdır"), this);
    btn_Excel = new QPushButton(QStringLiteral("Excel'e Aktar"), this);
    btn_Tasarla = new QPushButton(QStringLiteral("Çıktı Tasarla"), this);
    // With auto-default off, pressing Enter in the slip field does not press one of these buttons.
    for (QPushButton* b : {btn_Listele, btn_Denetle, btn_Kapat, btn_Yazdir, btn_Excel, btn_Tasarla})
        b->setAutoDefault(false);
    commands->addWidget(btn_Yazdir);
    commands->addWidget(btn_Excel);
    commands->addWidget(btn_Tasarla);
    commands->addStretch(1);
    root->addLayout(commands);

    // Wraps a command so that each click runs it through ui::runCommand with this window as its
    // parent.
    auto run = [this](auto command) {
        return [this, command] { ui::runCommand(this, [this, command] { command(); }); };
    };
    connect(btn_Listele, &QPushButton::clicked, this, run([this] { listele(); }));
    connect(btn_Denetle, &QPushButton::clicked, this, run([this] { denetle(); }));
    connect(btn_Kapat, &QPushButton::clicked, this, &QDialog::close);
    // activated fires only when the user picks an entry, so the setCurrentIndex call in useSource
    // does not loop back here. Index 0 is the deposit history and 1 is the catalogue history,
    // matching the order of the items.
    connect(cb_Kaynak, &QComboBox::activated, this, [this](int index) {
        ui::runCommand(this, [this, index] {
            useSource(index == 0 ? Source::Deposit : Source::Catalogue);
            listele();
        });
    });
}

void TFrm_Gecmis::useSource(Source source) {
    m_source = source;
    cb_Kaynak->setCurrentIndex(source == Source::Deposit ? 0 : 1);
    QVBoxLayout* root = static_cast<QVBoxLayout*>(layout());
    // The old grid and its view are removed and deleted before the old list. The grid is bound to
    // the list's dataset, so it must go first. On the first call both are null and nothing is
    // removed.
    if (m_grid) {
        root->removeWidget(m_grid->view());
        delete m_grid->view();
        delete m_grid;
        m_grid = nullptr;
    }
    delete m_list;
    m_list = new history::HistoryList(transactionOf(source), this);
    m_grid = new owner::DatasetGrid(m_list->Tbl_Gecmis,
                                    {{QStringLiteral("ID"), QStringLiteral("Sıra"), 60, true},
                                     {QStringLiteral("ZAMAN"), QStringLiteral("Zaman"), 140},
                                     {QStringLiteral("KULLANICI"), QStringLiteral("Kullanıcı"), 100},
                                     {QStringLiteral("ISTASYON"), QStringLiteral("İş İstasyonu"), 110},
                                     {QStringLiteral("ISLEM"), QStringLiteral("İşlem"), 160},
                                     {QStringLiteral("EVRAK_NO"), QStringLiteral("Fiş No"), 70},
                                     {QStringLiteral("BARKOD"), QStringLiteral("Barkod"), 110},
                                     {QStringLiteral("ALANLAR"), QStringLiteral("Değişen Alanlar"), 600}},
                                    QStringLiteral("Kim Ne Yaptı"), this);
    m_grid->connectCommands(this, btn_Yazdir, btn_Excel, btn_Tasarla, reportTemplateName());
    // The new view goes last in the root layout, below the command row, and takes all the extra
    // height.
    root->addWidget(m_grid->view(), 1);
}

void TFrm_Gecmis::fillOperators() {
    // The chosen operator is kept only when it is a real name (index above 0, past "(Tümü)"). If
    // that name is missing after the refill, findText gives -1 and the box falls back to all
    // operators.
    const QString chosen = cb_Kullanici->currentIndex() > 0 ? cb_Kullanici->currentText() : QString();
    cb_Kullanici->clear();
    cb_Kullanici->addItem(QStringLiteral("(Tümü)"));
    cb_Kullanici->addItems(m_list->operators());
    const int index = cb_Kullanici->findText(chosen);
    cb_Kullanici->setCurrentIndex(index > 0 ? index : 0);
}

void TFrm_Gecmis::listele() {
    history::HistoryFilter filter;
    // In slip mode the date, operator and slip filters are ignored. These are the same controls
    // executeForSlip disables.
    if (m_slipId) {
        filter.slipId = m_slipId;
    } else {
        filter.from = m_range.from();
        filter.to = m_range.to();
        if (cb_Kullanici->currentIndex() > 0) filter.operatorName = cb_Kullanici->currentText();
        filter.slip = ed_Fis->text().trimmed();
    }
    // The grid is reset before the new query and then fetches every row at once instead of loading
    // them as they scroll into view.
    m_grid->reset();
    m_list->list(filter);
    m_grid->view()->fetchAll();
}

history::ChainCheck TFrm_Gecmis::denetle() {
    // A whole chain is reported as information and a broken one as a stop message. The result is
    // also returned to callers.
    const history::ChainCheck check = history::checkChain(attachmentOf(m_source));
    if (check.whole())
        ui::information(this, check.message());
    else
        ui::stop(this, check.message());
    return check;
}

void TFrm_Gecmis::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent runs on every show, so the defaults and the first listing happen only once.
    if (m_shown) return;
    m_shown = true;
    // In slip mode the date range is left alone, since the filter ignores it.
    if (!m_slipId) {
        const QDate today = QDate::currentDate();
        m_range.setDays(today, today);
    }
    ui::runCommand(this, [this] {
        // The operator box is filled before listing so the first filter reads a valid choice.
        fillOperators();
        listele();
    });
}

void TFrm_Gecmis::execute(QWidget* parent) {
    // Without the administrator right the call returns and no window is created.
    if (!rights::check(parent, QStringLiteral("YONETICI"))) return;
    auto* window = new TFrm_Gecmis(Source::Deposit, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}

void TFrm_Gecmis::executeForSlip(QWidget* parent, qint64 slipId, const QString& slipNumber) {
    if (!rights::check(parent, QStringLiteral("YONETICI"))) return;
    auto* window = new TFrm_Gecmis(Source::Deposit, parent);
    // The slip id is set before exec so that the first showEvent skips the date default and
    // listele filters by slip. The source stays Deposit because the source box is disabled.
    window->m_slipId = slipId;
    window->setWindowTitle(QStringLiteral("Kim Ne Yaptı - Fiş %1").arg(slipNumber));
    for (QWidget* w : std::initializer_list<QWidget*>{
             window->ed_Baslangic, window->ed_Bitis, window->cb_Kullanici, window->ed_Fis, window->cb_Kaynak})
        w->setEnabled(false);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->exec();
}
