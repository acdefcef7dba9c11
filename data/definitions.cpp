#include "data/definitions.h"

namespace definitions {

namespace {

void openIfClosed(Dataset& dataset) {
    if (!dataset.isOpen()) dataset.open();
}

// A row appended at the end of `dataset` and posted at once; the generator numbers it.
QVariant appendPosted(Dataset& dataset) {
    openIfClosed(dataset);
    if (dataset.isEditing()) dataset.post(); // what was typed into the row being left
    dataset.last();
    dataset.append();
    dataset.post();
    return dataset.value(dataset.keyField());
}

void deleteCurrent(Dataset& dataset) {
    if (dataset.isEditing()) dataset.post();
    dataset.remove();
    dataset.reread();
}

} // namespace

void openKinds(TFrm_DataModule& dm) {
    openIfClosed(dm.Tbl_Cinsi);
}

QVariant addKind(TFrm_DataModule& dm) {
    return appendPosted(dm.Tbl_Cinsi);
}

KindUse currentKindUse(TFrm_DataModule& dm) {
    Dataset& kinds = dm.Tbl_Cinsi;
    if (!kinds.isOpen() || kinds.isEmpty() || kinds.currentRow() < 0) return KindUse::NoKind;
    // A kind typed but not yet posted has no lines; one posted is looked up by its ID.
    if (!dm.Tr_Edit.isActive()) dm.Tr_Edit.start();
    Query& genel = dm.Tbl_Genel;
    genel.close();
    genel.clearSql();
    genel.addLine(QStringLiteral("select * from EMANET_CINSI where CINSI_ID=:p1"));
    genel.setParam(QStringLiteral("p1"), kinds.value(QStringLiteral("ID")).toString());
    genel.execute();
    return genel.rowCount() > 0 ? KindUse::InUse : KindUse::Unused;
}

void deleteKind(TFrm_DataModule& dm) {
    deleteCurrent(dm.Tbl_Cinsi);
}

void openTariffs(TFrm_DataModule& dm) {
    openIfClosed(dm.Tbl_Tarife);
    openIfClosed(dm.Tbl_Lkp_Cinsi);
}

void closeTariffs(TFrm_DataModule& dm) {
    dm.Tbl_Lkp_Cinsi.close();
    if (dm.Tbl_Tarife.isEditing()) dm.Tbl_Tarife.cancel();
    dm.Tbl_Tarife.close();
}

QVariant addTariff(TFrm_DataModule& dm) {
    return appendPosted(dm.Tbl_Tarife);
}

void deleteTariff(TFrm_DataModule& dm) {
    deleteCurrent(dm.Tbl_Tarife);
}

void openSettings(TFrm_DataModule& dm) {
    openIfClosed(dm.Tbl_Tanimlar);
}

void closeSettings(TFrm_DataModule& dm) {
    if (dm.Tbl_Tanimlar.isEditing()) dm.Tbl_Tanimlar.cancel();
    dm.Tbl_Tanimlar.close();
}

void saveDefinitions(TFrm_DataModule& dm, Dataset& dataset) {
    saveChanges(dm.Tr_Tanim, {&dataset});
    if (dataset.isOpen()) dataset.reread();
}

void cancelDefinitions(TFrm_DataModule& dm, Dataset& dataset) {
    cancelChanges(dm.Tr_Tanim, {&dataset});
    if (dataset.isOpen()) dataset.reread();
}

} // namespace definitions
