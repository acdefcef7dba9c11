/*
 * Builds the company window on the shared catalogue window: a three-column list, and a record
 * editor whose rows come from a fixed table bound by field name to the company dataset. Each
 * button handler runs inside ui::runCommand and delegates to a CompanyEditing object that does the
 * adding, changing, checking, saving and cancelling; the window itself only switches between list
 * and edit mode and shows refusals. execute opens the companies before the modal run and closes
 * them after it, and showEvent reads the data folder that each save passes on.
 */
#include "definitions/Firma.h"

#include "platform/dataset/fieldbinder.h"
#include "platform/text/ini.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/messages.h"
#include "platform/ui/recordeditor.h"
#include "shell/folders.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

// Set by the constructor. The destructor clears it only while it still points to that window, so a
// newer window is not forgotten.
TFrm_Firma_Tanimlari* Frm_Firma_Tanimlari = nullptr;

namespace {

using Kind = ui::RecordEditor::RowKind;

// One editor row: `field` is the dataset column it is bound to, and `kind` defaults to a plain
// text row.
struct Row {
    const char* field;
    QString caption;
    Kind kind = Kind::Text;
};

// The editor's rows, in order. The mobile number takes an area code of up to three digits,
// then three and four digits; the parentheses and the hyphen are stored with them.
const QList<Row>& rows() {
    // Built once, on the first call. The order matters elsewhere: row 0 (FIRMA_KODU) gets the red
    // caption and the focus after a refusal, and the last row (DATA_YOL) gets the grey caption.
    static const QList<Row> list{
        {"FIRMA_KODU", QStringLiteral("Firma Kodu")},
        {"UNVANI", QStringLiteral("Firma Ünvanı")},
        {"ADRES_1", QStringLiteral("Adresi")},
        {"ADRES_2", QStringLiteral("Adres Devamı")},
        {"TELEFON_1", QStringLiteral("Telefon No")},
        {"FAKS", QStringLiteral("Faks No")},
        {"GSM", QStringLiteral("Gsm No"), Kind::Masked},
        {"VERGI_DAIRESI", QStringLiteral("Vergi Dairesi")},
        {"VERGI_NO", QStringLiteral("Vergi No")},
        {"WEB_ADRESI", QStringLiteral("Web Adresi")},
        {"EMAIL_ADRESI", QStringLiteral("E-Mail Adresi")},
        {"OZEL_ALAN_1", QStringLiteral("Banka Adı")},
        {"OZEL_ALAN_2", QStringLiteral("Banka Şube")},
        {"OZEL_ALAN_3", QStringLiteral("Şube Kodu")},
        {"OZEL_ALAN_4", QStringLiteral("Hesap No")},
        {"NOTLAR", QStringLiteral("Notlar"), Kind::Memo},
        {"DATA_YOL", QStringLiteral("Veri Tabanı Adı"), Kind::ReadOnly},
    };
    return list;
}

// The list columns are keyed by the same field names as the editor rows.
definitions::CatalogueWindow::ListSetup listSetup() {
    definitions::CatalogueWindow::ListSetup setup;
    setup.listTab = QStringLiteral("Firma Listesi");
    setup.editTab = QStringLiteral("Firma Tanımları");
    setup.tabWidth = 100;
    setup.rowIcon = QStringLiteral(":/definitions/firma.svg");
    setup.columns = {
        {QStringLiteral("FIRMA_KODU"), QStringLiteral("Firma Kodu"), Qt::AlignLeft | Qt::AlignVCenter, {}},
        {QStringLiteral("UNVANI"), QStringLiteral("Firma Ünvanı"), Qt::AlignLeft | Qt::AlignVCenter, {}},
        {QStringLiteral("DATA_YOL"),
         QStringLiteral("Veri Tabanı Adı"),
         Qt::AlignLeft | Qt::AlignVCenter,
         {}}};
    setup.oddRows = QColor(0xD4, 0xD0, 0xC8); // the scroll-bar colour
    return setup;
}

} // namespace

