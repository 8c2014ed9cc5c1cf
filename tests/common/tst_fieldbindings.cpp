/*
 * Tests text fields bound to a record view, from loading through editing to writing back. Each
 * test puts a RecordView on one table, a FieldBindings on that view and line edits on named
 * fields, then opens the view on the store made in init. Opening and moving fill the edits;
 * moving, closing or an explicit write-back stores what was typed, and text that cannot be
 * converted stops the step. Checks of what was stored read the database again instead of trusting
 * the edits. The view has to exist before its bindings, which take its address.
 */
#include "DatabaseFixture.h"
#include "LookupRecords.h"
#include "TestEnvironment.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/FieldBindings.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

// A window's text fields bound to a record view, on a real database: what they
// show after each move, what of them is written back, and while parked nothing.
class TestFieldBindings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void failedFindKeepsRecordAndBoundFields();
    void openPositionsOnFirstRecord();
    void emptyTableHasNoCurrentRecord();
    void bindingAnOpenViewFillsTheField();

    void writeBackBeforeFind();
    void writeBackOnClose();
    void refreshIsNoChange();
    void blankIsNoChange();
    void readOnlyViewNeverWrites();
    void refusedWriteBackWritesNothing_data();
    void refusedWriteBackWritesNothing();
    void validateWritesNothingAndNamesTheFirstRefusedField();

    void parkedFieldsShowAndWriteNothing();
    void aMoveWhileParkedWaitsForUnpark();
    void fieldGoneOrBindingsGone();

private:
    // Gives the stored Puesto, not the Nombre, of the employee with this number. It goes by the
    // database's path and not through m_store, so text still waiting in an edit does not show.
    QString nombreOf(const QString &numCon);
    std::unique_ptr<DatabaseFixture> m_db;
    // Declared after m_db, so it would also be destroyed first if cleanup did not reset it.
    std::unique_ptr<Store> m_store;
};

void TestFieldBindings::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    addLookupRecords(*m_db);
    StoreError error;
    // The tests use a store of their own, opened on the file the fixture has already filled.
    m_store = Store::open(m_db->path(), &error);
    // A failure here makes QTest skip the test function, so the tests can use m_store without
    // checking it.
    QVERIFY2(m_store, qPrintable(error.message()));
}

void TestFieldBindings::cleanup()
{
    // The store is closed before the fixture that provides its database goes away.
    m_store.reset();
    m_db.reset();
}

QString TestFieldBindings::nombreOf(const QString &numCon)
{
    return storedPuesto(m_db->path(), numCon);
}

void TestFieldBindings::failedFindKeepsRecordAndBoundFields()
{
    QWidget window;
    auto *nombre = new QLineEdit(&window);
    RecordView view(Schema::datos(), RecordView::Access::ReadOnly);
    FieldBindings fields(&view);
    fields.bind(nombre, QStringLiteral("Nombre"));
    QVERIFY(view.open(m_store.get()));
    // The stored number is ÑU01; the find ignores letter case, for letters outside ASCII too.
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("ñu01")));
    QCOMPARE(nombre->text(), QStringLiteral("Ñandú Éxito"));

    // FindFirst returns true although nothing matches: its result tells whether the find could be
    // carried out, and NoMatch tells whether it found anything. After a miss the view stays on
    // ÑU01 and the field keeps its text.
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("ZZZ")));
    QVERIFY(view.NoMatch());
    QCOMPARE(nombre->text(), QStringLiteral("Ñandú Éxito"));
    QCOMPARE(view.Fields(QStringLiteral("NumCon")), QStringLiteral("ÑU01"));
}

void TestFieldBindings::openPositionsOnFirstRecord()
{
    QWidget window;
    auto *nombre = new QLineEdit(&window);
    RecordView view(Schema::datos(), RecordView::Access::ReadOnly);
    FieldBindings fields(&view);
    fields.bind(nombre, QStringLiteral("Nombre"));
    QVERIFY(view.open(m_store.get()));
    // No find has been made; opening alone puts the view on the table's first record and fills the
    // field from it.
    QVERIFY(view.hasCurrent());
    QCOMPARE(nombre->text(), QStringLiteral("José Pérez"));
}

