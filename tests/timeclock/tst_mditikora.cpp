#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "TimeClockDriver.h"
#include "journal/ClockFile.h"
#include "platform/SuiteSettings.h"
#include "statements/StatementWindows.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>

using namespace TimeClockDriver;

// The main window: start-up, menus, ending at once and the activation rule.
class TestMDITikora : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startUpShowsTheMainWindowAlone();
    void refusedServerAddressGetsNoClockFile();
    void menus_data();
    void menus();
    void separatorLiesBetweenTikoraAndSalir();

    void salirEndsAtOnceAndWritesNothing();

    void tikoraOpensOneSignInInsideTheWorkArea();
    void leavingForAnotherWindowAndComingBackClosesSignIn_data();
    void leavingForAnotherWindowAndComingBackClosesSignIn();
    void messageBoxesDoNotCountAsAnotherWindow();
    void tikoraFromAnotherActiveWindowStartsAnEmptySignIn();
    void aStatementGoingAwayHandsBackToTheEmployeeWindow_data();
    void aStatementGoingAwayHandsBackToTheEmployeeWindow();

    void databaseThatCannotBeOpened_data();
    void databaseThatCannotBeOpened();

    void closingTheMainWindowClosesTheSeparateWindows();

private:
    static QList<QWidget *> visibleWindows();
    QString databaseContents();

    std::unique_ptr<DatabaseFixture> m_db;
    std::unique_ptr<MDITikora> m_main;
};

void TestMDITikora::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    m_db->addEmployee(QStringLiteral("E01"), QStringLiteral("Ana Núñez"), QStringLiteral("clave1"),
                      {{QStringLiteral("Foto"), QStringLiteral("1")}});
    VariabalesCompartidas::strNumControl.clear();
    VariabalesCompartidas::strNombre.clear();
    MessageBox::takeShown();
    TestEnvironment::resetEndAtOnceCalls();
    m_main = std::make_unique<MDITikora>();
    m_main->startUp();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
}

void TestMDITikora::cleanup()
{
    m_main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_db.reset();
}

QList<QWidget *> TestMDITikora::visibleWindows()
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            windows.append(widget);
    }
    return windows;
}

void TestMDITikora::startUpShowsTheMainWindowAlone()
{
    QCOMPARE(m_main->windowTitle(), QStringLiteral("Bienvenido"));
    QVERIFY(m_main->isMaximized());
    QCOMPARE(QApplication::activeWindow(), m_main.get());
    QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(visibleWindows(), QList<QWidget *>{m_main.get()});
    QVERIFY(MessageBox::takeShown().isEmpty());
    // On the shared file there is nothing to wait for: no clock file, no status line.
    QVERIFY(!m_main->findChild<QStatusBar *>(QStringLiteral("staConexion"))->isVisible());
    QCOMPARE(QFile::exists(ClockFile::defaultPath()), EmployeeDatabase::usesServer());
}

// An address holding a password is refused by every window; the clock keeps
// nothing of it either, not even in a file of its own.
void TestMDITikora::refusedServerAddressGetsNoClockFile()
{
    m_main.reset();
    SuiteSettings::open()->setValue(QStringLiteral("database/url"),
                                    QStringLiteral("postgresql://tikora:secreto@127.0.0.1:1/tikora"));
    m_main = std::make_unique<MDITikora>();
    m_main->startUp();
    SuiteSettings::open()->remove(QStringLiteral("database"));
    QVERIFY(!QFile::exists(ClockFile::defaultPath()));
    QVERIFY(!m_main->findChild<QStatusBar *>(QStringLiteral("staConexion"))->isVisible());
}

void TestMDITikora::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("menuTitle");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");

    QTest::newRow("Tikora") << "mnuArchivo"
                            << "&Archivo"
                            << "mnuTikora"
                            << "&Tikora" << QKeySequence();
    QTest::newRow("Salir") << "mnuArchivo"
                           << "&Archivo"
                           << "mnuSalir"
                           << "&Salir" << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Ayuda") << "mnuAyuda1"
                           << "A&yuda"
                           << "mnuAyuda"
                           << "Ayuda" << QKeySequence();
    QTest::newRow("About") << "mnuAyuda1"
                           << "A&yuda"
                           << "mnuAbout"
                           << "About..." << QKeySequence();
    QTest::newRow("Sobre") << "mnuAyuda1"
                           << "A&yuda"
                           << "mnuSobre"
                           << "Sobre" << QKeySequence();
}

void TestMDITikora::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, menuTitle);
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);

    auto *owner = control<QMenu>(m_main.get(), menu);
    QCOMPARE(owner->title(), menuTitle);
    QAction *action = menuItem(m_main.get(), item);
    QVERIFY(owner->actions().contains(action));
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
}

