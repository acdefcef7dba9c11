#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>

namespace grid {

// Orders rows by the values of a column as the model stores them (its sort role, by default the
// edit role): numbers and exact amounts by their value, dates and times by their moment, texts
// by the Turkish collation (ç after c, ı before i, ş after s). Empty cells come first. Values of
// different kinds, or of a kind without an order of its own, compare by their displayed texts.
class SortProxy : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit SortProxy(QObject* parent = nullptr);

    // The same comparison on two values: below zero when `a` goes first.
    int compare(const QVariant& a, const QVariant& b) const;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QCollator m_collator;
};

} // namespace grid