void TestFieldBindings::emptyTableHasNoCurrentRecord()
{
    QWidget window;
    // The edit starts with a text of its own, so that the check below shows it being cleared and
    // not merely having been empty all along.
    auto *semana = new QLineEdit(QStringLiteral("leftover"), &window);
    RecordView view(Schema::horasExtras(), RecordView::Access::ReadWrite);
    FieldBindings fields(&view);
    fields.bind(semana, QStringLiteral("Semana"));
    QVERIFY(view.open(m_store.get()));
    QVERIFY(!view.hasCurrent());
    QCOMPARE(semana->text(), QString());
    QCOMPARE(view.Fields(QStringLiteral("Semana")), QString());
    // On an empty table a find still succeeds and reports no match, the same as a miss in a filled
    // one.
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("A001")));
    QVERIFY(view.NoMatch());
}

void TestFieldBindings::writeBackBeforeFind()
{
    QWidget window;
    auto *puesto = new QLineEdit(&window);
    RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
    FieldBindings fields(&view);
    fields.bind(puesto, QStringLiteral("Puesto"));
    QVERIFY(view.open(m_store.get()));
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("ÑU01")));
    puesto->setText(QStringLiteral("Gerente"));
    QCOMPARE(nombreOf(QStringLiteral("ÑU01")), QString()); // not yet written

    // The typed text belongs to the record being left, so it has to be stored before the view
    // moves. Written after the move, Gerente would end up in A001, which must still show Cajero.
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("A001")));
    QCOMPARE(nombreOf(QStringLiteral("ÑU01")), QStringLiteral("Gerente"));
    QCOMPARE(puesto->text(), QStringLiteral("Cajero"));
    // Written once: the next find has nothing to write for the new record.
    QVERIFY(!view.hasChanges());
}

void TestFieldBindings::writeBackOnClose()
{
    QWidget window;
    auto *puesto = new QLineEdit(&window);
    {
        RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
        FieldBindings fields(&view);
        fields.bind(puesto, QStringLiteral("Puesto"));
        QVERIFY(view.open(m_store.get()));
        // No find came before this, so the text belongs to the first record, A001.
        puesto->setText(QStringLiteral("Supervisor"));
        // Closing writes the pending text just as a move does. The view is destroyed only at the
        // end of the block, while the edit belongs to the window and lives on.
        QVERIFY(view.close());
    }
    QCOMPARE(nombreOf(QStringLiteral("A001")), QStringLiteral("Supervisor"));

    // Dropping a view without closing it (the program ending at once) writes nothing.
    {
        RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
        FieldBindings fields(&view);
        fields.bind(puesto, QStringLiteral("Puesto"));
        QVERIFY(view.open(m_store.get()));
        // At the end of the block the bindings are destroyed first and then the view, with this
        // text still pending. Neither destructor may store it.
        puesto->setText(QStringLiteral("Perdido"));
    }
    QCOMPARE(nombreOf(QStringLiteral("A001")), QStringLiteral("Supervisor"));
}

void TestFieldBindings::refreshIsNoChange()
{
    QWidget window;
    auto *puesto = new QLineEdit(&window);
    int changes = 0;
    // Connected before the field is bound, so that the texts put in by opening and finding are
    // counted as well.
    connect(puesto, &QLineEdit::textChanged, &window, [&changes] { ++changes; });
    RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
    FieldBindings fields(&view);
    fields.bind(puesto, QStringLiteral("Puesto"));
    QVERIFY(view.open(m_store.get()));
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("ÑU01")));
    // Opening puts Cajero into the empty edit and the find empties it again for ÑU01, and each is
    // a change of text to Qt. The bindings must not take either for something the user typed.
    QVERIFY(changes >= 1); // windows see a refresh as a text change
    QVERIFY(!view.hasChanges());
}

