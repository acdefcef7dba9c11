#include "data/customers.h"

#include "data/datamodul.h"
#include "platform/dataset/dataset.h"
#include "platform/text/textfold.h"

namespace customers {

// Grouped and ordered exactly like the descending index on (ADI_SOYADI, TC_NO), so that the
// server walks the index and returns the first pairs at once instead of sorting every slip first.
const QString kListSelect = QStringLiteral(
    "select TC_NO,ADI_SOYADI from emanet_fisi%1 group by ADI_SOYADI,TC_NO order by ADI_SOYADI desc,TC_NO desc");

namespace {

// Rows read per step: a screenful and some, so scrolling seldom waits.
constexpr int kFetchStep = 200;

// The texts of the open statement's search, kept on the dataset itself.
const char* const kNameProperty = "customerSearchName";
const char* const kIdentityProperty = "customerSearchIdentity";

// CONTAINING ignores letter case by the column's collation; PXW_TURK folds i/İ and ı/I the
// Turkish way (the identity number, compared byte by byte elsewhere, is folded the same way here).
QString conditions(const QString& name, const QString& identity) {
    QStringList parts;
    if (!name.isEmpty()) parts << QStringLiteral("ADI_SOYADI containing :AD");
    if (!identity.isEmpty()) parts << QStringLiteral("TC_NO collate PXW_TURK containing :TC");
    return parts.isEmpty() ? QString() : QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
}

void filterInMemory(Dataset& list, const QString& name, const QString& identity) {
    const int nameField = list.fieldIndex(QStringLiteral("ADI_SOYADI"));
    const int identityField = list.fieldIndex(QStringLiteral("TC_NO"));
    list.setFilter([name = txt::foldCase(name), identity = txt::foldCase(identity), nameField,
                    identityField](const Dataset& ds, int row) {
        return (name.isEmpty() || txt::foldCase(ds.storedValue(row, nameField).toString()).contains(name)) &&
               (identity.isEmpty() ||
                txt::foldCase(ds.storedValue(row, identityField).toString()).contains(identity));
    });
}

} // namespace

void openList(TFrm_DataModule& dm, Dataset& list, const QString& name, const QString& identity) {
    list.close();
    list.setFilter({});
    list.setTransaction(&dm.Tr_List);
    list.setSelectSql(kListSelect.arg(conditions(name, identity)));
    if (!name.isEmpty()) list.setParam(QStringLiteral("AD"), name);
    if (!identity.isEmpty()) list.setParam(QStringLiteral("TC"), identity);
    list.setFetchBatch(kFetchStep);
    list.setProperty(kNameProperty, name);
    list.setProperty(kIdentityProperty, identity);
    list.open();
}

void searchList(TFrm_DataModule& dm, Dataset& list, const QString& name, const QString& identity) {
    const QString openName = list.property(kNameProperty).toString();
    const QString openIdentity = list.property(kIdentityProperty).toString();
    if (list.isOpen() && list.allFetched() && txt::foldCase(name).contains(txt::foldCase(openName)) &&
        txt::foldCase(identity).contains(txt::foldCase(openIdentity))) {
        if (name == openName && identity == openIdentity)
            list.setFilter({});
        else
            filterInMemory(list, name, identity);
        return;
    }
    openList(dm, list, name, identity);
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
