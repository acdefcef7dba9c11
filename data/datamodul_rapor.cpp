#include "data/datamodul_rapor.h"

#include "platform/dataset/dataset.h"

TFrm_DataModule_Rapor* Frm_DataModule_Rapor = nullptr;

TFrm_DataModule_Rapor::TFrm_DataModule_Rapor(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Frm_DataModule_Rapor"));
    Frm_DataModule_Rapor = this;
}

TFrm_DataModule_Rapor::~TFrm_DataModule_Rapor() {
    for (DatasetReportData* data : {&Fr_Rapor, &Fr_RaporSatir, &Fr_Firma})
        QObject::disconnect(*connectionOf(*data));
    if (Frm_DataModule_Rapor == this) Frm_DataModule_Rapor = nullptr;
}

QMetaObject::Connection* TFrm_DataModule_Rapor::connectionOf(const DatasetReportData& reportDataset) {
    if (&reportDataset == &Fr_Rapor) return &m_raporGone;
    if (&reportDataset == &Fr_RaporSatir) return &m_raporSatirGone;
    return &m_firmaGone;
}

void TFrm_DataModule_Rapor::bind(DatasetReportData& reportDataset, Dataset* source,
                                 DatasetReportData::Rows rows) {
    Q_ASSERT(&reportDataset == &Fr_Rapor || &reportDataset == &Fr_RaporSatir || &reportDataset == &Fr_Firma);
    QMetaObject::Connection* gone = connectionOf(reportDataset);
    QObject::disconnect(*gone);
    reportDataset.setSource(source, rows);
    // The list report's "Geri Alış Tarihi": the expected return, unless the list binding the
    // report shows another date there.
    if (&reportDataset == &Fr_Rapor)
        reportDataset.setAlias(QStringLiteral("GERI_ALIS_TARIHI"), QStringLiteral("TAHMINI_TESLIM"));
    frxReport1.bindDataset(reportDataset.name(), source ? &reportDataset : nullptr);
    if (source) {
        // A list window's dataset dies with its window; the report must not read it afterwards.
        *gone = connect(source, &QObject::destroyed, this, [this, &reportDataset] {
            reportDataset.setSource(nullptr);
            frxReport1.bindDataset(reportDataset.name(), nullptr);
        });
    }
}
