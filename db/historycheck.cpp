/*
 * Checks the history chain and puts the result into words. `checkChain` looks for the
 * SP_GECMIS_DENETLE procedure in a read-only transaction, gives NoHistory when it is absent, and
 * otherwise reads the procedure's first row into a `ChainCheck`. `message` turns each fault into
 * Turkish text, filling in the row numbers the check recorded.
 */
#include "db/historycheck.h"

#include "platform/fb/fb.h"

namespace history {

QString ChainCheck::message() const {
    switch (fault) {
    case Fault::None:
        return QStringLiteral("Geçmiş kayıtları sağlam: %1 kayıt denetlendi, zincirde kopukluk yok.")
            .arg(rows);
    case Fault::Altered:
        return QStringLiteral("Geçmiş kayıtlarında bozulma bulundu: %1 numaralı kayıt, yazıldıktan sonra "
                              "değiştirilmiş (içeriği kendi özetiyle uyuşmuyor).")
            .arg(row);
    case Fault::PreviousMissing:
        return QStringLiteral("Geçmiş kayıtlarında bozulma bulundu: %1 numaralı kaydın bağlı olduğu %2 "
                              "numaralı kayıt silinmiş.")
            .arg(row)
            .arg(previous);
    case Fault::PreviousAltered:
        return QStringLiteral("Geçmiş kayıtlarında bozulma bulundu: %1 numaralı kaydın bağlı olduğu %2 "
                              "numaralı kayıt değiştirilmiş (özeti, bağda kayıtlı olanla uyuşmuyor).")
            .arg(row)
            .arg(previous);
    case Fault::Unlinked:
        return QStringLiteral("Geçmiş kayıtlarında bozulma bulundu: %1 numaralı kayıt hiçbir önceki kayda "
                              "bağlı değil (öncesindeki kayıtlar silinmiş olabilir).")
            .arg(row);
    case Fault::NoHistory:
        return QStringLiteral(
            "Bu veritabanında geçmiş kaydı yok (programın önceki bir sürümüyle oluşturulmuş "
            "ve henüz yükseltilmemiş).");
    }
    // Reached only for a value outside the enum.
    return {};
}

ChainCheck checkChain(fb::Attachment& attachment) {
    fb::Transaction transaction(attachment, {.readOnly = true});
    ChainCheck result;
    {
        fb::Statement has(transaction, QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES "
                                                      "WHERE RDB$PROCEDURE_NAME = 'SP_GECMIS_DENETLE'"));
        has.execute();
        // A failed fetch counts as no procedure.
        const bool present = has.fetch() && has.value(0).toInt() > 0;
        has.close();
        if (!present) {
            // Committed before the early return so that the transaction does not stay open.
            transaction.commit();
            result.fault = ChainCheck::Fault::NoHistory;
            return result;
        }
    }
    fb::Statement statement(transaction,
                            QStringLiteral("SELECT SATIR, NEDEN, ONCEKI, SAYI FROM SP_GECMIS_DENETLE"));
    statement.execute();
    // Only the first row is read; with no row, rows stays 0 and fault stays None.
    if (statement.fetch()) {
        const int reason = statement.value(1).toInt();
        result.rows = statement.value(3).toLongLong();
        // Reasons 1 to 4 map by value onto Altered through Unlinked; any other reason leaves the
        // fault None but keeps the row count.
        if (reason >= 1 && reason <= 4) {
            result.fault = static_cast<ChainCheck::Fault>(reason);
            result.row = statement.value(0).toLongLong();
            result.previous = statement.value(2).toLongLong();
        }
    }
    statement.close();
    transaction.commit();
    return result;
}

} // namespace history
