/*
 * Builds the settings dialog: a combo box for the working time unit and a line edit for the slip
 * number, bound through the dialog's own FieldBinder to the settings dataset. execute opens the
 * settings row before the modal run and closes it afterwards. Each showing refreshes the editors
 * from the dataset; Kaydet commits the editors and saves, İptal cancels, and both close the
 * dialog.
 */
#include "definitions/Tanimlar.h"

#include "data/definitions.h"
#include "definitions/defgrid.h"
#include "platform/dataset/fieldbinder.h"
#include "platform/ui/errorbox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Tanimlar* Frm_Tanimlar = nullptr;

TFrm_Tanimlar::TFrm_Tanimlar(QWidget* parent)
    : DefinitionDialog(parent, QStringLiteral("Frm_Tanimlar"), QStringLiteral("Ayarlar"), QSize(251, 127),
                       true) {
    // Set here and cleared by the destructor only while it still points to this dialog.
    Frm_Tanimlar = this;

    cxLabel1 = new QLabel(QStringLiteral("Genel Ayarlar :"), this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    QFont bold = cxLabel1->font();
    bold.setBold(true);
    cxLabel1->setFont(bold);

    cxDBImageComboBox1 = new QComboBox(this);
    cxDBImageComboBox1->setObjectName(QStringLiteral("cxDBImageComboBox1"));
    cxDBImageComboBox1->addItems(definitions::timeUnitCaptions());
    // Starts with no item selected; the binder's refresh in showEvent selects the stored
    // CALISMA_TURU value.
    cxDBImageComboBox1->setCurrentIndex(-1);
    auto* unitLabel = new QLabel(QStringLiteral("Çalışma Şekli:"), this);
    // The buddy and the accessible name tie each label to its field, for keyboard and
    // screen-reader use.
    unitLabel->setBuddy(cxDBImageComboBox1);
    cxDBImageComboBox1->setAccessibleName(unitLabel->text());

    cxDBTextEdit1 = new QLineEdit(this);
    cxDBTextEdit1->setObjectName(QStringLiteral("cxDBTextEdit1"));
    auto* numberLabel = new QLabel(QStringLiteral("Emanet Fiş No :"), this);
    numberLabel->setBuddy(cxDBTextEdit1);
    cxDBTextEdit1->setAccessibleName(numberLabel->text());

    cxButton1 = makeButton(QStringLiteral("cxButton1"), QStringLiteral("Kaydet"), 75);
    cxButton2 = makeButton(QStringLiteral("cxButton2"), QStringLiteral("İptal"), 75);
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Tanimlar::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Tanimlar::cxButton2Click);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(4);
    fields->addWidget(unitLabel, 0, 0);
    fields->addWidget(cxDBImageComboBox1, 0, 1);
    fields->addWidget(numberLabel, 1, 0);
    fields->addWidget(cxDBTextEdit1, 1, 1);
    fields->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(cxLabel1);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttonBar({}, {cxButton1, cxButton2}));

    // The binder is created after both editors exist and is owned by the dialog.
    m_binder = new FieldBinder(Frm_DataModule->Ds_Tanimlar, this);
    m_binder->bind(cxDBImageComboBox1, QStringLiteral("CALISMA_TURU"));
    m_binder->bind(cxDBTextEdit1, QStringLiteral("FIS_NO"));
}

TFrm_Tanimlar::~TFrm_Tanimlar() {
    if (Frm_Tanimlar == this) Frm_Tanimlar = nullptr;
}

void TFrm_Tanimlar::execute(QWidget* parent) {
    definitions::openSettings(*Frm_DataModule);
    auto* window = new TFrm_Tanimlar(parent);
    window->exec();
    definitions::closeSettings(*Frm_DataModule);
}

void TFrm_Tanimlar::showEvent(QShowEvent* event) {
    DefinitionDialog::showEvent(event);
    // Reloads the editors on every showing, so they show the row as it stands now.
    m_binder->refresh();
    cxDBImageComboBox1->setFocus();
}

void TFrm_Tanimlar::cxButton1Click() {
    ui::runCommand(this, [this] {
        // Moves the editor values into the dataset before saving them.
        m_binder->commit();
        definitions::saveDefinitions(*Frm_DataModule, Frm_DataModule->Tbl_Tanimlar);
        finish();
    });
}

void TFrm_Tanimlar::cxButton2Click() {
    ui::runCommand(this, [this] {
        // Cancels without committing the binder, so unsaved editor values are dropped along with
        // the row's changes.
        definitions::cancelDefinitions(*Frm_DataModule, Frm_DataModule->Tbl_Tanimlar);
        finish();
    });
}
