#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "TimeClockDriver.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/MessageBox.h"

#include <QRadioButton>
#include <QTest>

using namespace TimeClockDriver;

// A registration while the database server cannot be reached is reported as not
// stored, and can be made again once the server is back. Needs the test cluster
// (-backend postgres); the file has no such failure to show.
class TestRegistrationServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registrationWhileTheServerIsDown();

private:
    static void allowConnections(bool allow);
};

void TestRegistrationServer::allowConnections(bool allow)
{
    TestBackend::adminExec(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                               .arg(TestBackend::databaseName(),
                                    allow ? QStringLiteral("true") : QStringLiteral("false")));
}

void TestRegistrationServer::registrationWhileTheServerIsDown()
{
    if (!TestBackend::isPostgres())
        QSKIP("needs the database server of the test cluster");
    DatabaseFixture db;
    db.addEmployee(QStringLiteral("E01"), QStringLiteral("Ana Núñez"), QStringLiteral("uno"));
    MDITikora main;
    main.startUp();
    frmDatos *window = signIn(main, QStringLiteral("E01"), QStringLiteral("uno"));
    QVERIFY(window);

    // The server goes away under the open window.
    allowConnections(false);
    TestBackend::adminExec(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                          "WHERE datname = '%1' AND pid <> pg_backend_pid()")
                               .arg(TestBackend::databaseName()));
    control<QRadioButton>(window, QStringLiteral("optEntrada"))->click();
    button(window, QStringLiteral("cmdRegistrar"))->click();

    QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).icon, MessageBox::Icon::Critical);
    QVERIFY2(!shown.at(0).text.contains(QLatin1String("Ya se registro")), qPrintable(shown.at(0).text));
    QVERIFY(shown.at(0).text.contains(QStringLiteral("no se guardó")));
    QVERIFY(edit(window, QStringLiteral("txtEntrada"))->text().isEmpty());
    QVERIFY(button(window, QStringLiteral("cmdRegistrar"))->isEnabled());

    // Back again: the same button registers it, once.
    allowConnections(true);
    button(window, QStringLiteral("cmdRegistrar"))->click();
    QVERIFY(MessageBox::takeShown().isEmpty());
    QVERIFY(!edit(window, QStringLiteral("txtEntrada"))->text().isEmpty());
    StoreError error;
    const auto store = EmployeeDatabase::open(&error); // the fixture's own session was ended too
    QVERIFY2(store, qPrintable(error.message()));
    QCOMPARE(store->count(Schema::registroEntradas(), &error), qint64(1));
}

TIKORA_TEST_MAIN(TestRegistrationServer)
#include "tst_registrationserver.moc"
