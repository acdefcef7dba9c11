/*
 * Holds back digit keys meant for a control without text input in one window while they arrive at
 * a scanner's pace, reports thirteen digits plus Enter as one scan, and otherwise replays the held
 * keys. The constructor installs an application-wide event filter. eventFilter screens each key
 * press: it stores a clone of every held key with its receiver in m_held, adds its digit to
 * m_digits, and restarts both the gap clock and the single-shot pause timer. release() re-sends
 * the held clones in order, and m_releasing makes the filter ignore those replayed events.
 */
#include "platform/ui/scancatcher.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {

namespace {

bool takesText(const QObject* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

ScanCatcher* ScanCatcher::install(QWidget* window) {
    return new ScanCatcher(window);
}

// The single-shot timer calls release() when no key follows within kMaxGapMs, so a lone digit
// typed by hand reaches its control after at most that pause.
ScanCatcher::ScanCatcher(QWidget* window) : QObject(window), m_window(window) {
    m_pause.setSingleShot(true);
    m_pause.setInterval(kMaxGapMs);
    connect(&m_pause, &QTimer::timeout, this, &ScanCatcher::release);
    qApp->installEventFilter(this);
}

ScanCatcher::~ScanCatcher() {
    qApp->removeEventFilter(this);
}

bool ScanCatcher::isFirstReceiver(QObject* watched) const {
    // A key press travels up from the focused control to its parents when it is not used; only
    // its first stop counts, and only inside this window.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !m_window || widget->window() != m_window) return false;
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == m_window) return widget == focus;
    return widget == m_window;
}

bool ScanCatcher::isHeldKey(const QKeyEvent* key) const {
    const QString text = key->text();
    // Shift and the keypad flag are allowed; any other modifier, such as Ctrl, lets the key pass
    // straight through.
    const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return others == Qt::NoModifier && text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
}

bool ScanCatcher::eventFilter(QObject* watched, QEvent* event) {
    // Keys re-sent by release() come through this filter again and would otherwise be caught and
    // held a second time.
    if (m_releasing) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::WindowDeactivate:
    case QEvent::FocusOut:
        // Whatever comes next must find the keys typed before it already delivered.
        if (!m_held.empty()) release();
        return false;
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    if (!isFirstReceiver(watched)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // An empty hold counts as on pace, so the first digit always starts a new run.
    const bool atScanPace = m_held.empty() || m_sinceLastKey.elapsed() <= kMaxGapMs;

    if (isEnter(key) && !m_held.empty()) {
        // Example: 13 digits each within 80 ms of the last, then a plain Enter within 80 ms, make
        // a scan. A 12-digit run or Shift+Enter instead releases the digits and lets Enter follow
        // them.
        if (atScanPace && m_digits.size() == kCodeLength && key->modifiers() == Qt::NoModifier) {
            const QString code = m_digits;
            m_held.clear();
            m_digits.clear();
            m_pause.stop();
            emit scanned(code);
            return true;
        }
        release();
        return false;
    }
    if (takesText(watched) || !isHeldKey(key) || key->isAutoRepeat()) {
        if (!m_held.empty()) release();
        return false;
    }
    // A late digit first delivers the stale run and then starts a fresh run with itself.
    if (!atScanPace) release();
    if (m_digits.size() == kCodeLength) { // too long for a code: typed by hand after all
        release();
        return false;
    }
    // A clone owned by the HeldKey is stored so that the key can be sent again later, after this
    // call has returned.
    m_held.push_back({watched, std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent*>(key->clone()))});
    m_digits += key->text();
    m_sinceLastKey.start();
    m_pause.start();
    return true;
}

void ScanCatcher::release() {
    m_pause.stop();
    std::vector<HeldKey> held;
    // Swapping the keys out first leaves m_held and m_digits empty during the replay, so the
    // filter starts each following run from nothing.
    held.swap(m_held);
    m_digits.clear();
    m_releasing = true;
    for (HeldKey& k : held)
        if (k.receiver) QCoreApplication::sendEvent(k.receiver, k.event.get());
    m_releasing = false;
}

} // namespace ui
