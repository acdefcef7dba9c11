// The desk operations of the deposit data module: what the intake and return windows do to a
// slip, on the shared slip and line datasets inside Tr_Edit.
#include "data/datamodul.h"

#include "platform/report/ean13.h"
#include "platform/text/formats.h"

#include <QRandomGenerator>

namespace {

const QString kSlipId = QStringLiteral("ID");

void execute(fb::Transaction& tr, const QString& sql) {
    fb::Statement st(tr, sql);
    st.execute();
}

// Held: not handed back (TESLIMAT 0), as the held list counts them.
bool isHeld(const QVariant& teslimat) {
    return !teslimat.isNull() && teslimat.toInt() == 0;
}

bool isBelowZero(const QVariant& amount) {
    if (amount.isNull()) return false;
    if (amount.metaType() == QMetaType::fromType<txt::Decimal>())
        return amount.value<txt::Decimal>().units() < 0;
    return amount.toDouble() < 0;
}

QString minuteOf(const QDateTime& time) {
    return time.toString(txt::dateTimeFormat());
}

} // namespace

QDateTime TFrm_DataModule::expectedReturn(const QDateTime& base, int count, int unit) {
    const QDateTime from = base.isValid() ? base : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    switch (unit) {
    case 0:
        return from.addSecs(qint64(count) * 3600);
    case 1:
        return from.addDays(count);
    case 2:
        return from.addDays(qint64(count) * 7);
    case 3:
        return from.addMonths(count); // a day beyond the month's end becomes its last day
    default:
        return {};
    }
}

QString TFrm_DataModule::newSlipBarcode() {
    // Seeded from the clock once, when the first barcode of the run is drawn.
    static QRandomGenerator generator(quint32(QDateTime::currentMSecsSinceEpoch()));
    QString code = QStringLiteral("869");
    for (int i = 0; i < 9; ++i)
        code += QChar(u'0' + int(generator.bounded(9))); // 0..8: the digit 9 never occurs here
    return code + QChar(u'0' + Ean13::checkDigit(code));
}

void TFrm_DataModule::openSlipDatasets() {
    for (Dataset* d : {&Tbl_Emanet_Fis, &Tbl_Emanet_Fis_Satir, &Tbl_Grd_Cinsi})
        if (!d->isOpen()) d->open();
}

void TFrm_DataModule::beginVisit(bool newSlip) {
    m_visit = std::make_unique<UnitOfWork>(
        Tr_Edit, std::initializer_list<Dataset*>{&Tbl_Emanet_Fis, &Tbl_Emanet_Fis_Satir});
    m_newSlip = newSlip;
    m_offeredNumber.clear();
    const Dataset& s = Tbl_Emanet_Fis;
    m_visitBarcode =
        !newSlip && s.isOpen() && s.currentRow() >= 0 ? s.value(QStringLiteral("BARKOD")) : QVariant();
}

std::optional<QString> TFrm_DataModule::heldSlipWithBarcode(const QString& barcode, const QVariant& slipId) {
    fb::Statement held(Tr_Edit,
                       QStringLiteral("SELECT FIRST 1 ID, EVRAK_NO FROM EMANET_FISI WHERE BARKOD = :B "
                                      "AND TESLIMAT = 0 AND ID IS DISTINCT FROM :ID ORDER BY ID"));
    held.setParam(QStringLiteral("B"), barcode);
    held.setParam(QStringLiteral("ID"), slipId);
    held.execute();
    std::optional<QString> number;
    if (held.fetch()) {
        const QString evrak = held.value(1).toString().trimmed();
        number = evrak.isEmpty() ? QStringLiteral("(ID %1)").arg(held.value(0).toLongLong()) : evrak;
    }
    held.close();
    return number;
}

QString TFrm_DataModule::freeSlipBarcode() {
    const QVariant slipId = Tbl_Emanet_Fis.value(kSlipId);
    QString code = newSlipBarcode();
    // A draw that a held slip carries already is drawn again; after a few such draws (a nearly
    // full range) the last one stands and the save refuses it with a message.
    for (int tries = 0; tries < 20 && heldSlipWithBarcode(code, slipId); ++tries)
        code = newSlipBarcode();
    return code;
}

void TFrm_DataModule::readSlipBack() {
    // Nothing is pending after a post: the row as stored, with what the database computed.
    Tbl_Emanet_Fis.cancel();
    Tbl_Emanet_Fis.refreshRow();
    Tbl_Emanet_Fis.edit();
}

