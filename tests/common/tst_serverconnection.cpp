#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "platform/SuiteSettings.h"
#include "store/AuditScope.h"
#include "store/EmployeeDatabase.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/DatabaseWindow.h"
#include "ui/FieldBindings.h"
#include "ui/MessageBox.h"

#include <QDate>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>

// A database server that is down, or goes away under an open window: the window
// says so, nothing is lost or stored twice, and the next try after the server is
// back works. The cases with a running server need the test cluster
// (-backend postgres); the plain run checks only the unreachable server.
class TestServerConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void windowSaysTheServerCannotBeReached_data();
    void windowSaysTheServerCannotBeReached();
    void brokenConnectionIsOpenedAgainByTheNextOperation_data();
    void brokenConnectionIsOpenedAgainByTheNextOperation();
    void registrationWhileTheServerIsDownIsReportedNotStored_data();
    void registrationWhileTheServerIsDownIsReportedNotStored();
    void registrationDoesNotQueueBehindAnotherWriter();
    void registrationNamedByTheCallerKeepsItsAuditRow();
    void registrationSentAgainAfterALostAnswerIsStoredOnce();
    void windowOpensAgainOnceTheServerIsBack();

private:
    static void allowConnections(bool allow);
    static void endSessionOf(Store &store);
    static bool addEntry(RecordView &view, const QString &fecha, const QString &identifier = QString());
    static void identifiedRows();
};

void TestServerConnection::cleanup()
{
    if (TestBackend::isPostgres()) {
        allowConnections(true);
        SuiteSettings::open()->setValue(QStringLiteral("database/url"), TestBackend::url());
    } else {
        SuiteSettings::open()->remove(QStringLiteral("database"));
    }
    MessageBox::takeShown();
}

void TestServerConnection::allowConnections(bool allow)
{
    // The server then refuses every new session of the test database, as one that is down would.
    TestBackend::adminExec(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                               .arg(TestBackend::databaseName(),
                                    allow ? QStringLiteral("true") : QStringLiteral("false")));
}

void TestServerConnection::endSessionOf(Store &store)
{
    QSqlQuery query(store.connection());
    QVERIFY(query.exec(QStringLiteral("SELECT pg_backend_pid()")) && query.next());
    const qint64 pid = query.value(0).toLongLong();
    query.finish();
    TestBackend::adminExec(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid));
}

void TestServerConnection::identifiedRows()
{
    // The clock's registrations carry an identifier, so they may go without the
    // writers' transaction; the others still take it.
    QTest::addColumn<QString>("identifier");
    QTest::newRow("without identifier") << QString();
    QTest::newRow("with identifier") << QStringLiteral("5b0c1c9e-7f3a-4d2e-9a61-0c8e2f4b7d15");
}

bool TestServerConnection::addEntry(RecordView &view, const QString &fecha, const QString &identifier)
{
    view.AddNew();
    if (!identifier.isEmpty())
        view.setField(Schema::identifier(), identifier);
    view.setField(QStringLiteral("NumCon"), QStringLiteral("A001"));
    view.setField(QStringLiteral("Fecha"), fecha);
    // The shown date is dd/MM/yy; the day beside it is what allows one a day.
    view.setField(QStringLiteral("Día"),
                  QDate::fromString(fecha, QStringLiteral("dd/MM/yy")).addYears(100));
    view.setField(QStringLiteral("HoraEntrada"), QStringLiteral("08:00:00"));
    return view.Update();
}

void TestServerConnection::windowSaysTheServerCannotBeReached_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("socket folder where no server listens")
        << QStringLiteral("postgresql://tikora@/tikora?host=%1").arg(TestEnvironment::root());
    QTest::newRow("closed port on this machine")
        << QStringLiteral("postgresql://tikora@127.0.0.1:1/tikora");
}

void TestServerConnection::windowSaysTheServerCannotBeReached()
{
    QFETCH(QString, url);
    SuiteSettings::open()->setValue(QStringLiteral("database/url"), url);
    QWidget window;
    QVERIFY(!DatabaseWindow::open(&window));
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).icon, MessageBox::Icon::Critical);
    const QString text = shown.at(0).text;
    QVERIFY2(text.contains(QStringLiteral("No se puede abrir la base de datos del servidor")),
             qPrintable(text));
    QVERIFY2(text.contains(url), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("no se puede conectar con el servidor")), qPrintable(text));

    StoreError error;
    QVERIFY(!EmployeeDatabase::open(&error));
    QVERIFY(error.unavailable);
}

