#pragma once

#include <QDialog>

class QHBoxLayout;
class QPushButton;

namespace definitions {

// The frame of every definition window: a fixed-size modal dialog without title-bar buttons,
// freed when it closes. Esc and the window manager's close do not close it: its own commands
// ("Kaydet", "İptal", "Kapat", ...) are the ways out, and they call finish(). A close() of the
// program's own closes it as well.
class DefinitionDialog : public QDialog {
    Q_OBJECT
public:
    // `clientSize` is the fixed size of the window's inside. Centred on the parent's window,
    // or on the screen when `centreOnScreen`.
    DefinitionDialog(QWidget* parent, const QString& objectName, const QString& caption, QSize clientSize,
                     bool centreOnScreen = false);

    // Esc ends nothing; only finish() closes the window.
    void reject() override;

protected:
    // A push button with its caption as accessible name; it never becomes the dialog's default,
    // so that Enter keeps its meaning in grids and editors.
    QPushButton* makeButton(const QString& objectName, const QString& caption, int width = 90);
    // A bar with `left` buttons at its left end and `right` ones at its right end.
    static QHBoxLayout* buttonBar(const QList<QPushButton*>& left, const QList<QPushButton*>& right);
    // Closes the window.
    void finish();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_centreOnScreen;
    bool m_finishing = false;
    bool m_placed = false;
};

} // namespace definitions
