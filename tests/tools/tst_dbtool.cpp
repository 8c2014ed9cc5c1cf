// tikora-db run as a process: wrong use, init, check and demo, on real files in
// the test's own settings and data folders.
#include "ToolProcess.h"

#include "DemoEmployees.h"
#include "EffectiveUser.h"
#include "FileMode.h"
#include "TestFolders.h"
#include "TestMount.h"
#include "security/Password.h"
#include "store/EmployeeDatabase.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/TextCollation.h"
#include "text/Money.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One line of the demo's output, the sole place where a password can be read: the database keeps
// it just in hashed form.
struct Credential
{
    QString numCon;
    QString nombre;
    QString password;
};

// The employee lines of the demo's output: control number, name, password.
QList<Credential> credentialsIn(const QString &output)
{
    // The password is the last eight characters without a space, and the name is everything
    // between the spaces around it, so a name of several words stays whole: E001, two spaces, Ana
    // Ruiz, two spaces and abcd1234 give those three parts. With the multiline option ^ and $
    // match at each line.
    static const QRegularExpression line(QStringLiteral("^  (E\\d{3}) +(\\S.*\\S) +(\\S{8})$"),
                                         QRegularExpression::MultilineOption);
    QList<Credential> found;
    auto it = line.globalMatch(output);
    while (it.hasNext()) {
        const auto m = it.next();
        found << Credential{m.captured(1), m.captured(2), m.captured(3)};
    }
    return found;
}

QString adminPasswordIn(const QString &output)
{
    static const QRegularExpression line(QStringLiteral("^Contraseña del administrador: (\\S+)$"),
                                         QRegularExpression::MultilineOption);
    // When no line matches, the capture is an empty text. The tests use that to ask whether an
    // administrator password was printed at all.
    return line.match(output).captured(1);
}

// Gives null when the database can't be opened and puts the reason in the test's log, as the
// callers' QVERIFY shows no more than that the pointer was null. The caller owns the store, and
// the database stays open as long as it is kept.
std::unique_ptr<Store> openDatabase()
{
    StoreError error;
    auto store = EmployeeDatabase::open(&error);
    if (!store)
        qWarning("cannot open the database: %s", qPrintable(error.message()));
    return store;
}

// Makes the database in this process, without the tool, and lets the store go at once. A failing
// QVERIFY2 marks the test as failed but returns from this helper alone, so the caller goes on to
// its next check.
void createDatabase()
{
    StoreError error;
    QVERIFY2(Store::create(EmployeeDatabase::path(), &error), qPrintable(error.message()));
}

// A file that can't be opened gives no bytes, just as an empty file does, so callers that need to
// tell the two apart have to check for its existence.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under the test's folders whose bytes contain the text.
QStringList filesContaining(const QString &text)
{
    // Hidden files and subfolders are part of the search, so settings, databases and anything
    // SQLite leaves beside them are read as plain bytes, whatever their format.
    QStringList hits;
    QDirIterator it(TestFolders::root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (fileBytes(path).contains(text.toUtf8()))
            hits << path;
    }
    return hits;
}

// A machine of the test's own, open to every user as / and /etc are: the
// machine-wide settings (standing for /etc/xdg) map drive A: to the folder srv,
// setgid to the shared group.
class SharedMachine
{
public:
    // Builds the folders, then their modes and owners, then the settings that point to srv. A step
    // that fails ends the run through qFatal, since tests of permissions on a half-made machine
    // would give results without meaning.
    SharedMachine()
    {
        QDir base(m_dir.path());
        base.mkpath(QStringLiteral("xdg/Tikora"));
        base.mkpath(QStringLiteral("home/config"));
        base.mkpath(QStringLiteral("home/data"));
        base.mkpath(QStringLiteral("srv"));
        // A temporary folder is open to its owner alone, so another user couldn't even pass
        // through it to the folders below. The first, empty entry stands for that folder itself.
        // The modes are set by chmod because the umask narrows those that mkpath gives.
        for (const QString &folder :
             {QString(), QStringLiteral("/xdg"), QStringLiteral("/xdg/Tikora"),
              QStringLiteral("/home"), QStringLiteral("/home/config"), QStringLiteral("/home/data")})
            ::chmod(QFile::encodeName(m_dir.path() + folder).constData(), 0755);
        // The home is the user's who runs the tool as nobody.
        for (const QString &folder : {QStringLiteral("/home/config"), QStringLiteral("/home/data")}) {
            // Giving a folder to another user takes root, so without root the folders keep their
            // owner.
            if (EffectiveUser::available()
                && ::chown(QFile::encodeName(m_dir.path() + folder).constData(),
                           EffectiveUser::nobody, EffectiveUser::nogroup)
                    != 0)
                qFatal("cannot give nobody a home");
        }
        const QByteArray srv = QFile::encodeName(folder());
        // The owner stays as it is, which is what -1 asks for, and the group becomes the shared
        // one. Mode 02770 opens the folder to owner and group and closes it to others; its setgid
        // bit makes new files take the folder's group instead of that of the user who creates
        // them.
        if (::chown(srv.constData(), uid_t(-1), group()) != 0 || ::chmod(srv.constData(), 02770) != 0)
            qFatal("cannot make the shared folder");
        QFile settings(m_dir.path() + QStringLiteral("/xdg/Tikora/Tikora.conf"));
        if (!settings.open(QIODevice::WriteOnly))
            qFatal("cannot write the machine-wide settings");
        // One group with one key, which maps A to the full path of srv.
        settings.write("[drives]\nA=" + QFile::encodeName(folder()) + "\n");
        settings.close();
        // Readable by everyone, because the tool run as nobody has to find the mapping here too,
        // and writable by the owner alone.
        settings.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    // Without root a process can hand a folder just to a group it belongs to, so its own group
    // stands in for the shared one.
    static gid_t group()
    {
        return EffectiveUser::available() ? EffectiveUser::sharedGroup() : ::getegid();
    }
    QString folder() const { return m_dir.path() + QStringLiteral("/srv"); }
    QString database() const { return folder() + QStringLiteral("/Tikora.mdb"); }

    // The tool as root under the usual umask 022, or as nobody with the groups
    // given, as a user of the group would run it after logging in.
    ToolRun run(const QStringList &arguments, bool asNobody = false, bool inGroup = true) const
    {
        // Starts from the test's own environment and replaces the three folders, so the tool reads
        // this machine's settings and still finds the paths to programs and libraries.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir.path() + QStringLiteral("/xdg"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           m_dir.path() + QStringLiteral("/home/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path() + QStringLiteral("/home/data"));
        // The shell sets the umask and then runs the rest of the list as "$@". The word sh after
        // the script fills $0; without it the first word of the command would be lost there. With
        // exec the tool takes the shell's place, so the exit code and any crash are the tool's
        // own.
        QStringList command{QStringLiteral("-c"), QStringLiteral("umask 022; exec \"$@\""),
                            QStringLiteral("sh")};
        // The groups of the new user are named outright, so those of root don't carry over. The
        // primary group is nogroup in either case: belonging to the shared group depends on
        // --groups alone, which is what inGroup switches.
        if (asNobody) {
            command << QStringLiteral("setpriv")
                    << QStringLiteral("--reuid=%1").arg(EffectiveUser::nobody)
                    << QStringLiteral("--regid=%1").arg(EffectiveUser::nogroup)
                    << (inGroup ? QStringLiteral("--groups=%1").arg(group())
                                : QStringLiteral("--clear-groups"));
        }
        command << QStringLiteral(TIKORA_DB) << arguments;
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("/bin/sh"), command);
        ToolRun result;
        // If the shell can't be started the result stays as it was constructed, with no output in
        // it.
        if (!process.waitForStarted())
            return result;
        // Closing its input means that a command which reads from it sees the end at once instead
        // of waiting for a keyboard.
        process.closeWriteChannel();
        process.waitForFinished(120000);
        result.crashed = process.exitStatus() != QProcess::NormalExit;
        result.exitCode = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

private:
    QTemporaryDir m_dir;
};

// What check() does to the database file before the tool sees it. None and PagesOverwritten start
// from a filled database; the others make a file of another kind, or none.
enum class Damage { None, Missing, PagesOverwritten, NotADatabase, ForeignDatabase, Empty };

} // namespace

