#include "shell/rights.h"

#include "data/datamodul_firma.h"
#include "platform/ui/messages.h"

namespace rights {

QString currentUserText(const QString& column) {
    if (!Frm_DataModule_Firma) return {};
    const Dataset& users = Frm_DataModule_Firma->Tbl_Kullanicilar;
    if (!users.isOpen() || users.currentRow() < 0 || !users.hasField(column)) return {};
    const QVariant value = users.value(column);
    return value.isNull() ? QString() : value.toString();
}

bool granted(const QString& column) {
    return currentUserText(column) == QLatin1String("True");
}

bool check(QWidget* parent, const QString& column) {
    if (granted(column)) return true;
    ui::warning(parent, QStringLiteral("Yetkiniz Yok !"));
    return false;
}

} // namespace rights
