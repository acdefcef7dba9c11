/*
 * Runs the deposit kinds window, an in-place grid over `Ds_Cinsi` with add, delete, save and
 * cancel commands. The global `Frm_Cinsi` points at the live instance from construction until its
 * destructor. execute() opens the kinds before building the window, so the grid is created over an
 * opened dataset. Each button runs its work through ui::runCommand. Add and save first call
 * commitEdit(), so a refused cell text stops them instead of being lost or stored.
 */
#include "definitions/cinsi.h"

#include "data/definitions.h"
#include "definitions/defgrid.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/messages.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Set by the constructor; cleared by the destructor only when it still points at that instance.
TFrm_Cinsi* Frm_Cinsi = nullptr;

namespace {
// View column of "Emanet Cinsi"; column 0 is the hidden "Kodu".
constexpr int kNameColumn = 1;
}

TFrm_Cinsi::TFrm_Cinsi(QWidget* parent)
    : DefinitionDialog(parent, QStringLiteral("Frm_Cinsi"), QStringLiteral("Emanet Cinsi Tanım"),
                       QSize(435, 441)) {
    Frm_Cinsi = this;
    TFrm_DataModule& dm = *Frm_DataModule;

    cxGrid1 = new definitions::DefinitionGrid(
        dm.Ds_Cinsi,
        {{.field = QStringLiteral("ID"), .caption = QStringLiteral("Kodu"), .width = 60, .hidden = true},
         {.field = QStringLiteral("EMANET_CINSI"), .caption = QStringLiteral("Emanet Cinsi"), .width = 380}},
        this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->view()->setAccessibleName(QStringLiteral("Emanet Cinsi"));
    // Sorts by the raw ID value (edit role) of the hidden column, not by any displayed text; the
    // sort is applied once, because the grid's proxy does not re-sort while rows are edited.
    cxGrid1->sortOn(0, Qt::AscendingOrder, Qt::EditRole);
    // The record count is placed under the name column, since column 0 is hidden.
    cxGrid1->setFooterColumn(kNameColumn);

    cxButton3 = makeButton(QStringLiteral("cxButton3"), QStringLiteral("Kayıt Ekle"));
    cxButton4 = makeButton(QStringLiteral("cxButton4"), QStringLiteral("Kayıt Sil"));
    cxButton1 = makeButton(QStringLiteral("cxButton1"), QStringLiteral("Kaydet"));
    cxButton2 = makeButton(QStringLiteral("cxButton2"), QStringLiteral("İptal"));
    connect(cxButton3, &QPushButton::clicked, this, &TFrm_Cinsi::cxButton3Click);
    connect(cxButton4, &QPushButton::clicked, this, &TFrm_Cinsi::cxButton4Click);
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Cinsi::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Cinsi::cxButton2Click);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(cxGrid1);
    layout->addLayout(buttonBar({cxButton3, cxButton4}, {cxButton1, cxButton2}));
}

TFrm_Cinsi::~TFrm_Cinsi() {
    if (Frm_Cinsi == this) Frm_Cinsi = nullptr;
}

void TFrm_Cinsi::execute(QWidget* parent) {
    definitions::openKinds(*Frm_DataModule);
    // exec() blocks until finish() closes the window; the window frees itself on close
    // (WA_DeleteOnClose in DefinitionDialog).
    auto* window = new TFrm_Cinsi(parent);
    window->exec();
}

void TFrm_Cinsi::cxButton3Click() {
    ui::runCommand(this, [this] {
        // A cell whose text is still refused keeps its editor, and no new row is added.
        if (!cxGrid1->commitEdit()) return;
        definitions::addKind(*Frm_DataModule);
        // Puts the new current row's name cell into editing, ready for typing.
        cxGrid1->focusCurrent(kNameColumn);
    });
}

void TFrm_Cinsi::cxButton4Click() {
    ui::runCommand(this, [this] {
        TFrm_DataModule& dm = *Frm_DataModule;
        // Only an existing, unused kind goes on to the questions; the other two cases show their
        // message and return.
        switch (definitions::currentKindUse(dm)) {
        case definitions::KindUse::NoKind:
            ui::warning(this, QStringLiteral("Silinecek kayıt bulunamadı !"));
            return;
        case definitions::KindUse::InUse:
            ui::information(this, QStringLiteral("Kullanımdaki Kayıt Silinemez !"));
            return;
        case definitions::KindUse::Unused:
            break;
        }
        // Two confirmations are asked in turn; declining either one leaves the record untouched.
        if (!ui::askDelete(this, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"))) return;
        if (!ui::askDelete(this, QStringLiteral("Programdan silmek istiyor musunuz ?"))) return;
        definitions::deleteKind(dm);
        // The focus returns to the grid after the row is deleted.
        cxGrid1->view()->setFocus();
    });
}

void TFrm_Cinsi::cxButton1Click() {
    ui::runCommand(this, [this] {
        // A refused cell keeps the window open: nothing is stored while its text waits.
        if (!cxGrid1->commitEdit()) return;
        definitions::saveDefinitions(*Frm_DataModule, Frm_DataModule->Tbl_Cinsi);
        finish();
    });
}

void TFrm_Cinsi::cxButton2Click() {
    ui::runCommand(this, [this] {
        // No commitEdit() here: any text still in an open cell editor is simply dropped together
        // with the undone changes.
        definitions::cancelDefinitions(*Frm_DataModule, Frm_DataModule->Tbl_Cinsi);
        finish();
    });
}
