/*
 * Checks a text comparison that works on stored UTF-8 bytes against the same comparison run on the
 * UTF-16 that SQLite makes of those bytes. The first data-driven test compares the decoded text,
 * the second the sign of the comparison in both directions. The last builds an index on disk
 * through a UTF-16 callback, closes that connection, then reopens the file with the collation from
 * registerOn and queries through the index. The first two tests take their reference text from
 * sqliteReading, so decoding has to agree before the order can.
 */
#include "SqliteReading.h"
#include "TestFolders.h"
#include "store/SqliteText.h"
#include "store/TextCollation.h"

#include <sqlite3.h>

#include <QTemporaryDir>
#include <QTest>

// The comparison reads the file's UTF-8 itself. Files written before have their
// indexes in the order that SQLite's own conversion to UTF-16 gave, so both the
// text read and the order must be those, to the code unit, valid input or not.
class TestTextCollation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAsSqliteDoes_data();
    void readsAsSqliteDoes();
    void ordersAsTheUtf16Comparison_data();
    void ordersAsTheUtf16Comparison();
    void indexesOfEarlierFilesStayValid();
};

namespace {

// Owns one SQLite handle for the length of a scope. A failed open ends the program through qFatal,
// so code holding a Connection can use db without checking it.
struct Connection
{
    explicit Connection(const QString &path = QStringLiteral(":memory:"))
    {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
            qFatal("cannot open %s", qPrintable(path));
    }
    ~Connection() { sqlite3_close(db); }

    bool exec(const char *sql)
    {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    sqlite3 *db = nullptr;
};

QString sqliteReading(const QByteArray &bytes)
{
    static SqliteReading reading;
    return reading(bytes);
}

// Reduces a comparison result to -1, 0 or 1. Two comparisons may agree on the order yet return
// different magnitudes, such as 5 and 32, and QCOMPARE would reject those.
int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// SQLite gives the lengths in bytes while QStringView counts 16-bit units, hence the halving: "ab"
// arrives as 4 bytes and is viewed as 2 units.
int collateUtf16(void *, int sizeA, const void *a, int sizeB, const void *b)
{
    return TextCollation::compare(QStringView(static_cast<const QChar *>(a), sizeA / 2),
                                  QStringView(static_cast<const QChar *>(b), sizeB / 2));
}

// Stops at the first NUL, so a row with a NUL inside must build its QByteArray with an explicit
// length.
const auto bytes = [](const char *text) { return QByteArray(text); };

} // namespace

void TestTextCollation::readsAsSqliteDoes_data()
{
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ascii") << bytes("A0017");
    QTest::newRow("accents") << QStringLiteral("José Ñúñez").toUtf8();
    QTest::newRow("outside the basic plane") << QStringLiteral("Ana \U0001F600 \U00010400").toUtf8();
    QTest::newRow("stray continuation byte") << bytes("a\x85z");
    QTest::newRow("lead byte at the end") << bytes("abc\xC3");
    QTest::newRow("sequence cut short") << bytes("\xE2\x82z");
    // C0 80 spells U+0000 in two bytes and E0 80 AF spells "/" (U+002F) in three, both longer than
    // UTF-8 allows.
    QTest::newRow("overlong") << bytes("\xC0\x80\xE0\x80\xAF");
    QTest::newRow("encoded surrogates") << bytes("\xED\xA0\x80\xED\xB0\x80");
    QTest::newRow("U+FFFE and U+FFFF") << bytes("\xEF\xBF\xBE\xEF\xBF\xBF");
    // These four bytes would decode to U+110000, one past the last code point.
    QTest::newRow("past U+10FFFF") << bytes("\xF4\x90\x80\x80");
    QTest::newRow("five and six bytes") << bytes("\xF8\x88\x80\x80\x80\xFC\x84\x80\x80\x80\x80");
    QTest::newRow("too many continuations") << bytes("\xC3\xA9\x80\x80\x80");
    QTest::newRow("bytes FE and FF") << bytes("\xFE\xFF");
    QTest::newRow("NUL inside") << QByteArray("a\0b", 3);
}

void TestTextCollation::readsAsSqliteDoes()
{
    QFETCH(QByteArray, stored);
    const auto *data = reinterpret_cast<const unsigned char *>(stored.constData());
    QCOMPARE(SqliteText::toString(data, stored.size()), sqliteReading(stored));
}

void TestTextCollation::ordersAsTheUtf16Comparison_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");

    const auto row = [](const char *name, const QString &a, const QString &b) {
        QTest::newRow(name) << a.toUtf8() << b.toUtf8();
    };
    row("equal", QStringLiteral("A001"), QStringLiteral("A001"));
    row("case only", QStringLiteral("a001"), QStringLiteral("A001"));
    row("digits", QStringLiteral("A001"), QStringLiteral("A002"));
    row("prefix", QStringLiteral("A00"), QStringLiteral("a001"));
    row("empty and not", QString(), QStringLiteral("a"));
    // "_" (5F) lies between "Z" (5A) and "z" (7A), so the result shows whether case is folded up
    // or down.
    row("letter against underscore", QStringLiteral("Z"), QStringLiteral("_"));
    row("letter against bracket", QStringLiteral("a"), QStringLiteral("["));
    row("accent against letter", QStringLiteral("á"), QStringLiteral("b"));
    row("accents, case only", QStringLiteral("JOSÉ ÑÚÑEZ"), QStringLiteral("josé ñúñez"));
    row("same start, then accents", QStringLiteral("Perez"), QStringLiteral("Pérez"));
    row("ascii against kelvin sign", QStringLiteral("K1"), QStringLiteral("\u212A1"));
    row("sharp s against ss", QStringLiteral("ß"), QStringLiteral("ss"));
    row("outside the basic plane", QStringLiteral("\U00010400"), QStringLiteral("\U00010428"));
    // U+1F600 is D83D DE00 in UTF-16 and sorts below FFFD by code unit, though its code point and
    // its UTF-8 bytes are higher. Comparing raw bytes would give the opposite order.
    row("surrogates against U+FFFD", QStringLiteral("\U0001F600"), QStringLiteral("\uFFFD"));
    row("ascii prefix, then the plane", QStringLiteral("ab\U0001F600"), QStringLiteral("AB\uE000"));
    // Added without the row helper, which encodes from QString and so cannot produce these
    // malformed bytes.
    QTest::newRow("invalid against U+FFFD")
        << bytes("x\xED\xA0\x80") << QStringLiteral("X\uFFFD").toUtf8();
    QTest::newRow("stray byte against letter") << bytes("\x85") << bytes("a");
}

