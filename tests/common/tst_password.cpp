// Stored password values: a fresh salt every time, every character counts, and
// anything that is not a well-formed value of ours says no.
#include "TestFolders.h"
#include "security/Password.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Has a capital, accented letters, a blank and a digit, so that each variant in
// otherTextsAreRejected_data() differs from it in one respect.
const QString known = QStringLiteral("Secreto-Ñandú 7");

// The value HashPassword gave for `known`, made once: hashing is slow on purpose.
const QString &knownValue()
{
    // Hashed on the first call and then shared, so the many rows that need a stored value pay for
    // it once.
    static const QString value = HashPassword(known);
    return value;
}

// A value like knownValue() with a "/" among its base64 digits, as about two
// values in three have.
const QString &valueWithSlash()
{
    static const QString value = [] {
        QString made;
        // The salt is fresh each time, so hashing again gives other digits. The limit keeps the
        // loop finite; with a slash in two values of three, thirty misses in a row are not to be
        // expected.
        for (int tries = 0; tries < 30 && !made.contains(u'/'); ++tries)
            made = HashPassword(known);
        return made;
    }();
    return value;
}

// Takes the text by value, so the caller's stored value stays as it was.
QString replacedAt(QString text, qsizetype position, QChar by)
{
    text[position] = by;
    return text;
}

} // namespace

class TestPassword : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoHashesDifferAndBothVerify_data();
    void twoHashesDifferAndBothVerify();
    void otherTextsAreRejected_data();
    void otherTextsAreRejected();
    void malformedValuesAreRejected_data();
    void malformedValuesAreRejected();
    void costAndSaltMeetTheMinimum();
};

void TestPassword::twoHashesDifferAndBothVerify_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << QStringLiteral("secreto");
    QTest::newRow("accents and blanks") << known;
    // Text outside Latin-1, with a character that takes two QChars, has to survive the conversion
    // to bytes.
    QTest::newRow("beyond Latin-1") << QStringLiteral("пароль-€-😀");
    // A password that itself looks like the start of a stored value.
    QTest::newRow("quotes and dollars") << QStringLiteral("$argon2id$\"'\\");
    QTest::newRow("long") << QString(300, QLatin1Char('x'));
}

void TestPassword::twoHashesDifferAndBothVerify()
{
    QFETCH(QString, password);
    const QString first = HashPassword(password);
    const QString second = HashPassword(password);
    // Equal passwords give different values because of the salt, so stored values cannot be
    // compared with each other, only verified.
    QVERIFY(first != second);
    QVERIFY(VerifyPassword(password, first));
    QVERIFY(VerifyPassword(password, second));
    QVERIFY(!first.contains(password));
}

void TestPassword::otherTextsAreRejected_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("small letters") << known.toLower();
    QTest::newRow("capitals") << known.toUpper();
    QTest::newRow("one letter in other case") << QStringLiteral("secreto-Ñandú 7");
    QTest::newRow("accent in other case") << QStringLiteral("Secreto-ñandú 7");
    QTest::newRow("without accents") << QStringLiteral("Secreto-Nandu 7");
    // The Ñ becomes an N and a combining tilde. It looks the same on screen but is another text,
    // and the password is compared without normalizing.
    QTest::newRow("decomposed accents") << known.normalized(QString::NormalizationForm_D);
    QTest::newRow("trailing blank") << known + QLatin1Char(' ');
    QTest::newRow("leading blank") << QLatin1Char(' ') + known;
    QTest::newRow("last character missing") << known.chopped(1);
    QTest::newRow("empty") << QString();
    // Knowing the stored value must not be enough to pass as the password.
    QTest::newRow("the stored value itself") << knownValue();
}

void TestPassword::otherTextsAreRejected()
{
    QFETCH(QString, typed);
    // Shows first that the stored value accepts the right password, so that the refusal below is
    // due to the typed text.
    QVERIFY(VerifyPassword(known, knownValue()));
    QVERIFY(!VerifyPassword(typed, knownValue()));
}

