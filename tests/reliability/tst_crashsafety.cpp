#include "DatabaseFixture.h"
#include "Peers.h"
#include "RecordVersion.h"
#include "TestEnvironment.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <chrono>
#include <thread>

// A program killed at any moment while it writes: the file stays sound, whatever
// was confirmed to it is there, and nothing is there by halves.
class TestCrashSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void killedWhileWriting_data();
    void killedWhileWriting();

private:
    // Starts the peer, kills it after some confirmed writes and a delay; its confirmed lines.
    static std::optional<QStringList> runAndKill(const QStringList &args, int afterWrites,
                                                 std::chrono::microseconds delay, QByteArray *said);
    static bool checkSaysOk(QString *said);
    QStringList versionTexts();
    bool verifyRegistrations(const QString &table, const QString &timeField, QSet<int> *stored);

    std::unique_ptr<DatabaseFixture> m_db;
};

namespace {

const QString numCon = QStringLiteral("K1");

} // namespace

void TestCrashSafety::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    QHash<QString, QVariant> version;
    const QStringList texts = RecordVersion::texts(0);
    for (int i = 0; i < texts.size(); ++i)
        version.insert(RecordVersion::fields().at(i), texts.at(i));
    version.remove(QStringLiteral("Nombre"));
    m_db->addEmployee(numCon, texts.at(0), QString(), version);
}

void TestCrashSafety::cleanup()
{
    m_db.reset();
}

void TestCrashSafety::killedWhileWriting_data()
{
    QTest::addColumn<QString>("table"); // where the peer writes: a registration table, or tbDatos
    // The kill comes after a random number of confirmed writes, up to maxWrites, and
    // a random delay up to maxDelayUs.
    QTest::addColumn<int>("maxWrites");
    QTest::addColumn<int>("maxDelayUs");
    QTest::addColumn<int>("kills");
    QTest::addColumn<quint32>("seed");

    QTest::newRow("entries, as the first ones go in")
        << Schema::registroEntradas() << 0 << 3000 << 15 << 11u;
    QTest::newRow("entries, in the run") << Schema::registroEntradas() << 30 << 5000 << 15 << 12u;
    QTest::newRow("exits") << Schema::registroSalidas() << 20 << 5000 << 10 << 13u;
    QTest::newRow("record write-back of several fields") << Schema::datos() << 20 << 5000 << 15 << 14u;
}

std::optional<QStringList> TestCrashSafety::runAndKill(const QStringList &args, int afterWrites,
                                                       std::chrono::microseconds delay, QByteArray *said)
{
    const std::unique_ptr<QProcess> peer = Peers::start(args);
    if (!Peers::waitReady(*peer, said))
        return std::nullopt;
    peer->write("ya\n");
    peer->waitForBytesWritten();
    // So many confirmed writes, then a little more: the kill lands anywhere in a
    // write, however fast or slow the machine is.
    QByteArray out;
    while (out.count('\n') < afterWrites) {
        if (!peer->waitForReadyRead(30000)) {
            *said = "stopped writing: " + out + peer->readAllStandardError();
            return std::nullopt;
        }
        out += peer->readAllStandardOutput();
    }
    std::this_thread::sleep_for(delay);
    peer->kill(); // SIGKILL: no handler, no flush, no closing of anything
    if (!peer->waitForFinished(30000)) {
        *said = "did not end when killed";
        return std::nullopt;
    }
    out += peer->readAllStandardOutput();
    out.truncate(out.lastIndexOf('\n') + 1); // a line cut short was never confirmed
    const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("error"))) {
            *said = line.toUtf8();
            return std::nullopt;
        }
    }
    return lines;
}

bool TestCrashSafety::checkSaysOk(QString *said)
{
    QProcess check;
    check.start(QStringLiteral(TIKORA_DB), {QStringLiteral("check")});
    if (!check.waitForFinished(60000))
        return false;
    *said = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    return check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0
        && said->trimmed().endsWith(QLatin1String("\nok"));
}

QStringList TestCrashSafety::versionTexts()
{
    StoreError error;
    auto store = Store::open(m_db->path(), &error);
    RecordView view(Schema::datos(), RecordView::Access::ReadOnly);
    if (!store || !view.open(store.get()) || !view.FindFirst(QStringLiteral("NumCon"), numCon)
        || view.NoMatch())
        return {};
    QStringList texts;
    for (const QString &field : RecordVersion::fields())
        texts << view.Fields(field);
    return texts;
}

