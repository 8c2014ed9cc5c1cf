// tikora-db set-admin-password, run as a process: from a pipe, and from a
// terminal (a pseudo-terminal pair), where it must ask twice and echo nothing.
#include "TerminalRun.h"
#include "ToolProcess.h"

#include "TestFolders.h"
#include "security/Password.h"

#include <QtTest>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Runs set-admin-password as a separate process and judges it by its exit code, its messages and
// the settings files it leaves. A password goes in through a pipe (runTool) or a pseudo-terminal
// (TerminalRun), and the stored value is then read back with storedAdminValue() and checked with
// VerifyPassword(). Two files are in play, the user's and the machine-wide one, and a machineWide
// flag picks both the file and the arguments. Several tests run the tool more than once, because
// what the first run stored is the starting point of the next.
const QString firstPrompt = QStringLiteral("Nueva contraseña del administrador: ");
// Both prompts must match the tool's text to the last blank: answer() searches standard error for
// the whole string and gives up when the tool ends or after 60 seconds.
const QString secondPrompt = QStringLiteral("Repita la contraseña: ");

// A file that is missing or can't be opened gives the same empty array as an empty file, so a
// caller that must tell them apart also asks QFile::exists().
QByteArray contentOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the folder first, as init() removes files only and nothing else here makes the folder.
// The file is closed on return, so a tool started afterwards sees the whole content.
bool writeFile(const QString &fileName, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Goes with toolArguments(): give both the same flag, or the test looks at a file the tool was not
// asked to change.
QString targetFile(bool machineWide)
{
    return machineWide ? machineWideSettingsFile() : settingsFile();
}

QStringList toolArguments(bool machineWide)
{
    QStringList arguments{QStringLiteral("set-admin-password")};
    if (machineWide)
        arguments << QStringLiteral("--system");
    return arguments;
}

// One setting of the password, typed at a terminal or sent through a pipe.
ToolRun setPassword(bool machineWide, bool atTerminal, const QByteArray &password)
{
    // The line end is added here, so the password must not bring its own; a pipe is asked once, a
    // terminal twice.
    if (!atTerminal)
        return runTool(toolArguments(machineWide), password + '\n');
    // Starts with exit code -1, so a terminal that did not open or a prompt that never came fails
    // the caller's comparison with 0.
    ToolRun run;
    TerminalRun terminal(toolArguments(machineWide));
    if (!terminal.ready() || !terminal.answer(firstPrompt, password)
        || !terminal.answer(secondPrompt, password))
        return run;
    // finish() has to come before err(): it waits for the tool to end and collects the rest of
    // standard error. The out field stays empty on this path.
    run.exitCode = terminal.finish();
    run.err = terminal.err();
    return run;
}

struct stat statOf(const QString &fileName)
{
    // Zeroed first because the result of stat() is not looked at: a file that can't be examined
    // comes back with mode, owner and group 0. The word struct is needed, as the function of the
    // same name hides the type.
    struct stat status
    {
    };
    ::stat(QFile::encodeName(fileName).constData(), &status);
    return status;
}

// The group a machine-wide file that holds a password belongs to.
gid_t suiteGroup()
{
    // Zero stands for "no such group" and is also root's own group. fileModes() relies on both:
    // without the group it expects the file to belong to group 0 and the tool to say that the
    // group is missing.
    const group *suite = ::getgrnam("tikora");
    return suite ? suite->gr_gid : 0;
}

// The tool run as the user nobody, in one group, from a pipe.
std::pair<int, QString> runAsNobody(const QStringList &arguments, gid_t group)
{
    QProcess process;
    // Runs in the child between fork and exec. setuid() must come last, since it gives up the
    // right to change groups. If a step fails the child leaves with 99 instead of going on as
    // root, and the tests, which expect 1, notice. _exit() skips the exit handlers copied from the
    // test process.
    process.setChildProcessModifier([group] {
        // This list replaces root's supplementary groups, so only the given group decides what the
        // tool may read.
        const gid_t groups[] = {group};
        if (::setgroups(1, groups) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(99);
    });
    process.start(QStringLiteral(TIKORA_DB), arguments);
    process.write("Clave mía\n");
    // The channel closes once the queued line has been written, so the tool sees one line and then
    // the end of its input.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestAdminPasswordTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row too, not just each test, so no row sees a password stored by the
    // one before.
    void init() { removeDatabaseAndSettings(); }

    void fromStandardInput_data();
    void fromStandardInput();
    void refusedInputKeepsTheOldValue_data();
    void refusedInputKeepsTheOldValue();

    void machineWide();
    void shippedSampleHoldsNotesOnly();
    void setOnTheShippedSample_data();
    void setOnTheShippedSample();
    void machineWidePasswordAloneCounts_data();
    void machineWidePasswordAloneCounts();
    void userPasswordCountsWithoutAMachineWideOne_data();
    void userPasswordCountsWithoutAMachineWideOne();
    void fileModes_data();
    void fileModes();
    void groupMemberReadsTheMachineWideFile();
    void fromTerminalAsksTwiceWithoutEcho();
    void fromTerminalRefusesAMismatch_data();
    void fromTerminalRefusesAMismatch();
};

void TestAdminPasswordTool::fromStandardInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("password");
    // Near misses that must not verify. Each stands for a way the input could have been altered on
    // its way to the hash, such as folded case, lost accents, trimmed blanks or a line end left
    // on.
    QTest::addColumn<QStringList>("wrong");

    QTest::newRow("line") << QByteArray("Clave del Jefe\n") << QStringLiteral("Clave del Jefe")
                          << QStringList{QStringLiteral("clave del jefe"),
                                         QStringLiteral("Clave del Jefe\n")};
    QTest::newRow("accents") << QByteArray("Año-Niño\n") << QStringLiteral("Año-Niño")
                             << QStringList{QStringLiteral("Ano-Nino"), QStringLiteral("AÑO-NIÑO")};
    // Blanks are part of a password; only the line end is not.
    QTest::newRow("blanks kept") << QByteArray(" dos  espacios \n") << QStringLiteral(" dos  espacios ")
                                 << QStringList{QStringLiteral("dos  espacios"),
                                                QStringLiteral(" dos espacios ")};
    // Both characters of the line end must go: if only the "\n" were cut, "ventanas\r" would
    // verify and "ventanas" would not.
    QTest::newRow("CRLF line end") << QByteArray("ventanas\r\n") << QStringLiteral("ventanas")
                                   << QStringList{QStringLiteral("ventanas\r")};
    // The end of input closes a line as well, provided something came before it; with no bytes at
    // all the tool refuses, as the next test's rows show.
    QTest::newRow("no line end") << QByteArray("sin-fin") << QStringLiteral("sin-fin") << QStringList();
    QTest::newRow("only the first line") << QByteArray("primera\nsegunda\n") << QStringLiteral("primera")
                                         << QStringList{QStringLiteral("segunda")};
}

void TestAdminPasswordTool::fromStandardInput()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, password);
    QFETCH(QStringList, wrong);

    const ToolRun run = runTool({QStringLiteral("set-admin-password")}, input);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(settingsFile()), qPrintable(run.out));
    // The tool names the file it wrote but must not repeat the password.
    QVERIFY(!run.out.contains(password));
    const QString stored = storedAdminValue();
    QVERIFY(VerifyPassword(password, stored));
    for (const QString &text : wrong)
        QVERIFY2(!VerifyPassword(text, stored), qPrintable(text));
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Searches the whole file, not just the password key, so the plain text may not turn up under
    // another key or in a note either.
    QVERIFY(!file.readAll().contains(password.toUtf8()));
}

