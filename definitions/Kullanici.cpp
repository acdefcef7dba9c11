/*
 * Builds the user window on the same catalogue window pattern as the company window, adding a
 * delete button and showing the password column masked in the list. Six editor rows, one text, one
 * password and four checks, are bound by field name from a local tuple list. Each button handler
 * runs inside ui::runCommand and delegates to a UserEditing object: Save refuses an empty name or
 * password, Delete asks first, and Close refuses while the user table has no rows.
 */
#include "definitions/Kullanici.h"

#include "platform/dataset/fieldbinder.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/messages.h"
#include "platform/ui/recordeditor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

// Set by the constructor and cleared by the destructor only while it still points to that window.
TFrm_Kullanici* Frm_Kullanici = nullptr;

namespace {

definitions::CatalogueWindow::ListSetup listSetup() {
    definitions::CatalogueWindow::ListSetup setup;
    setup.listTab = QStringLiteral("Kullanıcı Listesi");
    setup.editTab = QStringLiteral("Kullanıcı Tanımları");
    setup.tabWidth = 125;
    setup.rowIcon = QStringLiteral(":/definitions/kullanici.svg");
    setup.columns = {
        {QStringLiteral("KULLANICI_ADI"),
         QStringLiteral("Kullanıcı Adı"),
         Qt::AlignLeft | Qt::AlignVCenter,
         {}},
        {QStringLiteral("SIFRE"), QStringLiteral("Şifre"), Qt::AlignLeft | Qt::AlignVCenter, {}}};
    // SIFRE is named as the masked field of the list, so passwords do not appear in the list.
    setup.maskedField = QStringLiteral("SIFRE");
    setup.oddRows = QColor(0xFF, 0xFF, 0xE1); // the tooltip colour
    return setup;
}

} // namespace

TFrm_Kullanici::TFrm_Kullanici(QWidget* parent)
    : CatalogueWindow(parent, QStringLiteral("Frm_Kullanici"), QStringLiteral("Kullanıcı Bilgisi"),
                      QSize(438, 390), Frm_DataModule_Firma->Ds_Kullanici, listSetup()),
      m_editing(*Frm_DataModule_Firma) {
    Frm_Kullanici = this;
    cxGrid1->setColumnWidth(1, 200);

    // The last argument sets each button's width in pixels.
    cxButton1 = makeButton(QStringLiteral("cxButton1"), QStringLiteral("Kullanıcı Ekle"), 100);
    cxButton2 = makeButton(QStringLiteral("cxButton2"), QStringLiteral("Kullanıcı Değiştir"), 110);
    cxButton3 = makeButton(QStringLiteral("cxButton3"), QStringLiteral("Kullanıcı Sil"), 100);
    listBar()->addWidget(cxButton1);
    listBar()->addWidget(cxButton2);
    listBar()->addWidget(cxButton3);
    listBar()->addStretch();
    editBar()->addStretch();

    using Kind = ui::RecordEditor::RowKind;
    // The order fixes the grid indexes styled below: 0 is the user name, 1 the password and 5
    // YONETICI, whose captions are red.
    const QList<std::tuple<QString, QString, Kind>> rows{
        {QStringLiteral("KULLANICI_ADI"), QStringLiteral("Kullanıcı Adı"), Kind::Text},
        {QStringLiteral("SIFRE"), QStringLiteral("Şifre"), Kind::Password},
        {QStringLiteral("EKLE"), QStringLiteral("Ekle"), Kind::Check},
        {QStringLiteral("DEGISTIR"), QStringLiteral("Değiştir"), Kind::Check},
        {QStringLiteral("SIL"), QStringLiteral("Sil"), Kind::Check},
        {QStringLiteral("YONETICI"), QStringLiteral("Yönetici"), Kind::Check}};
    for (const auto& [field, caption, kind] : rows)
        binder()->bind(cxDBVerticalGrid1->addRow(caption, kind), field);
    const QColor red(0xC0, 0x00, 0x00);
    cxDBVerticalGrid1->setCaptionStyle(0, red);
    cxDBVerticalGrid1->setCaptionStyle(1, red);
    cxDBVerticalGrid1->setCaptionStyle(5, red);
    cxDBVerticalGrid1->setValueStyle(QColor(0x00, 0x00, 0xC0));

    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton2Click);
    connect(cxButton3, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton3Click);
    connect(cxButton5, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton5Click);
    connect(cxButton6, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton6Click);
    connect(cxButton4, &QPushButton::clicked, this, &TFrm_Kullanici::cxButton4Click);
    setEditing(false);
}

TFrm_Kullanici::~TFrm_Kullanici() {
    if (Frm_Kullanici == this) Frm_Kullanici = nullptr;
}

void TFrm_Kullanici::execute(QWidget* parent) {
    // The users stay open from before the window is built until after exec returns, each step
    // through a temporary UserEditing.
    catalogue::UserEditing(*Frm_DataModule_Firma).open();
    auto* window = new TFrm_Kullanici(parent);
    window->exec();
    catalogue::UserEditing(*Frm_DataModule_Firma).close();
}

void TFrm_Kullanici::cxButton1Click() {
    ui::runCommand(this, [this] {
        m_editing.beginAdd();
        setEditing(true);
    });
}

void TFrm_Kullanici::cxButton2Click() {
    ui::runCommand(this, [this] {
        // When there is no record to change, the user is told and the window stays in list mode.
        if (!m_editing.beginChange()) {
            ui::information(this, QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !"));
            return;
        }
        setEditing(true);
    });
}

void TFrm_Kullanici::cxButton3Click() {
    ui::runCommand(this, [this] {
        // Refuses on an empty table before asking anything.
        if (!m_editing.hasRows()) {
            ui::information(this, QStringLiteral("Silinecek kullanıcı kaydı bulunamadı !"));
            return;
        }
        // A warning asks for confirmation; any answer other than yes leaves the record in place.
        if (!ui::askYesNo(this, QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"),
                          QStringLiteral("Bilgi"), ui::MessageIcon::Warning))
            return;
        m_editing.deleteCurrent();
    });
}

void TFrm_Kullanici::cxButton5Click() {
    ui::runCommand(this, [this] {
        binder()->commit();
        // Only NoNameOrPassword is refused here. Any other result of check goes on to the save,
        // which takes no arguments, unlike the company save.
        if (m_editing.check() == catalogue::Refusal::NoNameOrPassword) {
            ui::plain(this, QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz"));
            return;
        }
        m_editing.save();
        setEditing(false);
    });
}

void TFrm_Kullanici::cxButton6Click() {
    ui::runCommand(this, [this] {
        m_editing.cancel();
        setEditing(false);
    });
}

void TFrm_Kullanici::cxButton4Click() {
    ui::runCommand(this, [this] {
        // Close is refused while no user exists, so the window cannot be left through this button
        // with an empty user table.
        if (!m_editing.hasRows()) {
            ui::plain(this, QStringLiteral("Kullanıcı ekleyiniz"));
            return;
        }
        // Asks only when an edit is pending, and passes the yes/no answer to finishPending before
        // the window closes.
        if (m_editing.hasPendingEdit())
            m_editing.finishPending(
                ui::askYesNo(this, QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"),
                             QStringLiteral("Onay"), ui::MessageIcon::Information));
        finish();
    });
}