void TestTextCollation::ordersAsTheUtf16Comparison()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    const int expected = sign(TextCollation::compare(sqliteReading(a), sqliteReading(b)));
    const auto *da = reinterpret_cast<const unsigned char *>(a.constData());
    const auto *db = reinterpret_cast<const unsigned char *>(b.constData());
    QCOMPARE(sign(TextCollation::compareStored(da, int(a.size()), db, int(b.size()))), expected);
    // Swapping the operands must flip the sign; an index relies on the order being the same from
    // either side.
    QCOMPARE(sign(TextCollation::compareStored(db, int(b.size()), da, int(a.size()))), -expected);
}

// An index built while the comparison was still given UTF-16 is in the order the
// comparison on the file's UTF-8 expects: every row is found through it, and
// SQLite's own check finds nothing out of place.
void TestTextCollation::indexesOfEarlierFilesStayValid()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("earlier.db"));
    const QStringList names{
        QStringLiteral("José Pérez"),
        QStringLiteral("JOSE PEREZ"),
        QStringLiteral("Ñandú"),
        QStringLiteral("nandu"),
        QStringLiteral("Zoe"),
        QStringLiteral("_sin nombre"),
        QStringLiteral("\u212Aelvin"),
        QStringLiteral("kelvin"),
        QStringLiteral("Ana \U0001F600"),
        QStringLiteral("Ana \uFFFD"),
        QStringLiteral("Ana \uE000"),
        QStringLiteral("straße"),
        QStringLiteral("STRASSE"),
        QStringLiteral("a001"),
        QStringLiteral("A0010"),
    };
    {
        // The inner scope closes this connection before the file is reopened, so the index is
        // built with the UTF-16 callback alone.
        Connection c(path);
        QVERIFY(sqlite3_create_collation_v2(c.db, TextCollation::name(), SQLITE_UTF16, nullptr,
                                            &collateUtf16, nullptr)
                == SQLITE_OK);
        // The SQL spells out the collation name, which must match TextCollation::name() for SQLite
        // to find the registered callback.
        QVERIFY(c.exec("CREATE TABLE t (name TEXT COLLATE tikora_nocase)"));
        QVERIFY(c.exec("CREATE INDEX t_name ON t (name COLLATE tikora_nocase)"));
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(c.db, "INSERT INTO t VALUES (?1)", -1, &insert, nullptr);
        // Appending round % 7 turns 15 names into 600 rows with many duplicates, so the index
        // holds runs of equal keys.
        for (int round = 0; round < 40; ++round) {
            for (const QString &name : names) {
                const QString text = name + QString::number(round % 7);
                // The length is in bytes, and SQLITE_TRANSIENT makes SQLite copy the text, which
                // is destroyed at the end of the iteration.
                sqlite3_bind_text16(insert, 1, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
                QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
                sqlite3_reset(insert);
            }
        }
        // Must come before the scope ends: sqlite3_close refuses to close a connection that still
        // has a prepared statement.
        sqlite3_finalize(insert);
    }

    Connection c(path);
    QVERIFY(TextCollation::registerOn(c.db));
    sqlite3_stmt *check = nullptr;
    sqlite3_prepare_v2(c.db, "PRAGMA integrity_check", -1, &check, nullptr);
    // A sound database yields the single row "ok"; otherwise the rows describe problems, so
    // reading the first is enough.
    QCOMPARE(sqlite3_step(check), SQLITE_ROW);
    QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0))),
             QStringLiteral("ok"));
    sqlite3_finalize(check);

    sqlite3_stmt *find = nullptr;
    // INDEXED BY makes the prepare fail if t_name cannot be used, so a full table scan cannot hide
    // an index in the wrong order.
    sqlite3_prepare_v2(c.db, "SELECT count(*) FROM t INDEXED BY t_name WHERE name = ?1", -1, &find, nullptr);
    for (const QString &name : names) {
        const QString text = name + QStringLiteral("3");
        sqlite3_bind_text16(find, 1, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(find), SQLITE_ROW);
        // Each text and whatever equals it without regard to case.
        int expected = 0;
        // Counts the text itself too, so a name without an equal gives 1 and must be found 6
        // times, and one of an equal pair 12 times.
        for (const QString &other : names)
            expected += TextCollation::compare(other + QStringLiteral("3"), text) == 0 ? 1 : 0;
        // Round 3 and round 10 give the digit 3; 40 rounds hold 6 such.
        QCOMPARE(sqlite3_column_int(find, 0), expected * 6);
        sqlite3_reset(find);
    }
    sqlite3_finalize(find);
}

TIKORA_TEST_MAIN_GUILESS(TestTextCollation)
#include "tst_textcollation.moc"
