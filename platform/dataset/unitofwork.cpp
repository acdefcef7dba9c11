#include "platform/dataset/unitofwork.h"

UnitOfWork::UnitOfWork(fb::Transaction& transaction, std::initializer_list<Dataset*> datasets)
    : m_transaction(transaction), m_datasets(datasets) {}

UnitOfWork::~UnitOfWork() {
    if (m_finished) return;
    try {
        rollback();
    } catch (...) {
        // A unit that cannot be rolled back here (the connection is gone) leaves nothing
        // committed either; the next unit of work meets the error.
    }
}

void UnitOfWork::commit() {
    for (Dataset* d : m_datasets)
        if (d && d->isEditing()) d->post();
    m_transaction.commitRetaining();
    m_finished = true;
}

void UnitOfWork::rollback() {
    for (Dataset* d : m_datasets)
        if (d && d->isEditing()) d->cancel();
    m_transaction.rollbackRetaining();
    m_finished = true;
}