void TestServerConnection::brokenConnectionIsOpenedAgainByTheNextOperation_data()
{
    identifiedRows();
}

void TestServerConnection::brokenConnectionIsOpenedAgainByTheNextOperation()
{
    QFETCH(QString, identifier);
    if (!TestBackend::isPostgres())
        QSKIP("needs the database server: run with -backend postgres");
    DatabaseFixture db;
    db.addEmployee(QStringLiteral("A001"), QStringLiteral("José Pérez"), QString());
    StoreError error;
    auto store = EmployeeDatabase::open(&error);
    QVERIFY2(store, qPrintable(error.message()));
    QWidget window;
    auto *nombre = new QLineEdit(&window);
    RecordView datos(Schema::datos(), RecordView::Access::ReadOnly);
    FieldBindings datosFields(&datos);
    datosFields.bind(nombre, QStringLiteral("Nombre"));
    RecordView registro(Schema::registroEntradas(), RecordView::Access::ReadWrite);
    QVERIFY(datos.open(store.get()));
    QVERIFY(registro.open(store.get()));

    // The server ended the session while the window sat idle (a restart, say).
    endSessionOf(*store);
    QVERIFY2(datos.FindFirst(QStringLiteral("NumCon"), QStringLiteral("a001")),
             qPrintable(datos.lastError().message()));
    QCOMPARE(nombre->text(), QStringLiteral("José Pérez"));

    endSessionOf(*store);
    QVERIFY2(addEntry(registro, QStringLiteral("22/12/26"), identifier),
             qPrintable(registro.lastError().message()));
    QCOMPARE(db.count(Schema::registroEntradas()), qint64(1)); // stored once
}

void TestServerConnection::registrationWhileTheServerIsDownIsReportedNotStored_data()
{
    identifiedRows();
}

void TestServerConnection::registrationWhileTheServerIsDownIsReportedNotStored()
{
    QFETCH(QString, identifier);
    if (!TestBackend::isPostgres())
        QSKIP("needs the database server: run with -backend postgres");
    DatabaseFixture db;
    StoreError error;
    auto store = EmployeeDatabase::open(&error);
    QVERIFY2(store, qPrintable(error.message()));
    RecordView registro(Schema::registroEntradas(), RecordView::Access::ReadWrite);
    QVERIFY(registro.open(store.get()));

    allowConnections(false);
    endSessionOf(*store);
    QVERIFY(!addEntry(registro, QStringLiteral("22/12/26"), identifier));
    QVERIFY2(registro.lastError().reason.contains(QStringLiteral("conexión")),
             qPrintable(registro.lastError().message()));
    QVERIFY(registro.lastError().unavailable);
    QVERIFY(!registro.FindFirst(QStringLiteral("NumCon"), QStringLiteral("A001")));
    QVERIFY(!registro.lastError().reason.isEmpty());
    QVERIFY(registro.lastError().unavailable);

    // The same record, still pending, goes in once the server takes sessions again.
    allowConnections(true);
    QVERIFY2(registro.Update(), qPrintable(registro.lastError().message()));
    QCOMPARE(db.count(Schema::registroEntradas()), qint64(1));
    QVERIFY(!addEntry(registro, QStringLiteral("22/12/26"))); // and only once
    QVERIFY(!registro.lastError().unavailable);               // a refusal by the store's rule
    QVERIFY(registro.lastError().duplicate);
    QCOMPARE(db.count(Schema::registroEntradas()), qint64(1));
    QVERIFY(!addEntry(registro, QStringLiteral("22/12/26"), QStringLiteral("another identifier")));
    QVERIFY(!registro.lastError().unavailable);
    QVERIFY(registro.lastError().duplicate);
    QCOMPARE(db.count(Schema::registroEntradas()), qint64(1));
}

