/*
 * Builds the tariff window around a DefinitionGrid over Ds_Tarife with five columns, and routes
 * its buttons and the grid's own keys to the data module's tariff calls (addTariff, deleteTariff,
 * saveDefinitions, cancelDefinitions), each run through ui::runCommand. execute brackets the modal
 * window between openTariffs and closeTariffs. Add and save first hand any open cell editor's text
 * to the dataset through commitEdit and stop when it is refused, so a refused text never gets past
 * them. The kind column's drop-down is read from the kind lookup dataset, which the constructor
 * fetches in full.
 */
#include "definitions/tarife.h"

#include "data/definitions.h"
#include "definitions/defgrid.h"
#include "platform/ui/errorbox.h"
#include "platform/ui/messages.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Set by the constructor; the destructor clears it only while it still points at this window, so a
// newer window's pointer survives an older one's destruction.
TFrm_Tarife* Frm_Tarife = nullptr;

namespace {

using definitions::GridColumn;
// Index of the kind column, the first in the column list below; the sort, the footer and the focus
// after an add all use it.
constexpr int kKindColumn = 0;
// The largest tariff amount a slip line can be priced with: its unit price keeps four decimals
// in a 64-bit number (922.337.203.685.477,5807).
constexpr txt::Decimal kLargestAmount(92233720368547758, 2);

// The kinds of the lookup dataset, as the kind column lists them.
QList<definitions::Choice> kindChoices() {
    QList<definitions::Choice> choices;
    const Dataset& kinds = Frm_DataModule->Tbl_Lkp_Cinsi;
    // A closed lookup gives an empty drop-down.
    if (!kinds.isOpen()) return choices;
    const int id = kinds.fieldIndex(QStringLiteral("ID"));
    const int name = kinds.fieldIndex(QStringLiteral("EMANET_CINSI"));
    // One choice per row the lookup holds, in its row order: ID is what CINSI_ID stores,
    // EMANET_CINSI is the caption shown.
    for (int row = 0; row < kinds.rowCount(); ++row)
        choices.append({kinds.value(row, id), kinds.value(row, name).toString()});
    return choices;
}

} // namespace

TFrm_Tarife::TFrm_Tarife(QWidget* parent)
    : DefinitionDialog(parent, QStringLiteral("Frm_Tarife"), QStringLiteral("Emanet Tarifeleri"),
                       QSize(435, 372)) {
    Frm_Tarife = this;
    TFrm_DataModule& dm = *Frm_DataModule;
    // Fetches every kind row before the grid is built, so that kindChoices, which walks rowCount,
    // sees all of them.
    if (dm.Tbl_Lkp_Cinsi.isOpen()) dm.Tbl_Lkp_Cinsi.fetchAll();

    // kindChoices and timeUnitChoices are passed as functions, not lists, so the drop-down entries
    // are produced when the grid asks for them. Only the amount column has a maximum; the two band
    // columns take what their own type holds.
    cxGrid2 = new definitions::DefinitionGrid(dm.Ds_Tarife,
                                              {{.field = QStringLiteral("CINSI_ID"),
                                                .caption = QStringLiteral("Emanet Cinsi"),
                                                .kind = GridColumn::Kind::Choice,
                                                .width = 120,
                                                .choices = kindChoices},
                                               {.field = QStringLiteral("TURU"),
                                                .caption = QStringLiteral("Türü"),
                                                .kind = GridColumn::Kind::Choice,
                                                .width = 62,
                                                .choices = definitions::timeUnitChoices},
                                               {.field = QStringLiteral("ILK"),
                                                .caption = QStringLiteral("İle"),
                                                .kind = GridColumn::Kind::Number,
                                                .width = 55,
                                                .format = QStringLiteral(",0.##")},
                                               {.field = QStringLiteral("SON"),
                                                .caption = QStringLiteral("Arası"),
                                                .kind = GridColumn::Kind::Number,
                                                .width = 55,
                                                .format = QStringLiteral(",0.##")},
                                               {.field = QStringLiteral("UCRET"),
                                                .caption = QStringLiteral("Tarife Tutarı"),
                                                .kind = GridColumn::Kind::Number,
                                                .width = 100,
                                                .format = QStringLiteral(",0.00 ;-,0.00 "),
                                                .maximum = kLargestAmount}},
                                              this);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->view()->setAccessibleName(QStringLiteral("Emanet Tarifeleri"));
    // Sorted on the caption the kind column shows, not on the stored ID, in descending order.
    cxGrid2->sortOn(kKindColumn, Qt::DescendingOrder, Qt::DisplayRole);
    cxGrid2->setFooterColumn(kKindColumn);
    // Insert (and Down on the last row) runs the same add as the button; Ctrl+Delete goes to
    // gridDelete, which asks its own question.
    cxGrid2->setRowKeys([this] { cxButton3Click(); }, [this] { gridDelete(); });

    cxButton3 = makeButton(QStringLiteral("cxButton3"), QStringLiteral("Tarife &Ekle"));
    cxButton4 = makeButton(QStringLiteral("cxButton4"), QStringLiteral("Tarife &Sil"));
    cxButton1 = makeButton(QStringLiteral("cxButton1"), QStringLiteral("Kaydet"));
    cxButton2 = makeButton(QStringLiteral("cxButton2"), QStringLiteral("Vazgeç"));
    connect(cxButton3, &QPushButton::clicked, this, &TFrm_Tarife::cxButton3Click);
    connect(cxButton4, &QPushButton::clicked, this, &TFrm_Tarife::cxButton4Click);
    connect(cxButton1, &QPushButton::clicked, this, &TFrm_Tarife::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TFrm_Tarife::cxButton2Click);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(cxGrid2);
    layout->addLayout(buttonBar({cxButton3, cxButton4}, {cxButton1, cxButton2}));
}

