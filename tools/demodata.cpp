/*
 * Builds demonstration content for an empty deposit database, along with the checksum helpers its
 * slips use. fill passes a connection to a Generator. Its run inserts, inside one transaction, the
 * item kinds with their tariff bands, a pool of customers, a day-by-day series of slips with their
 * lines and payments, and finally the settings row, committing once at the end. Every random
 * choice comes from one generator seeded with the given seed, so the same seed and the same now
 * produce the same rows. Adding, removing or reordering any draw shifts every later one.
 */
#include "tools/demodata.h"

#include "platform/fb/fb.h"
#include "platform/text/decimal.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace demo {

// Writes the low nine base-9 digits of the number after 869, most significant first, so each digit
// is 0 to 8 and higher base-9 digits are dropped. Example: 10 is 000000011 in base 9, which gives
// 869000000011 and, with check digit 1, the barcode 8690000000111.
QString slipBarcode(quint64 nineDigits) {
    QString twelve = QStringLiteral("869");
    for (int i = 8; i >= 0; --i) {
        quint64 p = 1;
        for (int k = 0; k < i; ++k)
            p *= 9;
        twelve += QChar(u'0' + int(nineDigits / p % 9));
    }
    return twelve + QChar(u'0' + ean13CheckDigit(twelve));
}

// Weights the digits 1, 3, 1, 3 from the left and returns what brings the sum up to a multiple of
// ten. For 869000000011 the sum is 8+18+9+1+3 = 39, so the digit is 1. A sum of 40 gives 0 through
// the outer modulo. Expects twelve digit characters.
int ean13CheckDigit(const QString& twelveDigits) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

// The tenth digit is seven times the odd-place sum less the even-place sum, modulo 10; adding 10
// before the second modulo brings a negative remainder back into 0 to 9. The eleventh digit is the
// sum of the first ten, modulo 10. For 100000000: odd 1, even 0, tenth 7, sum 8, giving
// 10000000078.
QString identityNumber(const QString& nineDigits) {
    std::array<int, 11> d{};
    for (int i = 0; i < 9; ++i)
        d[i] = nineDigits.at(i).digitValue();
    const int odd = d[0] + d[2] + d[4] + d[6] + d[8];
    const int even = d[1] + d[3] + d[5] + d[7];
    d[9] = ((odd * 7 - even) % 10 + 10) % 10;
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += d[i];
    d[10] = sum % 10;
    QString text;
    for (int v : d)
        text += QChar(u'0' + v);
    return text;
}

namespace {

struct Kind {
    const char16_t* name;
    int weight;       // how often it is deposited
    int pricePercent; // of the base tariff; 0 = kept free of charge (no tariff rows)
};

// Base tariff in lira: unit (0 hours, 1 days, 2 weeks, 3 months), band, price of the band.
struct Band {
    int unit, first, last, lira;
};

// The weights add up to 100, so each reads as a percentage while every kind is still available.
// The umbrella, at 0 percent, gets no tariff rows but can still appear on slips.
constexpr std::array<Kind, 9> kKinds{{
    {u"Valiz", 30, 100},
    {u"Çanta", 20, 75},
    {u"Bavul", 15, 125},
    {u"Sırt Çantası", 15, 75},
    {u"Koli", 8, 100},
    {u"Bisiklet", 4, 150},
    {u"Kayak Takımı", 3, 150},
    {u"Bebek Arabası", 3, 125},
    {u"Şemsiye", 2, 0},
}};

// Every priced kind gets all ten bands, each band price scaled by that kind's pricePercent in
// addKinds.
constexpr std::array<Band, 10> kBands{{
    {0, 0, 1, 40},
    {0, 2, 4, 60},
    {0, 5, 12, 90},
    {0, 13, 24, 120},
    {1, 2, 3, 200},
    {1, 4, 7, 350},
    {2, 2, 2, 550},
    {2, 3, 4, 900},
    {3, 1, 1, 1100},
    {3, 2, 3, 2500},
}};

constexpr std::array<const char16_t*, 24> kFirstNames{
    u"Ahmet",   u"Mehmet", u"Ayşe",    u"Fatma", u"Mustafa", u"Zeynep", u"Emre",  u"Elif",
    u"Hüseyin", u"Şule",   u"İbrahim", u"Özlem", u"Hasan",   u"Gülşen", u"Murat", u"Çiğdem",
    u"Ömer",    u"Büşra",  u"Yusuf",   u"Derya", u"Kemal",   u"Sevgi",  u"Oğuz",  u"İpek"};
constexpr std::array<const char16_t*, 20> kSurnames{u"Yılmaz", u"Kaya",     u"Demir",  u"Şahin", u"Çelik",
                                                    u"Yıldız", u"Yıldırım", u"Öztürk", u"Aydın", u"Özdemir",
                                                    u"Arslan", u"Doğan",    u"Kılıç",  u"Aslan", u"Çetin",
                                                    u"Kara",   u"Koç",      u"Kurt",   u"Özkan", u"Şimşek"};
constexpr std::array<const char16_t*, 3> kStaff{u"Serkan Güneş", u"Nazlı Erdoğan", u"Tolga Akın"};
constexpr std::array<const char16_t*, 6> kNotes{
    u"Kırılacak eşya var, dikkatli taşınmalı.", u"Müşteri teslim saatini telefonla bildirecek.",
    u"Valizin kilidi bozuk, bantla kapatıldı.", u"Koli bantlı, içeriği müşteri beyanına göre kaydedildi.",
    u"Teslim alırken kimlik gösterecek.",       u"Eşyayı yakını teslim alabilir."};

struct Customer {
    QString name;
    QString identity;
};

class Generator {
public:
    Generator(fb::Attachment& db, const QDateTime& now, quint32 seed)
        : m_now(now), m_random(seed), m_tr(db) {}

