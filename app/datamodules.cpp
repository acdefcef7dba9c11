#include "app/datamodules.h"

#include "data/datamodul.h"
#include "data/datamodul_firma.h"

#include <QCoreApplication>

namespace datamodules {

void create() {
    if (!Frm_DataModule_Firma) new TFrm_DataModule_Firma(QCoreApplication::instance());
    if (!Frm_DataModule) new TFrm_DataModule(QCoreApplication::instance());
    // The report data module (TFrm_DataModule_Rapor) is created here, third, once it exists.
}

void destroy() {
    // The report data module goes first once it exists.
    delete Frm_DataModule;
    delete Frm_DataModule_Firma;
}

} // namespace datamodules
