#include "EffectiveUser.h"
#include "FileMode.h"
#include "TestFolders.h"
#include "TestMount.h"
#include "store/DatabaseFileAccess.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList companions{QStringLiteral("-wal"), QStringLiteral("-shm")};

QHash<QString, QVariant> employee(const QString &number)
{
    return {{QStringLiteral("NumCon"), number}, {QStringLiteral("Nombre"), QStringLiteral("Ana Núñez")}};
}

// The umask of the process for as long as it lives, as a login shell would set it.
class Umask
{
public:
    explicit Umask(mode_t mask)
        : m_saved(::umask(mask))
    {
    }
    ~Umask() { ::umask(m_saved); }

private:
    mode_t m_saved;
};

QString octal(int mode)
{
    return QString::number(mode, 8);
}

} // namespace

// Who may read and write the database file and the two files SQLite keeps
// beside it, and what a user is told when the file system refuses: real files,
// real permissions (the test acts as the user nobody where a user's view
// matters), a real read-only mount where root may make one.
class TestDatabaseFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newFileModes_data();
    void newFileModes();
    void openingGivesCompanionsTheGroupsMode_data();
    void openingGivesCompanionsTheGroupsMode();
    void companionLinkIsNotFollowed();
    void openRefusalsGetAdviceForTheirCause_data();
    void openRefusalsGetAdviceForTheirCause();
    void refusedWriteNamesTheFixAndWorksOnceFixed_data();
    void refusedWriteNamesTheFixAndWorksOnceFixed();

private:
    QString makeFolder(bool shared);
    void makeDatabase(const QString &path);

    std::unique_ptr<QTemporaryDir> m_base;
    gid_t m_group = 0;
};

void TestDatabaseFile::init()
{
    m_base = std::make_unique<QTemporaryDir>();
    QVERIFY(m_base->isValid());
    // Open to every user on the way in, as /srv is.
    QVERIFY(::chmod(QFile::encodeName(m_base->path()).constData(), 0755) == 0);
    m_group = EffectiveUser::available() ? EffectiveUser::sharedGroup() : ::getegid();
}

void TestDatabaseFile::cleanup()
{
    m_base.reset();
}

// A folder for the database: setgid to the test's group, as the shared folder
// is set up, or a user's own.
QString TestDatabaseFile::makeFolder(bool shared)
{
    const QString folder = m_base->path() + (shared ? QStringLiteral("/shared") : QStringLiteral("/own"));
    QDir().mkpath(folder);
    const QByteArray name = QFile::encodeName(folder);
    if (shared) {
        if (::chown(name.constData(), uid_t(-1), m_group) != 0 || ::chmod(name.constData(), 02770) != 0)
            qFatal("cannot make the shared folder");
    } else if (::chmod(name.constData(), 0755) != 0) {
        qFatal("cannot make the folder");
    }
    return folder;
}

void TestDatabaseFile::makeDatabase(const QString &path)
{
    StoreError error;
    auto store = Store::create(path, &error);
    QVERIFY2(store, qPrintable(error.message()));
    QVERIFY2(store->insert(Schema::datos(), employee(QStringLiteral("E01")), &error),
             qPrintable(error.message()));
}

void TestDatabaseFile::newFileModes_data()
{
    QTest::addColumn<bool>("shared");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("expected");
    QTest::newRow("own folder, umask 022") << false << 022 << 0600;
    QTest::newRow("own folder, umask 000") << false << 000 << 0600;
    QTest::newRow("setgid folder, umask 022") << true << 022 << 0660;
    QTest::newRow("setgid folder, umask 077") << true << 077 << 0660;
}

// The file holds the password hashes and the payroll: nobody else reads it,
// and in the shared folder every member of its group writes it and what
// SQLite writes beside it, whatever umask the user who made it had.
void TestDatabaseFile::newFileModes()
{
    QFETCH(bool, shared);
    QFETCH(int, mask);
    QFETCH(int, expected);
    const QString path = makeFolder(shared) + QStringLiteral("/Tikora.mdb");
    QCOMPARE(DatabaseFileAccess::modeFor(QFileInfo(path).absolutePath()), unsigned(expected));
    const Umask processMask(static_cast<mode_t>(mask));
    StoreError error;
    auto store = Store::create(path, &error);
    QVERIFY2(store, qPrintable(error.message()));
    QVERIFY(store->insert(Schema::datos(), employee(QStringLiteral("E01")), &error));
    for (const QString &suffix : QStringList{QString()} + companions) {
        gid_t group = 0;
        const int mode = modeOf(path + suffix, &group);
        QVERIFY2(mode == expected,
                 qPrintable(QStringLiteral("%1 tiene %2").arg(path + suffix, octal(mode))));
        if (shared)
            QCOMPARE(group, m_group);
    }
}

