/*
 * Checks the conversion between QString and windows-1252 bytes in both directions. Most tests are
 * data driven and start with a Path column, which encode() and decode() turn into a call to the
 * system codec or to the table, so one set of expectations binds both. Rows for the system path
 * are skipped where there is no such codec, while the table rows still run. One test does without
 * rows and compares the two encoders directly, character by character.
 */
#include "TestFolders.h"
#include "text/Windows1252.h"

#include <QTest>

// Wire text both ways, through the system codec and through the table that stands
// in for it, which must agree byte for byte.
class TestWindows1252 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs each slot with the one of the same name ending in _data, which supplies its
    // rows; renaming one of them alone breaks the pair.
    void highBytes_data();
    void highBytes();
    void textToBytes_data();
    void textToBytes();
    void everyByteKeepsItsPlace_data();
    void everyByteKeepsItsPlace();
    void systemCodecAndTableAgreeOnEveryCharacter();
    void longTextOfManyKinds_data();
    void longTextOfManyKinds();
};

namespace {

enum class Path { System, Table };

QByteArray encode(Path path, const QString &text)
{
    return path == Path::System ? Windows1252::fromText(text) : Windows1252::fromTextByTable(text);
}

QString decode(Path path, const QByteArray &bytes)
{
    return path == Path::System ? Windows1252::toText(bytes) : Windows1252::toTextByTable(bytes);
}

// Has to be called before the other columns are added: values are streamed into a row in column
// order, and the rows here begin with the path.
void addPathColumn()
{
    QTest::addColumn<Path>("path");
}

// Only answers the question and leaves QSKIP to the caller, because that macro returns from the
// function it stands in and would not end the test from here.
bool skipSystemWithoutCodec(Path path)
{
    return path == Path::System && !Windows1252::hasSystemCodec();
}

} // namespace

// The macro specialises a template of the global namespace, so it has to stand outside the unnamed
// namespace that holds Path.
Q_DECLARE_METATYPE(Path)

void TestWindows1252::highBytes_data()
{
    addPathColumn();
    QTest::addColumn<uchar>("byte");
    QTest::addColumn<char16_t>("character");

    // The whole range where the code page leaves Latin-1, the five holes included.
    const char16_t expected[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
    };
    // The table is indexed by the distance from 0x80: byte 0x80 takes entry 0, the euro sign
    // 0x20AC, and byte 0x9F takes entry 31, 0x0178. An entry of 0xFFFD marks a hole. The number in
    // the row name is hexadecimal, as in "table 9f".
    for (Path path : {Path::System, Path::Table}) {
        for (int b = 0x80; b <= 0x9F; ++b) {
            const QByteArray name = (path == Path::System ? "system " : "table ")
                + QByteArray::number(b, 16);
            QTest::newRow(name.constData()) << path << uchar(b) << expected[b - 0x80];
        }
    }
}

// Tries one byte in both directions. Decoding has to give the listed character, and encoding that
// character has to give the byte back unless the byte is a hole. For 0x80 that means 0x20AC and
// back to 0x80, while the control U+0080 becomes a question mark.
void TestWindows1252::highBytes()
{
    QFETCH(Path, path);
    QFETCH(uchar, byte);
    QFETCH(char16_t, character);
    if (skipSystemWithoutCodec(path))
        QSKIP("no system codec for windows-1252");

    const QByteArray wire(1, char(byte));
    QCOMPARE(decode(path, wire), QString(QChar(character)));

    if (character == 0xFFFD) {
        // No character to send for such a byte: neither the replacement character
        // nor the C1 control of the same number goes out as that byte.
        QCOMPARE(encode(path, QString(QChar(character))), QByteArray("?"));
        QCOMPARE(encode(path, QString(QChar(byte))), QByteArray("?"));
    } else {
        QCOMPARE(encode(path, QString(QChar(character))), wire);
        // The C1 control of the same number is not in the code page.
        QCOMPARE(encode(path, QString(QChar(byte))), QByteArray("?"));
    }
}

