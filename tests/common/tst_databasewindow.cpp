#include "DatabaseFixture.h"
#include "TestEnvironment.h"
#include "platform/SuiteSettings.h"
#include "store/EmployeeDatabase.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/DatabaseWindow.h"
#include "ui/MessageBox.h"

#include <QFile>
#include <QTest>
#include <QWidget>

// What a loading window shows when the employee database cannot be opened: one
// critical message box, with the store's own reason and what to do, and no box
// at all when it opens.
class TestDatabaseWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void oneMessageWhenTheDatabaseCannotOpen_data();
    void oneMessageWhenTheDatabaseCannotOpen();
    void noMessageWhenItOpens();
    void viewThatCannotOpenIsReportedUnderTheWindowsTitle();
};

void TestDatabaseWindow::cleanup()
{
    SuiteSettings::open()->remove(QStringLiteral("database"));
    DatabaseFixture::removeFiles();
    MessageBox::takeShown();
}

void TestDatabaseWindow::oneMessageWhenTheDatabaseCannotOpen_data()
{
    QTest::addColumn<QString>("url"); // empty: the file
    QTest::addColumn<QString>("mentioned");
    QTest::addColumn<QString>("neverShown");

    QTest::newRow("no file") << QString() << "tikora-db init" << QString();
    QTest::newRow("password in the url") << "postgresql://tikora:secreto@dbhost/tikora"
                                         << "postgresql://tikora@dbhost/tikora"
                                         << "secreto";
    QTest::newRow("not an address") << "tikora:Sup3rS3cret@dbhost:99999/tikora"
                                    << "postgresql://tikora@dbhost:99999/tikora"
                                    << "Sup3rS3cret";
}

void TestDatabaseWindow::oneMessageWhenTheDatabaseCannotOpen()
{
    QFETCH(QString, url);
    QFETCH(QString, mentioned);
    QFETCH(QString, neverShown);
    DatabaseFixture::removeFiles();
    if (!url.isEmpty())
        SuiteSettings::open()->setValue(QStringLiteral("database/url"), url);

    StoreError error;
    QVERIFY(!EmployeeDatabase::open(&error));
    QWidget window;
    QVERIFY(!DatabaseWindow::open(&window));
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).icon, MessageBox::Icon::Critical);
    QCOMPARE(shown.at(0).title, QStringLiteral("Base de datos"));
    QCOMPARE(shown.at(0).text, EmployeeDatabase::cannotOpenMessage(error));
    QVERIFY2(shown.at(0).text.contains(mentioned), qPrintable(shown.at(0).text));
    if (!neverShown.isEmpty()) {
        QVERIFY2(!shown.at(0).text.contains(neverShown), qPrintable(shown.at(0).text));
        QVERIFY2(!shown.at(0).title.contains(neverShown), qPrintable(shown.at(0).title));
    }
    if (url.isEmpty())
        QVERIFY(!QFile::exists(EmployeeDatabase::path())); // a window never creates the file
}

void TestDatabaseWindow::noMessageWhenItOpens()
{
    DatabaseFixture db;
    QWidget window;
    const std::unique_ptr<Store> store = DatabaseWindow::open(&window);
    QVERIFY(store);
    RecordView datos(Schema::datos(), RecordView::Access::ReadOnly);
    RecordView nomina(Schema::nomina(), RecordView::Access::ReadWrite);
    QVERIFY(DatabaseWindow::openViews(&window, store.get(), {&datos, &nomina}));
    QVERIFY(datos.isOpen() && nomina.isOpen());
    QVERIFY(MessageBox::takeShown().isEmpty());
}

// The views open in order; the first that cannot stops the rest, and its reason is
// said once, under the title the window gives.
void TestDatabaseWindow::viewThatCannotOpenIsReportedUnderTheWindowsTitle()
{
    DatabaseFixture db;
    QWidget window;
    const std::unique_ptr<Store> store = DatabaseWindow::open(&window);
    QVERIFY(store);
    RecordView datos(Schema::datos(), RecordView::Access::ReadOnly);
    RecordView missing(QStringLiteral("tbNoExiste"), RecordView::Access::ReadOnly);
    RecordView nomina(Schema::nomina(), RecordView::Access::ReadOnly);
    QVERIFY(!DatabaseWindow::openViews(&window, store.get(), {&datos, &missing, &nomina},
                                       QStringLiteral("Datos del empleado")));
    QVERIFY(!nomina.isOpen());
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).icon, MessageBox::Icon::Critical);
    QCOMPARE(shown.at(0).title, QStringLiteral("Datos del empleado"));
    QCOMPARE(shown.at(0).text, EmployeeDatabase::cannotOpenMessage(missing.lastError()));
    QVERIFY2(shown.at(0).text.contains(QLatin1String("tbNoExiste")), qPrintable(shown.at(0).text));
}

TIKORA_TEST_MAIN(TestDatabaseWindow)
#include "tst_databasewindow.moc"