void TestDatabaseFile::openingGivesCompanionsTheGroupsMode_data()
{
    QTest::addColumn<int>("mainMode");
    QTest::addColumn<bool>("leftovers");
    QTest::addColumn<int>("expected");
    // A file an older version made under umask 022; root then opens it to check it.
    QTest::newRow("main 644, none left") << 0644 << false << 0664;
    QTest::newRow("main 660, none left") << 0660 << false << 0660;
    // Files of the other program's last session, root's and 644.
    QTest::newRow("main 660, 644 leftovers") << 0660 << true << 0660;
}

// As root, SQLite gives what it creates the main file's owner and mode; an
// older file of mode 644 would then get a -shm the group cannot write, and the
// time clock a refused write. Whatever opens the file leaves the group able
// to write beside it.
void TestDatabaseFile::openingGivesCompanionsTheGroupsMode()
{
    QFETCH(int, mainMode);
    QFETCH(bool, leftovers);
    QFETCH(int, expected);
    if (!EffectiveUser::available())
        QSKIP("root makes the files of other users; this test needs it");
    const QString path = makeFolder(true) + QStringLiteral("/Tikora.mdb");
    makeDatabase(path);
    for (const QString &suffix : companions)
        QVERIFY(!QFile::exists(path + suffix)); // the last connection took them away
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mainMode)) == 0);
    if (leftovers) {
        for (const QString &suffix : companions) {
            QFile file(path + suffix);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            const QByteArray name = QFile::encodeName(path + suffix);
            QVERIFY(::chown(name.constData(), 0, 0) == 0 && ::chmod(name.constData(), 0644) == 0);
        }
    }
    StoreError error;
    auto store = Store::open(path, &error);
    QVERIFY2(store, qPrintable(error.message()));
    QCOMPARE(store->integrityCheck(&error), QStringLiteral("ok"));
    for (const QString &suffix : companions) {
        gid_t group = 0;
        const int mode = modeOf(path + suffix, &group);
        QVERIFY2(mode == expected,
                 qPrintable(QStringLiteral("%1 tiene %2").arg(path + suffix, octal(mode))));
        QCOMPARE(group, m_group);
    }
}

// The shared folder is writable by the whole group: a -shm planted there as a
// link must not make root change the file it points to.
void TestDatabaseFile::companionLinkIsNotFollowed()
{
    if (!EffectiveUser::available())
        QSKIP("only root changes another user's file");
    const QString path = makeFolder(true) + QStringLiteral("/Tikora.mdb");
    makeDatabase(path);
    const QString target = m_base->path() + QStringLiteral("/secret");
    QFile secret(target);
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.close();
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0600) == 0);
    QVERIFY(QFile::link(target, path + QStringLiteral("-wal")));
    DatabaseFileAccess::settleCompanions(path);
    gid_t group = 1;
    QCOMPARE(modeOf(target, &group), 0600);
    QCOMPARE(group, gid_t(0));
}

void TestDatabaseFile::openRefusalsGetAdviceForTheirCause_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("advice");
    QTest::addColumn<bool>("initAdvised");
    QTest::newRow("no file") << "missing"
                             << "El archivo no existe. Para crearla, ejecute: tikora-db init" << true;
    QTest::newRow("no folder") << "no folder"
                               << "no existe. Para crear la base de datos, ejecute: tikora-db init"
                               << true;
    QTest::newRow("folder closed")
        << "closed folder"
        << "El usuario nobody no tiene permiso para entrar en la carpeta" << false;
    QTest::newRow("file unreadable") << "unreadable"
                                     << "El usuario nobody no tiene permiso para leer" << false;
    QTest::newRow("folder not writable, no -shm yet")
        << "folder not writable"
        << "no puede crear archivos en la carpeta" << false;
    QTest::newRow("read-only file system") << "read-only"
                                           << "montado solo para lectura" << false;
    QTest::newRow("another program's database") << "foreign"
                                                << "no es una base de datos de Tikora" << false;
    QTest::newRow("not a database") << "garbage"
                                    << "no es una base de datos de Tikora" << false;
}