void TestAdminPasswordTool::refusedInputKeepsTheOldValue_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty line") << QByteArray("\n") << QStringLiteral("vacía");
    QTest::newRow("empty CRLF line") << QByteArray("\r\n") << QStringLiteral("vacía");
    // No bytes at all is not an empty password: the input ended before any line came, and the
    // message differs from that of the two rows above.
    QTest::newRow("no input at all") << QByteArray() << QStringLiteral("terminó");
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8, so this line can't be decoded and must
    // be refused rather than stored with replacement characters.
    QTest::newRow("not UTF-8") << QByteArray("clave\xff\xfe\n") << QStringLiteral("UTF-8");
}

void TestAdminPasswordTool::refusedInputKeepsTheOldValue()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, message);

    QCOMPARE(runTool({QStringLiteral("set-admin-password")}, "anterior\n").exitCode, 0);
    const QString before = storedAdminValue();
    // Proves there is an old value to keep; otherwise the last comparison could pass on two empty
    // strings.
    QVERIFY(VerifyPassword(QStringLiteral("anterior"), before));

    const ToolRun run = runTool({QStringLiteral("set-admin-password")}, input);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("no se cambió")), qPrintable(run.err));
    // Compares the stored text itself, so writing the old password again as a different hash would
    // fail too.
    QCOMPARE(storedAdminValue(), before);
}