// QtTest keeps a row's values as QVariant, which needs the type declared. The macro has to stand
// outside the unnamed namespace, though the type is inside it.
Q_DECLARE_METATYPE(Damage)

class TestDbTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each row, so a row starts without database and settings even if the one before
    // it failed halfway. The tests that check for the absence of these files depend on it.
    void init() { removeDatabaseAndSettings(); }

    void help();
    void wrongUse_data();
    void wrongUse();

    void initCreatesTheFiveTables();
    void initRefusesExistingFiles_data();
    void initRefusesExistingFiles();
    void initFollowsTheDriveMapping();

    void check_data();
    void check();
    void sqliteShellCannotCheckButToolCan();
    void sharedSetUpLeavesNothingTheGroupCannotWrite();
    void checkWarnsOfAnOlderFilesMode();
    void refusalsGetAdviceForTheirCause_data();
    void refusalsGetAdviceForTheirCause();
    void diskTroubleIsWordedInSpanish_data();
    void diskTroubleIsWordedInSpanish();

    void demoNeedsADatabase();
    void demoPrintsWorkingCredentials();
    void demoAgainRenewsPasswordsWithoutDuplicates();
    void demoLeavesAForeignHolderOfADemoNumberAlone();
    void demoGivesNoAdminPasswordThatWouldNotCount();
    void demoSaysWhatItDid_data();
    void demoSaysWhatItDid();
};

void TestDbTool::help()
{
    const ToolRun run = runTool({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    // The loop looks for names of commands and the option, not for whole sentences, so the help
    // can be reworded freely.
    for (const char *command : {"init", "demo", "check", "--repair", "set-admin-password", "import-overtime"})
        QVERIFY2(run.out.contains(QLatin1String(command)), command);
    // The help names the file the tool would work on, under the settings in force, although no
    // such file exists yet.
    QVERIFY(run.out.contains(EmployeeDatabase::path()));
}

void TestDbTool::wrongUse_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A piece of the message, mostly the offending word in its quotes, so that the tool has to say
    // which argument it didn't accept.
    QTest::addColumn<QString>("problem");

    QTest::newRow("no command") << QStringList() << QStringLiteral("falta la orden");
    QTest::newRow("unknown command")
        << QStringList{QStringLiteral("borrar")} << QStringLiteral("«borrar»");
    QTest::newRow("init with argument")
        << QStringList{QStringLiteral("init"), QStringLiteral("x.mdb")} << QStringLiteral("«x.mdb»");
    QTest::newRow("check with argument")
        << QStringList{QStringLiteral("check"), QStringLiteral("-v")} << QStringLiteral("«-v»");
    QTest::newRow("check with another option")
        << QStringList{QStringLiteral("check"), QStringLiteral("--fix")} << QStringLiteral("«--fix»");
    // The option is known, but a second one is treated as an argument too many and named as such.
    QTest::newRow("check with --repair twice")
        << QStringList{QStringLiteral("check"), QStringLiteral("--repair"), QStringLiteral("--repair")}
        << QStringLiteral("«--repair»");
    QTest::newRow("demo with argument")
        << QStringList{QStringLiteral("demo"), QStringLiteral("7")} << QStringLiteral("«7»");
    QTest::newRow("import without file")
        << QStringList{QStringLiteral("import-overtime")} << QStringLiteral("archivo");
    QTest::newRow("import with two files")
        << QStringList{QStringLiteral("import-overtime"), QStringLiteral("a.csv"), QStringLiteral("b.csv")}
        << QStringLiteral("«b.csv»");
    // Arguments can be seen by other users in the list of processes and stay in the shell's
    // history, so a password given there is refused with a message about the command line. The
    // next row does the same after a valid option.
    QTest::newRow("password on the command line")
        << QStringList{QStringLiteral("set-admin-password"), QStringLiteral("Secreto1")}
        << QStringLiteral("línea de órdenes");
    QTest::newRow("password after --system")
        << QStringList{QStringLiteral("set-admin-password"), QStringLiteral("--system"),
                       QStringLiteral("Secreto1")}
        << QStringLiteral("línea de órdenes");
}

void TestDbTool::wrongUse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);

    const ToolRun run = runTool(arguments);
    QVERIFY(!run.crashed);
    // Code 2 sets a wrong call apart from an order that was understood but failed, which gives 1.
    // The messages go to standard error, and standard output stays empty for whoever reads it from
    // a script.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(problem), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("Uso: tikora-db")), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // A wrong call does nothing at all.
    QVERIFY(!QFile::exists(EmployeeDatabase::path()));
    // Neither settings file may appear, which matters most for the rows with a password: a refused
    // one must not have been stored before the refusal.
    QVERIFY(!QFile::exists(settingsFile()));
    QVERIFY(!QFile::exists(machineWideSettingsFile()));
}

