/*
 * Runs a helper program against a database file that this process may also hold open, and checks
 * what one side sees of the other's writes. Before every test the database is built with one
 * employee, A001, and it is dropped afterwards, so the helper starts from a known row. The tests
 * hand the helper a command through QProcess, judge it by the lines it prints, and then look at a
 * bound view or at the database itself.
 */
#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/FieldBindings.h"

#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <vector>

// Two programs on one database file: what one writes the other sees at its next
// find, and writers at the same moment lose nothing and never fail for being busy.
class TestSharedFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void otherProgramsChangesSeenAtNextFind();
    void concurrentWriters_data();
    void concurrentWriters();
    void endingAtOnceLosesTheWriteBack_data();
    void endingAtOnceLosesTheWriteBack();

private:
    static QStringList runPeer(const QStringList &args);
    QString puestoOf(const QString &numCon);
    std::unique_ptr<DatabaseFixture> m_db;
};

void TestSharedFile::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("José Pérez"), QString(),
                      {{QStringLiteral("Puesto"), QStringLiteral("Cajero")}});
}

void TestSharedFile::cleanup()
{
    m_db.reset();
}

// Blocks until the peer ends, so whatever it stored is there when this returns. After 60 seconds
// it gives up with a line that equals none of the expected answers, and the QProcess going out of
// scope kills the peer. The exit code is not looked at here.
QStringList TestSharedFile::runPeer(const QStringList &args)
{
    QProcess peer;
    peer.start(QStringLiteral(STOREPEER), args);
    if (!peer.waitForFinished(60000))
        return {QStringLiteral("error timeout")};
    return QString::fromUtf8(peer.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Opens a store of its own for the one read, so the answer comes from the database as it stands
// after the peer has ended and not from a view filled earlier.
QString TestSharedFile::puestoOf(const QString &numCon)
{
    StoreError error;
    auto store = Store::open(m_db->path(), &error);
    const auto record = store->findFirst(Schema::datos(), QStringLiteral("NumCon"), numCon, &error);
    return record->values.value(QStringLiteral("Puesto")).toString();
}

void TestSharedFile::otherProgramsChangesSeenAtNextFind()
{
    StoreError error;
    auto store = Store::open(m_db->path(), &error);
    QWidget window;
    auto *puesto = new QLineEdit(&window);
    RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
    FieldBindings fields(&view);
    fields.bind(puesto, QStringLiteral("Puesto"));
    QVERIFY(view.open(store.get()));
    QCOMPARE(puesto->text(), QStringLiteral("Cajero"));

    // The peer is given "a001" while the row holds "A001": the find must ignore letter case for
    // the answer to be one stored line.
    QCOMPARE(runPeer({QStringLiteral("rename"), QStringLiteral("a001"), QStringLiteral("Gerente")}),
             QStringList{QStringLiteral("stored 1")});
    QCOMPARE(puesto->text(), QStringLiteral("Cajero")); // nothing moves the view on its own
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("A001")));
    QCOMPARE(puesto->text(), QStringLiteral("Gerente"));

    QCOMPARE(runPeer({QStringLiteral("add"), QStringLiteral("N2"), QStringLiteral("Ana Núñez")}),
             QStringList{QStringLiteral("stored 1")});
    // Found in lower case again, and this time the row did not exist when the view was opened.
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("n2")));
    QVERIFY(!view.NoMatch());
    QCOMPARE(view.Fields(QStringLiteral("Nombre")), QStringLiteral("Ana Núñez"));
}

void TestSharedFile::concurrentWriters_data()
{
    QTest::addColumn<int>("peers");
    QTest::addColumn<bool>("sameDays"); // every peer registers the same pairs
    QTest::addColumn<int>("days");

    QTest::newRow("two, distinct pairs") << 2 << false << 150;
    QTest::newRow("four, distinct pairs") << 4 << false << 100;
    QTest::newRow("three racing for the same pairs") << 3 << true << 100;
}

void TestSharedFile::concurrentWriters()
{
    QFETCH(int, peers);
    QFETCH(bool, sameDays);
    QFETCH(int, days);

    // This program holds the file open with a view, as the time clock would.
    StoreError error;
    auto store = Store::open(m_db->path(), &error);
    RecordView reader(Schema::registroEntradas(), RecordView::Access::ReadOnly);
    QVERIFY(reader.open(store.get()));

    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < peers; ++i) {
        auto process = std::make_unique<QProcess>();
        // Gives the peers day ranges that do not overlap unless they are to race: with 100 days
        // the third peer (i = 2) starts at 200 and the fourth at 300. With sameDays they all start
        // at 0.
        const int first = sameDays ? 0 : i * days;
        process->start(QStringLiteral(STOREPEER),
                       {QStringLiteral("register"), QStringLiteral("A001"), QString::number(first),
                        QString::number(days)});
        processes.push_back(std::move(process));
    }
    int stored = 0;
    int refused = 0;
    // The peers were all started in the loop above, before the first wait, so they write side by
    // side. Waiting for them one after the other does not put their writes in sequence.
    for (auto &process : processes) {
        QVERIFY(process->waitForFinished(120000));
        QCOMPARE(process->exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(process->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line is expected for each registration tried; on a mismatch the first six lines are
        // shown, which is where an error would tell itself.
        QVERIFY2(lines.size() == days, qPrintable(lines.mid(0, 6).join(QLatin1Char('\n'))));
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("stored "))) {
                ++stored;
            } else {
                // The only refusal there may be is the store's rule, never "busy" or "locked".
                QVERIFY2(sameDays && line.contains(QLatin1String("unique"), Qt::CaseInsensitive),
                         qPrintable(line));
                ++refused;
            }
        }
    }
    // Each distinct pair can be stored once. Three peers racing for 100 days make 300 tries: 100
    // stored and 200 refused. Four peers with 100 days of their own store 400 and have none
    // refused.
    const int pairs = sameDays ? days : peers * days;
    QCOMPARE(stored, pairs);
    QCOMPARE(refused, peers * days - pairs);
    // Counts the rows too, so that a write reported as stored but missing from the table is
    // noticed.
    QCOMPARE(m_db->count(Schema::registroEntradas()), qint64(pairs));
    QCOMPARE(store->integrityCheck(&error), QStringLiteral("ok"));
}

void TestSharedFile::endingAtOnceLosesTheWriteBack_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");

    // Both commands give A001 the same new value; the rows differ in how the peer ends, and so in
    // whether "Supervisor" or the old "Cajero" is found afterwards.
    QTest::newRow("closed: written back") << "rename"
                                          << "Supervisor";
    QTest::newRow("ended at once: lost") << "edit-then-end"
                                         << "Cajero";
}

void TestSharedFile::endingAtOnceLosesTheWriteBack()
{
    QFETCH(QString, command);
    QFETCH(QString, expected);

    // The answer is left aside, since the stored value decides the test.
    runPeer({command, QStringLiteral("A001"), QStringLiteral("Supervisor")});
    QCOMPARE(puestoOf(QStringLiteral("A001")), expected);
}

TIKORA_TEST_MAIN(TestSharedFile)
#include "tst_sharedfile.moc"
