#pragma once

#include "data/dataset_reportdata.h"
#include "platform/report/report.h"

#include <QMetaObject>
#include <QObject>

class Dataset;

// The report data module: the one report instance of the program and the three report datasets
// through which templates reach the application's data. It holds no logic of its own: callers
// bind the report datasets to their data sources, load a template from the Rapor folder and
// preview, print or design it.
class TFrm_DataModule_Rapor : public QObject {
    Q_OBJECT

public:
    explicit TFrm_DataModule_Rapor(QObject* parent = nullptr);
    ~TFrm_DataModule_Rapor() override;

    Report frxReport1;

    // Names seen by templates: "Fr_Rapor", "Fr_RaporSatir", "Fr_Firma". None is bound when the
    // module is created; a template naming an unbound one reads no rows and empty values.
    DatasetReportData Fr_Rapor{QStringLiteral("Fr_Rapor")};
    DatasetReportData Fr_RaporSatir{QStringLiteral("Fr_RaporSatir")};
    DatasetReportData Fr_Firma{QStringLiteral("Fr_Firma")};

    // Binds a report dataset of this module to a data source; nullptr unbinds. The binding stays
    // until it is replaced; a source that is destroyed unbinds itself.
    void bind(DatasetReportData& reportDataset, Dataset* source,
              DatasetReportData::Rows rows = DatasetReportData::Rows::All);

private:
    QMetaObject::Connection* connectionOf(const DatasetReportData& reportDataset);

    QMetaObject::Connection m_raporGone, m_raporSatirGone, m_firmaGone;
};

// The module's one instance while the program runs (null before start and after the end).
extern TFrm_DataModule_Rapor* Frm_DataModule_Rapor;