// An open that fails for a file that is there must not send the administrator
// to create it: each cause gets the advice that fits it.
void TestDatabaseFile::openRefusalsGetAdviceForTheirCause()
{
    QFETCH(QString, cause);
    QFETCH(QString, advice);
    QFETCH(bool, initAdvised);
    const bool asUser = cause == QLatin1String("closed folder")
        || cause == QLatin1String("unreadable") || cause == QLatin1String("folder not writable");
    if ((asUser || cause == QLatin1String("read-only")) && !EffectiveUser::available())
        QSKIP("needs root, to act as another user or to mount");
    QString folder = makeFolder(false);
    std::unique_ptr<TestMount> mount;
    if (cause == QLatin1String("read-only")) {
        mount = std::make_unique<TestMount>(folder);
        if (!mount->mounted())
            QSKIP("this machine lets no test mount a file system");
    }
    QString path = folder + QStringLiteral("/Tikora.mdb");
    const QByteArray folderName = QFile::encodeName(folder);
    const QByteArray fileName = QFile::encodeName(path);
    if (cause == QLatin1String("no folder")) {
        path = folder + QStringLiteral("/gone/Tikora.mdb");
    } else if (cause == QLatin1String("foreign")) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notas (texto TEXT)")));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    } else if (cause == QLatin1String("garbage")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    } else if (cause != QLatin1String("missing")) {
        makeDatabase(path);
    }
    if (cause == QLatin1String("closed folder"))
        QVERIFY(::chmod(folderName.constData(), 0700) == 0);
    if (cause == QLatin1String("unreadable"))
        QVERIFY(::chmod(fileName.constData(), 0600) == 0);
    if (cause == QLatin1String("folder not writable"))
        QVERIFY(::chmod(fileName.constData(), 0666) == 0);
    if (cause == QLatin1String("read-only"))
        QVERIFY(mount->setReadOnly(true));

    std::unique_ptr<EffectiveUser> user;
    if (asUser)
        user = std::make_unique<EffectiveUser>();
    StoreError error;
    const bool opened = Store::open(path, &error) != nullptr;
    const QString text = DatabaseFileAccess::openAdvice(path, error.refused);
    user.reset();
    QVERIFY(!opened);
    QVERIFY2(text.contains(advice), qPrintable(text));
    QCOMPARE(text.contains(QLatin1String("tikora-db init")), initAdvised);
    QVERIFY2(!error.message().isEmpty(), "no reason");
}

void TestDatabaseFile::refusedWriteNamesTheFixAndWorksOnceFixed_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QStringList>("advice");
    QTest::newRow("file not writable by the group")
        << "group read-only"
        << QStringList{QStringLiteral("El usuario nobody no tiene permiso para escribir en"),
                       QStringLiteral("chmod g+rw"), QStringLiteral("readonly database")};
    QTest::newRow("user not in the group")
        << "not in group"
        << QStringList{QStringLiteral("no tiene permiso para escribir en"),
                       QStringLiteral("usermod -a -G"), QStringLiteral("volver a iniciarla")};
}

// A user of the group opens the file while it lacks the permission, and the
// store opens it read-only. The refusal names the file and the fix, never in
// SQLite's words alone; once the administrator has fixed it, the same open
// store writes, as the program that keeps running does.
void TestDatabaseFile::refusedWriteNamesTheFixAndWorksOnceFixed()
{
    QFETCH(QString, cause);
    QFETCH(QStringList, advice);
    if (!EffectiveUser::available())
        QSKIP("needs root, to act as another user");
    const QString folder = makeFolder(true);
    const QString path = folder + QStringLiteral("/Tikora.mdb");
    makeDatabase(path);
    const QByteArray fileName = QFile::encodeName(path);
    std::unique_ptr<EffectiveUser> user;
    if (cause == QLatin1String("group read-only")) {
        QVERIFY(::chmod(fileName.constData(), 0640) == 0);
        user = std::make_unique<EffectiveUser>(std::vector<gid_t>{m_group});
    } else if (cause == QLatin1String("not in group")) {
        // Others may make -shm here, so that the open works and the write is refused.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 02777) == 0);
        QVERIFY(::chmod(fileName.constData(), 0664) == 0);
        user = std::make_unique<EffectiveUser>();
    }
    StoreError error;
    auto store = Store::open(path, &error);
    QVERIFY2(store, qPrintable(error.message()));
    QCOMPARE(store->count(Schema::datos(), &error), qint64(1));

    QVERIFY(!store->insert(Schema::datos(), employee(QStringLiteral("E02")), &error));
    QVERIFY(error.refused);
    QVERIFY(!error.duplicate);
    QVERIFY(!error.unavailable);
    const QString message = error.message();
    for (const QString &part : advice)
        QVERIFY2(message.contains(part), qPrintable(message));
    QVERIFY2(message.contains(path), qPrintable(message));
    QVERIFY2(!message.startsWith(QLatin1String("attempt")), qPrintable(message));
    // A refused write stays refused until something changes.
    QVERIFY(!store->insert(Schema::datos(), employee(QStringLiteral("E02")), &error));
    QVERIFY(error.refused);

    // The administrator gives the permission (and the user logs in again).
    user->restore();
    QVERIFY(::chmod(fileName.constData(), 0660) == 0);
    user = std::make_unique<EffectiveUser>(std::vector<gid_t>{m_group});
    QVERIFY2(store->insert(Schema::datos(), employee(QStringLiteral("E02")), &error),
             qPrintable(error.message()));
    QCOMPARE(store->count(Schema::datos(), &error), qint64(2));
    store.reset();
    user.reset();
}

TIKORA_TEST_MAIN_GUILESS(TestDatabaseFile)
#include "tst_databasefile.moc"
