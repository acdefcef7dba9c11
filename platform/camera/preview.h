#pragma once

#include <QImage>
#include <QWidget>

// The live picture of a capture service's connected device: its latest frame scaled into the
// area with its proportions kept, on black; black alone while no device delivers frames. A
// note (a failure of the device) is written over the black.
namespace camera {

class CaptureService;

class PreviewArea : public QWidget {
    Q_OBJECT

public:
    explicit PreviewArea(QWidget* parent = nullptr);

    // Shows the frames of `service` from now on; null shows nothing.
    void follow(CaptureService* service);
    // Drops the frame shown (the device was disconnected) and the note.
    void clear();
    void setNote(const QString& note);

    const QImage& frame() const { return m_frame; }
    QString note() const { return m_note; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFrame(const QImage& frame);

    QImage m_frame;
    QString m_note;
    QMetaObject::Connection m_frames;
};

} // namespace camera
