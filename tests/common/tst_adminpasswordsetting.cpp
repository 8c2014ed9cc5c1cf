// The administrator password setting without a window: which value counts, what
// the gate is told when none can be checked, and storing it with its file's modes.
#include "FileMode.h"
#include "TestFolders.h"

#include "platform/AdminPasswordSetting.h"
#include "platform/SuiteSettings.h"
#include "security/Password.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

using Origin = AdminPasswordSetting::Origin;

QString userFile()
{
    return TestFolders::configHome() + QStringLiteral("/Tikora/Tikora.conf");
}

QString machineWideFile()
{
    return TestFolders::systemConfigDir() + QStringLiteral("/Tikora/Tikora.conf");
}

// A file as a person would write it; no text means no file.
void writeFile(const QString &name, const QByteArray &text)
{
    // Removing first makes a null text mean "no file" even when an earlier row left one.
    QFile::remove(name);
    // The test is for null, not for empty: QByteArray() stands for no file, while an empty but
    // non-null text would still create one.
    if (text.isNull())
        return;
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    // A failed check here returns from this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
}

QByteArray contentsOf(const QString &name)
{
    QFile file(name);
    // A file that is missing or can't be opened reads as empty, so compare with a non-empty text
    // when its existence matters.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray passwordLine(const QString &value)
{
    // The hash has commas between its parameters, as in "m=65536,t=2,p=1", and the quotes keep it
    // one value.
    return "[admin]\npassword=\"" + value.toUtf8() + "\"\n";
}

} // namespace

// The tests share two real files, the user's and the machine-wide one, so each test sets up what
// it needs and cleanup() clears both after every test and data row. The two hashes are made once
// and only read afterwards.
class TestAdminPasswordSetting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void valueThatCounts_data();
    void valueThatCounts();
    void unreadableMachineWideFileLetsNoValueCount();
    void whyNothingToCompareWith_data();
    void whyNothingToCompareWith();
    void storesOnlyItsLineWithTheFilesMode_data();
    void storesOnlyItsLineWithTheFilesMode();
    void userValueRefusedWhileAMachineWideOneCounts();

private:
    QString m_hash;
    QString m_otherHash;
};

void TestAdminPasswordSetting::initTestCase()
{
    // The two hashes come from different passwords, so a comparison tells which file's value
    // counted. The first password is needed again where the stored value is verified.
    m_hash = HashPassword(QStringLiteral("clave de todos"));
    m_otherHash = HashPassword(QStringLiteral("otra clave"));
}

void TestAdminPasswordSetting::cleanup()
{
    QFile::remove(userFile());
    QFile::remove(machineWideFile());
    // One test puts a folder where the file belongs, and QFile::remove() doesn't take folders. If
    // it stayed, the next test couldn't write its machine-wide file. When there is no such folder
    // the call simply fails, which is harmless.
    QDir().rmdir(machineWideFile());
}

void TestAdminPasswordSetting::valueThatCounts_data()
{
    QTest::addColumn<QByteArray>("machineWide");
    QTest::addColumn<QByteArray>("user");
    // The enum travels as an int, so it needs no metatype declaration of its own; the test casts
    // it back for comparing.
    QTest::addColumn<int>("origin");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fileName");

    // These have the form of a hash but are only compared as text, so they need not belong to a
    // password. They differ from each other to show which file won.
    const QString machine = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$bWFxdWluYQ$aGFzaA");
    const QString user = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$dXN1YXJpbw$aGFzaGhhc2g");
    // Even with no value at all, a file name is reported: the user's.
    QTest::newRow("none anywhere")
        << QByteArray() << QByteArray() << int(Origin::Nowhere) << QString() << userFile();
    QTest::newRow("the user's alone")
        << QByteArray() << passwordLine(user) << int(Origin::User) << user << userFile();
    QTest::newRow("the machine's over the user's")
        << passwordLine(machine) << passwordLine(user) << int(Origin::MachineWide) << machine
        << machineWideFile();
    // The machine-wide file exists here but has no password line, so it is the value and not the
    // file that takes precedence.
    QTest::newRow("a machine-wide file without one leaves the user's")
        << QByteArray("[drives]\nA=/srv\n") << passwordLine(user) << int(Origin::User) << user
        << userFile();
    // The key is there with nothing after it; that must not hide the user's value.
    QTest::newRow("an empty machine-wide value is none")
        << QByteArray("[admin]\npassword=\n") << passwordLine(user) << int(Origin::User) << user
        << userFile();
    // Without quotes the reader splits it at its commas.
    QTest::newRow("written by hand without quotes")
        << QByteArray("[admin]\npassword=" + machine.toUtf8() + "\n") << QByteArray()
        << int(Origin::MachineWide) << machine << machineWideFile();
}

void TestAdminPasswordSetting::valueThatCounts()
{
    QFETCH(QByteArray, machineWide);
    QFETCH(QByteArray, user);
    QFETCH(int, origin);
    QFETCH(QString, value);
    QFETCH(QString, fileName);

    // Both files are written or removed for each row, because the result depends on the pair.
    writeFile(machineWideFile(), machineWide);
    writeFile(userFile(), user);
    const AdminPasswordSetting::Found found = AdminPasswordSetting::current();
    QCOMPARE(int(found.origin), origin);
    QCOMPARE(found.value, value);
    QCOMPARE(found.fileName, fileName);
}