// Every registration in the file is whole: the employee, a day and the time. Fills
// in the days stored.
bool TestCrashSafety::verifyRegistrations(const QString &table, const QString &timeField, QSet<int> *stored)
{
    StoreError error;
    auto store = Store::open(m_db->path(), &error);
    if (!store)
        return false;
    QSqlQuery query(store->connection());
    if (!query.exec(QStringLiteral("SELECT \"NumCon\", \"Fecha\", \"%1\" FROM \"%2\"").arg(timeField, table)))
        return false;
    static const QRegularExpression day(QStringLiteral("^D([0-9]+)$"));
    stored->clear();
    while (query.next()) {
        const auto match = day.match(query.value(1).toString());
        if (query.value(0).toString() != numCon || !match.hasMatch()
            || query.value(2).toString() != QLatin1String("08:00:00")) {
            qWarning("half-stored registration: %s | %s | %s", qPrintable(query.value(0).toString()),
                     qPrintable(query.value(1).toString()), qPrintable(query.value(2).toString()));
            return false;
        }
        stored->insert(match.captured(1).toInt());
    }
    return true;
}

void TestCrashSafety::killedWhileWriting()
{
    QFETCH(QString, table);
    QFETCH(int, maxWrites);
    QFETCH(int, maxDelayUs);
    QFETCH(int, kills);
    QFETCH(quint32, seed);

    QRandomGenerator random(seed);
    const bool registrations = table != Schema::datos();
    const QString timeField = table == Schema::registroEntradas() ? QStringLiteral("HoraEntrada")
                                                                  : QStringLiteral("HoraSalida");
    QSet<int> confirmed; // registrations: every day ever confirmed
    QSet<int> stored;
    int version = 0; // record: the version in the file
    int next = 0;    // where the next run starts

    for (int kill = 0; kill < kills; ++kill) {
        const int afterWrites = int(random.bounded(maxWrites + 1));
        const auto delay = std::chrono::microseconds(random.bounded(maxDelayUs + 1));
        const QStringList args = registrations
            ? QStringList{QStringLiteral("register"), table, numCon, QString::number(next)}
            : QStringList{QStringLiteral("edit"), numCon, QString::number(version + 1)};
        QByteArray said;
        const auto lines = runAndKill(args, afterWrites, delay, &said);
        QVERIFY2(lines, said.constData());

        QString check;
        QVERIFY2(checkSaysOk(&check),
                 qPrintable(QStringLiteral("after kill %1: %2").arg(kill).arg(check)));

        if (registrations) {
            // The one registration in flight may or may not be there; nothing else may be.
            int inFlight = next;
            for (const QString &line : *lines) {
                const int day = line.section(QLatin1Char(' '), 1).toInt();
                QCOMPARE(day, inFlight);
                confirmed.insert(day);
                inFlight = day + 1;
            }
            QVERIFY2(verifyRegistrations(table, timeField, &stored),
                     qPrintable(QStringLiteral("after kill %1").arg(kill)));
            for (const int day : std::as_const(confirmed))
                QVERIFY2(stored.contains(day),
                         qPrintable(QStringLiteral("confirmed day %1 lost").arg(day)));
            QSet<int> extra = stored;
            extra.subtract(confirmed);
            QVERIFY(extra.isEmpty() || extra == QSet<int>{inFlight});
            confirmed = stored;
            next = inFlight + 1;
        } else {
            int lastWritten = version;
            for (const QString &line : *lines) {
                const int written = line.section(QLatin1Char(' '), 1).toInt();
                QCOMPARE(written, lastWritten + 1);
                lastWritten = written;
            }
            const QStringList texts = versionTexts();
            const int inFile = RecordVersion::versionOf(texts);
            QVERIFY2(inFile >= 0,
                     qPrintable(QStringLiteral("mixed record: ") + texts.join(QLatin1Char('|'))));
            // The last confirmed version, or the one being written when the kill came.
            QVERIFY2(inFile == lastWritten || inFile == lastWritten + 1,
                     qPrintable(QStringLiteral("version %1 in the file, %2 confirmed").arg(inFile).arg(lastWritten)));
            version = inFile;
        }
    }
}

TIKORA_TEST_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
