/*
 * Builds the owner's single command-bar button, whose popup menu opens at once on a click. Each
 * menu entry calls one window's static execute with `parent`, run through ui::runCommand.
 */
#include "owner/ownermenu.h"

#include "owner/Gecmis.h"
#include "owner/Grafikler.h"
#include "owner/Kasa.h"
#include "platform/ui/errorbox.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace owner {

QToolButton* addOwnerButton(QToolBar* bar, QWidget* parent) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("btn_Yonetim"));
    button->setText(QStringLiteral("Yönetim"));
    button->setAccessibleName(QStringLiteral("Yönetim"));
    button->setToolTip(QStringLiteral("Yönetim"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("pm_yonetim"));
    // The helper captures `menu` by reference, which is valid only while this function runs. The
    // connections copy `parent` and the function pointer, and because `parent` is their context
    // they end with that window.
    auto add = [&](const QString& caption, void (*open)(QWidget*)) {
        QAction* action = menu->addAction(caption);
        QObject::connect(action, &QAction::triggered, parent,
                         [parent, open] { ui::runCommand(parent, [parent, open] { open(parent); }); });
    };
    add(QStringLiteral("Kim Ne Yaptı"), &TFrm_Gecmis::execute);
    add(QStringLiteral("Kasa Hesabı"), &TFrm_Kasa::execute);
    add(QStringLiteral("Grafikler"), &TFrm_Grafikler::execute);
    button->setMenu(menu);
    bar->addWidget(button);
    return button;
}

} // namespace owner
