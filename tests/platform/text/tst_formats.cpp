/*
 * Data-driven Qt tests check the Turkish text conventions of the txt functions: case folding,
 * number and exact-decimal formatting with "." grouping and "," decimal marks, sectioned format
 * patterns, parsing of numbers and dd.MM.yyyy dates, date texts for SQL statements, and the
 * application locale. Each *_data slot supplies rows that QFETCH reads in the slot of the same
 * name without the suffix. patterns cross-checks the double and txt::Decimal overloads by
 * round-tripping each value through formatNumber and parseDecimal.
 */
#include "platform/text/formats.h"
#include "platform/text/textfold.h"

#include <QLocale>
#include <QtTest>

using namespace txt;

class TestFormats : public QObject {
    Q_OBJECT

private slots:
    // Searches ignore letter case the Turkish way.
    void foldsTurkishCase() {
        const struct {
            const char* a;
            const char* b;
            bool same;
        } cases[] = {{"İSTANBUL", "istanbul", true},
                     {"IŞIK", "ışık", true},
                     {"ISPARTA", "isparta", false},
                     {"ÇĞÖÜŞ", "çğöüş", true},
                     {"Abc", "aBC", true}};
        for (const auto& c : cases)
            QCOMPARE(foldCase(QString::fromUtf8(c.a)) == foldCase(QString::fromUtf8(c.b)), c.same);
    }