void TestMDITikora::separatorLiesBetweenTikoraAndSalir()
{
    const QList<QAction *> items = control<QMenu>(m_main.get(), QStringLiteral("mnuArchivo"))->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0)->objectName(), QStringLiteral("mnuTikora"));
    QCOMPARE(items.at(1)->objectName(), QStringLiteral("mnudiv"));
    QVERIFY(items.at(1)->isSeparator());
    QCOMPARE(items.at(2)->objectName(), QStringLiteral("mnuSalir"));
}

QString TestMDITikora::databaseContents()
{
    QStringList rows;
    for (const TableDef &table : Schema::tables()) {
        QSqlQuery query(m_db->store().connection());
        if (!query.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table.name)))
            qFatal("cannot read %s", qPrintable(table.name));
        while (query.next()) {
            QStringList values{table.name};
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows.join(QLatin1Char('\n'));
}

void TestMDITikora::salirEndsAtOnceAndWritesNothing()
{
    m_db->addRecord(Schema::nomina(),
                    {{QStringLiteral("NumCon"), QStringLiteral("E01")},
                     {QStringLiteral("SalarioSemanal"), QStringLiteral("1000")}});
    frmDatos *employee = signIn(*m_main, QStringLiteral("E01"), QStringLiteral("clave1"));
    QVERIFY(employee);
    QVERIFY(QTest::qWaitForWindowActive(employee));
    // The payroll statement computes a tax that only its unloading would write.
    menuItem(employee, QStringLiteral("mnuNomina"))->trigger();
    QWidget *statement = StatementWindows::find(QStringLiteral("frmNomina"));
    QVERIFY(statement && statement->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(statement));
    // Back in the main window with a sign-in window open, the other windows still shown.
    QPointer<frmTikora> signInWindow = openSignIn(*m_main);
    QVERIFY(signInWindow);
    typeText(edit(signInWindow, QStringLiteral("txtControl")), QStringLiteral("E0"));
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    const QString before = databaseContents();

    QTest::keyClick(m_main.get(), Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(TestEnvironment::endAtOnceCalls(), 1);
    // No window ran closing steps of its own: everything is as it was.
    QVERIFY(signInWindow);
    QCOMPARE(m_main->signInWindow(), signInWindow.data());
    QCOMPARE(edit(signInWindow, QStringLiteral("txtControl"))->text(), QStringLiteral("E0"));
    QVERIFY(employee->isVisible());
    QCOMPARE(m_main->employeeWindow(), employee);
    QCOMPARE(StatementWindows::find(QStringLiteral("frmNomina")), statement);
    QVERIFY(statement->isVisible());
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(databaseContents(), before);
    QCOMPARE(m_db->count(Schema::registroEntradas()), 0);
    // Unloaded the ordinary way, the statement does write its tax: that is what was skipped.
    statement->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(databaseContents() != before);
}

void TestMDITikora::tikoraOpensOneSignInInsideTheWorkArea()
{
    frmTikora *first = openSignIn(*m_main);
    QVERIFY(first);
    typeText(edit(first, QStringLiteral("txtControl")), QStringLiteral("E01"));
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(m_main->mdiArea()->subWindowList().first()->widget(), first);

    QCOMPARE(openSignIn(*m_main), first);
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    // Picked again from the main window itself: the window stays as it was.
    QCOMPARE(edit(first, QStringLiteral("txtControl"))->text(), QStringLiteral("E01"));
    QCOMPARE(visibleWindows(), QList<QWidget *>{m_main.get()});
}

void TestMDITikora::leavingForAnotherWindowAndComingBackClosesSignIn_data()
{
    QTest::addColumn<bool>("closeIt");
    QTest::newRow("the other window is closed") << true;
    QTest::newRow("the other window is hidden") << false;
}

void TestMDITikora::leavingForAnotherWindowAndComingBackClosesSignIn()
{
    QFETCH(bool, closeIt);
    QPointer<frmTikora> signInWindow = openSignIn(*m_main);
    typeText(edit(signInWindow, QStringLiteral("txtControl")), QStringLiteral("E01"));
    typeText(edit(signInWindow, QStringLiteral("txtContraseña")), QStringLiteral("cla"));

    // Any separate window of the program will do, the help browser for instance.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Ayuda"));
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(signInWindow); // leaving alone closes nothing

    if (closeIt)
        other.close();
    else
        other.hide();

    QVERIFY(!m_main->signInWindow());
    QTRY_VERIFY(signInWindow.isNull());
    QTRY_COMPARE(QApplication::activeWindow(), m_main.get());
    QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());

    // What was typed is gone: the next sign-in window starts empty.
    frmTikora *next = openSignIn(*m_main);
    QVERIFY(next);
    QVERIFY(edit(next, QStringLiteral("txtControl"))->text().isEmpty());
    QVERIFY(edit(next, QStringLiteral("txtContraseña"))->text().isEmpty());
}

