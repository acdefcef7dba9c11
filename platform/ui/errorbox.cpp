#include "platform/ui/errorbox.h"

#include "platform/text/formats.h"
#include "platform/ui/messages.h"

#include <QFileInfo>
#include <QSet>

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
    // Started by one of the window's own boxes taking the focus: not a command of the user's.
    if (boxOpenOver(parent)) return false;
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

void storeSettings(QWidget* parent, const QString& path, const std::function<void()>& write) {
    static QSet<QString> told; // the files already said to be unwritable, with the reason
    QString text;
    try {
        write();
        return;
    } catch (const std::exception& error) {
        text = errorText(error);
    } catch (...) {
        text = QStringLiteral("Bilinmeyen bir hata oluştu.");
    }
    const QString key = QFileInfo(path).absoluteFilePath() + u'\n' + text;
    if (told.contains(key)) return;
    told.insert(key);
    warning(parent, QStringLiteral("Pencerenin ayarları kaydedilemedi; bir sonraki açılışta önceki ayarlar "
                                   "geçerli olur. Bu uyarı, program kapanana dek bu dosya için yeniden "
                                   "gösterilmez.\n\n%1")
                        .arg(text));
}

} // namespace ui
