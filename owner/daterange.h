#pragma once

// The date range at the top of the owner's windows: "Tarih :" first day "/" last day, each
// editor labelled for screen readers. The range runs from the start of its first day to the end
// of its last day.

#include <QDateTime>

class QBoxLayout;
class QWidget;

namespace ui {
class DateTimeEdit;
}

namespace owner {

struct DateRange {
    ui::DateTimeEdit* first = nullptr;
    ui::DateTimeEdit* last = nullptr;

    QDateTime from() const; // invalid while the first day is empty
    QDateTime to() const;   // invalid while the last day is empty
    void setDays(const QDate& firstDay, const QDate& lastDay);
};

// Makes the two editors with their captions and adds them to the row.
DateRange addDateRange(QBoxLayout* row, QWidget* parent);

} // namespace owner