void TFrm_DataModule::startNewSlip(const QString& takenBy) {
    openSlipDatasets();
    Dataset& s = Tbl_Emanet_Fis;
    if (s.isEditing()) s.cancel();
    beginVisit(true);
    try {
        s.insert(); // never append: that would fetch every slip of the database first
        s.setValue(QStringLiteral("ALIS_TARIH"), QDateTime::currentDateTime());
        s.setValue(QStringLiteral("TESLIMAT"), 0);
        if (!takenBy.isEmpty()) s.setValue(QStringLiteral("EMANET_ALAN"), takenBy.left(100));
        s.post();
        s.edit();
    } catch (...) {
        m_visit.reset(); // nothing of the slip stays behind
        throw;
    }
}

void TFrm_DataModule::numberNewSlip(int count, int unit) {
    Dataset& s = Tbl_Emanet_Fis;
    m_offeredNumber = nextSlipNumber();
    s.setValue(QStringLiteral("EVRAK_NO"), m_offeredNumber);
    const QDateTime expected =
        expectedReturn(s.value(QStringLiteral("ALIS_TARIH")).toDateTime(), count, unit);
    if (expected.isValid()) s.setValue(QStringLiteral("TAHMINI_TESLIM"), expected);
    s.setValue(QStringLiteral("BARKOD"), freeSlipBarcode());
    repriceSlip();
}

void TFrm_DataModule::startSlipChange() {
    openSlipDatasets();
    beginVisit(false);
    Tbl_Emanet_Fis.edit();
}

TFrm_DataModule::Lookup TFrm_DataModule::markReturned(const QString& barcode, LookupDetail* detail) {
    Query& q = Tbl_Genel;
    q.close();
    q.clearSql();
    q.addLine(QStringLiteral("SELECT * FROM emanet_fisi WHERE BARKOD=:P1"));
    // Held slips first, then the latest handed back: a barcode that old data gives to several
    // slips opens the one still on the shelf.
    q.addLine(QStringLiteral("ORDER BY IIF(TESLIMAT = 0, 0, 1), VERIS_TARIH DESC NULLS LAST, ID DESC"));
    q.setParam(QStringLiteral("P1"), barcode);
    q.execute();
    if (q.rowCount() == 0) return Lookup::NotFound;
    LookupDetail found;
    QStringList held;
    for (int row = 0; row < q.rowCount() && isHeld(q.value(QStringLiteral("TESLIMAT"), row)); ++row)
        held << q.value(QStringLiteral("EVRAK_NO"), row).toString().trimmed();
    if (held.size() > 1) {
        // Two slips on the shelf with one label: neither is handed over on a guess.
        held.sort();
        found.sharedBy = held;
        if (detail) *detail = found;
        return Lookup::Shared;
    }
    found.slipNumber = q.value(QStringLiteral("EVRAK_NO")).toString().trimmed();
    found.handedBack = q.value(QStringLiteral("TESLIMAT")).toInt() == 1;
    if (found.handedBack) found.handedBackAt = q.value(QStringLiteral("VERIS_TARIH")).toDateTime();
    if (detail) *detail = found;
    return markReturned(q.value(QStringLiteral("id")).toLongLong()) ? Lookup::Found : Lookup::Gone;
}

bool TFrm_DataModule::locateSlip(qint64 slipId) {
    // The slips are opened afresh, so that no row read earlier stands in for a slip that
    // another workstation has deleted since, and the slip is found by its key: a slip the
    // cursor has not reached is read on its own rather than by walking every slip before it.
    Dataset& slip = Tbl_Emanet_Fis;
    if (slip.isEditing()) slip.cancel();
    slip.close();
    slip.open();
    return slip.locateKey(slipId);
}

bool TFrm_DataModule::openSlipForChange(qint64 slipId) {
    if (!locateSlip(slipId)) return false;
    startSlipChange();
    return true;
}

bool TFrm_DataModule::markReturned(qint64 slipId) {
    if (!locateSlip(slipId)) return false;
    openSlipDatasets();
    beginVisit(false);
    Dataset& slip = Tbl_Emanet_Fis;
    try {
        slip.edit();
        slip.setValue(QStringLiteral("VERIS_TARIH"), QDateTime::currentDateTime());
        slip.setValue(QStringLiteral("TESLIMAT"), 1);
        slip.post();
    } catch (const fb::Error& e) {
        m_visit.reset(); // a refusal of the database: nothing is marked
        if (e.kind() != fb::ErrorKind::RowMissing) throw;
        // The slip vanished between the move and the post: no slip may be reported as marked.
        slip.cancel();
        slip.close();
        return false;
    } catch (...) {
        m_visit.reset();
        throw;
    }
    slip.edit();
    return true;
}