// For a machine whose users share one administrator password.
void TestAdminPasswordTool::machineWide()
{
    const ToolRun run = runTool({QStringLiteral("set-admin-password"), QStringLiteral("--system")},
                                "Clave de todos\n");
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(machineWideSettingsFile()), qPrintable(run.out));
    QVERIFY(VerifyPassword(QStringLiteral("Clave de todos"), storedAdminValue(machineWideSettingsFile())));
    // With --system the user's own file must not appear as a side effect.
    QVERIFY(!QFile::exists(settingsFile()));
}

void TestAdminPasswordTool::fromTerminalAsksTwiceWithoutEcho()
{
    TerminalRun terminal;
    QVERIFY(terminal.ready());
    // Each answer waits for its own prompt before typing.
    QVERIFY(terminal.answer(firstPrompt, "Secreto-Ñandú"));
    QVERIFY(terminal.answer(secondPrompt, "Secreto-Ñandú"));
    QCOMPARE(terminal.finish(), 0);

    QVERIFY(VerifyPassword(QStringLiteral("Secreto-Ñandú"), storedAdminValue()));
    // Can be read after the tool has ended because TerminalRun keeps its own descriptor on the
    // slave side. The plain ASCII start of the password is enough to look for, since an echo would
    // show it unchanged.
    const QByteArray shown = terminal.echoed();
    QVERIFY2(!shown.contains("Secreto"), shown.constData());
    QVERIFY(terminal.echoIsOn()); // the terminal is given back as it was
}

void TestAdminPasswordTool::fromTerminalRefusesAMismatch_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("message");

    QTest::newRow("different") << QByteArray("Secreto1") << QByteArray("Secreto2")
                               << QStringLiteral("no coinciden");
    QTest::newRow("letter case") << QByteArray("Secreto") << QByteArray("secreto")
                                 << QStringLiteral("no coinciden");
    QTest::newRow("trailing blank")
        << QByteArray("Secreto") << QByteArray("Secreto ") << QStringLiteral("no coinciden");
    // An empty first answer is refused at once, so the second value of this row is not typed.
    QTest::newRow("empty") << QByteArray() << QByteArray() << QStringLiteral("vacía");
}

void TestAdminPasswordTool::fromTerminalRefusesAMismatch()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, message);

    QCOMPARE(runTool({QStringLiteral("set-admin-password")}, "anterior\n").exitCode, 0);
    const QString before = storedAdminValue();

    TerminalRun terminal;
    QVERIFY(terminal.ready());
    QVERIFY(terminal.answer(firstPrompt, first));
    // After an empty first answer the tool ends without a second prompt, and answer() would return
    // false and fail the row.
    if (!first.isEmpty())
        QVERIFY(terminal.answer(secondPrompt, second));
    QCOMPARE(terminal.finish(), 1);
    QVERIFY2(terminal.err().contains(message), qPrintable(terminal.err()));
    QCOMPARE(storedAdminValue(), before);
    // Echo must be back on after a refusal as well, or the user's shell would be left typing
    // blind.
    QVERIFY(terminal.echoIsOn());
}

