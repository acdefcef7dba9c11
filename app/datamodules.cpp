/*
 * Creates the three shared data modules under the application object, each only when its global is
 * null, and deletes them in reverse order.
 */
#include "app/datamodules.h"

#include "data/datamodul.h"
#include "data/datamodul_firma.h"
#include "data/datamodul_rapor.h"

#include <QCoreApplication>

namespace datamodules {

void create() {
    if (!Frm_DataModule_Firma) new TFrm_DataModule_Firma(QCoreApplication::instance());
    if (!Frm_DataModule) new TFrm_DataModule(QCoreApplication::instance());
    if (!Frm_DataModule_Rapor) new TFrm_DataModule_Rapor(QCoreApplication::instance());
}

void destroy() {
    // Deleting a null pointer does nothing, so destroy also works after a partial create.
    delete Frm_DataModule_Rapor;
    delete Frm_DataModule;
    delete Frm_DataModule_Firma;
}

} // namespace datamodules
