// tikora-db set-password run as a process, on the file or (with -backend postgres)
// the test server: the password from a pipe or typed twice at a terminal (a
// pseudo-terminal pair) without echo, the number found whatever its letter case,
// and the command lines and inputs it refuses without changing anything.
#include "TerminalRun.h"
#include "ToolProcess.h"

#include "DatabaseFixture.h"
#include "TestBackend.h"
#include "TestFolders.h"
#include "platform/SuiteSettings.h"
#include "security/Password.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QtTest>

namespace {

const QString passwordField = QStringLiteral("ConreseñaEntrada");
const QString oldPassword = QStringLiteral("Vieja-1");
const QString secondPrompt = QStringLiteral("Repita la contraseña: ");

QString firstPrompt(const QString &numCon)
{
    return QStringLiteral("Nueva contraseña del empleado %1: ").arg(numCon);
}

} // namespace

class TestSetPasswordTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fromStandardInput_data();
    void fromStandardInput();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void fromTerminalAsksTwiceWithoutEcho();
    void fromTerminalRefusesAMismatch_data();
    void fromTerminalRefusesAMismatch();
    void unknownNumberIsToldBeforeAsking();

private:
    QList<StoredRecord> records();
    QString storedValue(const QString &numCon);

    std::unique_ptr<DatabaseFixture> m_db;
};

void TestSetPasswordTool::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    if (TestBackend::isPostgres())
        SuiteSettings::open()->setValue(QStringLiteral("database/url"), TestBackend::url());
    m_db->addEmployee(QStringLiteral("E001"), QStringLiteral("Ana Pérez"), QStringLiteral("de Ana"),
                      {{QStringLiteral("Puesto"), QStringLiteral("Cajera")}});
    m_db->addEmployee(QStringLiteral("ÑÚ7"), QStringLiteral("Íñigo Núñez"), oldPassword,
                      {{QStringLiteral("Puesto"), QStringLiteral("Almacén")}});
}

void TestSetPasswordTool::cleanup()
{
    m_db.reset();
}

QList<StoredRecord> TestSetPasswordTool::records()
{
    return m_db->records(Schema::datos());
}

QString TestSetPasswordTool::storedValue(const QString &numCon)
{
    StoreError error;
    const auto record = m_db->store().findFirst(Schema::datos(), QStringLiteral("NumCon"), numCon, &error);
    return record && record->isValid() ? record->values.value(passwordField).toString() : QString();
}

void TestSetPasswordTool::fromStandardInput_data()
{
    QTest::addColumn<QString>("numCon");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("password");

    QTest::newRow("as stored") << QStringLiteral("ÑÚ7") << QByteArray("Nueva clave\n")
                               << QStringLiteral("Nueva clave");
    QTest::newRow("other letter case")
        << QStringLiteral("ñú7") << QByteArray("Nueva clave\n") << QStringLiteral("Nueva clave");
    QTest::newRow("CRLF, accents")
        << QStringLiteral("ñÚ7") << QByteArray("Año-Niño\r\n") << QStringLiteral("Año-Niño");
    QTest::newRow("no line end") << QStringLiteral("ÑÚ7") << QByteArray("sin-fin")
                                 << QStringLiteral("sin-fin");
}

void TestSetPasswordTool::fromStandardInput()
{
    QFETCH(QString, numCon);
    QFETCH(QByteArray, input);
    QFETCH(QString, password);
    const QList<StoredRecord> before = records();

    const ToolRun run = runTool({QStringLiteral("set-password"), numCon}, input);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("«%1»").arg(numCon)), qPrintable(run.out));
    QVERIFY(!run.out.contains(password));
    QVERIFY(!run.err.contains(password));

    const QString stored = storedValue(QStringLiteral("ÑÚ7"));
    QVERIFY(VerifyPassword(password, stored));
    QVERIFY(!VerifyPassword(oldPassword, stored));
    QVERIFY(!VerifyPassword(password.toUpper(), stored));
    QVERIFY(!stored.contains(password));
    // The other employee, and every other field, as they were.
    const QList<StoredRecord> after = records();
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.at(0).values, before.at(0).values);
    QHash<QString, QVariant> expected = before.at(1).values;
    expected.insert(passwordField, stored);
    QCOMPARE(after.at(1).values, expected);
}

