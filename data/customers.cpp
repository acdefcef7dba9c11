#include "data/customers.h"

#include "data/datamodul.h"
#include "platform/dataset/dataset.h"
#include "platform/grid/textfold.h"

namespace customers {

// Grouping on the name first lets the server sort once for both the distinct pairs and their
// order; "select distinct ... order by" sorts twice (about twice the time on many slips).
const QString kListSelect = QStringLiteral(
    "select TC_NO,ADI_SOYADI from emanet_fisi group by ADI_SOYADI,TC_NO order by ADI_SOYADI desc");

void openList(TFrm_DataModule& dm, Dataset& list) {
    list.close();
    list.setTransaction(&dm.Tr_List);
    list.setSelectSql(kListSelect);
    list.setFetchBatch(2000);
    list.open();
    list.fetchAll();
}

void searchList(Dataset& list, const QString& name, const QString& identity) {
    if (name.isEmpty() && identity.isEmpty()) {
        list.setFilter({});
        return;
    }
    const int nameField = list.fieldIndex(QStringLiteral("ADI_SOYADI"));
    const int identityField = list.fieldIndex(QStringLiteral("TC_NO"));
    list.setFilter([name = grid::foldCase(name), identity = grid::foldCase(identity), nameField,
                    identityField](const Dataset& ds, int row) {
        return (name.isEmpty() || grid::foldCase(ds.storedValue(row, nameField).toString()).contains(name)) &&
               (identity.isEmpty() ||
                grid::foldCase(ds.storedValue(row, identityField).toString()).contains(identity));
    });
}

Customer current(const Dataset& list) {
    if (!list.isOpen() || list.currentRow() < 0) return {};
    return {list.value(QStringLiteral("ADI_SOYADI")).toString(),
            list.value(QStringLiteral("TC_NO")).toString()};
}

void copyToSlip(TFrm_DataModule& dm, const Customer& customer) {
    Dataset& slip = dm.Tbl_Emanet_Fis;
    slip.edit();
    slip.setValue(QStringLiteral("ADI_SOYADI"), customer.name);
    slip.setValue(QStringLiteral("TC_NO"), customer.identity);
    slip.post();
    slip.edit();
}

} // namespace customers
