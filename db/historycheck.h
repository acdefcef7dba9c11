#pragma once

// The check of the history's chain (table GECMIS of the catalogue and of every deposit database,
// see history.sql): every row must still match its digest, and the row it links to must still be
// there with the digest it recorded.

#include <QString>

namespace fb {
class Attachment;
}

namespace history {

struct ChainCheck {
    enum class Fault { None, Altered, PreviousMissing, PreviousAltered, Unlinked, NoHistory };
    qint64 rows = 0; // rows checked
    Fault fault = Fault::None;
    qint64 row = 0;      // the first row that breaks the chain
    qint64 previous = 0; // the row it links to
    bool whole() const { return fault == Fault::None; }
    // The finding in Turkish, for a window or a tool.
    QString message() const;
};

// Reads the whole history in a read-only transaction of its own. A database without a history
// (made by an earlier version and not upgraded yet) gives Fault::NoHistory.
ChainCheck checkChain(fb::Attachment& attachment);

} // namespace history
