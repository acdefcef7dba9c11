#include "data/datamodul.h"

#include "data/datamodul_firma.h"
#include "data/slipnumber.h"
#include "platform/text/formats.h"

TFrm_DataModule* Frm_DataModule = nullptr;

const QString TFrm_DataModule::kSlipSelect =
    QStringLiteral("select emanet_fisi.*,(SELECT OP_CINSI FROM SP_CINSI(emanet_fisi.ID)) from emanet_fisi");

namespace {

void setUpKinds(Dataset& d, const char* name, fb::Transaction& tr) {
    d.setObjectName(QLatin1String(name));
    d.setTransaction(&tr);
    d.setSelectSql(QStringLiteral("select * from cinsi"));
    d.setUpdateTable(QStringLiteral("CINSI"), QStringLiteral("ID"), QStringLiteral("GEN_CINSI_ID"));
}

} // namespace

TFrm_DataModule::TFrm_DataModule(QObject* parent)
    : QObject(parent), IBDatabase({}, {}), Tr_Edit(IBDatabase.attachment()),
      Tr_Tanim(IBDatabase.attachment()), Tr_List(IBDatabase.attachment()), Tbl_Genel(Tr_Edit) {
    setObjectName(QStringLiteral("Frm_DataModule"));

    Tbl_Emanet_Fis.setObjectName(QStringLiteral("Tbl_Emanet_Fis"));
    Tbl_Emanet_Fis.setTransaction(&Tr_Edit);
    Tbl_Emanet_Fis.setSelectSql(kSlipSelect);
    Tbl_Emanet_Fis.setUpdateTable(QStringLiteral("EMANET_FISI"), QStringLiteral("ID"),
                                  QStringLiteral("GEN_EMANET_FISI_ID"));
    Tbl_Emanet_Fis.setUpdateWritesKey(true);
    Tbl_Emanet_Fis.setDisplayFormat(fb::ColumnType::DateTime, QStringLiteral("dd.mm.yyyy HH:mm "));
    Tbl_Emanet_Fis.setDisplayFormat(fb::ColumnType::Time, QStringLiteral("HH:MM"));

    Tbl_Emanet_Fis_Satir.setObjectName(QStringLiteral("Tbl_Emanet_Fis_Satir"));
    Tbl_Emanet_Fis_Satir.setTransaction(&Tr_Edit);
    Tbl_Emanet_Fis_Satir.setSelectSql(
        QStringLiteral("select emanet_cinsi.*,cinsi.emanet_cinsi from emanet_cinsi\n"
                       "   LEFT join cinsi on (emanet_cinsi.cinsi_id = cinsi.id)\n"
                       "where emanet_id=:id"));
    Tbl_Emanet_Fis_Satir.setUpdateTable(QStringLiteral("EMANET_CINSI"), QStringLiteral("ID"),
                                        QStringLiteral("GEN_EMANET_CINSI_ID"));
    Tbl_Emanet_Fis_Satir.setUpdateWritesKey(true);
    Tbl_Emanet_Fis_Satir.setMaster(&Tbl_Emanet_Fis);
    Tbl_Emanet_Fis_Satir.setDisplayFormat(QStringLiteral("UCRET"), txt::kMoneyFormat);
    Tbl_Emanet_Fis_Satir.setDisplayFormat(QStringLiteral("TUTAR"), txt::kMoneyFormat);

    setUpKinds(Tbl_Cinsi, "Tbl_Cinsi", Tr_Tanim);
    setUpKinds(Tbl_Lkp_Cinsi, "Tbl_Lkp_Cinsi", Tr_List);
    setUpKinds(Tbl_Grd_Cinsi, "Tbl_Grd_Cinsi", Tr_List);

    Tbl_Tarife.setObjectName(QStringLiteral("Tbl_Tarife"));
    Tbl_Tarife.setTransaction(&Tr_Tanim);
    Tbl_Tarife.setSelectSql(QStringLiteral("select * from tarife"));
    Tbl_Tarife.setUpdateTable(QStringLiteral("TARIFE"), QStringLiteral("ID"),
                              QStringLiteral("GEN_TARIFE_ID"));
    Tbl_Tarife.setDisplayFormat(QStringLiteral("UCRET"), txt::kMoneyFormat);

    Tbl_Tanimlar.setObjectName(QStringLiteral("Tbl_Tanimlar"));
    Tbl_Tanimlar.setTransaction(&Tr_Tanim);
    Tbl_Tanimlar.setSelectSql(QStringLiteral("select * from tanimlar"));
    Tbl_Tanimlar.setUpdateTable(QStringLiteral("TANIMLAR"), QStringLiteral("ID"),
                                QStringLiteral("GEN_TANIMLAR_ID"));

    Frm_DataModule = this;
}

TFrm_DataModule::~TFrm_DataModule() {
    if (Frm_DataModule == this) Frm_DataModule = nullptr;
    try {
        IBDatabase.close(); // commits what is still pending
    } catch (...) {
    }
}

QString TFrm_DataModule::nextSlipNumber() {
    if (!Tbl_Tanimlar.isOpen()) Tbl_Tanimlar.open();
    if (Tbl_Tanimlar.value(QStringLiteral("FIS_NO")).isNull()) {
        // The first slip of the database: start the counter at zero. Editing an empty dataset
        // inserts the settings row. The post stays uncommitted until Tr_Tanim is committed.
        Tbl_Tanimlar.edit();
        Tbl_Tanimlar.setValue(QStringLiteral("FIS_NO"), QString::asprintf("%.6d", 0));
        Tbl_Tanimlar.post();
    }
    m_pendingSlipNumber = incrementSlipNumber(Tbl_Tanimlar.value(QStringLiteral("FIS_NO")).toString());
    return incrementSlipNumber(Tbl_Tanimlar.value(QStringLiteral("FIS_NO")).toString());
}

void TFrm_DataModule::storePendingSlipNumber() {
    if (m_pendingSlipNumber.isEmpty()) return;
    if (!Tbl_Tanimlar.isOpen()) Tbl_Tanimlar.open();
    Tbl_Tanimlar.edit();
    Tbl_Tanimlar.setValue(QStringLiteral("FIS_NO"), m_pendingSlipNumber);
    Tbl_Tanimlar.post();
    Tr_Tanim.commitRetaining();
    Tbl_Tanimlar.reread();
}