void TestDbTool::initCreatesTheFiveTables()
{
    const ToolRun run = runTool({QStringLiteral("init")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(EmployeeDatabase::path()), qPrintable(run.out));

    const auto store = openDatabase();
    QVERIFY(store);
    StoreError error;
    QCOMPARE(store->schemaVersion(&error), Schema::version);
    // Goes through what the schema lists, the log included, so creating the database leaves no
    // record of any kind.
    for (const TableDef &table : Schema::tables())
        QCOMPARE(store->count(table.name, &error), 0);
}

void TestDbTool::initRefusesExistingFiles_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("database") << QString();
    // A journal left behind would be replayed into a new file as its own.
    QTest::newRow("write-ahead log") << QStringLiteral("-wal");
}

void TestDbTool::initRefusesExistingFiles()
{
    QFETCH(QString, suffix);

    const QString path = EmployeeDatabase::path() + suffix;
    // The folder of the database may not exist yet, and QFile makes no folders.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray content = "no es de nadie más que del usuario\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written in a block of its own, so the file is closed and its bytes are on disk before
        // the tool looks at it.
        file.write(content);
    }
    const ToolRun run = runTool({QStringLiteral("init")});
    QCOMPARE(run.exitCode, 1);
    // The message has to name the file that is in the way; for the log that is the path with -wal,
    // not the database's.
    QVERIFY2(run.err.contains(path), qPrintable(run.err));
    QCOMPARE(fileBytes(path), content);
    // With just the log left behind, the database itself must not have been created beside it
    // before the refusal.
    if (!suffix.isEmpty())
        QVERIFY(!QFile::exists(EmployeeDatabase::path()));
}

void TestDbTool::initFollowsTheDriveMapping()
{
    const QString shared = TestFolders::root() + QStringLiteral("/compartida");
    {
        // The block ends the life of the QSettings object, which writes the value out. Without
        // that, neither path() nor the tool would be sure to find the mapping in the file.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("drives/A"), shared);
    }
    const QString expected = shared + QStringLiteral("/Tikora.mdb");
    // The test's own process must follow the mapping too, so that both agree on where the database
    // is: A leads to compartida, and the file there is Tikora.mdb.
    QCOMPARE(EmployeeDatabase::path(), expected);

    const ToolRun run = runTool({QStringLiteral("init")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(expected), qPrintable(run.out));
    QVERIFY(QFile::exists(expected));
    // A second command finds the new database through the same mapping, so init and check agree
    // about it.
    QCOMPARE(runTool({QStringLiteral("check")}).exitCode, 0);

    // The mapped file goes first, by the path kept in a variable. Once the settings are gone,
    // path() leads back to the usual place and no longer to this file.
    QFile::remove(expected);
    QFile::remove(settingsFile());
}

void TestDbTool::check_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // For exit code 0 the test looks for "ok" on a line of its own and doesn't use the message;
    // for the other rows the message is sought in both outputs.
    QTest::newRow("sound file") << Damage::None << 0 << QStringLiteral("ok");
    QTest::newRow("missing file") << Damage::Missing << 1 << QStringLiteral("tikora-db init");
    QTest::newRow("pages overwritten") << Damage::PagesOverwritten << 1 << QString();
    QTest::newRow("text file") << Damage::NotADatabase << 1 << EmployeeDatabase::path();
    QTest::newRow("empty file") << Damage::Empty << 1 << EmployeeDatabase::path();
    QTest::newRow("another program's database")
        << Damage::ForeignDatabase << 1 << QStringLiteral("no es una base de datos de Tikora");
}