// The reader takes only ';' lines for notes: a '#' line would come back as a key.
void TestAdminPasswordTool::shippedSampleHoldsNotesOnly()
{
    QSettings sample(QStringLiteral(TIKORA_SAMPLE_SETTINGS), QSettings::IniFormat);
    QCOMPARE(sample.allKeys(), QStringList());
    QCOMPARE(sample.status(), QSettings::NoError);
}

void TestAdminPasswordTool::setOnTheShippedSample_data()
{
    QTest::addColumn<bool>("machineWide");
    QTest::addColumn<bool>("atTerminal");
    QTest::newRow("--system, pipe") << true << false;
    QTest::newRow("--system, terminal") << true << true;
    QTest::newRow("user's file, pipe") << false << false;
}

// A hand-edited file keeps every note and key; the command says what it did.
void TestAdminPasswordTool::setOnTheShippedSample()
{
    QFETCH(bool, machineWide);
    QFETCH(bool, atTerminal);
    const QByteArray sample = contentOf(QStringLiteral(TIKORA_SAMPLE_SETTINGS));
    // The sample has to carry the key as a note, the line most easily mistaken for the real key.
    // It begins with ';', so the startsWith() tests below don't count it.
    QVERIFY(sample.contains(";password="));
    const QString file = targetFile(machineWide);
    QVERIFY(writeFile(file, sample));
    // A final line end gives an empty last element, so comparing the lists also checks how the
    // file ends.
    const QList<QByteArray> sampleLines = sample.split('\n');

    // The first setting adds the key, the second replaces its line.
    for (const QByteArray &password : {QByteArray("Primera-Clave"), QByteArray("Segunda-Clave")}) {
        const ToolRun run = setPassword(machineWide, atTerminal, password);
        QCOMPARE(run.exitCode, 0);
        // Catches messages such as "no se cambió". The notice that the group tikora does not exist
        // has other words, so the --system rows also pass on a machine without that group.
        QVERIFY2(!run.err.contains(QStringLiteral("no se")), qPrintable(run.err));
        QVERIFY(VerifyPassword(QString::fromUtf8(password), storedAdminValue(file)));

        QList<QByteArray> lines = contentOf(file).split('\n');
        const qsizetype added = std::count_if(lines.cbegin(), lines.cend(), [](const QByteArray &line) {
            return line.startsWith("password=\"$argon2id$");
        });
        // One line after both rounds: a second setting that appended instead of replacing would
        // give two.
        QCOMPARE(added, qsizetype(1));
        lines.removeIf(
            [](const QByteArray &line) { return line.startsWith("password=\"$argon2id$"); });
        // With the password line taken out, the rest must equal the sample line for line, in the
        // same order.
        QCOMPARE(lines, sampleLines);
    }
}

void TestAdminPasswordTool::machineWidePasswordAloneCounts_data()
{
    // Empty means that no file is written, not that an empty one is.
    QTest::addColumn<QByteArray>("userFile");
    QTest::addColumn<bool>("atTerminal");
    QTest::newRow("no file of the user's") << QByteArray() << false;
    QTest::newRow("user's own value kept as it is")
        << QByteArray("[admin]\npassword=\"" + HashPassword(QStringLiteral("propia")).toUtf8() + "\"\n")
        << false;
    QTest::newRow("asked for nothing at a terminal") << QByteArray() << true;
}

