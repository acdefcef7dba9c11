/*
 * Builds every message box from one MessageRecord. ask() settles the buttons and the default, then
 * marks a box as open over the target window for as long as it is being answered. It then hands
 * the record to the newest MessageHook, or shows a real QMessageBox when there is none. The
 * open-box list is a stack kept by the scoped OpenBox guard, and boxOpenOver() reads it. Hooks
 * chain through a global pointer, and each restores the hook it replaced when destroyed, so they
 * are expected to end in reverse order of creation.
 */
#include "platform/ui/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

QString applicationTitle() {
    return QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion();
}
namespace {

MessageHook* g_hook = nullptr;

// The windows over which a box is open now, innermost last.
QList<QPointer<QWidget>>& openBoxWindows() {
    static QList<QPointer<QWidget>> windows;
    return windows;
}

// Marks a box open over a window while it lives.
class OpenBox {
public:
    explicit OpenBox(QWidget* parent) {
        // With no parent the box counts as over the active window, which may be null; a null entry
        // matches no widget in boxOpenOver().
        QWidget* over = parent ? parent->window() : QApplication::activeWindow();
        openBoxWindows().append(over);
    }
    // Removes the last entry, which is this guard's own as long as guards end in reverse order, as
    // scoped objects do.
    ~OpenBox() { openBoxWindows().removeLast(); }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};

// The order in which buttons are added to the box, whatever order the flags were given in.
constexpr MessageButton kButtonOrder[] = {MessageButton::Yes, MessageButton::No, MessageButton::Ok,
                                          MessageButton::Cancel};

// Returns the first candidate present in the flags, or None. For example, Yes|No with candidates
// Cancel, No, Ok gives No.
MessageButton firstOf(MessageButtons buttons, std::initializer_list<MessageButton> candidates) {
    for (MessageButton b : candidates)
        if (buttons.testFlag(b)) return b;
    return MessageButton::None;
}

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole buttonRole(MessageButton button) {
    switch (button) {
    case MessageButton::Ok:
        return QMessageBox::AcceptRole;
    case MessageButton::Cancel:
        return QMessageBox::RejectRole;
    case MessageButton::Yes:
        return QMessageBox::YesRole;
    case MessageButton::No:
        return QMessageBox::NoRole;
    case MessageButton::None:
        break;
    }
    return QMessageBox::InvalidRole;
}

MessageButton showBox(const MessageRecord& r) {
    QWidget* parent = r.parent ? r.parent.data() : QApplication::activeWindow();
    QMessageBox box(parent);
    box.setWindowTitle(r.caption);
    box.setText(r.text);
    box.setTextFormat(Qt::PlainText);
    box.setIcon(boxIcon(r.icon));
    // Window-modal over a parent, blocking only that window; without one, the box blocks the whole
    // application.
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    QList<std::pair<QAbstractButton*, MessageButton>> buttons;
    for (MessageButton b : kButtonOrder) {
        if (!r.buttons.testFlag(b)) continue;
        QPushButton* button = box.addButton(buttonText(b), buttonRole(b));
        button->setAccessibleName(buttonText(b));
        buttons.append({button, b});
        if (b == r.defaultButton) box.setDefaultButton(button);
    }
    // Cancel, else No, else Ok; a box with none of these has None as its escape answer and gets no
    // escape button.
    const MessageButton escape =
        firstOf(r.buttons, {MessageButton::Cancel, MessageButton::No, MessageButton::Ok});
    for (const auto& [button, b] : buttons)
        if (b == escape) box.setEscapeButton(button);

    // A click on one of the added buttons returns that button; any other way of closing falls back
    // to the escape answer.
    box.exec();
    for (const auto& [button, b] : buttons)
        if (box.clickedButton() == button) return b;
    return escape;
}

} // namespace

QString buttonText(MessageButton button) {
    switch (button) {
    case MessageButton::Ok:
        return QStringLiteral("Tamam");
    case MessageButton::Cancel:
        return QStringLiteral("İptal");
    case MessageButton::Yes:
        return QStringLiteral("Evet");
    case MessageButton::No:
        return QStringLiteral("Hayır");
    case MessageButton::None:
        break;
    }
    return {};
}

MessageButton ask(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
                  MessageButtons buttons, MessageButton defaultButton) {
    // An empty button set gets Ok, so no box is shown without a button.
    if (!buttons) buttons = MessageButton::Ok;
    MessageRecord record;
    record.caption = caption;
    record.text = text;
    record.icon = icon;
    record.buttons = buttons;
    // A default the box lacks is replaced; for example, a Cancel default on Yes|No becomes Yes.
    record.defaultButton = buttons.testFlag(defaultButton)
                               ? defaultButton
                               : firstOf(buttons, {MessageButton::Yes, MessageButton::No, MessageButton::Ok,
                                                   MessageButton::Cancel});
    record.parent = parent;
    // Held until the answer returns, so boxOpenOver() sees this box both while a hook answers it
    // and while a real box is open.
    const OpenBox open(parent);
    if (MessageHook* hook = MessageHook::current()) return hook->answer(std::move(record));
    return showBox(record);
}

bool boxOpenOver(const QWidget* widget) {
    if (!widget) return false;
    const QWidget* window = widget->window();
    // Compares top-level windows, so any widget inside the window matches; entries whose window
    // was destroyed are skipped.
    for (const QPointer<QWidget>& over : openBoxWindows())
        if (over && over.data() == window) return true;
    return false;
}

void warning(QWidget* parent, const QString& text) {
    ask(parent, text, QStringLiteral("Uyarı"), MessageIcon::Warning, MessageButton::Ok);
}

void stop(QWidget* parent, const QString& text, const QString& caption) {
    ask(parent, text, caption, MessageIcon::Stop, MessageButton::Ok);
}

void information(QWidget* parent, const QString& text) {
    ask(parent, text, QStringLiteral("Bilgi"), MessageIcon::Information, MessageButton::Ok);
}

bool askYesNo(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon) {
    return ask(parent, text, caption, icon, MessageButton::Yes | MessageButton::No) == MessageButton::Yes;
}

bool askDelete(QWidget* parent, const QString& text) {
    return askYesNo(parent, text, QStringLiteral("Dikkat"), MessageIcon::Warning);
}

bool askSave(QWidget* parent, const QString& text) {
    return askYesNo(parent, text, QStringLiteral("Onay"), MessageIcon::Question);
}

void plain(QWidget* parent, const QString& text) {
    ask(parent, text, applicationTitle(), MessageIcon::None, MessageButton::Ok);
}

MessageHook::MessageHook() : m_previous(g_hook) {
    g_hook = this;
}

MessageHook::~MessageHook() {
    g_hook = m_previous;
}

MessageHook* MessageHook::current() {
    return g_hook;
}

MessageButton MessageHook::answer(MessageRecord record) {
    // Focus is taken away so that the focused editor goes through its focus-out handling, as it
    // does when a real box opens; QPointer guards against the widget being destroyed meanwhile.
    QPointer<QWidget> hadFocus = m_takesFocus ? QApplication::focusWidget() : nullptr;
    if (hadFocus) hadFocus->clearFocus();
    MessageButton button = record.defaultButton;
    if (!m_script.empty()) {
        button = m_script.front();
        m_script.pop_front();
    } else if (m_handler) {
        button = m_handler(record);
    }
    // The record keeps its answer even when scripted, so it can be inspected through records() and
    // last().
    record.answer = button;
    m_records.append(std::move(record));
    if (hadFocus) hadFocus->setFocus(Qt::ActiveWindowFocusReason);
    return button;
}

} // namespace ui
