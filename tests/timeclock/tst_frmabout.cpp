/*
 * Opens the about box and the credits window as real widgets and checks their texts, keys and
 * buttons. For the system information button, shell scripts stand in for the tools: one that runs
 * leaves a marker file. A test writes the registry group of the settings file, opens the box,
 * clicks, and then looks either for a recorded message or for the marker. The scripts are made
 * once for the whole run, while cleanup() closes the windows and removes settings, markers and
 * messages so that the next row starts from nothing.
 */
#include "TestEnvironment.h"

#include "help/frmAbout.h"
#include "help/frmSobre.h"

#include "ui/MessageBox.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>

namespace {
const QString unavailable = QStringLiteral("La información del sistema no está disponible en este momento");

QString settingsFile()
{
    return TestEnvironment::configHome() + QStringLiteral("/Tikora/Tikora.conf");
}

// The registry group of the settings file, written by hand as its README shows.
void writeRegistry(const QStringList &lines)
{
    // QFile::open() creates no folders, so the path has to exist first. This also works when it is
    // already there.
    QDir().mkpath(TestEnvironment::configHome() + QStringLiteral("/Tikora"));
    QFile file(settingsFile());
    // QVERIFY returns from the function it stands in, which is why this helper has to return void.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray text = "[registry]\n";
    for (const QString &line : lines)
        text += line.toUtf8() + '\n';
    file.write(text);
    file.flush(); // else closing would stamp the file anew
    // QSettings keeps a parsed file until its size or time changes; rows written
    // within one millisecond could share both.
    static int rewrites = 0;
    // Call number n stamps the file n seconds ahead of the clock, so two calls within the same
    // millisecond still get times one second apart.
    file.setFileTime(QDateTime::currentDateTime().addSecs(++rewrites), QFileDevice::FileModificationTime);
}

QString pathEntry(const QString &value)
{
    // The doubled backslashes reach the file as single ones, which QSettings takes as separators
    // between groups in an INI key. The quotes keep a value with commas in one piece.
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH=\"%1\"")
        .arg(value);
}

QString locationEntry(const QString &value)
{
    // Here MSINFO is itself the value and holds a folder, whereas in pathEntry() it is a key whose
    // PATH value names the program.
    return QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location\\MSINFO=\"%1\"")
        .arg(value);
}

bool writeScript(const QString &path, const QString &marker)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The colon does nothing; the redirection creates the empty marker file. The single quotes
    // keep a path with spaces together, so the path itself must not contain one.
    file.write("#!/bin/sh\n: > '" + marker.toUtf8() + "'\n");
    file.close();
    // Without the execute permission the script could not be started. The result also tells the
    // caller whether setting it worked.
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool noWindowShown()
{
    // The list also holds hidden top-level widgets, so being in it is not enough to count as
    // shown.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    return std::none_of(windows.cbegin(), windows.cend(), [](QWidget *w) { return w->isVisible(); });
}

void pressKey(QWidget *window, Qt::Key key)
{
    // QTest sends the key straight to the widget it is given. Starting at the focused control lets
    // a key that the control ignores travel up to the window, as it would for a user.
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key);
}