void TestServerConnection::registrationDoesNotQueueBehindAnotherWriter()
{
    if (!TestBackend::isPostgres())
        QSKIP("needs the database server: run with -backend postgres");
    DatabaseFixture db;
    StoreError error;
    auto store = EmployeeDatabase::open(&error);
    QVERIFY2(store, qPrintable(error.message()));
    auto other = EmployeeDatabase::open(&error);
    QVERIFY2(other, qPrintable(error.message()));
    RecordView registro(Schema::registroEntradas(), RecordView::Access::ReadWrite);
    QVERIFY(registro.open(store.get()));

    // Another program in the middle of an administrative write holds the writers'
    // lock; the clock's registration reads nothing, so it need not wait for it.
    QSqlQuery holder(other->connection());
    QVERIFY(holder.exec(QStringLiteral("BEGIN")));
    QVERIFY(holder.exec(QStringLiteral("SELECT version FROM tikora_version FOR UPDATE")));
    QVERIFY2(addEntry(registro, QStringLiteral("22/12/26"),
                      QStringLiteral("0f6d2a4c-1b3e-4c5d-8e7f-9a0b1c2d3e4f")),
             qPrintable(registro.lastError().message()));
    QVERIFY(holder.exec(QStringLiteral("ROLLBACK")));
    QCOMPARE(db.count(Schema::registroEntradas()), qint64(1));
}

void TestServerConnection::windowOpensAgainOnceTheServerIsBack()
{
    if (!TestBackend::isPostgres())
        QSKIP("needs the database server: run with -backend postgres");
    DatabaseFixture db;
    allowConnections(false);
    QWidget window;
    QVERIFY(!DatabaseWindow::open(&window));
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.at(0).text.contains(EmployeeDatabase::displayName()), qPrintable(shown.at(0).text));

    allowConnections(true);
    QVERIFY(DatabaseWindow::open(&window));
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestServerConnection::registrationNamedByTheCallerKeepsItsAuditRow()
{
    if (!TestBackend::isPostgres())
        QSKIP("needs the database server: run with -backend postgres");
    DatabaseFixture db;
    StoreError error;
    auto store = EmployeeDatabase::open(&error);
    QVERIFY2(store, qPrintable(error.message()));
    RecordView registro(Schema::registroEntradas(), RecordView::Access::ReadWrite);
    QVERIFY(registro.open(store.get()));
    {
        // A registration the caller names is recorded as its action, in the same
        // transaction, even though one of the clock's would go alone.
        const AuditScope audit(*store, QStringLiteral("importación"), AuditScope::Kind::EachWrite);
        QVERIFY2(addEntry(registro, QStringLiteral("22/12/26"),
                          QStringLiteral("9d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d6")),
                 qPrintable(registro.lastError().message()));
    }
    QCOMPARE(db.count(Schema::registroEntradas()), qint64(1));
    QCOMPARE(db.count(Schema::bitacora()), qint64(1));
}

void TestServerConnection::registrationSentAgainAfterALostAnswerIsStoredOnce()
{
    if (!TestBackend::isPostgres())
        QSKIP("needs the database server: run with -backend postgres");
    DatabaseFixture db;
    StoreError error;
    auto store = EmployeeDatabase::open(&error);
    QVERIFY2(store, qPrintable(error.message()));
    auto other = EmployeeDatabase::open(&error);
    QVERIFY2(other, qPrintable(error.message()));
    RecordView registro(Schema::registroEntradas(), RecordView::Access::ReadWrite);
    QVERIFY(registro.open(store.get()));
    RecordView stored(Schema::registroEntradas(), RecordView::Access::ReadWrite);
    QVERIFY(stored.open(other.get()));

    // As if the server had stored it and its answer was lost with the session:
    // the row is there, and the one that sent it only sees its connection gone.
    const QString identifier = QStringLiteral("3c4d5e6f-7a8b-4c9d-8e0f-1a2b3c4d5e6f");
    QVERIFY2(addEntry(stored, QStringLiteral("22/12/26"), identifier),
             qPrintable(stored.lastError().message()));
    endSessionOf(*store);
    QVERIFY2(addEntry(registro, QStringLiteral("22/12/26"), identifier),
             qPrintable(registro.lastError().message()));
    QCOMPARE(db.count(Schema::registroEntradas()), qint64(1));

    // Another registration of that day, sent on a broken session, is still the day's second.
    endSessionOf(*store);
    QVERIFY(!addEntry(registro, QStringLiteral("22/12/26"), QStringLiteral("another identifier")));
    QVERIFY(registro.lastError().duplicate);
    QVERIFY(!registro.lastError().unavailable);
    QCOMPARE(db.count(Schema::registroEntradas()), qint64(1));
}

TIKORA_TEST_MAIN(TestServerConnection)
#include "tst_serverconnection.moc"
