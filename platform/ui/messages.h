#pragma once

#include <QFlags>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>

// Every message box of the program goes through these functions. Tests install a MessageHook,
// which answers the boxes without showing them and records each one.
namespace ui {

// The application title, "name version" as the application object carries them; it also
// captions the standard error box and the plain boxes.
QString applicationTitle();

enum class MessageIcon { None, Information, Warning, Stop, Question };

enum class MessageButton { None = 0, Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };
Q_DECLARE_FLAGS(MessageButtons, MessageButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MessageButtons)

// One box as it was asked for, and the button that answered it.
struct MessageRecord {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons;
    MessageButton defaultButton = MessageButton::None;
    QPointer<QWidget> parent;
    MessageButton answer = MessageButton::None;
};

// The Turkish text of a button: "Tamam", "İptal", "Evet", "Hayır".
QString buttonText(MessageButton button);

// The general box: shows `text` under `caption` with `icon` and `buttons`, modally over `parent`
// (or over the active window), and returns the button pressed. `defaultButton` is the one Enter
// presses; None picks the first of Yes, No, Ok, Cancel that the box has. Closing the box with
// Esc or its close button answers Cancel, No or Ok, the first of those it has.
MessageButton ask(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon,
                  MessageButtons buttons, MessageButton defaultButton = MessageButton::None);

// A refusal or problem: caption "Uyarı", warning icon, "Tamam".
void warning(QWidget* parent, const QString& text);
// A refusal shown with the stop icon, caption "Uyarı" unless given, "Tamam".
void stop(QWidget* parent, const QString& text, const QString& caption = QStringLiteral("Uyarı"));
// Information: caption "Bilgi", information icon, "Tamam".
void information(QWidget* parent, const QString& text);
// A deletion question: caption "Dikkat", warning icon, "Evet"/"Hayır". True on "Evet".
bool askDelete(QWidget* parent, const QString& text);
// A save question: caption "Onay", question icon, "Evet"/"Hayır". True on "Evet".
bool askSave(QWidget* parent, const QString& text);
// A yes/no question with a caption and icon of the caller's choice. True on "Evet".
bool askYesNo(QWidget* parent, const QString& text, const QString& caption, MessageIcon icon);
// A plain box captioned with the application title, no icon, "Tamam".
void plain(QWidget* parent, const QString& text);

// Whether a message box asked for over `widget`'s window is open now (or being answered by a
// hook). A command that starts then was started by the box itself: the box took the focus from
// an editor, and leaving the editor runs a command. Such commands are not run, so that one
// refusal shows one box.
bool boxOpenOver(const QWidget* widget);

// Answers and records every box while it exists; boxes are not shown. Hooks nest: the newest
// one answers, and the one before it is back in place when it is destroyed.
//
// The answer of a box is, in this order: the next scripted answer (answerNext), the handler's
// answer (setHandler), or else the box's default button.
class MessageHook {
public:
    using Handler = std::function<MessageButton(const MessageRecord&)>;

    MessageHook();
    ~MessageHook();
    MessageHook(const MessageHook&) = delete;
    MessageHook& operator=(const MessageHook&) = delete;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Queues the answer for the next box; several calls script several boxes in order.
    void answerNext(MessageButton button) { m_script.push_back(button); }
    // Makes every box take the keyboard focus while it is answered, as a shown box does: the
    // widget that had the focus loses it, and gets it back once the box is answered.
    void setTakesFocus(bool takes) { m_takesFocus = takes; }

    const QList<MessageRecord>& records() const { return m_records; }
    int count() const { return int(m_records.size()); }
    // The latest box; an empty record when none was shown.
    MessageRecord last() const { return m_records.isEmpty() ? MessageRecord{} : m_records.last(); }
    void clear() { m_records.clear(); }

    // Used by ask(): the hook now in place, or nullptr.
    static MessageHook* current();
    MessageButton answer(MessageRecord record);

private:
    Handler m_handler;
    std::deque<MessageButton> m_script;
    QList<MessageRecord> m_records;
    MessageHook* m_previous = nullptr;
    bool m_takesFocus = false;
};

} // namespace ui