    // The order matters: addSlip draws from the kinds and customers and uses the prepared
    // statements, so all three must exist before the first day. Days run from three months before
    // now up to and including now's date.
    int run() {
        addKinds();
        makeCustomers(160);
        prepareSlipStatements();
        const QDate firstDay = m_now.date().addMonths(-3);
        for (QDate day = firstDay; day <= m_now.date(); day = day.addDays(1))
            addDay(day);
        // Updates every settings row with the last slip number. When the table has no row, one is
        // inserted instead, so the settings exist either way.
        fb::Statement settings(m_tr, QStringLiteral("UPDATE TANIMLAR SET CALISMA_TURU = 1, FIS_NO = :FIS"));
        settings.setParam(QStringLiteral("FIS"), slipNumber(m_slips));
        settings.execute();
        if (settings.rowsAffected() == 0) {
            fb::Statement insert(m_tr, QStringLiteral("INSERT INTO TANIMLAR (ID, CALISMA_TURU, FIS_NO) "
                                                      "VALUES (NEXT VALUE FOR GEN_TANIMLAR_ID, 1, :FIS)"));
            insert.setParam(QStringLiteral("FIS"), slipNumber(m_slips));
            insert.execute();
        }
        m_tr.commit();
        return m_slips;
    }

private:
    // Returns 0 to n-1; chance(p) is therefore true for p of the 100 equally likely outcomes.
    int below(int n) { return static_cast<int>(m_random.bounded(n)); }
    bool chance(int percent) { return below(100) < percent; }
    // Zero-padded to six digits: 42 becomes 000042.
    static QString slipNumber(int n) { return QStringLiteral("%1").arg(n, 6, 10, QChar(u'0')); }

    void addKinds() {
        fb::Statement kind(m_tr, QStringLiteral("INSERT INTO CINSI (ID, EMANET_CINSI) "
                                                "VALUES (NEXT VALUE FOR GEN_CINSI_ID, :AD) RETURNING ID"));
        fb::Statement tariff(m_tr,
                             QStringLiteral("INSERT INTO TARIFE (ID, CINSI_ID, TURU, ILK, SON, UCRET) "
                                            "VALUES (NEXT VALUE FOR GEN_TARIFE_ID, :CINSI, :TURU, :ILK, "
                                            ":SON, :UCRET)"));
        for (const Kind& k : kKinds) {
            kind.setParam(QStringLiteral("AD"), QString::fromUtf16(k.name));
            kind.execute();
            const qint64 id = kind.value(0).toLongLong();
            m_kindIds.push_back(id);
            m_kindWeights.push_back(k.weight);
            if (k.pricePercent == 0) continue;
            for (const Band& b : kBands) {
                // Prices are rounded to whole five liras.
                const qint64 lira = (b.lira * k.pricePercent + 250) / 500 * 5;
                tariff.setParam(QStringLiteral("CINSI"), id);
                tariff.setParam(QStringLiteral("TURU"), b.unit);
                tariff.setParam(QStringLiteral("ILK"), b.first);
                tariff.setParam(QStringLiteral("SON"), b.last);
                tariff.setParam(QStringLiteral("UCRET"), QVariant::fromValue(txt::Decimal(lira * 100, 2)));
                tariff.execute();
            }
        }
    }