void TFrm_DataModule::setExpectedReturn(int count, int unit) {
    Dataset& s = Tbl_Emanet_Fis;
    const QDateTime expected =
        expectedReturn(s.value(QStringLiteral("ALIS_TARIH")).toDateTime(), count, unit);
    if (expected.isValid()) s.setValue(QStringLiteral("TAHMINI_TESLIM"), expected);
    repriceSlip();
}

bool TFrm_DataModule::setSlipDate(const QString& field, const QDateTime& value) {
    Dataset& s = Tbl_Emanet_Fis;
    const QDateTime was = s.value(field).toDateTime();
    if (value.isValid() == was.isValid() && (!value.isValid() || value == was)) return false;
    s.setValue(field, value.isValid() ? QVariant(value) : QVariant());
    repriceSlip();
    return true;
}

void TFrm_DataModule::checkSlip() {
    const Dataset& s = Tbl_Emanet_Fis;
    if (!s.isOpen() || s.currentRow() < 0) return;
    const QVariant received = s.value(QStringLiteral("ALINAN_UCRET"));
    if (isBelowZero(received))
        throw txt::InputError(QStringLiteral("\"ALINAN ÜCRET\" alanına eksi bir tutar (%1) yazılamaz. Alınan "
                                             "ücreti sıfır ya da daha büyük bir tutar olarak giriniz.")
                                  .arg(txt::formatValue(received, txt::kMoneyFormat).trimmed())
                                  .toStdString());
    if (!isHeld(s.value(QStringLiteral("TESLIMAT")))) return;
    // Compared to the minute, as the editors show both times: the minute of the intake itself
    // is no earlier than the intake.
    const QDateTime intake = s.value(QStringLiteral("ALIS_TARIH")).toDateTime();
    const QDateTime expected = s.value(QStringLiteral("TAHMINI_TESLIM")).toDateTime();
    if (intake.isValid() && expected.isValid() &&
        expected < QDateTime(intake.date(), QTime(intake.time().hour(), intake.time().minute())))
        throw txt::InputError(QStringLiteral("\"Geri Alış Tarih/Saat\" (%1), \"Alış Tarih/Saat\" (%2) "
                                             "zamanından önce olamaz. Geri alış zamanını alış zamanından "
                                             "sonraya giriniz.")
                                  .arg(minuteOf(expected), minuteOf(intake))
                                  .toStdString());
}

void TFrm_DataModule::postSlip() {
    Dataset& s = Tbl_Emanet_Fis;
    checkSlip();
    s.edit();
    s.post();
    s.edit();
}

void TFrm_DataModule::repriceSlip() {
    postSlip();
    Dataset& l = Tbl_Emanet_Fis_Satir;
    if (!l.isOpen()) return;
    if (l.isEditing()) l.post();
    l.fetchAll();
    if (l.rowCount() == 0) return;
    const int keep = l.currentRow();
    for (l.first(); !l.eof(); l.next()) {
        l.edit();
        const QVariant guncel = l.value(QStringLiteral("GUNCEL"));
        if (!guncel.isNull()) l.setValue(QStringLiteral("GUNCEL"), guncel.toLongLong() + 1);
        l.post(); // every line is written, so the database prices each one again
    }
    l.moveTo(keep);
    readSlipBack();
}

void TFrm_DataModule::newBarcode() {
    Tbl_Emanet_Fis.setValue(QStringLiteral("BARKOD"), freeSlipBarcode());
    postSlip();
}