void TestSetPasswordTool::refusalsChangeNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QString command = QStringLiteral("set-password");
    QTest::newRow("no number") << QStringList{command} << QByteArray("Nueva\n") << 2
                               << QStringLiteral("necesita el número de control");
    QTest::newRow("password as an argument")
        << QStringList{command, QStringLiteral("ÑÚ7"), QStringLiteral("Secreto9")}
        << QByteArray("Nueva\n") << 2 << QStringLiteral("nunca en la línea de órdenes");
    QTest::newRow("empty number") << QStringList{command, QString()} << QByteArray("Nueva\n") << 2
                                  << QStringLiteral("vacío");
    QTest::newRow("an option") << QStringList{command, QStringLiteral("--system")}
                               << QByteArray("Nueva\n") << 2 << QStringLiteral("no conoce «--system»");
    QTest::newRow("unknown number")
        << QStringList{command, QStringLiteral("Z999")} << QByteArray("Nueva\n") << 1
        << QStringLiteral("ningún empleado tiene el número de control «Z999»");
    QTest::newRow("part of a number") << QStringList{command, QStringLiteral("ÑÚ")}
                                      << QByteArray("Nueva\n") << 1 << QStringLiteral("«ÑÚ»");
    QTest::newRow("empty line") << QStringList{command, QStringLiteral("ñú7")} << QByteArray("\n")
                                << 1 << QStringLiteral("vacía");
    QTest::newRow("no input at all") << QStringList{command, QStringLiteral("ñú7")} << QByteArray()
                                     << 1 << QStringLiteral("terminó");
    QTest::newRow("not UTF-8") << QStringList{command, QStringLiteral("ñú7")}
                               << QByteArray("clave\xff\xfe\n") << 1 << QStringLiteral("UTF-8");
}

void TestSetPasswordTool::refusalsChangeNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QList<StoredRecord> before = records();

    const ToolRun run = runTool(arguments, input);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    if (exitCode == 1)
        QVERIFY2(run.err.contains(QStringLiteral("no se cambió ninguna contraseña")), qPrintable(run.err));
    else
        QVERIFY2(run.err.contains(QStringLiteral("set-password NUMCON")), qPrintable(run.err)); // the usage
    QVERIFY(run.out.isEmpty());
    QVERIFY(!run.err.contains(QStringLiteral("Secreto9")));

    const QList<StoredRecord> after = records();
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i).values, before.at(i).values);
}

void TestSetPasswordTool::fromTerminalAsksTwiceWithoutEcho()
{
    TerminalRun terminal({QStringLiteral("set-password"), QStringLiteral("ñú7")});
    QVERIFY(terminal.ready());
    QVERIFY(terminal.answer(firstPrompt(QStringLiteral("ñú7")), "Secreto-Ñandú"));
    QVERIFY(terminal.answer(secondPrompt, "Secreto-Ñandú"));
    QCOMPARE(terminal.finish(), 0);

    const QString stored = storedValue(QStringLiteral("ÑÚ7"));
    QVERIFY(VerifyPassword(QStringLiteral("Secreto-Ñandú"), stored));
    QVERIFY(!VerifyPassword(oldPassword, stored));
    const QByteArray shown = terminal.echoed();
    QVERIFY2(!shown.contains("Secreto"), shown.constData());
    QVERIFY(!terminal.err().contains(QStringLiteral("Secreto")));
    QVERIFY(terminal.echoIsOn()); // the terminal is given back as it was
}

void TestSetPasswordTool::fromTerminalRefusesAMismatch_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("message");

    QTest::newRow("different") << QByteArray("Secreto1") << QByteArray("Secreto2")
                               << QStringLiteral("no coinciden");
    QTest::newRow("letter case") << QByteArray("Secreto") << QByteArray("secreto")
                                 << QStringLiteral("no coinciden");
    QTest::newRow("confirmation empty")
        << QByteArray("Secreto") << QByteArray() << QStringLiteral("no coinciden");
    QTest::newRow("empty") << QByteArray() << QByteArray() << QStringLiteral("vacía");
}

void TestSetPasswordTool::fromTerminalRefusesAMismatch()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, message);
    const QString before = storedValue(QStringLiteral("ÑÚ7"));

    TerminalRun terminal({QStringLiteral("set-password"), QStringLiteral("ÑÚ7")});
    QVERIFY(terminal.ready());
    QVERIFY(terminal.answer(firstPrompt(QStringLiteral("ÑÚ7")), first));
    if (!first.isEmpty())
        QVERIFY(terminal.answer(secondPrompt, second));
    QCOMPARE(terminal.finish(), 1);
    QVERIFY2(terminal.err().contains(message), qPrintable(terminal.err()));
    QVERIFY2(terminal.err().contains(QStringLiteral("no se cambió ninguna contraseña")),
             qPrintable(terminal.err()));
    QCOMPARE(storedValue(QStringLiteral("ÑÚ7")), before);
    QVERIFY(terminal.echoIsOn());
}

// Nobody types a password for an employee who is not there.
void TestSetPasswordTool::unknownNumberIsToldBeforeAsking()
{
    TerminalRun terminal({QStringLiteral("set-password"), QStringLiteral("Z999")});
    QVERIFY(terminal.ready());
    QCOMPARE(terminal.finish(), 1);
    QVERIFY2(terminal.err().contains(QStringLiteral("ningún empleado tiene el número de control «Z999»")),
             qPrintable(terminal.err()));
    QVERIFY(!terminal.err().contains(QStringLiteral("Nueva contraseña")));
}

TIKORA_TEST_MAIN_GUILESS(TestSetPasswordTool)
#include "tst_setpasswordtool.moc"