// Frm_DataModule_Firma must already exist: both its company dataset and m_editing are taken from
// it here.
TFrm_Firma_Tanimlari::TFrm_Firma_Tanimlari(QWidget* parent)
    : CatalogueWindow(parent, QStringLiteral("Frm_Firma_Tanimlari"), QStringLiteral("Firma Bilgisi"),
                      QSize(440, 478), Frm_DataModule_Firma->Ds_Firma_Tanim, listSetup()),
      m_editing(*Frm_DataModule_Firma) {
    Frm_Firma_Tanimlari = this;
    cxGrid1->setColumnWidth(1, 90);
    cxGrid1->setColumnWidth(2, 170);

    cxButton1 = makeButton(QStringLiteral("cxButton1"), QStringLiteral("Firma Ekle"));
    cxButton2 = makeButton(QStringLiteral("cxButton2"), QStringLiteral("Firma Değiştir"));
    listBar()->addWidget(cxButton1);
    listBar()->addWidget(cxButton2);
    listBar()->addStretch();

    cxLabel1 = new QLabel(QStringLiteral("Uyarı : Firma Kodunu boş bırakmayınız."), this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    QFont bold = cxLabel1->font();
    bold.setBold(true);
    cxLabel1->setFont(bold);
    cxLabel1->setWordWrap(true);
    editBar()->addSpacing(4);
    editBar()->addWidget(cxLabel1, 1);

    for (const Row& row : rows()) {
        // Each editor is bound to its column by name, in the order of rows(), so a row's index in
        // the grid equals its index in the list.
        QWidget* editor = cxDBVerticalGrid1->addRow(row.caption, row.kind, QStringLiteral("(000)999-9999"));
        binder()->bind(editor, QLatin1String(row.field));
    }
    // Index 0 is the company code and the last index is DATA_YOL. If the list is reordered, these
    // styles follow the indexes, not the fields.
    cxDBVerticalGrid1->setCaptionStyle(0, QColor(0xC0, 0x00, 0x00));
    cxDBVerticalGrid1->setCaptionStyle(cxDBVerticalGrid1->rowCount() - 1, QColor(0x80, 0x80, 0x80));
    cxDBVerticalGrid1->setValueStyle(QColor(0x00, 0x00, 0xC0));

    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton2Click);
    connect(cxButton5, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton5Click);
    connect(cxButton6, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton6Click);
    connect(cxButton4, &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::cxButton4Click);
    // The window starts in list mode.
    setEditing(false);
}

TFrm_Firma_Tanimlari::~TFrm_Firma_Tanimlari() {
    if (Frm_Firma_Tanimlari == this) Frm_Firma_Tanimlari = nullptr;
}

void TFrm_Firma_Tanimlari::execute(QWidget* parent) {
    // A temporary CompanyEditing opens the companies before the window is built. Another one
    // closes them only after exec returns, so they stay open for the whole modal run.
    catalogue::CompanyEditing(*Frm_DataModule_Firma).open();
    auto* window = new TFrm_Firma_Tanimlari(parent);
    window->exec();
    catalogue::CompanyEditing(*Frm_DataModule_Firma).close();
}

void TFrm_Firma_Tanimlari::showEvent(QShowEvent* event) {
    CatalogueWindow::showEvent(event);
    // Read again each time the window shows, so a save uses the data folder as it stood when the
    // window last appeared.
    m_dataFolder = IniFile::readValue(folders::settingsFile(QStringLiteral("Db_Ayar.ini")),
                                      QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol"));
}

void TFrm_Firma_Tanimlari::cxButton1Click() {
    ui::runCommand(this, [this] {
        m_editing.beginAdd();
        setEditing(true);
    });
}

void TFrm_Firma_Tanimlari::cxButton2Click() {
    ui::runCommand(this, [this] {
        // When there is no record to change, the user is told and the window stays in list mode.
        if (!m_editing.beginChange()) {
            ui::information(this, QStringLiteral("Değiştirilecek firma kaydı bulunamadı !"));
            return;
        }
        setEditing(true);
    });
}

void TFrm_Firma_Tanimlari::cxButton5Click() {
    ui::runCommand(this, [this] {
        // Writes the editor values into the dataset first, so the check sees what the user typed.
        binder()->commit();
        // An empty or duplicate company code keeps edit mode and returns the focus to row 0. Every
        // other result falls through to the save.
        switch (m_editing.check()) {
        case catalogue::Refusal::EmptyCode:
            ui::plain(this, QStringLiteral("Firma kodu boş bırakılamaz"));
            cxDBVerticalGrid1->focusRow(0);
            return;
        case catalogue::Refusal::DuplicateCode:
            ui::plain(this, QStringLiteral("Bu firma kodu başka bir firmada da var; girişte ikisi ayırt "
                                           "edilemez. Başka bir firma kodu yazınız."));
            cxDBVerticalGrid1->focusRow(0);
            return;
        default:
            break;
        }
        // The save receives the data folder read in showEvent and the current time.
        m_editing.save(m_dataFolder, QDateTime::currentDateTime());
        setEditing(false);
    });
}

void TFrm_Firma_Tanimlari::cxButton6Click() {
    ui::runCommand(this, [this] {
        m_editing.cancel();
        setEditing(false);
    });
}

void TFrm_Firma_Tanimlari::cxButton4Click() {
    ui::runCommand(this, [this] {
        // Asks only when an edit is pending, and passes the yes/no answer to finishPending before
        // the window closes.
        if (m_editing.hasPendingEdit())
            m_editing.finishPending(
                ui::askYesNo(this, QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"),
                             QStringLiteral("Onay"), ui::MessageIcon::Information));
        finish();
    });
}