void TestDbTool::check()
{
    QFETCH(Damage, damage);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    const QString path = EmployeeDatabase::path();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    if (damage == Damage::None || damage == Damage::PagesOverwritten) {
        // Enough records for several pages of tables and indexes.
        QCOMPARE(runTool({QStringLiteral("init")}).exitCode, 0);
        QCOMPARE(runTool({QStringLiteral("demo")}).exitCode, 0);
        // Were pages still waiting in the write-ahead log, SQLite would read them from there, and
        // the damage done below to the main file could go unseen.
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal"))); // all of it is in the file
    }
    if (damage == Damage::PagesOverwritten) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // An SQLite file starts with a header of 100 bytes, with the page size in bytes 16 and 17,
        // high byte first: 0x10 and 0x00 give 4096. The size of the file divided by it is the
        // number of pages.
        const QByteArray header = file.read(100);
        const int pageSize = (quint8(header.at(16)) << 8) | quint8(header.at(17));
        const qint64 pages = file.size() / pageSize;
        QVERIFY(pages >= 8);
        // Scribble over the start of the pages in the middle of the file.
        for (qint64 page = pages / 4; page < pages * 3 / 4; ++page) {
            // Overwrites the middle half: of 20 pages, those from 5 to 14. The first page keeps
            // the header, so the file still passes for an SQLite database and the damage has to be
            // found by checking. The 24 bytes cover the start of each page, where a table or index
            // page keeps its own header.
            QVERIFY(file.seek(page * pageSize));
            file.write(QByteArray(24, char(0xA5)));
        }
    }
    if (damage == Damage::NotADatabase || damage == Damage::Empty) {
        // Opening for writing creates the file, which for the empty case is all that's needed.
        // SQLite takes a file of no length for a new, empty database, so the refusal must come
        // from the tool. The text is 24 bytes 300 times over, 7200 in all, far longer than a
        // database header.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (damage == Damage::NotADatabase)
            file.write(QByteArray("NumCon,Nombre\nE001,Juan\n").repeated(300));
    }
    if (damage == Damage::ForeignDatabase) {
        // A sound SQLite database with a single table that isn't ours, made on a named connection
        // so that the default one stays untouched.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (x)")));
        db.close();
        // The handle has to let go of the connection before it is removed, as Qt otherwise warns
        // that it is still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    }

    const ToolRun run = runTool({QStringLiteral("check")});
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
        QVERIFY2(run.out.contains(QStringLiteral("\nok\n")), qPrintable(run.out));
        // The output names the collation the indexes are sorted with, the same name the test with
        // the sqlite3 shell looks for in that shell's complaint.
        QVERIFY(run.out.contains(QLatin1String(TextCollation::name())));
    } else {
        QVERIFY2(!run.out.contains(QStringLiteral("\nok\n")), qPrintable(run.out));
        QVERIFY2((run.out + run.err).contains(message), qPrintable(run.out + run.err));
    }
}

// The indexes are built with the suite's collation, which sqlite3's own shell does
// not have: it cannot even check the file. That is why the tool has "check".
void TestDbTool::sqliteShellCannotCheckButToolCan()
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // The shell is a separate program that need not be installed, so its absence skips the test
    // instead of failing it.
    if (shell.isEmpty())
        QSKIP("the sqlite3 shell is not installed");
    QCOMPARE(runTool({QStringLiteral("init")}).exitCode, 0);
    QCOMPARE(runTool({QStringLiteral("demo")}).exitCode, 0);

    QProcess process;
    process.start(shell, {EmployeeDatabase::path(), QStringLiteral("PRAGMA integrity_check;")});
    QVERIFY(process.waitForFinished(60000));
    const QString said =
        QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    // Depending on how the shell deals with the error, it may exit with a code or just print it,
    // so either counts as not having checked the file. The next line makes sure the reason is the
    // collation and not something else.
    QVERIFY2(process.exitCode() != 0 || said.trimmed() != QLatin1String("ok"), qPrintable(said));
    QVERIFY2(said.contains(QLatin1String(TextCollation::name())), qPrintable(said));

    const ToolRun run = runTool({QStringLiteral("check")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QStringLiteral("\nok\n")));
}

