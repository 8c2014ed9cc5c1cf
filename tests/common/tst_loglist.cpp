#include "TestEnvironment.h"
#include "ui/LogList.h"

#include <QListWidget>
#include <QTest>

// What the network windows' logs draw for a line, and what they keep of it.
class TestLogList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownAndKept_data();
    void shownAndKept();
};

void TestLogList::shownAndKept_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");

    const QString longLine = QStringLiteral("Numero de control:") + QString(1 << 20, QLatin1Char('7'));
    QTest::newRow("ordinary line as it is")
        << QStringLiteral("Nombre del empleado:José Ñúñez  ") << QStringLiteral("Nombre del empleado:José Ñúñez  ");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("line break pictured")
        << QStringLiteral("Numero de control:X\nNombre del empleado:Falso")
        << QStringLiteral("Numero de control:X\u240ANombre del empleado:Falso");
    QTest::newRow("NUL, tab, escape and delete pictured")
        << QStringLiteral("a") + QChar(0) + QStringLiteral("\t\x1B\x7F")
        << QStringLiteral("a\u2400\u2409\u241B\u2421");
    QTest::newRow("replacement character kept") << QStringLiteral("A\uFFFD") << QStringLiteral("A\uFFFD");
    QTest::newRow("exactly the limit")
        << QString(LogList::shownLength, QLatin1Char('x')) << QString(LogList::shownLength, QLatin1Char('x'));
    QTest::newRow("a mebibyte cut short")
        << longLine << longLine.left(LogList::shownLength) + QStringLiteral("… (1048594 caracteres)");
}

void TestLogList::shownAndKept()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);

    QListWidget list;
    LogList::prepare(&list);
    LogList::append(&list, QStringLiteral("antes"));
    LogList::append(&list, line);
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.item(1)->text(), shown);
    QCOMPARE(LogList::fullLine(list.item(1)), line);
    QCOMPARE(LogList::fullLine(list.item(0)), QStringLiteral("antes"));
}

TIKORA_TEST_MAIN(TestLogList)
#include "tst_loglist.moc"
