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
    // Puts a picture in (a change).
    void setImage(const QImage& image);
    bool loadFromFile(const QString& path);
    bool saveToFile(const QString& path) const;
    void cut();
    void copy() const;
    void paste();
    void remove();

signals:
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage m_image;
};

} // namespace desk
