/*
 * Races two child processes against one database. The test process stores the employee, starts two
 * peers, waits until both have printed "listo", and then writes "ya" to both. What a peer prints
 * after that is its outcome, and the number of stored rows is read through the fixture once both
 * have ended. The fixture has to exist before the peers start, since they inherit this process's
 * environment and work on the same data.
 */
#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "store/Schema.h"

#include <QProcess>
#include <QTest>

#include <memory>

// Two time clocks on one database file register the same employee at the same
// moment: one registration is stored, the other clock says it was already made.
class TestConcurrentRegistration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameEmployeeAtTheSameMoment_data();
    void sameEmployeeAtTheSameMoment();

private:
    static std::unique_ptr<QProcess> startPeer(const QString &numControl, const QString &kind);
};

std::unique_ptr<QProcess> TestConcurrentRegistration::startPeer(const QString &numControl,
                                                                const QString &kind)
{
    // Returns without waiting, so the two peers start up side by side. The caller owns the
    // process; if a check fails early, destroying the QProcess kills a peer that is still running.
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment); // the same settings and data folders as here
    process->start(QStringLiteral(TIKORA_REGISTER_PEER), {numControl, kind});
    return process;
}

void TestConcurrentRegistration::sameEmployeeAtTheSameMoment_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("first"); // control numbers as each clock was signed in with
    QTest::addColumn<QString>("second");
    // Rounds C1 to C3 repeat the race, because a single run could come out right by lucky timing.
    for (int round = 1; round <= 3; ++round) {
        const QString number = QStringLiteral("C%1").arg(round);
        QTest::addRow("entries, round %d", round)
            << "entrada" << Schema::registroEntradas() << number << number;
        QTest::addRow("exits, round %d", round) << "salida" << Schema::registroSalidas() << number << number;
    }
    // The employee is stored as "Cx" and the second clock signs in with "cX"; both must count as
    // one person, so one row is still expected.
    QTest::newRow("entries, number in other case") << "entrada" << Schema::registroEntradas() << "Cx"
                                                   << "cX";
}

void TestConcurrentRegistration::sameEmployeeAtTheSameMoment()
{
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, first);
    QFETCH(QString, second);
    DatabaseFixture db;
    db.addEmployee(first, QStringLiteral("Empleado Compartido"), QString());

    std::unique_ptr<QProcess> peers[] = {startPeer(first, kind), startPeer(second, kind)};
    for (auto &peer : peers) {
        QVERIFY(peer->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(peer->canReadLine(), 30000);
        QCOMPARE(peer->readLine().trimmed(), QByteArray("listo"));
    }
    // Both windows are open on the file; both press at once.
    for (auto &peer : peers)
        peer->write("ya\n");
    QStringList outcomes;
    for (auto &peer : peers) {
        QVERIFY(peer->waitForFinished(30000));
        QVERIFY2(peer->exitCode() == 0, peer->readAllStandardError().constData());
        outcomes << QString::fromUtf8(peer->readAllStandardOutput()).trimmed();
    }

    // Either peer may win. Sorting makes the order fixed: capital Y comes before small r.
    outcomes.sort();
    QCOMPARE(outcomes, QStringList({QStringLiteral("Ya se registro"), QStringLiteral("registrado")}));
    QCOMPARE(db.count(table), 1);
}

TIKORA_TEST_MAIN(TestConcurrentRegistration)
#include "tst_concurrentregistration.moc"
