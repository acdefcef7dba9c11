/*
 * Generates the benchmark deposit database. fillKinds writes eight kinds with ten tariff bands
 * each and one settings row. create then inserts the slips, two lines per slip, through prepared
 * statements on one transaction, committing in batches. After the load it moves the three
 * sequences past the keys written, refreshes the index statistics, closes the attachment and turns
 * synchronous writes back on, reporting each phase through the progress callback. A fixed random
 * seed gives the same rows for the same slip count.
 */
#include "bench/benchdb.h"

#include "db/schema.h"
#include "platform/fb/fb.h"
#include "platform/text/decimal.h"
#include "tools/demodata.h"
#include "tools/forcedwrites.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <array>

namespace benchdb {

QDateTime firstIntake() {
    return QDateTime(QDate(2021, 1, 1), QTime(0, 0));
}
QDateTime lastIntake() {
    return QDateTime(QDate(2024, 12, 31), QTime(23, 59));
}

namespace {

// Slips per commit: each batch writes 20,000 slips and 40,000 lines, and the progress callback
// fires once per batch and once more after the last slip.
constexpr qint64 kSlipsPerTransaction = 20000;

// Eight kinds; a kind's position plus one becomes its CINSI ID, and the position also scales that
// kind's tariff prices in fillKinds.
constexpr std::array<const char16_t*, 8> kKinds{u"Valiz", u"Çanta",    u"Bavul",        u"Sırt Çantası",
                                                u"Koli",  u"Bisiklet", u"Kayak Takımı", u"Bebek Arabası"};
struct Band {
    int unit, first, last, lira;
};
// Ten bands are written for every kind, so 80 tariff rows in all; the lira column is scaled per
// kind in fillKinds.
constexpr std::array<Band, 10> kBands{{{0, 0, 1, 40},
                                       {0, 2, 4, 60},
                                       {0, 5, 12, 90},
                                       {0, 13, 24, 120},
                                       {1, 2, 3, 200},
                                       {1, 4, 7, 350},
                                       {2, 2, 2, 550},
                                       {2, 3, 4, 900},
                                       {3, 1, 1, 1100},
                                       {3, 2, 3, 2500}}};
constexpr std::array<const char16_t*, 12> kNames{
    u"Ahmet Yılmaz", u"Ayşe Kaya",  u"Mehmet Demir", u"Fatma Şahin", u"Mustafa Çelik", u"Zeynep Yıldız",
    u"Emre Öztürk",  u"Elif Aydın", u"Hüseyin Koç",  u"Şule Arslan", u"İbrahim Doğan", u"Özlem Kılıç"};

// Writes kind IDs 1 to 8, each with its ten bands, then the settings row. It returns the number of
// kinds, which create uses for the random kind choice and for the kind sequence.
qint64 fillKinds(fb::Transaction& tr) {
    fb::Statement kind(tr, QStringLiteral("INSERT INTO CINSI (ID, EMANET_CINSI) VALUES (:ID, :AD)"));
    fb::Statement tariff(tr, QStringLiteral("INSERT INTO TARIFE (CINSI_ID, TURU, ILK, SON, UCRET) "
                                            "VALUES (:CINSI, :TURU, :ILK, :SON, :UCRET)"));
    for (size_t k = 0; k < kKinds.size(); ++k) {
        const qint64 id = static_cast<qint64>(k) + 1;
        kind.setParam(QStringLiteral("ID"), id);
        kind.setParam(QStringLiteral("AD"), QString::fromUtf16(kKinds[k]));
        kind.execute();
        for (const Band& b : kBands) {
            tariff.setParam(QStringLiteral("CINSI"), id);
            tariff.setParam(QStringLiteral("TURU"), b.unit);
            tariff.setParam(QStringLiteral("ILK"), b.first);
            tariff.setParam(QStringLiteral("SON"), b.last);
            tariff.setParam(QStringLiteral("UCRET"),
                            QVariant::fromValue(txt::Decimal(qint64(b.lira) * (90 + 10 * qint64(k)), 2)));
            tariff.execute();
        }
    }
    fb::Statement settings(tr,
                           QStringLiteral("INSERT INTO TANIMLAR (CALISMA_TURU, FIS_NO) VALUES (1, NULL)"));
    settings.execute();
    return static_cast<qint64>(kKinds.size());
}

} // namespace

void create(const QString& path, qint64 slips, const std::function<void(const Progress&)>& progress) {
    schema::createDeposit(path);
    setForcedWrites(path, false);

    fb::ConnectionParams params;
    params.database = path;
    params.password = QStringLiteral("tulipfarm");
    fb::Attachment db;
    db.open(params);
    fb::Transaction tr(db);
    const qint64 kinds = fillKinds(tr);
    tr.commit();

    fb::Statement slip(
        tr, QStringLiteral("INSERT INTO EMANET_FISI (ID, EVRAK_NO, BARKOD, EMANET_ALAN, EMANET_VEREN, "
                           "ALIS_TARIH, VERIS_TARIH, ADI_SOYADI, TC_NO, RAF, TAHMINI_TESLIM, "
                           "TESLIMAT, NOTLAR, ALINAN_UCRET) VALUES (:ID, :EVRAK_NO, :BARKOD, "
                           ":ALAN, :VEREN, :ALIS, :VERIS, :AD, :TC, :RAF, :TAHMINI, :TESLIMAT, "
                           ":NOTLAR, :ALINAN)"));
    fb::Statement line(tr,
                       QStringLiteral("INSERT INTO EMANET_CINSI (ID, EMANET_ID, CINSI_ID) VALUES (:ID, :FIS, "
                                      ":CINSI)"));

    // A fixed seed, so the same slip count yields the same rows on every generation.
    QRandomGenerator random(1254);
    const qint64 spanSeconds = firstIntake().secsTo(lastIntake());
    const QDateTime stillHeldFrom = lastIntake().addDays(-3);
    QElapsedTimer timer;
    timer.start();
    for (qint64 i = 0; i < slips; ++i) {
        const qint64 id = i + 1;
        // Evenly spread, a little jitter inside each slot, so intake order follows the slip number.
        const qint64 slot = spanSeconds / slips;
        // slot is the floor of the spacing and the jitter stays below it, so intakes rise strictly
        // with i. With a million slips, a span of about 126.2 million seconds gives a slot of 126
        // seconds. A slot of 0 or 1 gets no jitter, which also keeps bounded() from being called
        // with 0.
        const QDateTime intake = firstIntake().addSecs(i * spanSeconds / slips +
                                                       (slot > 1 ? qint64(random.bounded(int(slot))) : 0));
        // Only slips taken in before the last three days can be returned, 97 in 100 of them. Their
        // return lies 1 to 72 hours after intake, so no return falls after lastIntake and the last
        // days stay held.
        const bool returned = intake < stillHeldFrom && random.bounded(100) < 97;
        const QString name = QString::fromUtf16(kNames[random.bounded(int(kNames.size()))]);
        // Nine digits with a non-zero first digit, handed to demo::identityNumber.
        QString nine = QString::number(1 + random.bounded(9));
        for (int d = 0; d < 8; ++d)
            nine += QChar(u'0' + random.bounded(10));
        quint64 barcode = 0;
        // Nine base-9 digits, a value below 9^9 = 387,420,489, handed to demo::slipBarcode.
        for (int d = 0; d < 9; ++d)
            barcode = barcode * 9 + random.bounded(9);

        slip.setParam(QStringLiteral("ID"), id);
        // The slip number is the ID padded to seven digits, e.g. 42 gives 0000042, so text order
        // matches ID order up to 9,999,999 slips.
        slip.setParam(QStringLiteral("EVRAK_NO"), QStringLiteral("%1").arg(id, 7, 10, QChar(u'0')));
        slip.setParam(QStringLiteral("BARKOD"), demo::slipBarcode(barcode));
        slip.setParam(QStringLiteral("ALAN"), QStringLiteral("Serkan Güneş"));
        slip.setParam(QStringLiteral("VEREN"), name);
        slip.setParam(QStringLiteral("ALIS"), intake);
        slip.setParam(QStringLiteral("VERIS"),
                      returned ? QVariant(intake.addSecs(3600 + random.bounded(71 * 3600))) : QVariant());
        slip.setParam(QStringLiteral("AD"), name);
        slip.setParam(QStringLiteral("TC"), demo::identityNumber(nine));
        slip.setParam(
            QStringLiteral("RAF"),
            QStringLiteral("%1-%2").arg(QChar(u'A' + random.bounded(6))).arg(1 + random.bounded(20)));
        slip.setParam(QStringLiteral("TAHMINI"), intake.addDays(1));
        slip.setParam(QStringLiteral("TESLIMAT"), returned ? 1 : 0);
        slip.setParam(QStringLiteral("NOTLAR"),
                      random.bounded(100) < 5
                          ? QVariant(QStringLiteral("Kırılacak eşya var, dikkatli taşınmalı."))
                          : QVariant());
        slip.setParam(QStringLiteral("ALINAN"),
                      returned ? QVariant::fromValue(txt::Decimal(10000, 2)) : QVariant());
        slip.execute();

        const qint64 first = random.bounded(int(kinds));
        // The offset runs from 1 to kinds − 1, so the result never lands back on first: with 8
        // kinds and first = 7, an offset of 1 wraps to 0. This needs at least two kinds.
        const qint64 second = (first + 1 + random.bounded(int(kinds - 1))) % kinds; // another kind
        for (int l = 0; l < 2; ++l) {
            // Line IDs 2i+1 and 2i+2 fill 1 to 2·slips without gaps.
            line.setParam(QStringLiteral("ID"), 2 * i + 1 + l);
            line.setParam(QStringLiteral("FIS"), id);
            line.setParam(QStringLiteral("CINSI"), 1 + (l == 0 ? first : second));
            line.execute();
        }

        // The final batch is committed even when slips is not a multiple of the batch size.
        if ((i + 1) % kSlipsPerTransaction == 0 || i + 1 == slips) {
            tr.commit();
            if (progress) progress({{}, i + 1, double(timer.elapsed()) / 1000.0});
        }
    }

    auto phase = [&](const QString& name) {
        if (progress) progress({name, slips, double(timer.elapsed()) / 1000.0});
    };
    // The generators continue after the keys written.
    db.executeImmediate(QStringLiteral("ALTER SEQUENCE GEN_EMANET_FISI_ID RESTART WITH %1").arg(slips));
    db.executeImmediate(QStringLiteral("ALTER SEQUENCE GEN_EMANET_CINSI_ID RESTART WITH %1").arg(2 * slips));
    db.executeImmediate(QStringLiteral("ALTER SEQUENCE GEN_CINSI_ID RESTART WITH %1").arg(kinds));
    phase(QStringLiteral("generators set"));
    schema::refreshStatistics(db);
    phase(QStringLiteral("index statistics"));
    db.close();
    phase(QStringLiteral("closed"));
    // Synchronous writes are switched back on only after the attachment is closed.
    setForcedWrites(path, true);
    phase(QStringLiteral("synchronous writes on"));
}

} // namespace benchdb