TFrm_DataModule::AddKind TFrm_DataModule::addKind() {
    Dataset& s = Tbl_Emanet_Fis;
    if (s.value(QStringLiteral("TAHMINI_TESLIM")).isNull()) return AddKind::NeedsExpectedReturn;
    Dataset& kinds = Tbl_Grd_Cinsi;
    if (!kinds.isOpen() || kinds.isEmpty() || kinds.currentRow() < 0) return AddKind::NoKind;
    const QVariant kindId = kinds.value(kSlipId);
    postSlip();
    const QVariant slipId = s.value(kSlipId);

    Dataset& l = Tbl_Emanet_Fis_Satir;
    if (l.isEditing()) l.post();
    // The slip's few lines are all read, so a line of this kind is found among them.
    l.fetchAll();
    if (l.locate(QStringLiteral("CINSI_ID"), kindId)) {
        l.edit();
        const QVariant count = l.value(QStringLiteral("ADET"));
        l.setValue(QStringLiteral("ADET"), (count.isNull() ? 0 : count.toLongLong()) + 1);
    } else {
        l.append();
        l.setValue(QStringLiteral("EMANET_ID"), slipId);
        l.setValue(QStringLiteral("CINSI_ID"), kindId);
    }
    l.post(); // the database prices the line; the post reads it back
    readSlipBack();
    return AddKind::Added;
}

bool TFrm_DataModule::removeCurrentLine() {
    Dataset& l = Tbl_Emanet_Fis_Satir;
    if (!l.isOpen() || l.isEmpty() || l.currentRow() < 0) return false;
    if (l.isEditing()) l.post();
    // The slip is written first: removing the line rewrites the slip's totals in the database,
    // and the slip as read before that would no longer be the version stored.
    postSlip();
    l.remove(); // the whole line, whatever its count
    if (l.currentRow() >= 0) l.refreshRow();
    readSlipBack(); // with its new totals
    return true;
}

void TFrm_DataModule::selectLine(int row) {
    Dataset& l = Tbl_Emanet_Fis_Satir;
    if (!l.isOpen() || row == l.currentRow()) return;
    if (l.isEditing()) l.post(); // leaving a line posts it, as moving a dataset does
    l.moveTo(row);
}

void TFrm_DataModule::setPhotoName(const QString& name) {
    Tbl_Emanet_Fis.setValue(QStringLiteral("RESIM"), name.isEmpty() ? QVariant() : QVariant(name));
}

void TFrm_DataModule::setAmountReceived(const std::optional<txt::Decimal>& amount) {
    Tbl_Emanet_Fis.setValue(QStringLiteral("ALINAN_UCRET"),
                            amount ? QVariant::fromValue(*amount) : QVariant());
    postSlip();
}

bool TFrm_DataModule::barcodeNeedsCheck() {
    const QVariant barcode = Tbl_Emanet_Fis.value(QStringLiteral("BARKOD"));
    if (barcode.isNull() || barcode.toString().isEmpty()) return false;
    // A stored slip keeping the barcode it had is left alone: old data may already hold such a
    // pair, and refusing every change of those slips would help nobody.
    return m_newSlip || m_visitBarcode.isNull() || m_visitBarcode.toString() != barcode.toString();
}

void TFrm_DataModule::checkSlipHasItems() {
    const Dataset& s = Tbl_Emanet_Fis;
    if (!isHeld(s.value(QStringLiteral("TESLIMAT")))) return;
    const Dataset& l = Tbl_Emanet_Fis_Satir;
    const bool editingLine = l.isOpen() && l.isEditing();
    if (editingLine) {
        const QVariant count = l.value(QStringLiteral("ADET"));
        if (!count.isNull() && count.toLongLong() > 0) return;
    }
    // The stored lines, but the one being edited, which counts as it stands.
    fb::Statement items(Tr_Edit, QStringLiteral("SELECT FIRST 1 1 FROM EMANET_CINSI WHERE EMANET_ID = :ID "
                                                "AND COALESCE(ADET, 0) > 0 AND ID IS DISTINCT FROM :LINE"));
    items.setParam(QStringLiteral("ID"), s.value(kSlipId));
    items.setParam(QStringLiteral("LINE"), editingLine ? l.value(QStringLiteral("ID")) : QVariant());
    items.execute();
    const bool any = items.fetch();
    items.close();
    if (!any)
        throw txt::InputError(QStringLiteral("Fişte hiç emanet yok. Kaydetmeden önce \"Emanet Ekle >>\" ile "
                                             "en az bir emanet ekleyiniz.")
                                  .toStdString());
}

