/*
 * Reads a right column of the logged-in user from the login context and turns it into an
 * allow-or-refuse answer, warning the user on refusal.
 */
#include "shell/rights.h"

#include "data/login.h"
#include "platform/ui/messages.h"

namespace rights {

QString currentUserText(const QString& column) {
    return login::current().right(column);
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