// The shared set-up as the README gives it, run as root under umask 022: init
// into the setgid folder, then check. Every file left there is the group's to
// read and write, and no one else's; then a user of the group writes to it.
void TestDbTool::sharedSetUpLeavesNothingTheGroupCannotWrite()
{
    if (!EffectiveUser::available())
        QSKIP("the shared set-up is made by root; run the test as root");
    const SharedMachine machine;
    ToolRun run = machine.run({QStringLiteral("init")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The check opens the database as well, so the files looked at below are those left after both
    // commands, with whatever opening it added.
    run = machine.run({QStringLiteral("check")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The warning about modes goes to standard error without changing the exit code, so it has to
    // be looked for separately.
    QVERIFY2(!run.err.contains(QLatin1String("aviso")), qPrintable(run.err));

    const QStringList left = QDir(machine.folder()).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(left.contains(QStringLiteral("Tikora.mdb")));
    for (const QString &name : left) {
        gid_t group = 0;
        const int mode = modeOf(machine.folder() + QLatin1Char('/') + name, &group);
        // Read and write for owner and group, nothing for others. Under umask 022 a file asked for
        // with 0666 becomes 0644 and one asked for with 0660 becomes 0640, so this mode can't come
        // from creation alone. The message shows the mode in octal.
        QVERIFY2(mode == 0660,
                 qPrintable(QStringLiteral("%1 tiene %2").arg(name, QString::number(mode, 8))));
        // The group comes from the setgid folder: root's own group would show that a file was made
        // elsewhere and moved in.
        QCOMPARE(group, SharedMachine::group());
    }
    // Now as nobody, who reaches the files through the shared group alone. The demo has to write
    // to a database that root created, which tests the modes by use and not just by their numbers.
    run = machine.run({QStringLiteral("demo")}, true);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    run = machine.run({QStringLiteral("check")}, true);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
}

// A file that an older version made under umask 022, readable by everyone and
// not writable by the group: check still checks it, and says how to set it right.
void TestDbTool::checkWarnsOfAnOlderFilesMode()
{
    if (!EffectiveUser::available())
        QSKIP("the shared set-up is made by root; run the test as root");
    const SharedMachine machine;
    QCOMPARE(machine.run({QStringLiteral("init")}).exitCode, 0);
    // Puts the file into the state that umask 022 gives, after init has set its own mode.
    QVERIFY(::chmod(QFile::encodeName(machine.database()).constData(), 0644) == 0);
    const ToolRun run = machine.run({QStringLiteral("check")});
    // The warning doesn't make the check fail: the database is sound, and a script that looks at
    // the exit code should not take its mode for damage.
    QCOMPARE(run.exitCode, 0);
    for (const QString &part : {QStringLiteral("aviso"), machine.database(),
                                QStringLiteral("cualquier usuario del equipo puede leerlo"),
                                QStringLiteral("no puede escribir en él"), QStringLiteral("chmod g+rw")})
        QVERIFY2(run.err.contains(part), qPrintable(run.err));
}

void TestDbTool::refusalsGetAdviceForTheirCause_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QStringList>("advice");
    // The folder itself, with mode 02770, keeps this user out, so changing the file's mode
    // wouldn't help. The advice is to join the group instead.
    QTest::newRow("check, not in the group")
        << "check"
        << "not in group"
        << QStringList{QStringLiteral("no tiene permiso para entrar en la carpeta"),
                       QStringLiteral("usermod -a -G")};
    QTest::newRow("check, file closed to the group")
        << "check"
        << "file closed"
        << QStringList{QStringLiteral("no tiene permiso para leer"), QStringLiteral("chmod g+rw")};
    QTest::newRow("check, read-only file system")
        << "check"
        << "read-only" << QStringList{QStringLiteral("montado solo para lectura")};
    // Mode 0640 lets the group read but not write. The user gets as far as reading the database,
    // and it is the demo's need to write that fails.
    QTest::newRow("demo, file the group cannot write")
        << "demo"
        << "file read-only"
        << QStringList{QStringLiteral("no tiene permiso para escribir en"), QStringLiteral("chmod g+rw")};
}

// A file that is there, refused by the file system, is never met with the
// advice to create it; the advice names the file and fits the cause.
void TestDbTool::refusalsGetAdviceForTheirCause()
{
    QFETCH(QString, command);
    QFETCH(QString, cause);
    QFETCH(QStringList, advice);
    if (!EffectiveUser::available())
        QSKIP("needs root, to act as another user or to mount");
    const SharedMachine machine;
    std::unique_ptr<TestMount> mount;
    if (cause == QLatin1String("read-only")) {
        // Mounted before init, so that the database is created on the mounted file system and not
        // hidden beneath it. Declared after the machine, the mount is also destroyed before it,
        // while the folder it sits on still exists.
        mount = std::make_unique<TestMount>(machine.folder());
        if (!mount->mounted())
            QSKIP("this machine lets no test mount a file system");
    }
    QCOMPARE(machine.run({QStringLiteral("init")}).exitCode, 0);
    const QByteArray file = QFile::encodeName(machine.database());
    // Set after init, which would otherwise give the file its own mode again. The owner is root,
    // so the user nobody depends on the group's bits: none with 0600, reading alone with 0640.
    if (cause == QLatin1String("file closed"))
        QVERIFY(::chmod(file.constData(), 0600) == 0);
    if (cause == QLatin1String("file read-only"))
        QVERIFY(::chmod(file.constData(), 0640) == 0);
    if (mount)
        QVERIFY(mount->setReadOnly(true));

    // Permission bits don't stop root, so those cases run as nobody. A read-only file system stops
    // root too, and that case runs as root so that nothing but the mount can be the cause. One
    // cause alone leaves the user out of the shared group.
    const ToolRun run = machine.run({command}, !mount, cause != QLatin1String("not in group"));
    QCOMPARE(run.exitCode, 1);
    for (const QString &part : advice)
        QVERIFY2(run.err.contains(part), qPrintable(run.err));
    // A read-only mount concerns the folder as a whole, so that is what the message names; in the
    // other cases it must name the database file.
    QVERIFY2(run.err.contains(mount ? machine.folder() : machine.database()), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QLatin1String("tikora-db init")), qPrintable(run.err));
}

void TestDbTool::diskTroubleIsWordedInSpanish_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("disk");   // "full", "full before opening", "read-only"
    QTest::addColumn<QString>("said");   // how the tool's message starts
    QTest::addColumn<QString>("advice"); // what to do, further on
    QTest::addColumn<QString>("detail"); // SQLite's own words, in brackets

    const QString path = EmployeeDatabase::path();
    // Ends in an open bracket because the reason follows inside it. The rows join it with the text
    // for a full disk, while the import that fails later, with the database already open, starts
    // with its own words.
    const QString cannotOpen =
        QStringLiteral("tikora-db: No se puede abrir la base de datos %1 (").arg(path);
    const QString full =
        QStringLiteral("el disco donde está %1 está lleno y la base de datos no puede crecer").arg(path);
    const QString freeSome = QStringLiteral("libere espacio en ese disco, o lleve la base de datos a otro, y "
                                            "vuelva a intentarlo");
    const QString readOnly = QStringLiteral("La carpeta %1 está en un sistema de archivos montado solo para lectura: "
                                            "nadie puede escribir")
                                 .arg(QFileInfo(path).absolutePath());
    // The alternatives are joined by a bar and used as a regular expression below: which of these
    // SQLite reports depends on the step that meets the error first.
    const QString notOpened =
        QStringLiteral("unable to open database file|attempt to write a readonly database");
    QTest::newRow("import, disk full while writing")
        << "import-overtime"
        << "full" << QStringLiteral("tikora-db: no se importó ninguna fila: ") + full << freeSome
        << "database or disk is full|disk I/O error";
    QTest::newRow("demo, disk full before it opens")
        << "demo"
        << "full before opening" << cannotOpen + full << freeSome
        << "disk I/O error|database or disk is full|unable to open database file";
    QTest::newRow("import, read-only disk") << "import-overtime"
                                            << "read-only" << cannotOpen << readOnly << notOpened;
    QTest::newRow("demo, read-only disk") << "demo"
                                          << "read-only" << cannotOpen << readOnly << notOpened;
}

// SQLite says what went wrong in English; the tool says it in Spanish first,
// with what was not stored and what to do, and keeps SQLite's words at the end.
void TestDbTool::diskTroubleIsWordedInSpanish()
{
    QFETCH(QString, command);
    QFETCH(QString, disk);
    QFETCH(QString, said);
    QFETCH(QString, advice);
    QFETCH(QString, detail);
    if (!EffectiveUser::available())
        QSKIP("mounting a small disk needs root");
    const QString folder = QFileInfo(EmployeeDatabase::path()).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    // The mount takes the place of the database's folder, so filling it or making it read-only
    // touches nothing else on the machine. It has to be there before init, for the database to be
    // made on it.
    TestMount mount(folder, "1m");
    if (!mount.mounted())
        QSKIP("this machine lets no test mount a file system");
    QCOMPARE(runTool({QStringLiteral("init")}).exitCode, 0);
    const QString csv = TestFolders::root() + QStringLiteral("/horas.csv");
    {
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("NumCon,Semana,TotalHrsExtraTrab,CostoHora,TotalPagar\n");
        // Each row has about 25 bytes, so the file comes to some three quarters of a megabyte,
        // more than the 256 KiB given to fill() below. The amounts agree with each other: 1.5
        // hours at 62.5 make 93.75.
        for (int i = 0; i < 30000; ++i)
            file.write("E001," + QByteArray::number(i) + ",1.5,62.5,93.75\n");
    }
    // The expected messages show the difference between the two full disks: with 256 KiB given to
    // fill(), the tool opens the database and fails while storing rows; with nothing given, it
    // already fails to open it.
    if (disk == QLatin1String("full"))
        QVERIFY(mount.fill(256 * 1024));
    else if (disk == QLatin1String("full before opening"))
        QVERIFY(mount.fill());
    else
        QVERIFY(mount.setReadOnly(true));

    const QStringList arguments = command == QLatin1String("demo") ? QStringList{command}
                                                                   : QStringList{command, csv};
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 1);
    const QString err = run.err.section(QLatin1Char('\n'), -2, -2).isEmpty() ? run.err : run.err;
    // Other lines may come before the message on standard error, so its start is searched for, and
    // the expected text has to begin right there.
    const qsizetype at = err.indexOf(QStringLiteral("tikora-db: "));
    QVERIFY2(at >= 0 && err.mid(at).startsWith(said), qPrintable(run.err));
    // The brackets are escaped and the alternatives grouped inside them, so one of SQLite's
    // phrases must fill the brackets completely.
    QVERIFY2(err.contains(QRegularExpression(QStringLiteral("\\((%1)\\)").arg(detail))),
             qPrintable(run.err));
    // A database that can't be read for lack of space or because of the mount must not be taken
    // for another program's.
    QVERIFY2(!err.contains(QStringLiteral("no es una base de datos de Tikora")), qPrintable(run.err));

    // Nothing was stored.
    mount.empty();
    QVERIFY(mount.setReadOnly(false));
    const auto store = openDatabase();
    QVERIFY(store);
    StoreError error;
    // Of 30000 rows not one may remain, even though a part would have fitted on the disk before it
    // was full. The employees are counted for the same reason in the rows that run the demo.
    QCOMPARE(store->count(Schema::horasExtras(), &error), 0);
    QCOMPARE(store->count(Schema::datos(), &error), 0);
}

