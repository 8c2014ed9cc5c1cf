/*
 * Triggers the help items in the menus of both windows and counts the visible top-level windows
 * with a given object name, showing that an item opens one window and that a second trigger, or
 * the other menu, finds it again. A fresh database, main window and employee window are built
 * before each test row, and whatever else is open is closed afterwards, so no window left by one
 * row is counted in the next. The data functions pair menu item names with the window expected.
 */
#include "DatabaseFixture.h"
#include "TestEnvironment.h"

#include "MDITikora.h"
#include "employee/frmDatos.h"
#include "help/frmAyuda.h"
#include "help/frmSobre.h"
#include "logic/VariabalesCompartidas.h"

#include "ui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {
// A closed window that is not yet deleted is still listed by Qt, so the visibility check keeps it
// out of the count.
QList<QWidget *> visibleWindows(const QString &objectName)
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == objectName)
            windows.append(widget);
    }
    return windows;
}
} // namespace

// The help menus of the main window and of the employee window lead to the same
// help, About and credits windows, one of each for the whole program.
class TestHelpMenus : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DatabaseFixture> m_db;
    std::unique_ptr<MDITikora> m_main;
    // If the window is deleted elsewhere this turns null, and the delete in cleanup() then does
    // nothing.
    QPointer<frmDatos> m_employee;

    QAction *item(QWidget *window, const QString &name)
    {
        return window->findChild<QAction *>(name);
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<DatabaseFixture>();
        m_db->addEmployee(QStringLiteral("1001"), QStringLiteral("Ana Ruiz"), QStringLiteral("clave"));
        // No sign-in is driven here, so the number of the employee just added is set by hand
        // before frmDatos is constructed.
        VariabalesCompartidas::strNumControl = QStringLiteral("1001");
        m_main = std::make_unique<MDITikora>();
        m_main->startUp();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        m_employee = new frmDatos();
        QVERIFY(m_employee->isUsable());
        m_employee->bringToFront();
        QVERIFY(QTest::qWaitForWindowExposed(m_employee));
    }

    void cleanup()
    {
        // The two windows owned by the test are spared because they are destroyed explicitly
        // below.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != m_main.get() && window != m_employee)
                window->close();
        }
        delete m_employee.data();
        m_main.reset();
        // One pass of the event loop carries out pending deferred deletions while the database
        // still exists.
        QTest::qWait(0);
        m_db.reset();
        MessageBox::takeShown();
    }

    void menuItemsOpenTheirWindows_data()
    {
        // The flag is needed because mnuAbout exists in both windows, so the item name alone does
        // not say which menu is meant.
        QTest::addColumn<bool>("inEmployeeWindow");
        QTest::addColumn<QString>("itemName");
        QTest::addColumn<QString>("windowName");
        QTest::newRow("main: Ayuda") << false << "mnuAyuda"
                                     << "frmAyuda";
        QTest::newRow("main: About...") << false << "mnuAbout"
                                        << "frmAbout";
        QTest::newRow("main: Sobre") << false << "mnuSobre"
                                     << "frmSobre";
        QTest::newRow("employee: Ayuda de Tikora") << true << "mnuComo"
                                                   << "frmAyuda";
        QTest::newRow("employee: Autor Tikora") << true << "mnuAutor"
                                                << "frmSobre";
        QTest::newRow("employee: About...") << true << "mnuAbout"
                                            << "frmAbout";
    }

    void menuItemsOpenTheirWindows()
    {
        QFETCH(bool, inEmployeeWindow);
        QFETCH(QString, itemName);
        QFETCH(QString, windowName);
        // The two branches have unrelated pointer types; casting one to QWidget * lets the other
        // convert to it.
        QWidget *owner = inEmployeeWindow ? static_cast<QWidget *>(m_employee.data()) : m_main.get();
        QAction *action = item(owner, itemName);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(visibleWindows(windowName).size(), 1);
        // Again: the open window comes to the front, no second one is made.
        QWidget *first = visibleWindows(windowName).first();
        action->trigger();
        QCOMPARE(visibleWindows(windowName).size(), 1);
        // A count of one would also fit a window closed and replaced, so the pointer is compared
        // too.
        QCOMPARE(visibleWindows(windowName).first(), first);
    }

    void bothMenusShareTheirWindows_data()
    {
        QTest::addColumn<QString>("mainItem");
        QTest::addColumn<QString>("employeeItem");
        QTest::addColumn<QString>("windowName");
        QTest::newRow("help") << "mnuAyuda"
                              << "mnuComo"
                              << "frmAyuda";
        QTest::newRow("About box") << "mnuAbout"
                                   << "mnuAbout"
                                   << "frmAbout";
        QTest::newRow("credits") << "mnuSobre"
                                 << "mnuAutor"
                                 << "frmSobre";
    }

    void bothMenusShareTheirWindows()
    {
        QFETCH(QString, mainItem);
        QFETCH(QString, employeeItem);
        QFETCH(QString, windowName);
        // The main menu opens the window and the employee menu must then find it; a window kept
        // per menu would give a count of two.
        item(m_main.get(), mainItem)->trigger();
        item(m_employee, employeeItem)->trigger();
        QCOMPARE(visibleWindows(windowName).size(), 1);
    }

    void f1OpensTheHelpFromTheEmployeeWindow()
    {
        QCOMPARE(item(m_employee, QStringLiteral("mnuComo"))->shortcut(), QKeySequence(Qt::Key_F1));
        // A shortcut fires in the active window, so activation is awaited before the key is sent.
        m_employee->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_employee));
        QTest::keyClick(m_employee, Qt::Key_F1);
        QCOMPARE(visibleWindows(QStringLiteral("frmAyuda")).size(), 1);
    }

    void sobreAutorAndLicenciaLeaveOneCreditsWindow()
    {
        item(m_main.get(), QStringLiteral("mnuSobre"))->trigger();
        item(m_employee, QStringLiteral("mnuAutor"))->trigger();

        frmAyuda *help = frmAyuda::showWindow();
        QTest::mouseClick(help->findChild<QPushButton *>(QStringLiteral("cmdContenido")), Qt::LeftButton);
        auto *tree = help->findChild<QTreeWidget *>(QStringLiteral("tvwContenido"));
        QTreeWidgetItem *licencia = nullptr;
        // The iterator visits items at every depth, including those under collapsed parents.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->data(0, frmAyuda::keyRole).toString() == QLatin1String("licencia"))
                licencia = *it;
        }
        QVERIFY(licencia);
        // An item under a collapsed parent has no visible rectangle to click, so the parent is
        // opened first.
        licencia->parent()->setExpanded(true);
        // visualItemRect() is in viewport coordinates, hence the click goes to the viewport and
        // not to the tree.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(licencia).center());

        QCOMPARE(visibleWindows(QStringLiteral("frmSobre")).size(), 1);
    }
};

TIKORA_TEST_MAIN(TestHelpMenus)
#include "tst_helpmenus.moc"