void TestWindows1252::textToBytes_data()
{
    addPathColumn();
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    struct Row
    {
        const char *name;
        QString text;
        QByteArray bytes;
    };
    // Some literals are cut in two because a hex escape takes in every hex digit that follows:
    // without the cut after \xF1 the "e" of "ez" would belong to the escape, and likewise the "b"
    // after \x1A.
    const Row rows[] = {
        {"empty", QString(), QByteArray()},
        {"e acute", QStringLiteral("é"), QByteArray("\xE9")},
        {"n tilde", QStringLiteral("ñ"), QByteArray("\xF1")},
        {"N tilde", QStringLiteral("Ñ"), QByteArray("\xD1")},
        {"name", QStringLiteral("José Ñúñez"),
         QByteArray("Jos\xE9 \xD1\xFA\xF1"
                    "ez")},
        {"blanks kept", QStringLiteral("  A1 "), QByteArray("  A1 ")},
        {"euro", QStringLiteral("5€"), QByteArray("5\x80")},
        {"nbsp and soft hyphen", QStringLiteral("\u00A0\u00AD"), QByteArray("\xA0\xAD")},
        {"y diaeresis", QStringLiteral("ÿ"), QByteArray("\xFF")},
        {"control 0x1A is itself", QStringLiteral("a\u001Ab"),
         QByteArray("a\x1A"
                    "b")},
        {"NUL is itself", QString(QChar(0)), QByteArray(1, '\0')},
        {"outside the page", QStringLiteral("AĀ✓Ж"), QByteArray("A???")},
        {"zero width is not dropped", QStringLiteral("a\u200Bb"), QByteArray("a?b")},
        {"byte order mark", QStringLiteral("\uFEFFx"), QByteArray("?x")},
        {"outside the BMP is one character", QStringLiteral("x\U0001F600y"), QByteArray("x?y")},
        {"lone high surrogate", QString(QChar(0xD800)) + QLatin1Char('z'), QByteArray("?z")},
        {"lone low surrogate", QLatin1Char('z') + QString(QChar(0xDC00)), QByteArray("z?")},
    };
    // The same list is registered once for each path, with the path in the row name so that a
    // failure tells which converter gave the wrong bytes.
    for (Path path : {Path::System, Path::Table}) {
        for (const Row &row : rows) {
            const QByteArray name = (path == Path::System ? "system: " : "table: ") + QByteArray(row.name);
            QTest::newRow(name.constData()) << path << row.text << row.bytes;
        }
    }
}

void TestWindows1252::textToBytes()
{
    QFETCH(Path, path);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    if (skipSystemWithoutCodec(path))
        QSKIP("no system codec for windows-1252");

    QCOMPARE(encode(path, text), bytes);
    if (!bytes.contains('?'))
        QCOMPARE(decode(path, bytes), text);
}

void TestWindows1252::everyByteKeepsItsPlace_data()
{
    addPathColumn();
    QTest::newRow("system") << Path::System;
    QTest::newRow("table") << Path::Table;
}

// Decodes all 256 byte values in one go. Since each byte has to give exactly one character, the
// index in the text equals the byte value, which is what the checks on the holes rely on.
void TestWindows1252::everyByteKeepsItsPlace()
{
    QFETCH(Path, path);
    if (skipSystemWithoutCodec(path))
        QSKIP("no system codec for windows-1252");

    QByteArray all;
    for (int b = 0; b <= 0xFF; ++b)
        all.append(char(b));
    const QString text = decode(path, all);
    QCOMPARE(text.size(), 256);

    QByteArray expectedBack = all;
    // The five holes decode to the replacement character and therefore come back as question
    // marks; the other 251 bytes must return unchanged.
    for (uchar hole : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        QCOMPARE(text.at(hole), QChar(0xFFFD));
        expectedBack[hole] = '?';
    }
    QCOMPARE(encode(path, text), expectedBack);
}

void TestWindows1252::systemCodecAndTableAgreeOnEveryCharacter()
{
    if (!Windows1252::hasSystemCodec())
        QSKIP("no system codec for windows-1252");

    // Covers the basic plane only. Surrogates are left out because they are no characters on their
    // own; textToBytes() has rows for lone ones and for a character beyond this plane. The first
    // disagreement ends the test with a message such as "U+00e9: system e9, table 3f".
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString one = QString::fromUcs4(&c, 1);
        const QByteArray bySystem = Windows1252::fromText(one);
        const QByteArray byTable = Windows1252::fromTextByTable(one);
        if (bySystem != byTable)
            QFAIL(qPrintable(QStringLiteral("U+%1: system %2, table %3")
                                 .arg(uint(c), 4, 16, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(bySystem.toHex()),
                                      QString::fromLatin1(byTable.toHex()))));
    }
}

void TestWindows1252::longTextOfManyKinds_data()
{
    addPathColumn();
    QTest::newRow("system") << Path::System;
    QTest::newRow("table") << Path::Table;
}

void TestWindows1252::longTextOfManyKinds()
{
    QFETCH(Path, path);
    if (skipSystemWithoutCodec(path))
        QSKIP("no system codec for windows-1252");

    // Dropped and made-up characters far into a long text keep every later byte
    // in its place.
    const QString unit = QStringLiteral("Ñ\u200Bé\U0001F600a\u001A€Ā");
    // Eight characters give eight bytes, although the one outside the BMP takes two UTF-16 units.
    // The 20000 rounds thus turn 180000 units into 160000 bytes, and a character that gave no byte
    // or two would shift everything after it.
    const QByteArray unitBytes("\xD1?\xE9?a\x1A\x80?");
    QString text;
    QByteArray expected;
    for (int i = 0; i < 20000; ++i) {
        text += unit;
        expected += unitBytes;
    }
    QCOMPARE(encode(path, text), expected);
}

TIKORA_TEST_MAIN_GUILESS(TestWindows1252)
#include "tst_windows1252.moc"