void TestDbTool::demoNeedsADatabase()
{
    const ToolRun run = runTool({QStringLiteral("demo")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("tikora-db init")), qPrintable(run.err));
    QVERIFY(credentialsIn(run.out).isEmpty());
    QVERIFY(!QFile::exists(EmployeeDatabase::path()));
    // The administrator password is kept in the settings, apart from the database. A demo that
    // failed for want of a database must not have stored one there and left it unannounced.
    QVERIFY(storedAdminValue().isEmpty());
}

void TestDbTool::demoPrintsWorkingCredentials()
{
    QCOMPARE(runTool({QStringLiteral("init")}).exitCode, 0);
    const ToolRun run = runTool({QStringLiteral("demo")});
    QCOMPARE(run.exitCode, 0);
    const QList<Credential> credentials = credentialsIn(run.out);
    QVERIFY2(credentials.size() >= 5, qPrintable(run.out));

    const auto store = openDatabase();
    QVERIFY(store);
    // Three views over one store, for employees, payroll and overtime. The store is declared
    // before them and so outlives them.
    RecordView datos(Schema::datos(), RecordView::Access::ReadOnly);
    RecordView nomina(Schema::nomina(), RecordView::Access::ReadOnly);
    RecordView horas(Schema::horasExtras(), RecordView::Access::ReadOnly);
    QVERIFY(datos.open(store.get()) && nomina.open(store.get()) && horas.open(store.get()));

    QSet<QString> photos;
    QSet<QString> passwords;
    bool accented = false;
    for (const Credential &c : credentials) {
        // The return value tells whether the search could be made, and NoMatch() whether it found
        // anyone. Both are needed: a search that ran without a match would pass the first check.
        QVERIFY(datos.FindFirst(QStringLiteral("NumCon"), c.numCon));
        QVERIFY2(!datos.NoMatch(), qPrintable(c.numCon));
        QCOMPARE(datos.Fields(QStringLiteral("Nombre")), c.nombre);
        QCOMPARE(datos.Fields(QStringLiteral("NúmeroControl")), c.numCon);
        const QString stored = datos.Fields(QStringLiteral("ConreseñaEntrada"));
        // The stored text must not contain the password in readable form, and yet it has to verify
        // against it.
        QVERIFY(!stored.contains(c.password));
        QVERIFY2(VerifyPassword(c.password, stored), qPrintable(c.numCon));
        // Case counts in a password. This works just because every password has at least one
        // lower-case letter; one without would be unchanged by toUpper() and would verify.
        QVERIFY(!VerifyPassword(c.password.toUpper(), stored));
        passwords.insert(c.password);
        photos.insert(datos.Fields(QStringLiteral("Foto")));
        accented = accented || c.nombre.contains(QRegularExpression(QStringLiteral("[áéíóúñÁÉÍÓÚÑ]")));
        // Some of these names have accents, so they are read as UTF-8; as Latin-1 the field
        // De(día) would not be found.
        for (const char *field : {"Puesto", "Departamento", "HoraEntrada", "HoraSalida", "De(día)", "A(día)"})
            QVERIFY2(!datos.Fields(QString::fromUtf8(field)).isEmpty(), field);

        QVERIFY(nomina.FindFirst(QStringLiteral("NumCon"), c.numCon));
        QVERIFY2(!nomina.NoMatch(), qPrintable(c.numCon));
        QCOMPARE(nomina.Fields(QStringLiteral("NumeroControl")), c.numCon);
        // The salary has to be readable as an amount and above zero; a text that isn't one gives
        // an empty result, which is why it is tested before its units are read.
        const auto salary = Money::fromText(nomina.Fields(QStringLiteral("SalarioSemanal")));
        QVERIFY(salary && salary->units() > 0);
    }
    QVERIFY(accented);
    // A set keeps equal values once, so equal sizes mean that no two employees got the same
    // password.
    QCOMPARE(passwords.size(), credentials.size());
    // The set must match exactly: each of the four pictures is used by someone, and no record
    // points to a fifth.
    QCOMPARE(photos,
             (QSet<QString>{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                            QStringLiteral("4")}));
    // Demo people only: nobody else is in the tables.
    StoreError error;
    QCOMPARE(store->count(Schema::datos(), &error), credentials.size());
    QCOMPARE(store->count(Schema::nomina(), &error), credentials.size());
    QVERIFY(store->count(Schema::horasExtras(), &error) > 0);
    // No search was made in this view, so it must stand on a record from the moment it was opened,
    // and that record has its total filled in.
    QVERIFY(horas.hasCurrent());
    QVERIFY(!horas.Fields(QStringLiteral("TotalPagar")).isEmpty());

    const QString admin = adminPasswordIn(run.out);
    QVERIFY2(!admin.isEmpty(), qPrintable(run.out));
    QVERIFY(VerifyPassword(admin, storedAdminValue()));

    // Printed once, kept nowhere.
    QStringList printed = passwords.values();
    // The administrator's password joins the employees', so that one loop searches for them all in
    // the test's files, the database and the settings among them.
    printed << admin;
    for (const QString &password : std::as_const(printed))
        QVERIFY2(filesContaining(password).isEmpty(), qPrintable(filesContaining(password).join(u' ')));
}