void TestFieldBindings::readOnlyViewNeverWrites()
{
    QWidget window;
    auto *puesto = new QLineEdit(&window);
    RecordView view(Schema::datos(), RecordView::Access::ReadOnly);
    FieldBindings fields(&view);
    fields.bind(puesto, QStringLiteral("Puesto"));
    QVERIFY(view.open(m_store.get()));
    puesto->setText(QStringLiteral("Intruso"));
    // The edited text does not make the move fail, nor the close below; on a read-only view it is
    // simply dropped.
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("ÑU01")));
    QVERIFY(view.close());
    QCOMPARE(nombreOf(QStringLiteral("A001")), QStringLiteral("Cajero"));
    QCOMPARE(puesto->text(), QString()); // lost at the refresh
}

void TestFieldBindings::refusedWriteBackWritesNothing_data()
{
    // Each row names a field and a text that it refuses.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("badText");

    QTest::newRow("amount") << "SalarioSemanal"
                            << "mil pesos";
    // An emptied amount is refused like a text that is no number; it is not quietly taken as zero.
    QTest::newRow("empty amount") << "Vales"
                                  << "";
}

void TestFieldBindings::refusedWriteBackWritesNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, badText);

    // The payroll record is added through the fixture after m_store was opened, and the view finds
    // it when it opens.
    m_db->addRecord(Schema::nomina(),
                    {{QStringLiteral("NumCon"), QStringLiteral("A001")},
                     {QStringLiteral("SalarioSemanal"), QStringLiteral("850")},
                     {QStringLiteral("Afore"), QStringLiteral("12.5")}});
    QWidget window;
    auto *afore = new QLineEdit(&window);
    auto *bad = new QLineEdit(&window);
    RecordView view(Schema::nomina(), RecordView::Access::ReadWrite);
    FieldBindings fields(&view);
    // The good field is bound ahead of the bad one. Writing field by field would have stored it
    // before the refusal came.
    fields.bind(afore, QStringLiteral("Afore"));
    fields.bind(bad, field);
    QVERIFY(view.open(m_store.get()));
    afore->setText(QStringLiteral("99"));
    bad->setText(badText);

    // Even a find of the record already shown writes back first. The refusal makes it return
    // false, and the error names the table and the field.
    QVERIFY(!view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("A001")));
    QCOMPARE(view.lastError().table, Schema::nomina());
    QCOMPARE(view.lastError().field, field);
    QVERIFY(view.lastError().message().contains(field));
    QCOMPARE(bad->text(), badText); // kept, so that it can be corrected
    QVERIFY(!view.close());         // a refused write-back keeps the view open

    // One update: the good field was not written either.
    StoreError error;
    // A second store reads what is really in the database, apart from the view that still holds
    // the refused edits.
    auto other = Store::open(m_db->path(), &error);
    const auto record = other->first(Schema::nomina(), &error);
    // Amounts are stored as whole numbers of ten-thousandths: 12.5 is 125000. Had the 99 been
    // written, 990000 would stand here.
    QCOMPARE(record->values.value(QStringLiteral("Afore")).toLongLong(), qint64(125000));
}

void TestFieldBindings::bindingAnOpenViewFillsTheField()
{
    QWidget window;
    auto *nombre = new QLineEdit(QStringLiteral("leftover"), &window);
    RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
    FieldBindings fields(&view);
    QVERIFY(view.open(m_store.get()));
    // The view is already on a record, so binding has to fill the field at once instead of waiting
    // for the next move. The replaced text does not count as an edit.
    fields.bind(nombre, QStringLiteral("Nombre"));
    QCOMPARE(nombre->text(), QStringLiteral("José Pérez"));
    QVERIFY(!fields.hasChanges());
}

