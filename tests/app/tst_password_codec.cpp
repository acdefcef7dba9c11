/*
 * Tests the password codec: its 64-character table, the encoded length for each input size, and
 * that the bits are grouped the way Base64 groups them. Round trips are checked over every byte
 * value, and over Turkish passwords stored one byte per character. A password with characters the
 * codec will not store must be refused. Decoding stops at the first character that is not in the
 * table, and only whole bytes are returned.
 */
#include "app/password_codec.h"

#include <QtTest>

using namespace password_codec;

class TestPasswordCodec : public QObject {
    Q_OBJECT

private slots:
    void tableIsUsable() {
        // The table must have exactly 64 entries, because each character carries 6 bits.
        QCOMPARE(kTable.size(), 64);
        QSet<QChar> seen;
        for (const QChar ch : kTable) {
            QVERIFY2(ch.unicode() > 0x20 && ch.unicode() < 0x7F, "printable ASCII only");
            // None of these quoting, assignment, comment or bracket characters may appear in the
            // table; a failure prints the offending character.
            QVERIFY2(!QStringLiteral("\"'=;#[]").contains(ch), qPrintable(QString(ch)));
            seen.insert(ch);
        }
        // A set size of 64 shows that no character is repeated, so every character decodes to only
        // one value.
        QCOMPARE(seen.size(), 64);
    }

    void encodedLength_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("1 byte") << QByteArray("a") << 2;
        QTest::newRow("2 bytes") << QByteArray("ab") << 3;
        QTest::newRow("3 bytes") << QByteArray("abc") << 4;
        // The length is ceil(8n/6). For example, 4 bytes are 32 bits, which need 6 characters (5
        // hold only 30 bits).
        QTest::newRow("4 bytes") << QByteArray("abcd") << 6;
        QTest::newRow("5 bytes") << QByteArray("abcde") << 7;
    }
    void encodedLength() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        const QString text = encode(bytes);
        QCOMPARE(text.size(), length);
        QCOMPARE(decode(text), bytes);
    }

    // The groups are the Base64 ones: most significant bits first, the last group padded with zeros.
    void bitOrderMatchesBase64() {
        const QString base64 =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
        for (const QByteArray& sample :
             {QByteArray("M"), QByteArray("Ma"), QByteArray("Man"), QByteArray("\xff\x01\x80\x7f")}) {
            QString mapped;
            for (const QChar ch : encode(sample))
                mapped += base64.at(kTable.indexOf(ch));
            QCOMPARE(mapped, QString::fromLatin1(sample.toBase64(QByteArray::OmitTrailingEquals)));
        }
    }

    void everyByteRoundTrips() {
        for (int b = 0; b < 256; ++b) {
            for (int len = 1; len <= 4; ++len) {
                // The byte at every position of a group of three, next to other values.
                QByteArray bytes(len, char(0x5A));
                // With lengths 1 to 4, byte b lands at positions 0, 1 and 2 of the first group of
                // three and at the start of a second group.
                bytes[len - 1] = char(b);
                QCOMPARE(decode(encode(bytes)), bytes);
            }
        }
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all += char(b);
        QCOMPARE(decode(encode(all)), all);
    }

    void turkishPasswordRoundTrips() {
        const QString password = QStringLiteral("Şifre-ğüİıöç 1234");
        const QString stored = encodePassword(password);
        // (n*8+5)/6 is the ceiling of 8n/6 for n single bytes, one per character.
        QCOMPARE(stored.size(), (password.size() * 8 + 5) / 6); // one byte per character
        QCOMPARE(decodePassword(stored), password);
    }

    void passwordOutsideCodePageIsRefused() {
        QVERIFY_THROWS_EXCEPTION(std::exception, encodePassword(QStringLiteral("anahtar€✓")));
    }

    void foreignCharacterStopsDecoding_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        const QString abcd = encode("abcd"); // 6 characters
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("one character") << abcd.left(1) << QByteArray();
        QTest::newRow("foreign first") << QStringLiteral("=") + abcd << QByteArray();
        QTest::newRow("blank after two") << abcd.left(2) + u' ' + abcd.mid(2) << QByteArray("a");
        QTest::newRow("foreign after four")
            << abcd.left(4) + QStringLiteral("ş") + abcd.mid(4) << QByteArray("abc");
        QTest::newRow("leftover bits dropped") << abcd.left(5) << QByteArray("abc");
    }
    void foreignCharacterStopsDecoding() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(decode(text), bytes);
    }
};

// No application object is created; the codec needs none.
QTEST_APPLESS_MAIN(TestPasswordCodec)
#include "tst_password_codec.moc"
