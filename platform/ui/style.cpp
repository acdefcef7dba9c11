/*
 * Builds the silver-blue look from three layers that applySilverLook puts on the application. The
 * first is a proxy over Qt's Fusion style that changes the toolbar icon size and the layout
 * spacing. The second is the palette returned by standardPalette, and the third is a style sheet
 * for window gradients, group boxes, buttons, bars, headers and tabs. The palette first sets
 * colours for every state and then overrides chosen disabled and inactive entries. The style sheet
 * is applied last, and its rules take precedence over the palette for the widgets they name.
 */
#include "platform/ui/style.h"

#include <QApplication>
#include <QStyleFactory>

namespace ui {

// Fusion is wrapped, and every call that is not overridden here is forwarded to it.
SilverStyle::SilverStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QPalette SilverStyle::standardPalette() const {
    const QColor window(0xE4, 0xE9, 0xEF);
    const QColor button(0xEE, 0xF1, 0xF5);
    const QColor text(0x1E, 0x2A, 0x38);
    const QColor disabledText(0x8E, 0x98, 0xA4);
    const QColor highlight(0x4A, 0x7E, 0xBB);

    // Colours set without a group apply to the active, inactive and disabled groups alike; the
    // group-specific calls further down replace only those single entries.
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xF2, 0xF5, 0xF9));
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFB, 0xE6));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabledText);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xF6, 0xF8, 0xFA));
    p.setColor(QPalette::Mid, QColor(0xB6, 0xC0, 0xCC));
    p.setColor(QPalette::Dark, QColor(0x8A, 0x97, 0xA8));
    p.setColor(QPalette::Shadow, QColor(0x5E, 0x6B, 0x7B));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x1A, 0x4F, 0xA0));
    p.setColor(QPalette::LinkVisited, QColor(0x55, 0x3D, 0x8F));
    // Disabled text in windows, editors and buttons uses the same grey as placeholder text.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    // A disabled editor's background takes the window colour instead of white, so it reads as not
    // editable.
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0xA9, 0xB7, 0xC8));
    // An inactive window keeps a lighter blue selection, so selected items stay visible but differ
    // from those in the active window.
    p.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x7F, 0xA3, 0xCF));
    return p;
}

int SilverStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    // Toolbar icons are 24 pixels, and layouts use 6 pixels in both directions; every other metric
    // falls through to Fusion.
    case PM_ToolBarIconSize:
        return 24;
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing:
        return 6;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

// Every gradient runs from top to bottom (y1:0 to y2:1). The group box's margin-top leaves room
// for the title, which sits in that margin at the top left.
QString silverStyleSheet() {
    return QStringLiteral(R"(
QMainWindow, QDialog {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F5F7FA, stop:1 #D9E0E8);
}
QGroupBox {
    border: 1px solid #B3BECB;
    border-radius: 4px;
    margin-top: 1.2em;
    padding: 6px 4px 4px 4px;
    background: rgba(255, 255, 255, 110);
}
QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 8px;
    padding: 0 4px;
    color: #1F3A5F;
    font-weight: bold;
}
QPushButton {
    border: 1px solid #A3AFBE;
    border-radius: 3px;
    padding: 4px 14px;
    min-height: 18px;
    color: #1E2A38;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:0.5 #F1F4F8, stop:1 #DFE5EC);
}
QPushButton:hover {
    border-color: #7C9CC4;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #D3E2F4);
}
QPushButton:pressed, QPushButton:checked {
    border-color: #5B86C0;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #C4D6EE, stop:1 #DCE7F5);
}
QPushButton:focus {
    border: 1px solid #3D6FB0;
}
QPushButton:default {
    border: 1px solid #3D6FB0;
}
QPushButton:disabled {
    color: #98A2AE;
    border-color: #C7CED7;
    background: #EDF0F4;
}
QToolBar {
    border: none;
    border-bottom: 1px solid #B3BECB;
    spacing: 4px;
    padding: 2px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F8FAFC, stop:1 #DCE3EB);
}
QToolButton {
    border: 1px solid transparent;
    border-radius: 3px;
    padding: 3px;
    color: #1E2A38;
}
QToolButton:hover {
    border-color: #7C9CC4;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #D3E2F4);
}
QToolButton:pressed, QToolButton:checked {
    border-color: #5B86C0;
    background: #C9DAF0;
}
QHeaderView::section {
    color: #1E2A38;
    padding: 3px 5px;
    border: none;
    border-right: 1px solid #C3CCD7;
    border-bottom: 1px solid #AFBACA;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FAFBFD, stop:1 #E2E7EE);
}
QTabBar::tab {
    padding: 4px 12px;
    border: 1px solid #B3BECB;
    border-bottom: none;
    border-top-left-radius: 3px;
    border-top-right-radius: 3px;
    background: #E6EBF1;
}
QTabBar::tab:selected {
    background: #FFFFFF;
}
QStatusBar {
    border-top: 1px solid #B3BECB;
}
)");
}

void applySilverLook(QApplication& app) {
    auto* style = new SilverStyle;
    // The style pointer stays valid after this call because the application now owns it, and the
    // next line reads the palette from it.
    app.setStyle(style); // the application takes ownership
    app.setPalette(style->standardPalette());
    app.setStyleSheet(silverStyleSheet());
}

} // namespace ui