// Emptied for a window that must show none of the record: nothing to write, and
// the next move fills the fields again.
void TestFieldBindings::blankIsNoChange()
{
    QWidget window;
    auto *nombre = new QLineEdit(&window);
    auto *puesto = new QLineEdit(&window);
    RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
    FieldBindings fields(&view);
    fields.bind(nombre, QStringLiteral("Nombre"));
    fields.bind(puesto, QStringLiteral("Puesto"));
    QVERIFY(view.open(m_store.get()));

    // With an edit given, only that field is emptied; the other keeps showing the record.
    fields.blank(puesto);
    QCOMPARE(puesto->text(), QString());
    QCOMPARE(nombre->text(), QStringLiteral("José Pérez"));
    QVERIFY(!fields.hasChanges());
    // A blanked field can still be typed into, and that counts as a change again.
    puesto->setText(QStringLiteral("Gerente"));
    QVERIFY(fields.hasChanges());
    fields.blank(); // drops the change
    QCOMPARE(nombre->text(), QString());
    QVERIFY(!fields.hasChanges());
    QVERIFY(!view.hasChanges());

    // The move would store anything pending. Cajero still being there shows that neither the
    // emptied text nor the dropped Gerente was written, and the find fills the field again
    // although the record is the same.
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("A001")));
    QCOMPARE(nombreOf(QStringLiteral("A001")), QStringLiteral("Cajero"));
    QCOMPARE(puesto->text(), QStringLiteral("Cajero"));
}

// Every edit is converted before anything is written, and the one named is the
// first in the order the fields were bound.
void TestFieldBindings::validateWritesNothingAndNamesTheFirstRefusedField()
{
    m_db->addRecord(Schema::nomina(),
                    {{QStringLiteral("NumCon"), QStringLiteral("A001")},
                     {QStringLiteral("Afore"), QStringLiteral("12.5")}});
    QWidget window;
    auto *afore = new QLineEdit(&window);
    auto *vales = new QLineEdit(&window);
    auto *salario = new QLineEdit(&window);
    RecordView view(Schema::nomina(), RecordView::Access::ReadWrite);
    FieldBindings fields(&view);
    fields.bind(afore, QStringLiteral("Afore"));
    fields.bind(vales, QStringLiteral("Vales"));
    fields.bind(salario, QStringLiteral("SalarioSemanal"));
    QVERIFY(view.open(m_store.get()));

    QVERIFY(fields.validate(nullptr)); // nothing typed yet
    // This text converts, so validating has to pass over it and go on to the next bound field.
    afore->setText(QStringLiteral("99"));
    vales->setText(QString());
    salario->setText(QStringLiteral("mil pesos"));
    // Vales and SalarioSemanal are both refused; Vales was bound earlier and has to be named each
    // time. The second round also shows that validating leaves the edits as they were.
    for (int round = 0; round < 2; ++round) { // the order holds whatever the hashing
        StoreError error;
        QVERIFY(!fields.validate(&error));
        QCOMPARE(error.table, Schema::nomina());
        QCOMPARE(error.field, QStringLiteral("Vales"));
        QVERIFY(!error.reason.isEmpty());
    }
    // Leads from the field name in an error to the edit that shows it. A field that was never
    // bound gives a null pointer.
    QCOMPARE(fields.editFor(QStringLiteral("Vales")), vales);
    QCOMPARE(fields.editFor(QStringLiteral("Impuestos")), nullptr);

    vales->setText(QStringLiteral("0"));
    salario->setText(QStringLiteral("850"));
    StoreError error;
    QVERIFY2(fields.validate(&error), qPrintable(error.message()));
    StoreError readError;
    auto other = Store::open(m_db->path(), &readError);
    // Afore still holds 12.5, stored as 125000, although the 99 in its edit has just passed.
    QCOMPARE(other->first(Schema::nomina(), &readError)->values.value(QStringLiteral("Afore")).toLongLong(),
             qint64(125000)); // validating wrote nothing
    // Validating does not use up the edits: they stay pending for the next write-back.
    QVERIFY(fields.hasChanges());
}

