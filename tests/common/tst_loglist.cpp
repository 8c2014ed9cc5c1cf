/*
 * Checks that a log cuts and pictures a line as it is appended, passes lines on to a QListWidget
 * in batches and drops the oldest beyond a limit. The tests append to a LogList built on a list
 * widget and compare two views of it: lines(), which counts the waiting lines too, and the
 * widget's items, which appear after flush() or once the event loop has run. One test measures the
 * process's memory instead, to show that long lines are not kept whole.
 */
#include "ResidentMemory.h"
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
    void hugeLinesCostOnlyWhatIsShown();
    void linesWaitForOneBatch();
    void keepsTheNewestLines();
};

void TestLogList::shownAndKept_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");

    const QString longLine = QStringLiteral("Numero de control:") + QString(1 << 20, QLatin1Char('7'));
    QTest::newRow("ordinary line as it is") << QStringLiteral("Nombre del empleado:José Ñúñez  ")
                                            << QStringLiteral("Nombre del empleado:José Ñúñez  ");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("line break pictured")
        << QStringLiteral("Numero de control:X\nNombre del empleado:Falso")
        << QStringLiteral("Numero de control:X\u240ANombre del empleado:Falso");
    // The pictures sit at U+2400 plus the code, so tab (9) is U+2409 and escape (0x1B) is U+241B;
    // delete (0x7F) is outside that run and has U+2421.
    QTest::newRow("NUL, tab, escape and delete pictured") << QStringLiteral("a") + QChar(0)
            + QStringLiteral("\t\x1B\x7F") << QStringLiteral("a\u2400\u2409\u241B\u2421");
    QTest::newRow("replacement character kept") << QStringLiteral("A\uFFFD") << QStringLiteral("A\uFFFD");
    QTest::newRow("exactly the limit") << QString(LogList::shownLength, QLatin1Char('x'))
                                       << QString(LogList::shownLength, QLatin1Char('x'));
    // The note counts the whole line, 18 characters of label plus 1048576 sevens, and comes on top
    // of the shownLength characters kept.
    QTest::newRow("a mebibyte cut short")
        << longLine << longLine.left(LogList::shownLength) + QStringLiteral("… (1048594 caracteres)");
}

void TestLogList::shownAndKept()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);

    QListWidget list;
    auto *log = new LogList(&list);
    log->append(QStringLiteral("antes"));
    log->append(line);
    // What is kept is what is shown, before and after the list draws it.
    QCOMPARE(log->lines(), (QStringList{QStringLiteral("antes"), shown}));
    log->flush();
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.item(1)->text(), shown);
    QCOMPARE(log->lines(), (QStringList{QStringLiteral("antes"), shown}));
}

// A peer chooses what the log holds: lines of a mebibyte each, every one its own
// text, must cost what their first characters cost, waiting or drawn.
void TestLogList::hugeLinesCostOnlyWhatIsShown()
{
    if (const char *why = ResidentMemory::unmeasurableReason())
        QSKIP(why);
    QListWidget list;
    auto *log = new LogList(&list);
    const qint64 before = ResidentMemory::currentKiB();
    QVERIFY(before > 0);
    const int count = 300;
    for (int i = 0; i < count; ++i) {
        QString line = QStringLiteral("Numero de control:%1").arg(i);
        line.append(QString(1 << 20, QLatin1Char('7')));
        log->append(line);
        if (i == count / 2)
            log->flush();
    }
    const qint64 waiting = ResidentMemory::currentKiB() - before;
    log->flush();
    const qint64 drawn = ResidentMemory::currentKiB() - before;
    // All 300 lines must still be there, or the low figures could come from dropping them.
    QCOMPARE(log->lines().size(), count);
    QVERIFY(log->lines().last().startsWith(QStringLiteral("Numero de control:299777")));
    // Whole, they would be 600 MiB.
    QVERIFY2(waiting < 32 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(waiting)));
    QVERIFY2(drawn < 32 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(drawn)));
}

// A burst of lines reaches the list together, in order, after the event loop
// has run; none is lost in between, and the list ends scrolled to the last one.
void TestLogList::linesWaitForOneBatch()
{
    QListWidget list;
    // Eighty pixels are too low for 50 rows. In a list that showed them all, the check on item 0
    // further down would fail even after scrolling.
    list.resize(200, 80);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    auto *log = new LogList(&list);
    QStringList expected;
    for (int i = 0; i < 50; ++i) {
        expected << QStringLiteral("Numero de control:%1").arg(i);
        log->append(expected.last());
    }
    QCOMPARE(list.count(), 0);
    QCOMPARE(log->lines(), expected);

    // QTRY_COMPARE runs the event loop while it waits, and that delivers the batch; a plain
    // QCOMPARE would still find 0.
    QTRY_COMPARE(list.count(), 50);
    QCOMPARE(log->lines(), expected);
    QVERIFY(list.visualItemRect(list.item(49)).intersects(list.viewport()->rect()));
    QVERIFY(!list.visualItemRect(list.item(0)).intersects(list.viewport()->rect()));

    log->append(QStringLiteral("[Cliente Desconectado]"));
    QCOMPARE(log->lines().size(), 51);
    QTRY_COMPARE(list.count(), 51);
    QCOMPARE(list.item(50)->text(), QStringLiteral("[Cliente Desconectado]"));
}

void TestLogList::keepsTheNewestLines()
{
    QListWidget list;
    auto *log = new LogList(&list);
    const int extra = 5;
    for (int i = 0; i < LogList::keptLines + extra; ++i)
        log->append(QString::number(i));
    QCOMPARE(log->lines().size(), LogList::keptLines);
    // Nothing has been flushed yet, so the limit holds for waiting lines as well: of the numbers 0
    // to keptLines + 4, the first five are gone.
    QCOMPARE(log->lines().first(), QString::number(extra));
    log->flush();
    QCOMPARE(list.count(), LogList::keptLines);
    QCOMPARE(list.item(0)->text(), QString::number(extra));
    QCOMPARE(list.item(LogList::keptLines - 1)->text(), QString::number(LogList::keptLines + extra - 1));

    // One line more on a full, drawn list pushes out its top item, so 5 goes and 6 leads.
    log->append(QStringLiteral("[Cliente Desconectado]"));
    log->flush();
    QCOMPARE(list.count(), LogList::keptLines);
    QCOMPARE(list.item(0)->text(), QString::number(extra + 1));
    QCOMPARE(log->lines().last(), QStringLiteral("[Cliente Desconectado]"));
}

TIKORA_TEST_MAIN(TestLogList)
#include "tst_loglist.moc"
