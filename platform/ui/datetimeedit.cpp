#include "platform/ui/datetimeedit.h"

#include "platform/text/formats.h"
#include "platform/ui/messages.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace ui {

DateTimeEdit::DateTimeEdit(QWidget* parent) : QDateTimeEdit(parent) {
    setDisplayFormat(txt::dateTimeFormat());
    setCalendarPopup(true);
    setMinimumDateTime(nullDateTime());
    setDateTime(nullDateTime());
    setAccessibleName(QStringLiteral("Tarih"));
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
        emit valueChanged(value == nullDateTime() ? QDateTime() : value);
    });
}

QDateTime DateTimeEdit::nullDateTime() {
    return QDateTime(QDate(1900, 1, 1), QTime(0, 0));
}

bool DateTimeEdit::isNull() const {
    return dateTime() <= nullDateTime();
}

void DateTimeEdit::setNull() {
    setDateTime(nullDateTime());
    // The text of the empty editor is rebuilt even when the value was already the empty one.
    lineEdit()->setText(textFromDateTime(nullDateTime()));
}

QDateTime DateTimeEdit::value() const {
    return isNull() ? QDateTime() : dateTime();
}

void DateTimeEdit::setValue(const QDateTime& value) {
    if (!value.isValid() || value <= nullDateTime())
        setNull();
    else
        setDateTime(value);
}

QString DateTimeEdit::textFromDateTime(const QDateTime& dateTime) const {
    if (dateTime <= nullDateTime()) return {};
    return QDateTimeEdit::textFromDateTime(dateTime);
}

void DateTimeEdit::startFromToday() {
    setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    setSelectedSection(sectionAt(0));
}

void DateTimeEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && !isReadOnly()) {
        setNull();
        event->accept();
        return;
    }
    if (isNull() && !isReadOnly()) {
        const QString text = event->text();
        if (text.size() == 1 && text[0].isDigit()) startFromToday();
    }
    QDateTimeEdit::keyPressEvent(event);
}

void DateTimeEdit::stepBy(int steps) {
    if (isNull()) {
        startFromToday();
        return;
    }
    QDateTimeEdit::stepBy(steps);
}

void DateTimeEdit::mousePressEvent(QMouseEvent* event) {
    const bool wasNull = isNull();
    QDateTimeEdit::mousePressEvent(event);
    // The calendar of an empty editor opens on the current month rather than on the empty value.
    if (wasNull && calendarWidget() && calendarWidget()->isVisible())
        calendarWidget()->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
}

void DateTimeEdit::focusInEvent(QFocusEvent* event) {
    // An empty editor has no section to select; the first digit typed starts a value.
    if (isNull())
        QAbstractSpinBox::focusInEvent(event);
    else
        QDateTimeEdit::focusInEvent(event);
}

void DateTimeEdit::focusOutEvent(QFocusEvent* event) {
    QString text = lineEdit()->text();
    int position = 0;
    const bool emptied = !isNull() && text.trimmed().isEmpty();
    // The editor completes what it can ("3.1.2009" becomes 03.01.2009); a text that neither it
    // nor the application's date reading accepts is thrown away, and the user is told.
    const bool invalid = !isNull() && !emptied && validate(text, position) != QValidator::Acceptable &&
                         !txt::parseDateTime(text);
    QDateTimeEdit::focusOutEvent(event);
    if (emptied) setNull();
    if (invalid) reportInvalidText();
}

std::optional<QDateTime> DateTimeEdit::typedValue() const {
    QString text = lineEdit()->text();
    if (isNull() || text.trimmed().isEmpty()) return QDateTime();
    int position = 0;
    if (validate(text, position) == QValidator::Acceptable) {
        // The value as the text shows it: no seconds hidden behind a text without them.
        const QDateTime shown = QDateTime::fromString(text, displayFormat());
        if (shown.isValid()) return shown;
    }
    if (const auto read = txt::parseDateTime(text)) return *read;
    return std::nullopt;
}

void DateTimeEdit::reportInvalidText() {
    // The box is shown once the focus change is over, never from inside it.
    QTimer::singleShot(0, this, [this] { warning(this, txt::invalidDateText()); });
}

} // namespace ui