void TestDbTool::demoAgainRenewsPasswordsWithoutDuplicates()
{
    QCOMPARE(runTool({QStringLiteral("init")}).exitCode, 0);
    const ToolRun first = runTool({QStringLiteral("demo")});
    QCOMPARE(first.exitCode, 0);
    const ToolRun second = runTool({QStringLiteral("demo")});
    QCOMPARE(second.exitCode, 0);

    // Both lists come in the order the tool printed them. The test compares them by position, so
    // the second run has to list the same people in the same order.
    const QList<Credential> before = credentialsIn(first.out);
    const QList<Credential> after = credentialsIn(second.out);
    QCOMPARE(after.size(), before.size());

    const auto store = openDatabase();
    QVERIFY(store);
    StoreError error;
    // As many employees and payroll rows as after one run: the second found those already there
    // and changed them instead of adding its own.
    QCOMPARE(store->count(Schema::datos(), &error), before.size());
    QCOMPARE(store->count(Schema::nomina(), &error), before.size());
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(after.at(i).numCon, before.at(i).numCon);
        QVERIFY(after.at(i).password != before.at(i).password);
        const auto record =
            store->findFirst(Schema::datos(), QStringLiteral("NumCon"), after.at(i).numCon, &error);
        QVERIFY(record && record->isValid());
        const QString stored = record->values.value(QStringLiteral("ConreseñaEntrada")).toString();
        QVERIFY(VerifyPassword(after.at(i).password, stored));
        // Renewing replaces: the new password verifies, and the one printed by the first run must
        // have stopped working.
        QVERIFY(!VerifyPassword(before.at(i).password, stored));
    }
    // Counted before and after a third run, so that overtime, which has several rows for one
    // person, is seen not to grow either.
    const qint64 overtime = store->count(Schema::horasExtras(), &error);
    QCOMPARE(runTool({QStringLiteral("demo")}).exitCode, 0);
    QCOMPARE(store->count(Schema::horasExtras(), &error), overtime);

    QVERIFY(!VerifyPassword(adminPasswordIn(first.out), storedAdminValue()));
}