void TestAdminPasswordSetting::unreadableMachineWideFileLetsNoValueCount()
{
    // A folder in the file's place reads as unreadable even for root.
    QVERIFY(QDir().mkpath(machineWideFile()));
    // The user's value is a good one, so only the unreadable machine-wide file can keep it from
    // counting.
    writeFile(userFile(), passwordLine(m_hash));

    const AdminPasswordSetting::Found found = AdminPasswordSetting::current();
    // Unreadable is an origin apart from Nowhere: falling back to the user's value would ignore a
    // machine-wide one that may be there.
    QCOMPARE(found.origin, Origin::MachineWideUnreadable);
    QVERIFY(found.value.isEmpty());
    QCOMPARE(found.fileName, machineWideFile());
    QVERIFY(AdminPasswordSetting::whyUserValueWouldNotCount().contains(machineWideFile()));
}

void TestAdminPasswordSetting::whyNothingToCompareWith_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    // Only a name to appear in messages, never opened. It has to match the one the test puts into
    // Found.
    const QString file = QStringLiteral("/etc/xdg/Tikora/Tikora.conf");
    const QString hash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");
    // An empty message means that there is a value to compare a password with.
    QTest::newRow("a stored value") << int(Origin::User) << hash << QString();
    QTest::newRow("a stored machine-wide value") << int(Origin::MachineWide) << hash << QString();
    QTest::newRow("none") << int(Origin::Nowhere) << QString() << AdminPasswordSetting::notSetMessage();
    // A value that isn't a hash can't be compared with, so it gets the same message as no value.
    QTest::newRow("the user's, written by hand")
        << int(Origin::User) << QStringLiteral("secreto") << AdminPasswordSetting::notSetMessage();
    // The same plain text from the machine-wide file gets another message, which names that file.
    QTest::newRow("the machine's, written by hand")
        << int(Origin::MachineWide) << QStringLiteral("secreto")
        << AdminPasswordSetting::machineWideNotSetMessage(file);
    QTest::newRow("the machine's file unreadable") << int(Origin::MachineWideUnreadable) << QString()
                                                   << AdminPasswordSetting::unreadableMessage(file);
}

void TestAdminPasswordSetting::whyNothingToCompareWith()
{
    QFETCH(int, origin);
    QFETCH(QString, value);
    QFETCH(QString, message);

    // Found is filled in directly, so this test depends on no file on disk.
    const AdminPasswordSetting::Found found{Origin(origin), value,
                                            QStringLiteral("/etc/xdg/Tikora/Tikora.conf")};
    QCOMPARE(AdminPasswordSetting::whyNothingToCompareWith(found), message);
}

void TestAdminPasswordSetting::storesOnlyItsLineWithTheFilesMode_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("mode");

    // The user's file ends readable by its owner alone; the machine-wide one may also be read by
    // its group.
    QTest::newRow("the user's") << int(AdminPasswordSetting::Scope::User) << 0600;
    QTest::newRow("the machine's") << int(AdminPasswordSetting::Scope::MachineWide) << 0640;
}

void TestAdminPasswordSetting::storesOnlyItsLineWithTheFilesMode()
{
    QFETCH(int, scope);
    QFETCH(int, mode);

    const auto where = AdminPasswordSetting::Scope(scope);
    const QString name = AdminPasswordSetting::fileName(where);
    QCOMPARE(name, where == AdminPasswordSetting::Scope::User ? userFile() : machineWideFile());
    // The text has what a careless rewrite would lose: a comment line, a note after the value and
    // a second section. The old value has no quotes, and the stored one must get them.
    const QByteArray before = "; a mano\n[admin]\npassword=vieja ; nota\n\n[drives]\nA=/srv/tikora\n";
    writeFile(name, before);
    // This is mode 0604, which matches neither expected mode. For the machine's file, store() has
    // to add reading for the group as well as take it from others.
    QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    QString problem;
    QCOMPARE(AdminPasswordSetting::store(m_hash, where, &problem), AdminPasswordSetting::Result::Stored);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(contentsOf(name),
             QByteArray("; a mano\n[admin]\npassword=\"" + m_hash.toUtf8()
                        + "\" ; nota\n\n[drives]\nA=/srv/tikora\n"));
    QCOMPARE(modeOf(name), mode);
    QCOMPARE(AdminPasswordSetting::current().value, m_hash);
    // From here the value is read back through current(), so the quoting on disk and the reader
    // are checked against each other, up to the password itself.
    QVERIFY(AdminPasswordSetting::whyNothingToCompareWith(AdminPasswordSetting::current()).isEmpty());
    QVERIFY(VerifyPassword(QStringLiteral("clave de todos"), AdminPasswordSetting::current().value));
}

void TestAdminPasswordSetting::userValueRefusedWhileAMachineWideOneCounts()
{
    writeFile(machineWideFile(), passwordLine(m_hash));
    const QByteArray before = passwordLine(m_otherHash);
    // The user's file holds a different hash from the machine's and from the one about to be
    // stored, so any change to it would show.
    writeFile(userFile(), before);

    QString problem;
    QCOMPARE(AdminPasswordSetting::store(HashPassword(QStringLiteral("nueva")),
                                         AdminPasswordSetting::Scope::User, &problem),
             AdminPasswordSetting::Result::Unchanged);
    QVERIFY2(problem.contains(machineWideFile()), qPrintable(problem));
    // The refusal gives the same text a caller can ask for beforehand, so the two can't drift
    // apart.
    QCOMPARE(problem, AdminPasswordSetting::whyUserValueWouldNotCount());
    QCOMPARE(contentsOf(userFile()), before);
    QCOMPARE(AdminPasswordSetting::current().value, m_hash);
}

TIKORA_TEST_MAIN_GUILESS(TestAdminPasswordSetting)
#include "tst_adminpasswordsetting.moc"
