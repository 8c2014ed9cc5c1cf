#include "DatabaseFixture.h"
#include "Peers.h"
#include "RecordVersion.h"
#include "TestEnvironment.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

// Several programs on one database file at the same moment.
class TestRaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void clocksRegisterTheSameEmployees_data();
    void clocksRegisterTheSameEmployees();
    void recordEditedWhileRead_data();
    void recordEditedWhileRead();

private:
    qint64 registrationsOf(const QString &table, const QString &numCon);
    std::unique_ptr<DatabaseFixture> m_db;
};

void TestRaces::init()
{
    m_db = std::make_unique<DatabaseFixture>();
}

void TestRaces::cleanup()
{
    m_db.reset();
}

qint64 TestRaces::registrationsOf(const QString &table, const QString &numCon)
{
    QSqlQuery query(m_db->store().connection());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"NumCon\" = ?").arg(table));
    query.addBindValue(numCon);
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

void TestRaces::clocksRegisterTheSameEmployees_data()
{
    QTest::addColumn<int>("clocks");
    QTest::addColumn<int>("employees");
    QTest::addColumn<bool>("sameOrder"); // every clock takes the employees in the same order

    QTest::newRow("two clocks") << 2 << 8 << true;
    QTest::newRow("three clocks") << 3 << 8 << true;
    QTest::newRow("four clocks") << 4 << 6 << true;
    QTest::newRow("four clocks, each starting elsewhere") << 4 << 6 << false;
}

// Each clock's employee window registers the entry and the exit of every employee
// on the same day: one of each per employee is stored, and each other clock says
// "Ya se registro" because the registration exists, never because the file was busy.
void TestRaces::clocksRegisterTheSameEmployees()
{
    QFETCH(int, clocks);
    QFETCH(int, employees);
    QFETCH(bool, sameOrder);

    QStringList numbers;
    for (int i = 1; i <= employees; ++i) {
        numbers << QStringLiteral("R%1").arg(i);
        m_db->addEmployee(numbers.last(), QStringLiteral("Empleado %1").arg(i), QString());
    }
    Peers peers;
    for (int clock = 0; clock < clocks; ++clock) {
        QStringList order = numbers;
        if (!sameOrder)
            std::rotate(order.begin(), order.begin() + (clock * employees / clocks), order.end());
        peers.add(QStringList{QStringLiteral("race")} + order);
    }
    QByteArray said;
    QVERIFY2(peers.startTogether(&said), said.constData());
    const auto outcomes = peers.finish(&said);
    QVERIFY2(outcomes, said.constData());

    QHash<QString, int> stored; // "R1 entrada" -> how many clocks stored it
    for (const QStringList &lines : *outcomes) {
        QCOMPARE(lines.size(), 2 * employees);
        for (const QString &line : lines) {
            const QString registration = line.section(QLatin1Char(' '), 0, 1);
            const QString outcome = line.section(QLatin1Char(' '), 2);
            if (outcome == QLatin1String("registrado")) {
                ++stored[registration];
                continue;
            }
            QVERIFY2(outcome.startsWith(QLatin1String("rechazado Ya se registro | ")), qPrintable(line));
            QVERIFY2(outcome.contains(QLatin1String("UNIQUE")), qPrintable(line));
        }
    }
    for (const QString &numCon : std::as_const(numbers)) {
        QCOMPARE(stored.value(numCon + QStringLiteral(" entrada")), 1);
        QCOMPARE(stored.value(numCon + QStringLiteral(" salida")), 1);
        QCOMPARE(registrationsOf(Schema::registroEntradas(), numCon), 1);
        QCOMPARE(registrationsOf(Schema::registroSalidas(), numCon), 1);
    }
    StoreError error;
    QCOMPARE(m_db->store().integrityCheck(&error), QStringLiteral("ok"));
}

void TestRaces::recordEditedWhileRead_data()
{
    QTest::addColumn<int>("readers");
    QTest::addColumn<int>("versions");

    QTest::newRow("one reader") << 1 << 150;
    QTest::newRow("three readers") << 3 << 100;
}

// The administrator's record window writes a record back, version after version,
// while time clocks find it again and again: each read is one whole version.
void TestRaces::recordEditedWhileRead()
{
    QFETCH(int, readers);
    QFETCH(int, versions);

    const QString numCon = QStringLiteral("E1");
    QHash<QString, QVariant> first;
    const QStringList texts = RecordVersion::texts(0);
    for (int i = 1; i < texts.size(); ++i)
        first.insert(RecordVersion::fields().at(i), texts.at(i));
    m_db->addEmployee(numCon, texts.at(0), QString(), first);

    Peers peers;
    peers.add({QStringLiteral("edit"), numCon, QStringLiteral("1"), QString::number(versions)});
    // Each reader keeps reading until it has seen the last version.
    for (int i = 0; i < readers; ++i)
        peers.add({QStringLiteral("read"), numCon, QString::number(versions)});
    QByteArray said;
    QVERIFY2(peers.startTogether(&said), said.constData());
    const auto outcomes = peers.finish(&said);
    QVERIFY2(outcomes, said.constData());

    QCOMPARE(outcomes->front().size(), versions);
    QCOMPARE(outcomes->front().last(), QStringLiteral("written %1").arg(versions));
    for (std::size_t reader = 1; reader < outcomes->size(); ++reader) {
        const QStringList &lines = outcomes->at(reader);
        QVERIFY(!lines.isEmpty());
        for (int i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(!lines.at(i).startsWith(QLatin1String("mixed")), qPrintable(lines.at(i)));
        // It read while the writing went on, not only before or after it.
        const int seen = lines.last().section(QLatin1Char(' '), 1, 1).toInt();
        QVERIFY2(lines.last().startsWith(QLatin1String("read ")) && seen > 1, qPrintable(lines.last()));
    }
}

TIKORA_TEST_MAIN(TestRaces)
#include "tst_races.moc"
