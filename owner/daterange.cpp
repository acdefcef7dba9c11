/*
 * Reads and fills the pair of date editors that addDateRange builds and lays out in a row. from()
 * and to() widen the chosen days to whole-day bounds, and setDays writes plain midnights, because
 * the editors show only the date.
 */
#include "owner/daterange.h"

#include "platform/ui/datetimeedit.h"

#include <QBoxLayout>
#include <QLabel>

namespace owner {

QDateTime DateRange::from() const {
    // The chosen day at 00:00:00.000, so that any time on that day is at or after it.
    return first->isNull() ? QDateTime() : QDateTime(first->value().date(), QTime(0, 0));
}

QDateTime DateRange::to() const {
    // The chosen day at 23:59:59.999, so that any time on that day, up to its last millisecond, is
    // at or before it.
    return last->isNull() ? QDateTime() : QDateTime(last->value().date(), QTime(23, 59, 59, 999));
}

void DateRange::setDays(const QDate& firstDay, const QDate& lastDay) {
    first->setValue(QDateTime(firstDay, QTime(0, 0)));
    last->setValue(QDateTime(lastDay, QTime(0, 0)));
}

DateRange addDateRange(QBoxLayout* row, QWidget* parent) {
    DateRange range{new ui::DateTimeEdit(parent), new ui::DateTimeEdit(parent)};
    range.first->setAccessibleName(QStringLiteral("Başlangıç tarihi"));
    range.last->setAccessibleName(QStringLiteral("Bitiş tarihi"));
    auto* dateLabel = new QLabel(QStringLiteral("Tarih :"), parent);
    // Each caption is the buddy of the editor beside it, so the caption leads to that editor.
    dateLabel->setBuddy(range.first);
    auto* slash = new QLabel(QStringLiteral("/"), parent);
    slash->setBuddy(range.last);
    for (ui::DateTimeEdit* edit : {range.first, range.last}) {
        // Both editors show only the day; from() and to() add their own times whatever time the
        // editor holds.
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setFixedWidth(110);
    }
    row->addWidget(dateLabel);
    row->addWidget(range.first);
    row->addWidget(slash);
    row->addWidget(range.last);
    return range;
}

} // namespace owner
