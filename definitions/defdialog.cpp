/*
 * Implements the common behaviour of definition dialogs: a fixed-size frameless-button dialog that
 * only leaves through finish() or a close() issued by the program. The `m_finishing` flag ties
 * reject, finish and closeEvent together: once it is set, the close and QDialog's own reject go
 * through. Placement happens on the first show only, either over the parent or centred on the
 * screen.
 */
#include "definitions/defdialog.h"

#include "platform/ui/placement.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>

namespace definitions {

// Customize plus title hint gives a title bar with no close, minimise or maximise buttons.
DefinitionDialog::DefinitionDialog(QWidget* parent, const QString& objectName, const QString& caption,
                                   QSize clientSize, bool centreOnScreen)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_centreOnScreen(centreOnScreen) {
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    // The window cannot be resized by the user.
    setFixedSize(clientSize);
}

QPushButton* DefinitionDialog::makeButton(const QString& objectName, const QString& caption, int width) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    // Mnemonic markers are dropped from the accessible name: "&Kaydet" becomes "Kaydet".
    button->setAccessibleName(QString(caption).remove(u'&'));
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setMinimumWidth(width);
    return button;
}

QHBoxLayout* DefinitionDialog::buttonBar(const QList<QPushButton*>& left, const QList<QPushButton*>& right) {
    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    for (QPushButton* b : left)
        bar->addWidget(b);
    bar->addStretch();
    for (QPushButton* b : right)
        bar->addWidget(b);
    return bar;
}

// Esc reaches here as well; before finish() or a program close it does nothing.
void DefinitionDialog::reject() {
    if (m_finishing) QDialog::reject();
}

void DefinitionDialog::finish() {
    m_finishing = true;
    close();
}

void DefinitionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later shows keep wherever the window is now.
    if (m_placed) return;
    m_placed = true;
    if (!m_centreOnScreen) {
        ui::centreOverParent(this);
        return;
    }
    // Without a screen the window stays at its default position.
    if (!screen()) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
}

void DefinitionDialog::closeEvent(QCloseEvent* event) {
    // The window manager's close (Alt+F4) is refused; a close the program asks for is not.
    if (event->spontaneous() && !m_finishing) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject(); the override passes that on only once this flag is set,
    // so without it a program close() would be ignored.
    m_finishing = true;
    QDialog::closeEvent(event);
}

} // namespace definitions