void TestMDITikora::messageBoxesDoNotCountAsAnotherWindow()
{
    QPointer<frmTikora> signInWindow = openSignIn(*m_main);
    typeText(edit(signInWindow, QStringLiteral("txtControl")), QStringLiteral("E01"));

    // A message box (or any modal dialog) over the sign-in window comes and goes.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Alerta"), QStringLiteral("texto"),
                    QMessageBox::Ok, m_main.get());
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.hide();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    QTest::qWait(20);

    QVERIFY(signInWindow);
    QCOMPARE(m_main->signInWindow(), signInWindow.data());
    QCOMPARE(edit(signInWindow, QStringLiteral("txtControl"))->text(), QStringLiteral("E01"));
}

void TestMDITikora::tikoraFromAnotherActiveWindowStartsAnEmptySignIn()
{
    QPointer<frmTikora> old = openSignIn(*m_main);
    typeText(edit(old, QStringLiteral("txtControl")), QStringLiteral("E01"));
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    // With no window manager, picking the menu does not activate the main window.
    frmTikora *fresh = openSignIn(*m_main);

    QVERIFY(fresh);
    QTRY_VERIFY(old.isNull());
    QTRY_COMPARE(QApplication::activeWindow(), m_main.get());
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(m_main->signInWindow(), fresh);
    QVERIFY(edit(fresh, QStringLiteral("txtControl"))->text().isEmpty());
    // The platform's own report of the activation, arriving later, closes nothing more.
    QTest::qWait(20);
    QCOMPARE(m_main->signInWindow(), fresh);
}

void TestMDITikora::aStatementGoingAwayHandsBackToTheEmployeeWindow_data()
{
    QTest::addColumn<bool>("employeeWindowShown");
    QTest::newRow("employee window shown: back to it") << true;
    QTest::newRow("employee window hidden: back to the main window") << false;
}

void TestMDITikora::aStatementGoingAwayHandsBackToTheEmployeeWindow()
{
    QFETCH(bool, employeeWindowShown);
    frmDatos *employee = signIn(*m_main, QStringLiteral("E01"), QStringLiteral("clave1"));
    QVERIFY(employee);
    QVERIFY(QTest::qWaitForWindowActive(employee));
    QWidget *nomina = StatementWindows::open(QStringLiteral("frmNomina"));
    QVERIFY(nomina);
    QVERIFY(QTest::qWaitForWindowActive(nomina));
    if (!employeeWindowShown)
        employee->hide();

    button(nomina, QStringLiteral("cmdAceptar"))->click(); // hides the statement

    QWidget *expected = employeeWindowShown ? static_cast<QWidget *>(employee) : m_main.get();
    QTRY_COMPARE(QApplication::activeWindow(), expected);
    nomina->close();
}

void TestMDITikora::databaseThatCannotBeOpened_data()
{
    QTest::addColumn<QByteArray>("fileContent"); // null: no file at all
    QTest::addColumn<QString>("advice");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("Para crearla, ejecute: tikora-db init");
    // A file that is there is never to be created again.
    QTest::newRow("not a database") << QByteArray("Esto no es una base de datos.\n").repeated(200)
                                    << QStringLiteral("no es una base de datos de Tikora");
}

void TestMDITikora::databaseThatCannotBeOpened()
{
    QFETCH(QByteArray, fileContent);
    QFETCH(QString, advice);
    m_db.reset();
    DatabaseFixture::removeFiles();
    if (!fileContent.isNull()) {
        QFile file(EmployeeDatabase::path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(fileContent);
    }

    QVERIFY(!openSignIn(*m_main));

    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().icon, MessageBox::Icon::Critical);
    QVERIFY2(shown.first().text.contains(EmployeeDatabase::path()), qPrintable(shown.first().text));
    QVERIFY2(shown.first().text.contains(advice), qPrintable(shown.first().text));
    QCOMPARE(shown.first().text.contains(QLatin1String("tikora-db init")), fileContent.isNull());
    QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(visibleWindows(), QList<QWidget *>{m_main.get()});

    // The program goes on: once the database is there, signing in works.
    m_db = std::make_unique<DatabaseFixture>();
    m_db->addEmployee(QStringLiteral("E02"), QStringLiteral("Beto"), QStringLiteral("x"));
    QVERIFY(signIn(*m_main, QStringLiteral("E02"), QStringLiteral("x")));
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void TestMDITikora::closingTheMainWindowClosesTheSeparateWindows()
{
    QPointer<frmDatos> employee = signIn(*m_main, QStringLiteral("E01"), QStringLiteral("clave1"));
    QVERIFY(employee);
    QVERIFY(employee->isVisible());
    QWidget other; // a statement window, say
    other.show();

    m_main->close();

    QVERIFY(!m_main->isVisible());
    QVERIFY(!other.isVisible());
    QTRY_VERIFY(employee.isNull());
    QCOMPARE(TestEnvironment::endAtOnceCalls(), 0);
}

TIKORA_TEST_MAIN(TestMDITikora)
#include "tst_mditikora.moc"