// Whatever a key set going has run, a window it closed included: a closed window
// deletes itself later, and this is that later.
void settle()
{
    QCoreApplication::processEvents();
    // processEvents() leaves deferred deletions waiting, so they are sent separately. The null
    // receiver means those of every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class TestFrmAbout : public QObject
{
    Q_OBJECT

private:
    // Holds the scripts and their markers; the folder is deleted together with the test object.
    QTemporaryDir m_tools;

    QString tool(const QString &name) const { return m_tools.filePath(name); }
    // A program that leaves a file behind when it runs.
    QString marker(const QString &name) const
    {
        // The name "sysinfo" gives "sysinfo.ran" in the tools folder.
        return m_tools.filePath(name + QStringLiteral(".ran"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_tools.isValid());
        QVERIFY(writeScript(tool(QStringLiteral("sysinfo")), marker(QStringLiteral("sysinfo"))));
        QVERIFY(QDir(m_tools.path()).mkpath(QStringLiteral("shared")));
        // The tool lies in the subfolder, but its marker is msinfo32.ran in the tools folder
        // itself, beside the other one.
        QVERIFY(writeScript(tool(QStringLiteral("shared/MSINFO32.EXE")),
                            marker(QStringLiteral("msinfo32"))));
        QVERIFY(QDir(m_tools.path()).mkpath(QStringLiteral("empty")));
        // This file exists but has no execute permission, so it stands for a program that is found
        // and yet fails to start.
        QFile plain(tool(QStringLiteral("notes.txt")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("not a program\n");
    }

    void cleanup()
    {
        // topLevelWidgets() returns a list of its own, so closing windows during the loop does not
        // disturb it.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->close();
        QTRY_VERIFY(noWindowShown());
        // Tests that write no registry rely on this file being gone.
        QFile::remove(settingsFile());
        QFile::remove(marker(QStringLiteral("sysinfo")));
        QFile::remove(marker(QStringLiteral("msinfo32")));
        // The result is dropped on purpose: a message left over from a failed test must not be
        // counted in the next one.
        MessageBox::takeShown();
    }

    void showsTitleAndVersion()
    {
        frmAbout *about = frmAbout::showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QCOMPARE(about->objectName(), QStringLiteral("frmAbout"));
        QCOMPARE(about->windowTitle(), QStringLiteral("Acerca de Tikora"));
        QCOMPARE(about->findChild<QLabel *>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Tikora"));
        // TIKORA_VERSION is joined to the literal at compile time, so the label has to show the
        // version this test was built with.
        QCOMPARE(about->findChild<QLabel *>(QStringLiteral("lblVersion"))->text(),
                 QStringLiteral("Versión " TIKORA_VERSION));
        QVERIFY(!about->findChild<QLabel *>(QStringLiteral("picIcon"))->pixmap().isNull());
        QCOMPARE(about->findChild<QLabel *>(QStringLiteral("lblDisclaimer"))->text(),
                 QStringLiteral("Advertencia: ..."));
        // A fixed dialog border, nothing to minimize or maximize.
        QCOMPARE(about->minimumSize(), about->maximumSize());
        QVERIFY(!(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    // The caption has three numbers: a missing third becomes 0, a fourth is dropped and leading
    // zeros go, so "1.02.030" is shown as 1.2.30.
    void versionCaption_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("caption");
        QTest::newRow("1.0.0") << "1.0.0"
                               << "Versión 1.0.0";
        QTest::newRow("no revision") << "2.3"
                                     << "Versión 2.3.0";
        QTest::newRow("plain integers") << "1.02.030"
                                        << "Versión 1.2.30";
        QTest::newRow("tweak left out") << "4.5.6.7"
                                        << "Versión 4.5.6";
        QTest::newRow("several digits") << "10.20.300"
                                        << "Versión 10.20.300";
    }

    void versionCaption()
    {
        QFETCH(QString, version);
        QFETCH(QString, caption);
        QCOMPARE(frmAbout::versionCaption(version), caption);
    }

    // PATH is looked up first, and the MSINFO folder counts when PATH is missing. A row with an
    // empty second column expects the message instead of a started tool.
    void systemInformation_data()
    {
        QTest::addColumn<QStringList>("registry");
        QTest::addColumn<QString>("started"); // the tool that runs, or empty for the message

        const QString sysinfo = tool(QStringLiteral("sysinfo"));
        const QString shared = tool(QStringLiteral("shared"));
        QTest::newRow("nothing set") << QStringList() << QString();
        QTest::newRow("PATH names a program") << QStringList{pathEntry(sysinfo)} << "sysinfo";
        QTest::newRow("PATH names a missing file")
            << QStringList{pathEntry(tool(QStringLiteral("missing")))} << QString();
        QTest::newRow("PATH names a file that cannot start")
            << QStringList{pathEntry(tool(QStringLiteral("notes.txt")))} << QString();
        // The folder exists, so a check for existence alone would not be enough to reject it.
        QTest::newRow("PATH names a folder") << QStringList{pathEntry(shared)} << QString();
        QTest::newRow("PATH empty") << QStringList{pathEntry(QString())} << QString();
        // Once PATH is found, its failure is final: the folder is not tried.
        QTest::newRow("PATH fails, MSINFO holds the tool")
            << QStringList{pathEntry(tool(QStringLiteral("missing"))), locationEntry(shared)}
            << QString();
        QTest::newRow("MSINFO holds the tool") << QStringList{locationEntry(shared)} << "msinfo32";
        QTest::newRow("MSINFO with a trailing slash")
            << QStringList{locationEntry(shared + QLatin1Char('/'))} << "msinfo32";
        QTest::newRow("MSINFO without the tool")
            << QStringList{locationEntry(tool(QStringLiteral("empty")))} << QString();
        QTest::newRow("MSINFO names a missing folder")
            << QStringList{locationEntry(tool(QStringLiteral("nowhere")))} << QString();
        // The slash and 1023 letters make 1024 characters, which is still read. No such file
        // exists, so the message follows although MSINFO holds a working tool.
        QTest::newRow("PATH of 1024 characters is read")
            << QStringList{pathEntry(QLatin1Char('/') + QString(1023, QLatin1Char('a'))),
                           locationEntry(shared)}
            << QString();
        // One letter more makes 1025 characters. The value then counts as not found, and the
        // lookup goes on to MSINFO and starts the tool there.
        QTest::newRow("PATH of 1025 characters counts as missing")
            << QStringList{pathEntry(QLatin1Char('/') + QString(1024, QLatin1Char('a'))),
                           locationEntry(shared)}
            << "msinfo32";
        // The MSINFO part of the key is left out, so this PATH must not be picked up even though
        // it names a working script.
        QTest::newRow("PATH of another key") << QStringList{
            QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\PATH=\"%1\"")
                .arg(sysinfo)} << QString();
        // arg() replaces the marker with the lowest number, here %1, so %20 stays in the text as
        // the escaped space.
        QTest::newRow("spaces escaped as Qt writes them") << QStringList{
            QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared%20Tools\\MSINFO\\PATH=%1")
                .arg(sysinfo)} << "sysinfo";
    }

    void systemInformation()
    {
        QFETCH(QStringList, registry);
        QFETCH(QString, started);
        // The settings have to be in place before the click that makes the box read them.
        writeRegistry(registry);

        // The QPointer turns null if the box is deleted, so the checks at the end can tell without
        // touching freed memory.
        QPointer<frmAbout> about = frmAbout::showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QTest::mouseClick(about->findChild<QPushButton *>(QStringLiteral("cmdSysInfo")), Qt::LeftButton);

        // Taken right after the click without waiting, so a failure has to be reported before the
        // click handler returns.
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        if (started.isEmpty()) {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.first().text, unavailable);
            QCOMPARE(shown.first().title, QStringLiteral("Tikora"));
            QCOMPARE(shown.first().icon, MessageBox::Icon::NoIcon);
            // Had anything been started, it would have left its file by now.
            QTest::qWait(300);
            QVERIFY(!QFile::exists(marker(QStringLiteral("sysinfo"))));
            QVERIFY(!QFile::exists(marker(QStringLiteral("msinfo32"))));
        } else {
            // first() must not be called on an empty list, and the message argument may be
            // evaluated even when the check passes; hence the second isEmpty().
            QVERIFY2(shown.isEmpty(), shown.isEmpty() ? "" : qPrintable(shown.first().text));
            // The tool runs as a process of its own and may need a moment to create its marker.
            QTRY_VERIFY(QFile::exists(marker(started)));
        }
        // Either way the box stays open and usable.
        QVERIFY(about);
        QVERIFY(about->isVisible());
    }

    void aboutBoxKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }

    void aboutBoxKeys()
    {
        QFETCH(int, key);
        QPointer<frmAbout> about = frmAbout::showWindow();
        // Keyboard focus needs an active window, so this waits for more than the exposure that is
        // enough for mouse clicks.
        QVERIFY(QTest::qWaitForWindowActive(about));
        pressKey(about, Qt::Key(key));
        // A closed box is deleted later from the event loop, so the pointer is polled rather than
        // read once.
        QTRY_VERIFY(about.isNull());
        // The next opening makes a new box.
        QPointer<frmAbout> next = frmAbout::showWindow();
        QVERIFY(next);
        QVERIFY(next->isVisible());
    }

    void aboutBoxOpensOnce()
    {
        frmAbout *first = frmAbout::showWindow();
        QCOMPARE(frmAbout::showWindow(), first);
    }

    void creditsWindow()
    {
        QPointer<frmSobre> credits = frmSobre::showWindow();
        QVERIFY(QTest::qWaitForWindowActive(credits));
        QCOMPARE(credits->objectName(), QStringLiteral("frmSobre"));
        QCOMPARE(credits->windowTitle(), QStringLiteral("Sobre el programa . . ."));
        auto *text = credits->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
        QVERIFY(text);
        QVERIFY(!text->isEnabled());
        QVERIFY(text->toPlainText().contains(QLatin1String("Tikora")));
        // A second call while the window is open hands back the same one.
        QCOMPARE(frmSobre::showWindow(), credits.data());

        // Esc is not its cancel key; Enter presses "Aceptar".
        pressKey(credits, Qt::Key_Escape);
        // Lets a possible close run to its end, so the checks below see the final state and not
        // one in which the deletion is still pending.
        settle();
        QVERIFY(credits);
        QVERIFY(credits->isVisible());
        pressKey(credits, Qt::Key_Return);
        settle();
        QVERIFY(credits.isNull());
    }

    void creditsAcceptButton()
    {
        QPointer<frmSobre> credits = frmSobre::showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(credits));
        QTest::mouseClick(credits->findChild<QPushButton *>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
        QTRY_VERIFY(credits.isNull());
        // The deleted window must not be handed out again; a further call has to produce a usable
        // one.
        QVERIFY(frmSobre::showWindow() != nullptr);
    }
};

TIKORA_TEST_MAIN(TestFrmAbout)
#include "tst_frmabout.moc"