void TestFieldBindings::parkedFieldsShowAndWriteNothing()
{
    QWidget window;
    auto *puesto = new QLineEdit(&window);
    RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
    FieldBindings fields(&view);
    fields.bind(puesto, QStringLiteral("Puesto"));
    QVERIFY(view.open(m_store.get()));
    puesto->setText(QStringLiteral("Gerente"));

    fields.park();
    // A second park that took the text again would put the emptied one aside and lose Gerente.
    fields.park(); // once is enough: what waits aside is not the emptied text
    QVERIFY(fields.isParked());
    QCOMPARE(puesto->text(), QString());
    QVERIFY(!puesto->isEnabled());
    QVERIFY(!fields.hasChanges());
    // While parked there is nothing to convert or to store, so validating and writing back both
    // succeed and Cajero stays in the database.
    QVERIFY(fields.validate(nullptr));
    QVERIFY(view.writeBack());
    QCOMPARE(nombreOf(QStringLiteral("A001")), QStringLiteral("Cajero"));

    // Brings back the text, the enabled state and the fact that the text was changed. Without the
    // last, closing below would not store Gerente.
    fields.unpark();
    QVERIFY(!fields.isParked());
    QVERIFY(puesto->isEnabled());
    QCOMPARE(puesto->text(), QStringLiteral("Gerente"));
    QVERIFY(fields.hasChanges());
    QVERIFY(view.close());
    QCOMPARE(nombreOf(QStringLiteral("A001")), QStringLiteral("Gerente"));
}

void TestFieldBindings::aMoveWhileParkedWaitsForUnpark()
{
    QWidget window;
    auto *nombre = new QLineEdit(&window);
    RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
    FieldBindings fields(&view);
    fields.bind(nombre, QStringLiteral("Nombre"));
    QVERIFY(view.open(m_store.get()));
    fields.park();
    // The move replaces what waits aside with the values of the new record but leaves the edit
    // empty.
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("ñu01")));
    QCOMPARE(nombre->text(), QString()); // still nothing shows
    fields.unpark();
    // The record moved to appears, not José Pérez, who was current when the field was parked.
    // Being filled by unpark does not make it a change.
    QCOMPARE(nombre->text(), QStringLiteral("Ñandú Éxito"));
    QVERIFY(!fields.hasChanges());
}

// A field destroyed before its window's bindings, or bindings destroyed before
// their view: what is left works, and nothing is written from what is gone.
void TestFieldBindings::fieldGoneOrBindingsGone()
{
    QWidget window;
    auto *nombre = new QLineEdit(&window);
    auto *puesto = new QLineEdit(&window);
    // Declared outside the block, so that it outlives the bindings made on it.
    RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
    {
        FieldBindings fields(&view);
        fields.bind(nombre, QStringLiteral("Nombre"));
        fields.bind(puesto, QStringLiteral("Puesto"));
        QVERIFY(view.open(m_store.get()));
        nombre->setText(QStringLiteral("Otro nombre"));
        // Deleting the edit also takes it out of its parent window, which will not delete it a
        // second time. The text typed into it goes with it.
        delete nombre;
        puesto->setText(QStringLiteral("Gerente"));
        // The move writes back what is left: Gerente is stored for A001, and the deleted field
        // neither stops the write nor gets used.
        QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("ÑU01")));
        QCOMPARE(nombreOf(QStringLiteral("A001")), QStringLiteral("Gerente"));
        QVERIFY(fields.editFor(QStringLiteral("Nombre")) == nullptr);
    }
    // The edit and the view both still exist, but the bindings that joined them are gone, so
    // typing no longer reaches the view.
    puesto->setText(QStringLiteral("Sin ventana"));
    QVERIFY(!view.hasChanges());
    QVERIFY(view.close());
    // The view stood on ÑU01 when it was closed, and the Puesto of that record is still empty.
    QCOMPARE(nombreOf(QStringLiteral("ÑU01")), QString());
}

TIKORA_TEST_MAIN(TestFieldBindings)
#include "tst_fieldbindings.moc"
