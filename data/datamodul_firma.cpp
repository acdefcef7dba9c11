/*
 * Builds the catalogue data module: one database object, one transaction on its attachment, and
 * four datasets that all run in that transaction. The two datasets without an update table only
 * select; the two editable ones reuse the same select text and add an update table, key field,
 * generator and a refresh statement that re-reads one row by its old ID. The constructor publishes
 * the instance through the global pointer, and the destructor clears it and closes the database.
 */
#include "data/datamodul_firma.h"

TFrm_DataModule_Firma* Frm_DataModule_Firma = nullptr;

namespace {

// Starts from the default parameters and changes only the wait flag, so a lock conflict raises an
// error at once instead of blocking.
fb::TransactionParams catalogueTransaction() {
    fb::TransactionParams p; // write, read_committed, rec_version
    p.wait = false;          // nowait
    return p;
}

} // namespace

// IBTransaction is built from IBDatabase's attachment, so IBDatabase must stay declared before it
// in the class, because members are initialised in declaration order.
TFrm_DataModule_Firma::TFrm_DataModule_Firma(QObject* parent)
    : QObject(parent), IBDatabase({}, {}), IBTransaction(IBDatabase.attachment(), catalogueTransaction()) {
    setObjectName(QStringLiteral("Frm_DataModule_Firma"));
    const QString firmaSelect = QStringLiteral("SELECT * FROM FIRMA_TANIM");
    const QString kullaniciSelect = QStringLiteral("select * from kullanici");

    Tbl_Firmalar.setObjectName(QStringLiteral("Tbl_Firmalar"));
    Tbl_Firmalar.setTransaction(&IBTransaction);
    Tbl_Firmalar.setSelectSql(firmaSelect);

    Tbl_Kullanicilar.setObjectName(QStringLiteral("Tbl_Kullanicilar"));
    Tbl_Kullanicilar.setTransaction(&IBTransaction);
    Tbl_Kullanicilar.setSelectSql(kullaniciSelect);

    Tbl_Firma_Tanim.setObjectName(QStringLiteral("Tbl_Firma_Tanim"));
    Tbl_Firma_Tanim.setTransaction(&IBTransaction);
    Tbl_Firma_Tanim.setSelectSql(firmaSelect);
    Tbl_Firma_Tanim.setUpdateTable(QStringLiteral("FIRMA_TANIM"), QStringLiteral("ID"),
                                   QStringLiteral("GEN_FIRMA_TANIM_ID"));
    Tbl_Firma_Tanim.setRefreshSql(
        QStringLiteral("SELECT * FROM FIRMA_TANIM\nWHERE\n  FIRMA_TANIM.ID = :OLD_ID"));

    // Users take their keys from the companies' generator: the two tables share one numbering.
    Tbl_Kullanici.setObjectName(QStringLiteral("Tbl_Kullanici"));
    Tbl_Kullanici.setTransaction(&IBTransaction);
    Tbl_Kullanici.setSelectSql(kullaniciSelect);
    Tbl_Kullanici.setUpdateTable(QStringLiteral("KULLANICI"), QStringLiteral("ID"),
                                 QStringLiteral("GEN_FIRMA_TANIM_ID"));
    Tbl_Kullanici.setRefreshSql(QStringLiteral("select * from kullanici\nWHERE\n  KULLANICI.ID = :OLD_ID"));

    Frm_DataModule_Firma = this;
}

TFrm_DataModule_Firma::~TFrm_DataModule_Firma() {
    // A later instance may have replaced the global pointer; it is cleared only while it still
    // points here.
    if (Frm_DataModule_Firma == this) Frm_DataModule_Firma = nullptr;
    // Any error from closing is swallowed so that the destructor never throws.
    try {
        IBDatabase.close(); // commits what is still pending
    } catch (...) {
    }
}
