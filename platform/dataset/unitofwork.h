#pragma once

#include "platform/dataset/dataset.h"

#include <initializer_list>
#include <vector>

// One unit of work on a transaction: the changes posted to the datasets while it lives become
// permanent only by commit(); a unit that ends in any other way (rollback(), an exception, the
// owner closing) cancels the datasets' edits and rolls the transaction back. Both ends retain
// the transaction's cursors, so the datasets stay open on their rows.
//
//     UnitOfWork work(dm.Tr_Edit, {&dm.Tbl_Emanet_Fis, &dm.Tbl_Emanet_Fis_Satir});
//     ... post changes ...
//     work.commit();
class UnitOfWork {
public:
    UnitOfWork(fb::Transaction& transaction, std::initializer_list<Dataset*> datasets);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    // Posts every dataset still being edited, then commits with commit-retaining. A failure
    // leaves the unit open (nothing is lost; it can be committed or rolled back again).
    void commit();
    // Cancels every edit and rolls back with rollback-retaining.
    void rollback();
    bool isFinished() const { return m_finished; }

private:
    fb::Transaction& m_transaction;
    std::vector<Dataset*> m_datasets;
    bool m_finished = false;
};