void TFrm_DataModule::saveSlip(const SlipSave& save) {
    Dataset& slip = Tbl_Emanet_Fis;
    Dataset& lines = Tbl_Emanet_Fis_Satir;
    // The refusals come before anything is written.
    checkSlip();
    checkSlipHasItems();
    const QString shown = slip.value(QStringLiteral("EVRAK_NO")).toString();
    std::vector<QVariant> typed;
    for (const Field& field : slip.fields())
        typed.push_back(slip.value(field.name));
    const bool claiming = m_newSlip;
    const bool guardBarcode = isHeld(slip.value(QStringLiteral("TESLIMAT"))) && barcodeNeedsCheck();
    const bool savepoint = claiming || guardBarcode;
    bool written = false;
    if (savepoint) {
        // The claim, the hold and the slip's write can be undone on their own: a save that fails
        // after them (a refusal, the write, printing, the commit) must neither keep the counter
        // held against the other counters nor use up a number.
        execute(Tr_Edit, QStringLiteral("SAVEPOINT SLIP_NUMBER"));
    }
    try {
        if (claiming) {
            const QString claimed = claimSlipNumber();
            // A number the operator typed over the offered one stays on the slip, as typed.
            if (shown.isEmpty() || shown == m_offeredNumber)
                slip.setValue(QStringLiteral("EVRAK_NO"), claimed);
        } else if (guardBarcode) {
            holdCounter();
        }
        // With the counter held, no other counter stores a slip until this one commits: a
        // barcode found on no other held slip now is on none when the commit comes.
        if (guardBarcode) {
            const QString barcode = slip.value(QStringLiteral("BARKOD")).toString();
            if (const auto other = heldSlipWithBarcode(barcode, slip.value(kSlipId)))
                throw txt::InputError(
                    QStringLiteral("\"Barkod Kodu\" %1, henüz geri verilmemiş %2 numaralı fişte de var. "
                                   "Fiş kaydedilmedi; \"Otomatik Barkod Oluştur\" ile yeni bir barkod "
                                   "alınız ya da başka bir barkod yazınız.")
                        .arg(barcode, *other)
                        .toStdString());
        }
        if (save.photoName)
            slip.setValue(QStringLiteral("RESIM"),
                          save.photoName->isEmpty() ? QVariant() : QVariant(*save.photoName));
        // The slip is written once, with everything it carries, before its lines: a line's
        // write changes the slip's totals in the database.
        if (slip.isEditing()) slip.post();
        written = true;
        if (lines.isEditing()) {
            lines.post();
            readSlipBack();
        }
        // The steps before the commit (printing) see the slip as stored, with its final number.
        if (save.beforeCommit) save.beforeCommit();
        if (m_visit)
            m_visit->commit();
        else
            Tr_Edit.commitRetaining();
    } catch (...) {
        if (savepoint) undoSaveSteps(written, typed, shown);
        throw;
    }
    if (claiming && !slip.isEditing()) slip.edit();
}

void TFrm_DataModule::undoSaveSteps(bool written, const std::vector<QVariant>& typed, const QString& shown) {
    Dataset& slip = Tbl_Emanet_Fis;
    try {
        execute(Tr_Edit, QStringLiteral("ROLLBACK TO SAVEPOINT SLIP_NUMBER"));
        // The slip as stored before the save, then what the operator had typed over it, which the
        // next "Kaydet" writes.
        if (written || !slip.isEditing()) readSlipBack();
        const std::vector<Field>& fields = slip.fields();
        for (size_t i = 0; i < fields.size() && i < typed.size(); ++i)
            if (!fields[i].name.startsWith(QLatin1String("RDB$"), Qt::CaseInsensitive))
                slip.setValue(fields[i].name, typed[i]);
        slip.setValue(QStringLiteral("EVRAK_NO"), shown);
    } catch (...) {
        // The connection is gone: nothing of the visit was committed, the error in hand says why.
    }
}

void TFrm_DataModule::cancelSlip() {
    try {
        if (m_visit)
            m_visit->rollback();
        else
            UnitOfWork(Tr_Edit, {&Tbl_Emanet_Fis, &Tbl_Emanet_Fis_Satir}).rollback();
    } catch (const fb::Error& e) {
        // With the connection gone, the server has dropped the visit's uncommitted work already:
        // the cancel is done, and the window can close.
        if (e.kind() != fb::ErrorKind::ConnectionLost) throw;
    }
}

void TFrm_DataModule::endSlipVisit() {
    m_visit.reset(); // a visit neither saved nor cancelled is rolled back here
    m_newSlip = false;
    for (Dataset* d : {&Tbl_Emanet_Fis_Satir, &Tbl_Emanet_Fis, &Tbl_Grd_Cinsi}) {
        try {
            d->close();
        } catch (...) {
        }
    }
}
