#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QKeyEvent;

namespace ui {

// Tells a barcode scanner from the keyboard in one window. A scanner types the 13 digits of a
// code and Enter, a few milliseconds apart; a person types far slower. Digit keys meant for a
// control of the window that takes no text (a button, a grid, the window itself) are held back
// while they come at a scanner's pace: thirteen of them followed at once by Enter are a scan,
// taken out of the key stream and reported by scanned(); anything else (a pause, another key, a
// mouse press, a fourteenth digit) hands the held keys on to their control in their order, so
// keys typed by hand keep their meaning. Keys meant for a text editor are never held: what is
// typed into a field stays there.
//
// The filter watches the application's key presses and acts only on those meant for its window;
// it is owned by the window and ends with it.
class ScanCatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kCodeLength = 13;
    // The longest pause between two keys of a scan.
    static constexpr int kMaxGapMs = 80;

    static ScanCatcher* install(QWidget* window);
    ~ScanCatcher() override;

signals:
    void scanned(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ScanCatcher(QWidget* window);
    bool isFirstReceiver(QObject* watched) const;
    bool isHeldKey(const QKeyEvent* key) const;
    // Hands every held key on to its control, in the order they came.
    void release();

    struct HeldKey {
        QPointer<QObject> receiver;
        std::unique_ptr<QKeyEvent> event;
    };
    QPointer<QWidget> m_window;
    std::vector<HeldKey> m_held;
    QString m_digits;
    QElapsedTimer m_sinceLastKey;
    QTimer m_pause;
    bool m_releasing = false;
};

} // namespace ui
