// The product's name and version, set on the application object before anything else runs, so
// every caption that shows them reads them from one place.
#include <QCoreApplication>

namespace {

void setProductIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("Nesko Saklamo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(EMANET_PRODUCT_VERSION));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(setProductIdentity)