void TestAdminPasswordTool::machineWidePasswordAloneCounts()
{
    QFETCH(QByteArray, userFile);
    QFETCH(bool, atTerminal);
    // The machine-wide password is the condition under test, so it has to be stored before the
    // user's attempt.
    QCOMPARE(runTool(toolArguments(true), "Clave de todos\n").exitCode, 0);
    const QByteArray machineWideBefore = contentOf(machineWideSettingsFile());
    if (!userFile.isEmpty())
        QVERIFY(writeFile(settingsFile(), userFile));

    ToolRun run;
    if (atTerminal) {
        TerminalRun terminal;
        QVERIFY(terminal.ready());
        // No answer() here: the tool must end by itself, without asking for a password it would
        // not store.
        run.exitCode = terminal.finish();
        run.err = terminal.err();
        QVERIFY2(!run.err.contains(firstPrompt), qPrintable(run.err));
    } else {
        run = runTool(toolArguments(false), "Clave mía\n");
    }
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("para todos sus usuarios")), qPrintable(run.err));
    QVERIFY2(run.err.contains(machineWideSettingsFile()), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("--system")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("no se cambió")), qPrintable(run.err));
    // Needed beside the next comparison, because contentOf() gives an empty array for a missing
    // file and for an empty one.
    QCOMPARE(QFile::exists(settingsFile()), !userFile.isEmpty());
    QCOMPARE(contentOf(settingsFile()), userFile);
    QCOMPARE(contentOf(machineWideSettingsFile()), machineWideBefore);
}

void TestAdminPasswordTool::userPasswordCountsWithoutAMachineWideOne_data()
{
    QTest::addColumn<QByteArray>("machineWideFile");
    QTest::newRow("no machine-wide file") << QByteArray();
    QTest::newRow("machine-wide file without [admin]") << QByteArray("[drives]\nA=/srv/tikora\n");
    // The key alone is not enough to take the choice from the user: with an empty value the
    // machine-wide file counts as having no password.
    QTest::newRow("machine-wide key left empty") << QByteArray("[admin]\npassword=\n");
}

void TestAdminPasswordTool::userPasswordCountsWithoutAMachineWideOne()
{
    QFETCH(QByteArray, machineWideFile);
    if (!machineWideFile.isEmpty())
        QVERIFY(writeFile(machineWideSettingsFile(), machineWideFile));
    const ToolRun run = runTool(toolArguments(false), "Clave mía\n");
    QCOMPARE(run.exitCode, 0);
    QVERIFY(VerifyPassword(QStringLiteral("Clave mía"), storedAdminValue()));
}

void TestAdminPasswordTool::fileModes_data()
{
    QTest::addColumn<bool>("machineWide");
    QTest::addColumn<bool>("fileBefore");
    QTest::addColumn<int>("ownerBefore"); // -1: whoever creates it
    QTest::newRow("new user's file") << false << false << -1;
    QTest::newRow("user's world-readable file") << false << true << -1;
    QTest::newRow("new machine-wide file") << true << false << -1;
    QTest::newRow("machine-wide world-readable file") << true << true << -1;
    // Giving a file to another owner takes root, so these rows exist only then.
    if (geteuid() == 0) {
        QTest::newRow("root rewrites another user's file") << false << true << 65534;
        QTest::newRow("machine-wide file of another owner") << true << true << 65534;
    }
}