void TestPassword::malformedValuesAreRejected_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // Apart from the row that types nothing, the rows below use the right password, so the refusal
    // has to come from the stored value.
    const QString value = knownValue();
    const QString prefix = QStringLiteral("$argon2id$");
    QTest::newRow("empty") << known << QString();
    QTest::newRow("empty, typed empty") << QString() << QStringLiteral("");
    QTest::newRow("password kept in the clear") << known << known;
    QTest::newRow("truncated by one") << known << value.chopped(1);
    QTest::newRow("truncated to half") << known << value.left(value.size() / 2);
    QTest::newRow("prefix only") << known << prefix;
    QTest::newRow("wrong prefix") << known
                                  << QString(value).replace(prefix, QStringLiteral("$argon2xd$"));
    QTest::newRow("other algorithm's prefix")
        << known << QString(value).replace(prefix, QStringLiteral("$2y$"));
    QTest::newRow("garbage") << known << QStringLiteral("\x01\x02zz$$$,,,===");
    // The third character from the end lies in the hash, the last part of the value. U+0436 has no
    // Latin-1 byte, while the U+00E9 of the next row has one and so reaches the base64 reader as a
    // byte.
    QTest::newRow("beyond Latin-1") << known << replacedAt(value, value.size() - 3, QChar(0x0436));
    QTest::newRow("Latin-1 letter in the hash")
        << known << replacedAt(value, value.size() - 3, QChar(0x00E9));
    // libsodium's base64 reader took this byte for a "/": the value verified.
    QTest::newRow("Latin-1 letter for a slash")
        << known << QString(valueWithSlash()).replace(u'/', QChar(0x00E9));
    QTest::newRow("overlong") << known << value + QString(200, QLatin1Char('A'));
    QTest::newRow("trailing blank") << known << value + QLatin1Char(' ');
    QTest::newRow("leading blank") << known << QLatin1Char(' ') + value;
    // A reader of C strings would stop before the NUL and see a well-formed value.
    QTest::newRow("trailing NUL") << known << value + QChar(0);
    // Another base64 digit in the middle of the hash, and of the salt.
    const auto otherDigit = [&](qsizetype at) {
        return replacedAt(value, at, value.at(at) == u'A' ? u'B' : u'A');
    };
    const qsizetype hashStart = value.lastIndexOf(u'$') + 1;
    // hashStart - 2 is the character before the last $, so the search finds the $ in front of the
    // salt. In "$ab$cd" hashStart is 4, the search starts at 2 and saltStart becomes 1.
    const qsizetype saltStart = value.lastIndexOf(u'$', hashStart - 2) + 1;
    // The change is made well inside the part, because the last digit of unpadded base64 can hold
    // bits that do not count.
    QTest::newRow("hash changed") << known << otherDigit(hashStart + 5);
    QTest::newRow("salt changed") << known << otherDigit(saltStart + 3);
}

void TestPassword::malformedValuesAreRejected()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QVERIFY(!VerifyPassword(typed, stored));
}

void TestPassword::costAndSaltMeetTheMinimum()
{
    // Argon2id, at least 19 MiB of memory and two passes, a salt of 16 bytes or more.
    static const QRegularExpression layout(QStringLiteral(
        "^\\$argon2id\\$v=19\\$m=(\\d+),t=(\\d+),p=(\\d+)\\$([A-Za-z0-9+/]+)\\$([A-Za-z0-9+/]+)$"));
    // The groups are, in order, memory, passes, lanes, salt and hash.
    const auto match = layout.match(knownValue());
    QVERIFY2(match.hasMatch(), qPrintable(knownValue()));
    // The memory is given in KiB: 19 × 1024 = 19456.
    QVERIFY(match.captured(1).toInt() >= 19456);
    QVERIFY(match.captured(2).toInt() >= 2);
    QVERIFY(match.captured(3).toInt() >= 1);
    // With this flag a character outside the base64 alphabet makes the result false instead of
    // being skipped, which is what the check below relies on.
    const auto salt = QByteArray::fromBase64Encoding(match.captured(4).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    QVERIFY(salt);
    QVERIFY(salt.decoded.size() >= 16);
    const auto hash = QByteArray::fromBase64Encoding(match.captured(5).toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    QVERIFY(hash);
    QVERIFY(hash.decoded.size() >= 32);
}

TIKORA_TEST_MAIN_GUILESS(TestPassword)
#include "tst_password.moc"
