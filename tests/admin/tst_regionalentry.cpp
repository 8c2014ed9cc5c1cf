/*
 * Types regional texts into the new-employee and record windows, saves them, and reads the
 * database back with SQL to see which values arrived. Both tests work on a fresh database made by
 * init(), so their queries name no employee. The locale is chosen in main() before the application
 * object exists, since both parsing and display depend on it; for that reason the file has its own
 * main().
 */
#include "AdminWindows.h"
#include "DatabaseFixture.h"
#include "DatosCompartidos.h"
#include "TestEnvironment.h"
#include "frmDatosPersonal.h"
#include "frmNuevoEmpleado.h"
#include "frmNumeroControl.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

// The administrator's windows read and show numbers, amounts and hours by the
// system's regional rules: here a decimal comma and a point between thousands.
class tst_RegionalEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void newEmployeeInRegionalFormat();
    void recordWindowInRegionalFormat();

private:
    // Aborts the run when the field is missing, so callers can use the result unchecked.
    static QLineEdit *edit(QWidget *window, const QString &name)
    {
        auto *found = window->findChild<QLineEdit *>(name);
        if (!found)
            qFatal("no field %s", qPrintable(name));
        return found;
    }
    // First column of the first row. On a failed query or no row it gives a text that converts to
    // 0, which matches none of the numbers expected here.
    QVariant stored(const QString &sql);

    std::unique_ptr<DatabaseFixture> m_db;
};

void tst_RegionalEntry::init()
{
    MessageBox::takeShown();
    m_db = std::make_unique<DatabaseFixture>();
}

void tst_RegionalEntry::cleanup()
{
    // The windows go first, while the database they work on still exists.
    AdminWindows::discardAll();
    m_db.reset();
}

QVariant tst_RegionalEntry::stored(const QString &sql)
{
    QSqlQuery query(m_db->store().connection());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<none>");
    return query.value(0);
}

void tst_RegionalEntry::newEmployeeInRegionalFormat()
{
    QPointer<frmNuevoEmpleado> window = AdminWindows::showNuevoEmpleado();
    QVERIFY(window);
    // Field names and texts as typed. They are UTF-8 in the source, hence fromUtf8() below.
    const QList<std::pair<const char *, const char *>> typed = {
        {"txtNumCon", "R010"},         {"txtContraseña", "x1"},     {"txtFoto", "1"},
        {"txtTelPart", "0445551234"},  {"txtTelCel", "5512345678"}, {"txtHoraEnt", "8:05"},
        {"txtHoraSalida", "17:45:30"}, {"txtSueldo", "1.750,25"},   {"txtSeguro", "95,5"},
        {"txtCafeteria", "40"},        {"txtFondo", "0,75"},        {"txtAfore", "70"},
        {"txtVales", "-3,5"},
    };
    for (const auto &[name, text] : typed)
        edit(window, QString::fromUtf8(name))->setText(QString::fromUtf8(text));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("¡Datos almacenados!"));

    // The telephone is stored as a number, so the leading zero of "0445551234" is lost.
    QCOMPARE(stored(QStringLiteral("SELECT \"TeléfonoPart\" FROM \"tbDatos\"")).toDouble(), 445551234.0);
    QCOMPARE(stored(QStringLiteral("SELECT \"TeléfonoCel\" FROM \"tbDatos\"")).toDouble(), 5512345678.0);
    // "8:05" is stored with two-digit hours and with seconds.
    QCOMPARE(stored(QStringLiteral("SELECT \"HoraEntrada\" FROM \"tbDatos\"")).toString(),
             QStringLiteral("08:05:00"));
    QCOMPARE(stored(QStringLiteral("SELECT \"HoraSalida\" FROM \"tbDatos\"")).toString(),
             QStringLiteral("17:45:30"));
    // Amounts in ten-thousandths.
    QCOMPARE(stored(QStringLiteral("SELECT \"SalarioSemanal\" FROM \"tbNomina\"")).toLongLong(), 17502500);
    // "95,5" is 95.5, times 10000 gives 955000. In the salary "1.750,25" the point only groups
    // thousands: 1750.25 becomes 17502500.
    QCOMPARE(stored(QStringLiteral("SELECT \"SeguroSocial\" FROM \"tbNomina\"")).toLongLong(), 955000);
    QCOMPARE(stored(QStringLiteral("SELECT \"FondoAhorros\" FROM \"tbNomina\"")).toLongLong(), 7500);
    QCOMPARE(stored(QStringLiteral("SELECT \"Vales\" FROM \"tbNomina\"")).toLongLong(), -35000);
}

void tst_RegionalEntry::recordWindowInRegionalFormat()
{
    m_db->addEmployee(QStringLiteral("R011"), QStringLiteral("Rosa"), QStringLiteral("r"),
                      {{QStringLiteral("TeléfonoPart"), 5551234.0}});
    m_db->addRecord(Schema::nomina(),
                    {{QStringLiteral("NumCon"), QStringLiteral("R011")},
                     {QStringLiteral("SalarioSemanal"), QStringLiteral("1500,5")}});
    DatosCompartidos::strNumControl = QStringLiteral("R011");
    frmDatosPersonal *record = AdminWindows::showDatosPersonal();
    QVERIFY(record);
    // Retried, as the record may be filled in after the window is shown.
    QTRY_COMPARE(edit(record, QStringLiteral("Text2"))->text(), QStringLiteral("Rosa"));
    QCOMPARE(edit(record, QStringLiteral("Text11"))->text(), QStringLiteral("1500,5"));
    QCOMPARE(edit(record, QStringLiteral("Text4"))->text(), QStringLiteral("5551234"));

    edit(record, QStringLiteral("Text11"))->setText(QStringLiteral("1.800,05"));
    // Two decimal commas make no number.
    edit(record, QStringLiteral("Text12"))->setText(QStringLiteral("12,5,5"));
    // close() returns false when the window refuses to close; here the text it cannot read keeps
    // it open.
    QVERIFY(!record->close());
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains(QStringLiteral("«12,5,5»")), qPrintable(shown[0].text));

    edit(record, QStringLiteral("Text12"))->setText(QStringLiteral("12,5"));
    // With the text corrected, the same close succeeds and both amounts are stored: "1.800,05" as
    // 18000500 and "12,5" as 125000.
    QVERIFY(record->close());
    QCOMPARE(stored(QStringLiteral("SELECT \"SalarioSemanal\" FROM \"tbNomina\"")).toLongLong(), 18000500);
    QCOMPARE(stored(QStringLiteral("SELECT \"HorasExtra\" FROM \"tbNomina\"")).toLongLong(), 125000);
}

int main(int argc, char **argv)
{
    TestEnvironment::isolate();
    // Qt reads the regional rules from the locale name; no system locale files are needed.
    qputenv("LC_ALL", "es_ES.UTF-8");
    // The application object takes the locale from the environment, so LC_ALL must be set before
    // this line.
    QApplication app(argc, argv);
    TestEnvironment::installSeams();
    tst_RegionalEntry test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_regionalentry.moc"