// A file that holds a password is no one else's to read.
void TestAdminPasswordTool::fileModes()
{
    QFETCH(bool, machineWide);
    QFETCH(bool, fileBefore);
    QFETCH(int, ownerBefore);
    const QString file = targetFile(machineWide);
    if (fileBefore) {
        QVERIFY(writeFile(file, "[drives]\nA=/srv/tikora\n"));
        // Set explicitly, since the mode of a new file depends on the umask of whoever runs the
        // test.
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
        if (ownerBefore >= 0)
            QVERIFY(::chown(QFile::encodeName(file).constData(), uid_t(ownerBefore), gid_t(ownerBefore))
                    == 0);
    }

    const ToolRun run = runTool(toolArguments(machineWide), "Clave\n");
    QCOMPARE(run.exitCode, 0);
    const struct stat status = statOf(file);
    // The mask drops the file type and keeps the permission, set-id and sticky bits: a regular
    // file with mode 0100640 gives 0640. The machine-wide file stays readable for its group, the
    // user's for its owner only.
    QCOMPARE(status.st_mode & 07777, machineWide ? 0640u : 0600u);
    if (geteuid() == 0) {
        // As root, the machine-wide file must end up with root and the suite's group even if user
        // 65534 owned it before.
        if (machineWide) {
            QCOMPARE(status.st_uid, uid_t(0));
            QCOMPARE(status.st_gid, suiteGroup());
        } else if (ownerBefore >= 0) {
            // A user's file rewritten by root stays that user's; owned by root with mode 0600, it
            // would be closed to him.
            QCOMPARE(status.st_uid, uid_t(ownerBefore));
            QCOMPARE(status.st_gid, gid_t(ownerBefore));
        }
    }
    // A missing group is only a warning: the exit code has already been checked to be 0.
    if (machineWide && suiteGroup() == 0)
        QVERIFY2(run.err.contains(QStringLiteral("no existe el grupo tikora")), qPrintable(run.err));
    // Nothing left behind beside it.
    const QStringList beside =
        QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Hidden files are listed too, so a temporary or lock file with a leading dot would show up as
    // an extra entry.
    QCOMPARE(beside, QStringList{QStringLiteral("Tikora.conf")});
}

// Administrador and the tool read the machine-wide file as any member of its group
// does; a user who may not read it gets no say of their own either, and only root
// changes it.
void TestAdminPasswordTool::groupMemberReadsTheMachineWideFile()
{
    if (geteuid() != 0)
        QSKIP("needs root, to run the tool as another user");
    QCOMPARE(runTool(toolArguments(true), "Clave de todos\n").exitCode, 0);
    // The last three bits are those of other users, neither owner nor group: none may be set.
    QCOMPARE(statOf(machineWideSettingsFile()).st_mode & 0007, 0u);

    // Another user must be able to reach the test's folders at all.
    const QByteArray root = QFile::encodeName(TestFolders::root());
    QVERIFY(::chmod(root.constData(), 0755) == 0);
    // A guard, because a failing QVERIFY or QCOMPARE returns from the middle of the function and
    // the folder must be closed again then as well.
    const auto restore = qScopeGuard([root] { ::chmod(root.constData(), 0700); });

    // A member can read the file, so the tool finds the shared password and refuses to set a
    // personal one.
    const auto [memberExit, memberErr] = runAsNobody(toolArguments(false), suiteGroup());
    QCOMPARE(memberExit, 1);
    QVERIFY2(memberErr.contains(QStringLiteral("para todos sus usuarios")), qPrintable(memberErr));

    // Outside the group the tool can't tell whether a shared password exists. It must say so and
    // refuse, not take the unreadable file for an absent one.
    const auto [otherExit, otherErr] = runAsNobody(toolArguments(false), gid_t(65534));
    QCOMPARE(otherExit, 1);
    QVERIFY2(otherErr.contains(QStringLiteral("no se puede leer ") + machineWideSettingsFile()),
             qPrintable(otherErr));
    QVERIFY(!QFile::exists(settingsFile()));

    // Nor may a member change it.
    const QByteArray before = contentOf(machineWideSettingsFile());
    // Reading is all the group gets: with --system the same member is refused and the file keeps
    // its bytes.
    const auto [systemExit, systemErr] = runAsNobody(toolArguments(true), suiteGroup());
    QCOMPARE(systemExit, 1);
    QVERIFY2(systemErr.contains(QStringLiteral("solo la cambia root")), qPrintable(systemErr));
    QVERIFY2(systemErr.contains(QStringLiteral("no se cambió")), qPrintable(systemErr));
    QCOMPARE(contentOf(machineWideSettingsFile()), before);
}

TIKORA_TEST_MAIN_GUILESS(TestAdminPasswordTool)
#include "tst_adminpasswordtool.moc"