    void makeCustomers(int count) {
        QSet<QString> seen;
        // Retries until count distinct identity numbers exist; only identities are checked, so
        // names may repeat.
        while (static_cast<int>(m_customers.size()) < count) {
            Customer c;
            c.name = QString::fromUtf16(kFirstNames[below(kFirstNames.size())]) + u' ' +
                     QString::fromUtf16(kSurnames[below(kSurnames.size())]);
            // The first digit is 1 to 9, because identityNumber needs a non-zero first digit.
            QString nine = QString::number(1 + below(9));
            for (int i = 0; i < 8; ++i)
                nine += QChar(u'0' + below(10));
            c.identity = identityNumber(nine);
            if (seen.contains(c.identity)) continue;
            seen.insert(c.identity);
            m_customers.push_back(c);
        }
    }

    // Each statement is prepared once and re-executed for every slip with new parameters. addSlip
    // dereferences these pointers, so this must run before any day is added.
    void prepareSlipStatements() {
        m_slip = std::make_unique<fb::Statement>(
            m_tr,
            QStringLiteral("INSERT INTO EMANET_FISI (ID, EVRAK_NO, BARKOD, EMANET_ALAN, EMANET_VEREN, "
                           "ALIS_TARIH, VERIS_TARIH, ADI_SOYADI, TC_NO, RAF, TAHMINI_TESLIM, TESLIMAT, "
                           "NOTLAR) VALUES (NEXT VALUE FOR GEN_EMANET_FISI_ID, :EVRAK_NO, :BARKOD, "
                           ":ALAN, :VEREN, :ALIS, :VERIS, :AD, :TC, :RAF, :TAHMINI, :TESLIMAT, :NOTLAR) "
                           "RETURNING ID"));
        m_line = std::make_unique<fb::Statement>(
            m_tr, QStringLiteral("INSERT INTO EMANET_CINSI (ID, EMANET_ID, CINSI_ID) "
                                 "VALUES (NEXT VALUE FOR GEN_EMANET_CINSI_ID, :FIS, :CINSI) RETURNING ID"));
        m_count = std::make_unique<fb::Statement>(
            m_tr, QStringLiteral("UPDATE EMANET_CINSI SET ADET = :ADET WHERE ID = :ID"));
        // The amount received is what the database priced, less an unpaid part on some slips.
        m_paid = std::make_unique<fb::Statement>(
            m_tr, QStringLiteral("UPDATE EMANET_FISI SET ALINAN_UCRET = MAXVALUE(TUTAR - :EKSIK, 0) "
                                 "WHERE ID = :ID"));
    }

    // Weighted choice among the kinds not yet on the slip. Example: with Valiz taken the total is
    // 70; a draw of 25 passes Valiz, drops to 5 after Çanta's 20, and stops at Bavul because 5 is
    // below its 15.
    qint64 pickKind(const std::vector<qint64>& taken) {
        int total = 0;
        for (size_t i = 0; i < m_kindIds.size(); ++i)
            if (std::find(taken.begin(), taken.end(), m_kindIds[i]) == taken.end()) total += m_kindWeights[i];
        int r = below(total);
        for (size_t i = 0; i < m_kindIds.size(); ++i) {
            if (std::find(taken.begin(), taken.end(), m_kindIds[i]) != taken.end()) continue;
            if (r < m_kindWeights[i]) return m_kindIds[i];
            r -= m_kindWeights[i];
        }
        return m_kindIds.front();
    }

    // Nine draws of 0 to 8 build a number below 9 to the ninth power, so slipBarcode keeps every
    // digit. A code already handed out in this run is drawn again.
    QString newBarcode() {
        for (;;) {
            quint64 nine = 0;
            for (int i = 0; i < 9; ++i)
                nine = nine * 9 + static_cast<quint64>(below(9));
            const QString code = slipBarcode(nine);
            if (!m_barcodes.contains(code)) {
                m_barcodes.insert(code);
                return code;
            }
        }
    }

    // How long the depositor means to leave the items, in minutes.
    int plannedStay() {
        // Splits 55, 25, 12 and 8 percent over the four ranges. Each upper end is exclusive, so
        // the first range is 60 to 719 minutes.
        const int r = below(100);
        if (r < 55) return 60 + below(11 * 60);         // 1 to 12 hours
        if (r < 80) return 13 * 60 + below(59 * 60);    // 13 to 72 hours
        if (r < 92) return 4 * 1440 + below(10 * 1440); // 4 to 14 days
        return 15 * 1440 + below(30 * 1440);            // 15 to 45 days
    }

    void addDay(const QDate& day) {
        // Two to seven intakes a day, at minutes 420 to 1349. They are sorted so that slip numbers
        // rise with intake time.
        const int count = 2 + below(6);
        std::vector<int> minutes;
        for (int i = 0; i < count; ++i)
            minutes.push_back(7 * 60 + below(15 * 60 + 30)); // 07:00 to 22:30
        std::sort(minutes.begin(), minutes.end());
        for (int m : minutes) {
            const QDateTime intake(day, QTime(m / 60, m % 60, below(60)));
            // Since the minutes are sorted, the first intake not at least ten minutes before now
            // ends the day, and every later intake is skipped with it.
            if (intake >= m_now.addSecs(-600)) break;
            addSlip(intake);
        }
    }

