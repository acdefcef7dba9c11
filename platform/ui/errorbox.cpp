#include "platform/ui/errorbox.h"

#include "platform/text/formats.h"
#include "platform/ui/messages.h"

#include <new>

namespace ui {

void showError(QWidget* parent, const QString& text) {
    ask(parent, text, applicationTitle(), MessageIcon::Stop, MessageButton::Ok);
}

QString errorText(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) return QStringLiteral("Bellek yetersiz.");
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? QStringLiteral("Bilinmeyen bir hata oluştu.") : text;
}

bool runCommand(QWidget* parent, const std::function<void()>& command) {
    QString text;
    try {
        command();
        return true;
    } catch (const txt::InputError& refusal) {
        // Typed text that is no value: a refusal of the user's input, not an error of the program.
        warning(parent, errorText(refusal));
        return false;
    } catch (const std::exception& error) {
        text = errorText(error);
    } catch (...) {
        text = QStringLiteral("Bilinmeyen bir hata oluştu.");
    }
    // Shown after the handler has unwound, so that the box never opens inside a half-done step.
    showError(parent, text);
    return false;
}

} // namespace ui
