#pragma once

#include <QPalette>
#include <QProxyStyle>

class QApplication;

namespace ui {

// A calm silver-blue look over Qt's Fusion style: light grey-blue windows, white editors, blue
// selection, soft gradient buttons.
class SilverStyle : public QProxyStyle {
    Q_OBJECT
public:
    SilverStyle();
    QPalette standardPalette() const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

// The style sheet that goes with SilverStyle (window gradient, group boxes, buttons, bars).
QString silverStyleSheet();

// Puts SilverStyle, its palette and its style sheet on the application.
void applySilverLook(QApplication& app);

} // namespace ui