TFrm_Tarife::~TFrm_Tarife() {
    if (Frm_Tarife == this) Frm_Tarife = nullptr;
}

void TFrm_Tarife::execute(QWidget* parent) {
    definitions::openTariffs(*Frm_DataModule);
    auto* window = new TFrm_Tarife(parent);
    window->exec();
    definitions::closeTariffs(*Frm_DataModule);
}

void TFrm_Tarife::cxButton3Click() {
    ui::runCommand(this, [this] {
        // A refused cell stops the add: its editor is open again with the refused text and no row
        // is added under it.
        if (!cxGrid2->commitEdit()) return;
        definitions::addTariff(*Frm_DataModule);
        // The new row becomes current on the kind column with its editor open, ready for a choice.
        cxGrid2->focusCurrent(kKindColumn);
    });
}

void TFrm_Tarife::cxButton4Click() {
    ui::runCommand(this, [this] {
        // Nothing to delete: the button says so, whereas gridDelete in the same case returns
        // silently.
        if (Frm_DataModule->Tbl_Tarife.isEmpty()) {
            ui::warning(this, QStringLiteral("Silinecek kayıt bulunamadı !"));
            return;
        }
        if (!ui::askDelete(this, QStringLiteral("Seçili tarifeyi silmek istiyor musunuz?"))) return;
        definitions::deleteTariff(*Frm_DataModule);
        // Puts the focus back on the grid once the row is deleted.
        cxGrid2->view()->setFocus();
    });
}

void TFrm_Tarife::gridDelete() {
    ui::runCommand(this, [this] {
        // Unlike the button, an empty table gives no message here, and the question is a yes/no
        // with a Question icon.
        if (Frm_DataModule->Tbl_Tarife.isEmpty()) return;
        if (!ui::askYesNo(this, QStringLiteral("Kayıt Silinsin mi?"), QStringLiteral("Onay"),
                          ui::MessageIcon::Question))
            return;
        definitions::deleteTariff(*Frm_DataModule);
        cxGrid2->view()->setFocus();
    });
}

void TFrm_Tarife::cxButton1Click() {
    ui::runCommand(this, [this] {
        // A refused cell keeps the window open: nothing is stored while its text waits.
        if (!cxGrid2->commitEdit()) return;
        // Stores every change this window made to Tbl_Tarife at once; if saveDefinitions throws,
        // the lambda ends before finish and the window stays open.
        definitions::saveDefinitions(*Frm_DataModule, Frm_DataModule->Tbl_Tarife);
        finish();
    });
}

void TFrm_Tarife::cxButton2Click() {
    ui::runCommand(this, [this] {
        // No commitEdit here: the open cell's text is dropped along with every other change of
        // this window.
        definitions::cancelDefinitions(*Frm_DataModule, Frm_DataModule->Tbl_Tarife);
        finish();
    });
}