// A control number of the demo already given to a real employee is not the demo's
// to change: that employee keeps the password and the record.
void TestDbTool::demoLeavesAForeignHolderOfADemoNumberAlone()
{
    createDatabase();
    // The hash is kept as text and compared as text at the end. Hashing the same password again,
    // even to a valid value, would show as a change.
    const QString theirs = HashPassword(QStringLiteral("suya"));
    {
        // The store is closed at the end of the block, before the tool runs on the same file.
        const auto store = openDatabase();
        QVERIFY(store);
        StoreError error;
        QVERIFY(store->insert(Schema::datos(),
                              {{QStringLiteral("NumCon"), QStringLiteral("e001")},
                               {QStringLiteral("Nombre"), QStringLiteral("Otra Persona")},
                               {QStringLiteral("ConreseñaEntrada"), theirs}},
                              &error));
    }
    const ToolRun run = runTool({QStringLiteral("demo")});
    // Leaving one number alone is not a failure; the demo goes on with its other employees and
    // still exits with 0.
    QCOMPARE(run.exitCode, 0);
    const QList<Credential> credentials = credentialsIn(run.out);
    QVERIFY(!credentials.isEmpty());
    // The number must be missing from the list in either spelling, because a password printed
    // beside it would not open that employee's record.
    for (const Credential &c : credentials)
        QVERIFY(c.numCon.compare(QLatin1String("E001"), Qt::CaseInsensitive) != 0);
    QVERIFY2(run.err.contains(QStringLiteral("Otra Persona")), qPrintable(run.err));

    const auto store = openDatabase();
    StoreError error;
    const auto record =
        store->findFirst(Schema::datos(), QStringLiteral("NumCon"), QStringLiteral("E001"), &error);
    QVERIFY(record && record->isValid());
    QCOMPARE(record->values.value(QStringLiteral("Nombre")).toString(), QStringLiteral("Otra Persona"));
    QCOMPARE(record->values.value(QStringLiteral("ConreseñaEntrada")).toString(), theirs);
    // The demo's own people plus the one who was there before, so nobody was added under the
    // number already taken.
    QCOMPARE(store->count(Schema::datos(), &error), credentials.size() + 1);
}

void TestDbTool::demoSaysWhatItDid_data()
{
    // These texts steer the set-up by their start and end: "demo" at the start runs the demo once
    // beforehand, "E004 gone" at the end deletes that employee, and "E001" at the start adds
    // someone else under that number. A new row has to keep to this pattern.
    QTest::addColumn<QString>("before"); // what the database holds when demo runs
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("listed");

    QTest::newRow("empty database")
        << "empty"
        << "Se agregaron 6 empleados de demostración. Sus contraseñas:" << 6;
    QTest::newRow("run before") << "demo"
                                << "6 empleados que ya estaban recibieron una contraseña nueva. Sus "
                                   "contraseñas:"
                                << 6;
    // One added and five renewed make six. It also covers the singular in "Se agregó 1 empleado",
    // beside the plural of the other part.
    QTest::newRow("one demo employee gone")
        << "demo, E004 gone"
        << "Se agregó 1 empleado de demostración y 5 empleados que ya estaban recibieron una contraseña "
           "nueva. Sus contraseñas:"
        << 6;
    // Six numbers less the one taken leave five added, and five is also how many passwords may be
    // listed.
    QTest::newRow("one demo number someone else's")
        << "E001 someone else's"
        << "Se agregaron 5 empleados de demostración; 1 de sus números de control ya era de otra persona "
           "y no se tocó. Sus contraseñas:"
        << 5;
}

// The line above the passwords says what became of the demo employees, and
// agrees with the passwords listed under it.
void TestDbTool::demoSaysWhatItDid()
{
    QFETCH(QString, before);
    QFETCH(QString, summary);
    QFETCH(int, listed);
    // The summaries above have their numbers written out for six employees. If the demo's list
    // changes, this line fails first and points to the reason.
    QCOMPARE(DemoEmployees::all().size(), 6);
    QCOMPARE(runTool({QStringLiteral("init")}).exitCode, 0);
    if (before.startsWith(QLatin1String("demo")))
        QCOMPARE(runTool({QStringLiteral("demo")}).exitCode, 0);
    {
        const auto store = openDatabase();
        QVERIFY(store);
        // The query and the store both end with this block, the query first, so the connection is
        // free when the tool runs.
        QSqlQuery query(store->connection());
        if (before.endsWith(QLatin1String("E004 gone")))
            QVERIFY(query.exec(QStringLiteral("DELETE FROM \"tbDatos\" WHERE \"NumCon\" = 'E004'")));
        StoreError error;
        if (before.startsWith(QLatin1String("E001")))
            QVERIFY(store->insert(Schema::datos(),
                                  {{QStringLiteral("NumCon"), QStringLiteral("E001")},
                                   {QStringLiteral("Nombre"), QStringLiteral("Otra Persona")}},
                                  &error));
    }

    const ToolRun run = runTool({QStringLiteral("demo")});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    QVERIFY2(lines.size() > 2, qPrintable(run.out));
    // The summary is the second line of the output, at index 1; the size is checked first because
    // at() may not be called beyond the end.
    QCOMPARE(lines.at(1), summary);
    QCOMPARE(credentialsIn(run.out).size(), listed);
}

// With the machine-wide administrator password set, one of the demo's own would
// never open anything: it is neither stored nor printed, and the run says why.
void TestDbTool::demoGivesNoAdminPasswordThatWouldNotCount()
{
    QCOMPARE(runTool({QStringLiteral("init")}).exitCode, 0);
    // The password goes in on standard input, the way the tool accepts it, and --system stores it
    // in the machine-wide settings, which for the test are a file of its own.
    QCOMPARE(runTool({QStringLiteral("set-admin-password"), QStringLiteral("--system")}, "Clave de todos\n")
                 .exitCode,
             0);
    // Kept so that the end of the test can show that the demo left it as it was.
    const QString machineWideBefore = storedAdminValue(machineWideSettingsFile());

    const ToolRun run = runTool({QStringLiteral("demo")});
    // The run exits with 1 because part of what the demo does was left out, although the employees
    // are stored and their passwords printed.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("para todos sus usuarios")), qPrintable(run.err));
    QVERIFY(adminPasswordIn(run.out).isEmpty());
    // Nothing may be stored in the user's own settings either: a value there would look like a
    // working password while the machine-wide one decides.
    QVERIFY(storedAdminValue().isEmpty());
    QCOMPARE(storedAdminValue(machineWideSettingsFile()), machineWideBefore);
    QVERIFY(!credentialsIn(run.out).isEmpty()); // the employees are there all the same
}

TIKORA_TEST_MAIN_GUILESS(TestDbTool)
#include "tst_dbtool.moc"
