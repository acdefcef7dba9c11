/*
 * Holds one picture or one note and paints whichever is set: the picture stretched to the area, or
 * the note in dark red text. The picture can be set in two ways. showStored and showNote only set
 * what is shown. setImage is the single path that emits pictureChanged, and cut, paste, remove and
 * loading a file all end in it. So the window learns of every change made by the user and never of
 * the picture shown at opening. writeJpeg encodes the whole picture in memory before it touches
 * the target file.
 */
#include "desk/photo_area.h"

#include "platform/text/savefile.h"
#include "platform/ui/errorbox.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSaveFile>

namespace desk {

PhotoArea::PhotoArea(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle with white before drawing, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Resim"));
}

// The signal is not emitted, so the photograph loaded when the slip opens does not set the
// photo-changed state.
void PhotoArea::showStored(const QImage& image) {
    m_image = image;
    m_note.clear();
    update();
}

void PhotoArea::showNote(const QString& note) {
    m_image = QImage();
    m_note = note;
    update();
}

// Also used with a null image by remove. That clears both picture and note, yet still emits
// pictureChanged, so an emptied area counts as a change.
void PhotoArea::setImage(const QImage& image) {
    m_image = image;
    m_note.clear();
    update();
    emit pictureChanged();
}

bool PhotoArea::loadFromFile(const QString& path) {
    QImageReader reader(path);
    // Applies the file's orientation tag, so a camera photo taken on its side is shown upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) return false;
    setImage(image);
    return true;
}

bool PhotoArea::saveToFile(const QString& path) const {
    // An empty area fails at once without creating a file; writeJpeg reports success as an empty
    // text.
    return !m_image.isNull() && writeJpeg(m_image, path).isEmpty();
}

// The encoding runs into a memory buffer first, so a picture the writer rejects never opens or
// replaces the file at `path`.
QString writeJpeg(const QImage& image, const QString& path, int quality) {
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, "jpg");
    writer.setQuality(quality);
    // JPEG has no alpha channel; converting to RGB888 first lets pictures with transparency (for
    // example a pasted PNG) encode.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) return writer.errorString();
    QSaveFile file(path);
    // Any failing step returns before commit. The save file is then discarded when it goes out of
    // scope, and the old file at `path` stays as it was.
    if (!file.open(QIODevice::WriteOnly) || !writeWhole(file, encoded.data()) || !file.commit())
        return file.errorString();
    return {};
}

// An empty area does nothing here. A note alone is neither copied nor removed by cut.
void PhotoArea::cut() {
    if (m_image.isNull()) return;
    copy();
    remove();
}

void PhotoArea::copy() const {
    if (!m_image.isNull()) QApplication::clipboard()->setImage(m_image);
}

void PhotoArea::paste() {
    // Only image data on the clipboard counts; text or other content gives a null image and leaves
    // the area unchanged.
    const QImage image = QApplication::clipboard()->image();
    if (!image.isNull()) setImage(image);
}

void PhotoArea::remove() {
    // A note in place of a stored photograph that cannot be shown goes too: the slip then drops
    // the photo name whose file is gone.
    if (m_image.isNull() && m_note.isEmpty()) return;
    // A null image clears picture and note together, and the change is signalled.
    setImage(QImage());
}

void PhotoArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_image.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The one-pixel inset leaves room for the border drawn below. The aspect ratio is not
        // kept.
        painter.drawImage(rect().adjusted(1, 1, -1, -1), m_image); // stretched to fit
    } else if (!m_note.isEmpty()) {
        painter.setPen(QColor(0x80, 0, 0));
        painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, m_note);
    }
    // The border is drawn last, over the picture, and shows the highlight colour while the area
    // has focus.
    painter.setPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PhotoArea::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // `has` governs the entries that need a picture. "Sil" is also enabled for a note alone,
    // matching what remove accepts.
    const bool has = !m_image.isNull();
    menu.addAction(QStringLiteral("Kes"), this, &PhotoArea::cut)->setEnabled(has);
    menu.addAction(QStringLiteral("Kopyala"), this, &PhotoArea::copy)->setEnabled(has);
    // "Yapıştır" is enabled only when the clipboard holds image data at the moment the menu opens.
    menu.addAction(QStringLiteral("Yapıştır"), this, &PhotoArea::paste)
        ->setEnabled(!QApplication::clipboard()->image().isNull());
    menu.addAction(QStringLiteral("Sil"), this, &PhotoArea::remove)->setEnabled(has || !m_note.isEmpty());
    menu.addSeparator();
    menu.addAction(QStringLiteral("Yükle..."), this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("Resim Yükle"), {}, QStringLiteral("Resimler (*.jpg *.jpeg *.png *.bmp)"));
        // A cancelled dialog gives an empty path and does nothing; an unreadable file is reported
        // and leaves the area as it was.
        if (!path.isEmpty() && !loadFromFile(path))
            ui::showError(this, QStringLiteral("Resim okunamadı: %1").arg(QDir::toNativeSeparators(path)));
    });
    menu.addAction(
            QStringLiteral("Farklı Kaydet..."), this,
            [this] {
                const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Resmi Kaydet"), {},
                                                                  QStringLiteral("JPEG Resmi (*.jpg)"));
                // saveToFile also fails on an empty area, but the entry is disabled then, so a
                // failure here comes from writing.
                if (!path.isEmpty() && !saveToFile(path))
                    ui::showError(this,
                                  QStringLiteral("Resim yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
            })
        ->setEnabled(has);
    // The menu runs modally at the click position; the chosen action runs before exec returns.
    menu.exec(event->globalPos());
}

void PhotoArea::keyPressEvent(QKeyEvent* event) {
    // Only these four keys are handled here; each is accepted after its action, even when the
    // action found nothing to do.
    if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->key() == Qt::Key_Delete) {
        remove();
    } else {
        // Other keys go to QWidget and return early, so they stay unaccepted and can reach the
        // parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace desk