    void addSlip(const QDateTime& intake) {
        // Incremented first, so the first slip is 000001 and m_slips ends equal to the last slip
        // number.
        ++m_slips;
        const Customer& customer = m_customers[below(static_cast<int>(m_customers.size()))];
        const QDateTime returned = intake.addSecs(qint64(plannedStay()) * 60 + below(60));
        // A few deposits are never fetched in time; they stay held past their expected return.
        const bool handedBack = returned < m_now && !chance(4);
        // 80 percent expect a one-day stay and the rest 2 to 7 days, drawn independently of the
        // planned stay above.
        const int expectedDays = chance(80) ? 1 : 2 + below(6);

        fb::Statement& s = *m_slip;
        s.setParam(QStringLiteral("EVRAK_NO"), slipNumber(m_slips));
        s.setParam(QStringLiteral("BARKOD"), newBarcode());
        s.setParam(QStringLiteral("ALAN"), QString::fromUtf16(kStaff[below(kStaff.size())]));
        // Nine in ten are handed in by the customer; otherwise by any customer drawn at random,
        // possibly the same one.
        s.setParam(QStringLiteral("VEREN"),
                   chance(90) ? customer.name : m_customers[below(int(m_customers.size()))].name);
        s.setParam(QStringLiteral("ALIS"), intake);
        s.setParam(QStringLiteral("VERIS"), handedBack ? QVariant(returned) : QVariant());
        s.setParam(QStringLiteral("AD"), customer.name);
        s.setParam(QStringLiteral("TC"), customer.identity);
        s.setParam(
            QStringLiteral("RAF"),
            QStringLiteral("%1-%2").arg(QChar(u'A' + below(6))).arg(1 + below(20), 2, 10, QChar(u'0')));
        s.setParam(QStringLiteral("TAHMINI"), intake.addDays(expectedDays));
        s.setParam(QStringLiteral("TESLIMAT"), handedBack ? 1 : 0);
        s.setParam(QStringLiteral("NOTLAR"),
                   chance(10) ? QVariant(QString::fromUtf16(kNotes[below(kNotes.size())])) : QVariant());
        s.execute();
        const qint64 slipId = s.value(0).toLongLong();

        const int r = below(100);
        // 60 percent get one line, 30 percent two and 10 percent three. Recording each pick in
        // taken keeps the kinds distinct within a slip.
        const int lines = r < 60 ? 1 : r < 90 ? 2 : 3;
        std::vector<qint64> taken;
        for (int i = 0; i < lines; ++i) {
            const qint64 kind = pickKind(taken);
            taken.push_back(kind);
            m_line->setParam(QStringLiteral("FIS"), slipId);
            m_line->setParam(QStringLiteral("CINSI"), kind);
            m_line->execute();
            // 75 percent are one piece; of the rest, 80 percent are two and 20 percent three, i.e.
            // 20 and 5 percent overall. Only counts above one get the separate update.
            const int pieces = chance(75) ? 1 : chance(80) ? 2 : 3;
            if (pieces > 1) {
                m_count->setParam(QStringLiteral("ID"), m_line->value(0).toLongLong());
                m_count->setParam(QStringLiteral("ADET"), pieces);
                m_count->execute();
            }
        }

        // Runs only after every line and count of the slip has been written. About 8 percent of
        // handed-back slips get a non-zero unpaid part; held slips get no payment update at all.
        if (handedBack) {
            m_paid->setParam(QStringLiteral("ID"), slipId);
            m_paid->setParam(QStringLiteral("EKSIK"),
                             QVariant::fromValue(txt::Decimal(chance(8) ? 5000 : 0, 2)));
            m_paid->execute();
        }
    }

    QDateTime m_now;
    QRandomGenerator m_random;
    fb::Transaction m_tr;
    // Parallel to m_kindWeights: the same index is the same kind, in kKinds order.
    std::vector<qint64> m_kindIds;
    std::vector<int> m_kindWeights;
    std::vector<Customer> m_customers;
    // Holds the barcodes given out in this run and serves only to avoid repeats within it.
    QSet<QString> m_barcodes;
    // Declared after m_tr, so these statements are destroyed before the transaction.
    std::unique_ptr<fb::Statement> m_slip, m_line, m_count, m_paid;
    int m_slips = 0;
};

} // namespace

int fill(fb::Attachment& db, const QDateTime& now, quint32 seed) {
    Generator generator(db, now, seed);
    return generator.run();
}

} // namespace demo
