#pragma once

#include <QDateTime>
#include <QDateTimeEdit>

#include <optional>

namespace ui {

// A date-time editor that may be empty. It shows "dd.MM.yyyy HH:mm" (or the display format the
// caller sets), opens a calendar, and reads as null while empty. Delete empties it; typing a digit
// or stepping into an empty editor starts from today. A typed date that cannot be read is
// refused with "Geçersiz Tarih" when the editor is left, and the previous value comes back.
class DateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit DateTimeEdit(QWidget* parent = nullptr);

    bool isNull() const;
    void setNull();
    // The value, or an invalid QDateTime when empty.
    QDateTime value() const;
    // An invalid value empties the editor.
    void setValue(const QDateTime& value);
    // What the editor's text says now, while the user may still be typing, to the precision the
    // text shows: an invalid QDateTime when it is empty, nothing when the text is no date.
    std::optional<QDateTime> typedValue() const;

    // The earliest date-time the editor holds; anything before it is empty.
    static QDateTime nullDateTime();

signals:
    // The new value, invalid when the editor became empty.
    void valueChanged(const QDateTime& value);

protected:
    QString textFromDateTime(const QDateTime& dateTime) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void stepBy(int steps) override;

private:
    void startFromToday();
    void reportInvalidText();
};

} // namespace ui
