#pragma once

#include <QImage>
#include <QWidget>

namespace desk {

// The photograph of the slip: shown stretched to the area's size; its context menu cuts,
// copies, pastes, deletes, loads from a file and saves to a file. Every change of the picture
// made by the user or handed over from elsewhere sends `pictureChanged`.
class PhotoArea : public QWidget {
    Q_OBJECT
public:
    explicit PhotoArea(QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    bool isEmpty() const { return m_image.isNull(); }
    // Shows a picture without counting it as a change (the stored photograph at opening).
    void showStored(const QImage& image);
    // Shows `note` in the empty area instead of a picture (a stored photograph that could not
    // be read); no change either. Any picture put in later replaces the note.
    void showNote(const QString& note);
    QString note() const { return m_note; }
    // Puts a picture in (a change).
    void setImage(const QImage& image);
    bool loadFromFile(const QString& path);
    bool saveToFile(const QString& path) const;
    void cut();
    void copy() const;
    void paste();
    // Empties the area: the picture, or the note shown in place of a stored photograph (a
    // change either way).
    void remove();

signals:
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage m_image;
    QString m_note;
};

// Writes `image` to `path` as a JPEG (`quality` 0..100, -1 for the writer's default). The file
// is written beside `path` and put in its place only when complete, so that a full disk or a
// failed write leaves no half picture there and the file that was there stays whole. Returns
// the reason when it could not be written, or an empty text.
QString writeJpeg(const QImage& image, const QString& path, int quality = -1);

} // namespace desk