    void numbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QString>("expected");
        // Groups of three digits are joined by "." and decimals follow ",". A value of three
        // digits or fewer, such as 999, gets no separator.
        QTest::newRow("grouped, two places") << 1234567.5 << 2 << true << "1.234.567,50";
        QTest::newRow("no grouping") << 1234567.5 << 2 << false << "1234567,50";
        QTest::newRow("no places") << 1234.0 << 0 << true << "1.234";
        QTest::newRow("three digits stay ungrouped") << 999.0 << 0 << true << "999";
        QTest::newRow("negative") << -1234.5 << 2 << true << "-1.234,50";
        QTest::newRow("zero") << 0.0 << 3 << true << "0,000";
        QTest::newRow("below one") << 0.05 << 2 << true << "0,05";
        // Halves round away from zero in both directions (2.5 to 3, -2.5 to -3), not to the even
        // neighbour.
        QTest::newRow("half rounds away from zero") << 2.5 << 0 << true << "3";
        QTest::newRow("negative half rounds away from zero") << -2.5 << 0 << true << "-3";
        // The double nearest 1.005 lies just below it, so plain binary rounding would give 1,00.
        // The expected 1,01 requires rounding the decimal value as written.
        QTest::newRow("1.005 rounds as written") << 1.005 << 2 << true << "1,01";
        QTest::newRow("carry into a new group") << 999999.996 << 2 << true << "1.000.000,00";
        // A negative value that rounds to zero prints no minus sign.
        QTest::newRow("negative that rounds to zero has no sign") << -0.004 << 2 << true << "0,00";
        QTest::newRow("large") << 12345678901234.0 << 0 << true << "12.345.678.901.234";
    }

    void numbers() {
        QFETCH(double, value);
        QFETCH(int, places);
        QFETCH(bool, thousands);
        QFETCH(QString, expected);
        QCOMPARE(formatNumber(value, places, thousands), expected);
    }

    void decimals_data() {
        QTest::addColumn<qint64>("units");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("expected");
        // A Decimal holds units / 10^scale: 123456750 at scale 4 is 12345.6750. Places of -1 keeps
        // the decimal's own scale, and 2 places rounds half up to 12.345,68.
        QTest::newRow("own places") << qint64(123456750) << 4 << -1 << "12.345,6750";
        QTest::newRow("fewer places round half up") << qint64(123456750) << 4 << 2 << "12.345,68";
        QTest::newRow("more places pad") << qint64(-125) << 1 << 3 << "-12,500";
        QTest::newRow("integer") << qint64(1000000) << 0 << -1 << "1.000.000";
        // The smallest qint64 has no positive counterpart, so this row checks that its magnitude
        // still prints in full: -9223372036854775808 units at scale 2.
        QTest::newRow("smallest value")
            << std::numeric_limits<qint64>::min() << 2 << -1 << "-92.233.720.368.547.758,08";
        QTest::newRow("negative rounding to zero") << qint64(-4) << 3 << 2 << "0,00";
    }

    void decimals() {
        QFETCH(qint64, units);
        QFETCH(int, scale);
        QFETCH(int, places);
        QFETCH(QString, expected);
        QCOMPARE(formatDecimal(txt::Decimal(units, scale), places), expected);
    }

    void patterns_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // Sections split by ";" serve positive, negative and zero values. In a pattern, "," turns
        // grouping on and "." marks the decimals, although the output uses ",". "0" is a required
        // digit, "#" an optional one, and quoted text is copied as it stands.
        QTest::newRow("money") << 1234.5 << ",0.00 ;-,0.00 "
                               << "1.234,50 ";
        QTest::newRow("money negative") << -1234.5 << ",0.00 ;-,0.00 "
                                        << "-1.234,50 ";
        QTest::newRow("unit price") << 12.5 << ",0.0000;-,0.0000"
                                    << "12,5000";
        QTest::newRow("count without decimals") << 3.0 << ",0"
                                                << "3";
        QTest::newRow("optional decimals") << 2.5 << "0.##"
                                           << "2,5";
        QTest::newRow("optional decimals whole") << 2.0 << "0.##"
                                                 << "2";
        QTest::newRow("optional whole digit") << 0.5 << "#.00"
                                              << ",50";
        QTest::newRow("one section, negative") << -7.0 << "0.0"
                                               << "-7,0";
        QTest::newRow("zero section") << 0.0 << "0.00;-0.00;'Yok'"
                                      << "Yok";
        QTest::newRow("quoted text") << 5.0 << "0 \"TL\""
                                     << "5 TL";
        // A negative section supplies its own brackets, with no minus sign. "(0.00)" gives
        // "(5,00)" for -5.
        QTest::newRow("negative in brackets") << -5.0 << "0.00;(0.00)"
                                              << "(5,00)";
    }

    void patterns() {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(formatPattern(value, pattern), expected);
        // An exact txt::Decimal of the same value gives the same text.
        const auto exact = parseDecimal(formatNumber(value, 6, false), 6);
        QVERIFY(exact);
        QCOMPARE(formatPattern(*exact, pattern), expected);
    }

    void parsing_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("units"); // at scale 2
        QTest::addColumn<bool>("readsAsNumber");
        // parseDecimal at scale 2 accepts trailing zeros ("1,500") but refuses extra nonzero
        // decimals ("1,505"), which parseNumber still reads as a double. "." is only a group mark
        // in groups of three, so "12.5" and "1.23.456" fail both parsers.
        QTest::newRow("grouped") << "1.234.567,50" << true << qint64(123456750) << true;
        QTest::newRow("ungrouped") << "1234567,5" << true << qint64(123456750) << true;
        QTest::newRow("negative") << "-12,25" << true << qint64(-1225) << true;
        QTest::newRow("blanks around") << "  42 " << true << qint64(4200) << true;
        QTest::newRow("fraction only") << ",5" << true << qint64(50) << true;
        QTest::newRow("extra zero decimals") << "1,500" << true << qint64(150) << true;
        QTest::newRow("too many decimals") << "1,505" << false << qint64(0) << true;
        QTest::newRow("point is not a decimal mark") << "12.5" << false << qint64(0) << false;
        QTest::newRow("bad grouping") << "1.23.456" << false << qint64(0) << false;
        QTest::newRow("letters") << "12a" << false << qint64(0) << false;
        QTest::newRow("empty") << "" << false << qint64(0) << false;
        QTest::newRow("sign only") << "-" << false << qint64(0) << false;
        // These digit strings exceed qint64 once scaled to 2 places, so parseDecimal refuses them,
        // while parseNumber still reads them as doubles.
        QTest::newRow("overflow") << "999999999999999999999" << false << qint64(0) << true;
        QTest::newRow("twenty digits") << "12345678901234567890" << false << qint64(0) << true;
        QTest::newRow("whole number") << "12" << true << qint64(1200) << true;
    }

    void parsing() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, units);
        QFETCH(bool, readsAsNumber);
        const auto decimal = parseDecimal(text, 2);
        QCOMPARE(decimal.has_value(), valid);
        QCOMPARE(parseNumber(text).has_value(), readsAsNumber);
        if (valid) {
            QCOMPARE(decimal->units(), units);
            QCOMPARE(decimal->scale(), 2);
            // Valid rows must give the same number from both parsers: units / 100.
            QCOMPARE(parseNumber(text).value(), double(units) / 100);
        }
    }

    void dates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: refused
        // Dates are day.month.year, with optional leading zeros and an optional HH:mm or HH:mm:ss
        // time. The year 08 reads as 2008 and 98 as 1998. An invalid expected QDateTime marks a
        // row that must be refused.
        QTest::newRow("date") << "31.12.2008" << QDateTime(QDate(2008, 12, 31), QTime(0, 0));
        QTest::newRow("single digits") << "1.2.2008" << QDateTime(QDate(2008, 2, 1), QTime(0, 0));
        QTest::newRow("two-digit year, 2000s") << "01.10.08" << QDateTime(QDate(2008, 10, 1), QTime(0, 0));
        QTest::newRow("two-digit year, 1900s") << "01.10.98" << QDateTime(QDate(1998, 10, 1), QTime(0, 0));
        QTest::newRow("with minutes") << "03.09.2014 17:05" << QDateTime(QDate(2014, 9, 3), QTime(17, 5));
        QTest::newRow("with seconds")
            << "03.09.2014 17:05:09" << QDateTime(QDate(2014, 9, 3), QTime(17, 5, 9));
        QTest::newRow("leap day") << "29.02.2008" << QDateTime(QDate(2008, 2, 29), QTime(0, 0));
        QTest::newRow("no leap day") << "29.02.2009" << QDateTime();
        QTest::newRow("month 13") << "01.13.2008" << QDateTime();
        QTest::newRow("hour 24") << "01.01.2008 24:00" << QDateTime();
        QTest::newRow("slashes") << "31/12/2008" << QDateTime();
        QTest::newRow("year first") << "2008-12-31" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }

    void dates() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = parseDateTime(text);
        // A value is returned exactly when the row expects a valid result.
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed) QCOMPARE(*parsed, expected);
    }

    void textsOfDates() {
        const QDateTime value(QDate(2008, 10, 1), QTime(9, 5, 7));
        // formatTime keeps the seconds, while formatDateTime stops at minutes. An invalid date
        // gives an empty string. parseDate reads formatDate's output back to the same date.
        QCOMPARE(formatDate(value.date()), QString("01.10.2008"));
        QCOMPARE(formatTime(value.time()), QString("09:05:07"));
        QCOMPARE(formatDateTime(value), QString("01.10.2008 09:05"));
        QCOMPARE(formatDate(QDate()), QString());
        QCOMPARE(parseDate(formatDate(value.date())), std::optional<QDate>(value.date()));
    }

    void statementTexts_data() {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("expected");
        // sqlDateTimeText prints only the date when the time is midnight, ignoring milliseconds.
        // Otherwise it adds HH:mm:ss and drops the milliseconds, and an invalid value gives an
        // empty text.
        QTest::newRow("midnight gives the date only")
            << QDateTime(QDate(2008, 10, 1), QTime(0, 0)) << "01.10.2008";
        QTest::newRow("last moment of a month drops the fraction")
            << QDateTime(QDate(2008, 10, 31), QTime(23, 59, 59, 999)) << "31.10.2008 23:59:59";
        QTest::newRow("fraction alone counts as midnight")
            << QDateTime(QDate(2008, 10, 1), QTime(0, 0, 0, 500)) << "01.10.2008";
        QTest::newRow("one second past midnight")
            << QDateTime(QDate(2008, 10, 1), QTime(0, 0, 1)) << "01.10.2008 00:00:01";
        QTest::newRow("empty") << QDateTime() << "";
    }

    void statementTexts() {
        QFETCH(QDateTime, value);
        QFETCH(QString, expected);
        QCOMPARE(sqlDateTimeText(value), expected);
    }

    void applicationLocale() {
        // After installApplicationFormats succeeds, a default-constructed QLocale must be Turkish,
        // using "." for groups and "," for decimals. This slot is declared last, so every slot
        // before it runs under the locale the process started with.
        QVERIFY(installApplicationFormats());
        const QLocale locale;
        QCOMPARE(locale.language(), QLocale::Turkish);
        QCOMPARE(locale.groupSeparator(), QString("."));
        QCOMPARE(locale.decimalPoint(), QString(","));
        QCOMPARE(locale.toString(1234567.5, 'f', 2), QString("1.234.567,50"));
    }
};

// Runs with a QCoreApplication, since no widgets are needed.
QTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
