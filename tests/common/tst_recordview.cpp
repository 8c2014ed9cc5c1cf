/*
 * Tests RecordView on a real database: finds by text, the write-back of edits a window holds, and
 * new records built field by field. Each test starts with a new fixture holding the lookup
 * records, and a Store opened on the same path that the views work through. Edits reach a view
 * through EditsInHand, which is told when they have been written; new records go through AddNew(),
 * setField() and Update(), in that order. Where stored data matters, the tests tend to check it by
 * another way than the view, such as the fixture, a second Store or plain SQL.
 */
#include "DatabaseFixture.h"
#include "LookupRecords.h"
#include "TestFolders.h"
#include "store/FieldConversion.h"
#include "store/PendingEdits.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimeZone>

namespace {

// Edits held in hand, as a window's fields hold them, for the view's side of the
// write-back without a widget.
class EditsInHand : public PendingEdits
{
public:
    // Set directly by a test to stand for what a user has typed; the view asks for it when it
    // needs it.
    FieldTexts edits;
    // Counts write-backs, not fields: two edits written together add one.
    int written = 0;

    FieldTexts pendingEdits() const override { return edits; }
    // Clearing is what ends the pending state. Edits left in place would be offered again at the
    // next find and land on the record found in the meantime.
    void editsWritten() override
    {
        edits.clear();
        ++written;
    }
};

} // namespace

// Finds, the write-back of pending edits and adding records, on a real database
// file or, run with -backend postgres, on the server.
class TestRecordView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void findFirst_data();
    void findFirst();
    void emptyTextNeverMatchesAFieldWithNoValue();
    void currentRecordReadsAsStoredThroughFindsThatMissOrFail();

    void pendingEditsWrittenBeforeFindAndAtClose();
    void droppedOrReadOnlyViewNeverWrites();
    void refusedEditWritesNothing_data();
    void refusedEditWritesNothing();
    void checkFieldsNamesTheFirstRefusedAndWritesNothing();

    void addNewConvertsPerKind();
    void setFieldRefusesTextTheKindCannotTake_data();
    void setFieldRefusesTextTheKindCannotTake();
    void momentFieldsHoldIsoText_data();
    void momentFieldsHoldIsoText();
    void registrationUniqueness_data();
    void registrationUniqueness();
    void otherRefusalsAreNoDuplicate();
    void failedUpdateStaysPendingUntilNextAddNew();
    void amountNeverSetReadsZero();

private:
    QString nombreOf(const QString &numCon);
    std::unique_ptr<DatabaseFixture> m_db;
    std::unique_ptr<Store> m_store;
};

// The fixture and m_store both work on the same database, so records a test adds through the
// fixture can be found through a view.
void TestRecordView::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    addLookupRecords(*m_db);
    StoreError error;
    m_store = Store::open(m_db->path(), &error);
    QVERIFY2(m_store, qPrintable(error.message()));
}

void TestRecordView::cleanup()
{
    // The store goes first, because it has the fixture's database open.
    m_store.reset();
    m_db.reset();
}

// The value returned is the Puesto stored for that employee. It is read by the database's path and
// not through a view, so it shows what was really written and not what a view has in memory.
QString TestRecordView::nombreOf(const QString &numCon)
{
    return storedPuesto(m_db->path(), numCon);
}

// The rows fix what counts as equal: letter case is ignored, also for accented letters, while
// accents, blanks and every other character count. Nothing in the text acts as a pattern or as
// SQL.
void TestRecordView::findFirst_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // Nombre of the record found; empty for NoMatch

    const QString numCon = QStringLiteral("NumCon");
    const QString nombre = QStringLiteral("Nombre");
    const QString none;
    QTest::newRow("exact") << numCon << "A001"
                           << "José Pérez";
    QTest::newRow("small letters find capitals") << numCon << "a001"
                                                 << "José Pérez";
    QTest::newRow("accented capitals by small letters") << numCon << "ñu01"
                                                        << "Ñandú Éxito";
    QTest::newRow("accented name in capitals") << nombre << "ÑANDÚ ÉXITO"
                                               << "Ñandú Éxito";
    QTest::newRow("accents are not dropped") << nombre << "Nandu Exito" << none;
    QTest::newRow("one accented letter in small letters") << nombre << "ñandú éxito"
                                                          << "Ñandú Éxito";
    QTest::newRow("an accent is no other letter's") << nombre << "Ñandú Èxito" << none;
    // N followed by U+0303 looks like Ñ but is two characters, and the stored name has one. The
    // text is not normalized before comparing.
    QTest::newRow("decomposed accents are other characters")
        << nombre << QString::fromUtf8("N\u0303andu\u0301 E\u0301xito") << none;
    QTest::newRow("an invisible character counts")
        << nombre << QString::fromUtf8("Ñandú\u200b Éxito") << none;
    // U+FF21 is the full-width A, so this resembles A001 without being it.
    QTest::newRow("full-width letters are other characters")
        << numCon << QString::fromUtf8("\uff21001") << none;
    // U+1E9E in small letters is ß, one character for one. Full case folding would also make ß
    // equal to "ss", which the next row rules out.
    QTest::newRow("sharp s by its capital") << nombre << QString::fromUtf8("STRAU\u1e9e") << "Strauß";
    QTest::newRow("sharp s is not ss") << nombre << "STRAUSS" << none;
    QTest::newRow("quotes and apostrophe") << numCon << "q\"1'"
                                           << "O'Brien \"El Toro\"";
    QTest::newRow("name with quotes") << nombre << "o'brien \"el toro\""
                                      << "O'Brien \"El Toro\"";
    QTest::newRow("apostrophe alone") << nombre << "'" << none;
    QTest::newRow("sql injection text") << nombre << "x' OR '1'='1" << none;
    QTest::newRow("percent literal") << numCon << "50%"
                                     << "100_por*ciento";
    // As a LIKE pattern "5%" would match the stored "50%", and so would "5_%" in the next row.
    QTest::newRow("percent is no wildcard") << numCon << "5%" << none;
    QTest::newRow("underscore is no wildcard") << numCon << "5_%" << none;
    QTest::newRow("lone percent") << numCon << "%" << none;
    QTest::newRow("underscore and star literal") << nombre << "100_POR*CIENTO"
                                                 << "100_por*ciento";
    QTest::newRow("star is no wildcard") << nombre << "100_por*" << none;
    // Under LIKE the stored underscore would stand for any one character and accept this x; here
    // it matches only itself.
    QTest::newRow("underscore matches only itself") << nombre << "100xpor*ciento" << none;
    QTest::newRow("brackets literal") << numCon << "[X]"
                                      << "Corchete";
    // Guards against the stored "[X]" being read as a character class, which a single x would
    // satisfy.
    QTest::newRow("brackets are no class") << numCon << "x" << none;
    QTest::newRow("blanks kept") << numCon << " b02 "
                                 << "Blancos";
    QTest::newRow("no trimming of the record") << numCon << "B02" << none;
    QTest::newRow("no trimming of the text") << numCon << "A001 " << none;
    QTest::newRow("empty text finds the empty value") << numCon << ""
                                                      << "Número vacío";
    // Half a surrogate pair has no valid UTF-8 form. The find still has to succeed and report a
    // miss, not an error.
    QTest::newRow("a lone surrogate is bound as it is")
        << nombre << QString(QChar(0xd800)) + QLatin1Char('x') << none;
    QTest::newRow("duplicates: the first wins") << numCon << "A001"
                                                << "José Pérez";
}

void TestRecordView::findFirst()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    RecordView view(Schema::datos(), RecordView::Access::ReadOnly);
    QVERIFY(view.open(m_store.get()));
    // FindFirst() returns false only for a find that could not be carried out. A miss returns true
    // and is told by NoMatch(), so the two are checked apart.
    QVERIFY2(view.FindFirst(field, text), qPrintable(view.lastError().message()));
    QCOMPARE(view.NoMatch(), expected.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(view.Fields(QStringLiteral("Nombre")), expected);
}

void TestRecordView::emptyTextNeverMatchesAFieldWithNoValue()
{
    // Only P1 has Puesto set to the empty text; all the others have no Puesto at all.
    RecordView view(Schema::datos(), RecordView::Access::ReadOnly);
    QVERIFY(view.open(m_store.get()));
    QVERIFY(view.FindFirst(QStringLiteral("Puesto"), QStringLiteral("")));
    QVERIFY(!view.NoMatch());
    QCOMPARE(view.Fields(QStringLiteral("NumCon")), QStringLiteral("P1"));

    // The record with no NumCon is never found, not even by the empty text.
    QVERIFY(view.FindFirst(QStringLiteral("Nombre"), QStringLiteral("Sin número")));
    QVERIFY(!view.NoMatch());
    // Fields() gives empty text for a field with no value as well, so what it returns cannot tell
    // the two cases apart; only a find does.
    QCOMPARE(view.Fields(QStringLiteral("NumCon")), QString());
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("")));
    QCOMPARE(view.Fields(QStringLiteral("Nombre")), QStringLiteral("Número vacío"));
}

void TestRecordView::currentRecordReadsAsStoredThroughFindsThatMissOrFail()
{
    // Records of every kind of value and of texts of other lengths, found in turn:
    // a record kept from one find to the next must read as the store holds it.
    m_db->addRecord(Schema::datos(),
                    {{QStringLiteral("NumCon"), QStringLiteral("K1")},
                     {QStringLiteral("Nombre"), QStringLiteral("Kilómetro Largo de Apellidos Compuestos")},
                     {QStringLiteral("DomicilioPart"), QStringLiteral("Calle Ñ 5")},
                     {QStringLiteral("TeléfonoPart"), 5551234.0},
                     {QStringLiteral("HoraEntrada"), QTime(8, 30)}});
    // Reads the record from the store again and compares every field the schema has for the table,
    // so a value left over from a previous record shows up even in a field the test does not name.
    const auto expectFields = [this](const RecordView &view, const QString &numCon) {
        StoreError error;
        const auto stored = m_store->findFirst(Schema::datos(), QStringLiteral("NumCon"), numCon, &error);
        QVERIFY(stored && stored->isValid());
        for (const FieldDef &field : Schema::table(Schema::datos())->fields) {
            QCOMPARE(view.Fields(field.name),
                     FieldConversion::toText(field.kind, stored->values.value(field.name)));
        }
    };

    // Declared before the view, which is given its address, so that it outlives the view.
    EditsInHand hand;
    RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
    view.setPendingEdits(&hand);
    QVERIFY(view.open(m_store.get()));
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("K1")));
    expectFields(view, QStringLiteral("K1"));
    QCOMPARE(view.Fields(QStringLiteral("TeléfonoPart")),
             FieldConversion::toText(FieldKind::Number, 5551234.0));

    // A miss and a refused find leave it as it was.
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("nadie")));
    QVERIFY(view.NoMatch());
    // TeléfonoPart holds a number, and a find by text on it is refused: this is the false result,
    // in contrast to the miss just before.
    QVERIFY(!view.FindFirst(QStringLiteral("TeléfonoPart"), QStringLiteral("1")));
    expectFields(view, QStringLiteral("K1"));

    // A shorter record, then the longer one again, into rows used before.
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("S1")));
    expectFields(view, QStringLiteral("S1"));
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("K1")));
    expectFields(view, QStringLiteral("K1"));

    // What was written back reads as written, and stays so through a miss.
    hand.edits = {{QStringLiteral("Puesto"), QStringLiteral("Jefa de turno")}};
    // Writes at once, without a find or a close to cause it. The miss that follows has nothing
    // left to write and must not bring back the old Puesto.
    QVERIFY(view.writeBack());
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("nadie")));
    QCOMPARE(view.Fields(QStringLiteral("Puesto")), QStringLiteral("Jefa de turno"));
    expectFields(view, QStringLiteral("K1"));
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("S1")));
    // S1 has no Puesto, so the text just written to K1 must not shine through.
    QCOMPARE(view.Fields(QStringLiteral("Puesto")), QString());
}

// Follows two edits: one is written because the view moves on, the other because it closes. Each
// has to reach the record that was current when it was made.
void TestRecordView::pendingEditsWrittenBeforeFindAndAtClose()
{
    EditsInHand hand;
    RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
    view.setPendingEdits(&hand);
    QVERIFY(view.open(m_store.get()));
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("ÑU01")));
    QCOMPARE(hand.written, 0); // nothing was pending
    QVERIFY(!view.hasChanges());

    hand.edits = {{QStringLiteral("Puesto"), QStringLiteral("Gerente")}};
    QVERIFY(view.hasChanges());
    QCOMPARE(nombreOf(QStringLiteral("ÑU01")), QString()); // not yet written
    // The order matters inside this call: Gerente is written to ÑU01 first, and only then does the
    // view move to A001. The other way round A001 would get it, which the check for Cajero below
    // would show.
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("A001")));
    QCOMPARE(nombreOf(QStringLiteral("ÑU01")), QStringLiteral("Gerente"));
    QCOMPARE(hand.written, 1);
    QCOMPARE(view.Fields(QStringLiteral("Puesto")), QStringLiteral("Cajero"));

    hand.edits = {{QStringLiteral("Puesto"), QStringLiteral("Supervisor")}};
    // Here the current record is A001, so closing changes its Puesto from Cajero to Supervisor.
    QVERIFY(view.close());
    QVERIFY(!view.isOpen());
    QCOMPARE(nombreOf(QStringLiteral("A001")), QStringLiteral("Supervisor"));
    QCOMPARE(hand.written, 2);
}

// Uses one set of edits for two views: the first is destroyed without close(), the second may only
// read. The edits stay pending throughout, so either view would have had something to write.
void TestRecordView::droppedOrReadOnlyViewNeverWrites()
{
    EditsInHand hand;
    {
        // Dropping a view without closing it (the program ending at once) writes nothing.
        RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
        view.setPendingEdits(&hand);
        QVERIFY(view.open(m_store.get()));
        hand.edits = {{QStringLiteral("Puesto"), QStringLiteral("Perdido")}};
    }
    RecordView view(Schema::datos(), RecordView::Access::ReadOnly);
    view.setPendingEdits(&hand);
    QVERIFY(view.open(m_store.get()));
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("ÑU01")));
    // Closing succeeds despite the pending edits: a view that only reads ignores them instead of
    // failing on them.
    QVERIFY(view.close());
    QCOMPARE(hand.written, 0);
    QCOMPARE(nombreOf(QStringLiteral("A001")), QStringLiteral("Cajero"));
    QCOMPARE(nombreOf(QStringLiteral("ÑU01")), QString());
}

// Each row is paired in the test with a valid edit of Afore, to show that the good one is not
// written alone.
void TestRecordView::refusedEditWritesNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("badText");

    QTest::newRow("amount") << "SalarioSemanal"
                            << "mil pesos";
    QTest::newRow("empty amount") << "Vales"
                                  << "";
    QTest::newRow("unknown field") << "Bono"
                                   << "1";
}

// The edits are one update: a refused one leaves the record as it was, the view
// open on it, and the edits pending, so that they can be corrected.
void TestRecordView::refusedEditWritesNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, badText);

    // The only record in the table, and so the one the view stands on once it is open; the edits
    // below are meant for it.
    m_db->addRecord(Schema::nomina(),
                    {{QStringLiteral("NumCon"), QStringLiteral("A001")},
                     {QStringLiteral("Afore"), QStringLiteral("12.5")}});
    EditsInHand hand;
    RecordView view(Schema::nomina(), RecordView::Access::ReadWrite);
    view.setPendingEdits(&hand);
    QVERIFY(view.open(m_store.get()));
    hand.edits = {{QStringLiteral("Afore"), QStringLiteral("99")}, {field, badText}};

    // The find itself would succeed. It fails because the pending edits are written first and one
    // of them is refused, and the error names that field.
    QVERIFY(!view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("A001")));
    QCOMPARE(view.lastError().table, Schema::nomina());
    QCOMPARE(view.lastError().field, field);
    // Closing tries the same write-back and fails the same way. The view stays open, so the edits
    // still have a record to go to.
    QVERIFY(!view.close());
    QVERIFY(view.isOpen());
    QCOMPARE(hand.written, 0);
    QCOMPARE(hand.edits.size(), 2);

    StoreError error;
    auto other = Store::open(m_db->path(), &error);
    const auto record = other->first(Schema::nomina(), &error);
    // Amounts are stored as whole numbers of ten-thousandths: 12.5 is 125000. Had the valid edit
    // gone through, this would be 990000.
    QCOMPARE(record->values.value(QStringLiteral("Afore")).toLongLong(), qint64(125000));
}

// checkFields() tries the conversions without storing anything, so a form can be checked before a
// record is begun.
void TestRecordView::checkFieldsNamesTheFirstRefusedAndWritesNothing()
{
    RecordView view(Schema::nomina(), RecordView::Access::ReadWrite);
    QVERIFY(view.open(m_store.get()));
    const FieldTexts texts = {{QStringLiteral("Afore"), QStringLiteral("99")},
                              {QStringLiteral("Vales"), QString()},
                              {QStringLiteral("SalarioSemanal"), QStringLiteral("mil pesos")}};
    QVERIFY(!view.checkFields(texts));
    // Vales comes before SalarioSemanal in the list although it would come after it by name, so
    // the refused field reported is not simply the first in the alphabet.
    QCOMPARE(view.lastError().field, QStringLiteral("Vales"));
    QVERIFY(view.checkFields({{QStringLiteral("Afore"), QStringLiteral("99")}}));
    // A check that passes also clears the error of the one before; a caller reading lastError()
    // does not see an old reason.
    QVERIFY(view.lastError().reason.isEmpty());
    QCOMPARE(m_db->count(Schema::nomina()), qint64(0));
}

// Gives setField() texts, a time and a number, and reads all of them back as text. The kind of the
// field decides the stored form, not the type handed in: "8:30" becomes 08:30:00, just as
// QTime(17, 0) becomes 17:00:00.
void TestRecordView::addNewConvertsPerKind()
{
    RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
    QVERIFY(view.open(m_store.get()));
    view.AddNew();
    QVERIFY(view.setField(QStringLiteral("NumCon"), QStringLiteral("N9")));
    QVERIFY(view.setField(QStringLiteral("HoraEntrada"), QStringLiteral("8:30")));
    QVERIFY(view.setField(QStringLiteral("HoraSalida"), QTime(17, 0)));
    // The field is a number, so "0155123" is stored as 155123 and the zero cannot be recovered.
    QVERIFY(view.setField(QStringLiteral("TeléfonoPart"), QStringLiteral("0155123")));
    QVERIFY(view.setField(QStringLiteral("TeléfonoCel"), 5512.5));
    QVERIFY2(view.Update(), qPrintable(view.lastError().message()));

    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("n9")));
    QVERIFY(!view.NoMatch());
    QCOMPARE(view.Fields(QStringLiteral("HoraEntrada")), QStringLiteral("08:30:00"));
    QCOMPARE(view.Fields(QStringLiteral("HoraSalida")), QStringLiteral("17:00:00"));
    QCOMPARE(view.Fields(QStringLiteral("TeléfonoPart")), QStringLiteral("155123")); // no leading zero
    QCOMPARE(view.Fields(QStringLiteral("TeléfonoCel")), QStringLiteral("5512.5"));
}

// Empty text is refused for numbers and amounts; it is not taken as zero or as no value.
void TestRecordView::setFieldRefusesTextTheKindCannotTake_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");

    QTest::newRow("time") << Schema::datos() << "HoraEntrada"
                          << "ocho";
    QTest::newRow("hour out of range") << Schema::datos() << "HoraSalida"
                                       << "25:00";
    QTest::newRow("number") << Schema::datos() << "TeléfonoCel"
                            << "55-12";
    QTest::newRow("empty number") << Schema::datos() << "TeléfonoPart"
                                  << "";
    QTest::newRow("amount") << Schema::nomina() << "SalarioSemanal"
                            << "1,2,3.4.5";
    QTest::newRow("empty amount") << Schema::nomina() << "Vales"
                                  << "";
    QTest::newRow("unknown field") << Schema::nomina() << "Bono"
                                   << "1";
}

// The refusal comes from setField() itself, before any Update(), and lastError() names the table
// and the field along with a reason, so a window can point to the field at fault.
void TestRecordView::setFieldRefusesTextTheKindCannotTake()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, text);

    RecordView view(table, RecordView::Access::ReadWrite);
    QVERIFY(view.open(m_store.get()));
    view.AddNew();
    QVERIFY(!view.setField(field, text));
    QCOMPARE(view.lastError().table, table);
    QCOMPARE(view.lastError().field, field);
    QVERIFY(!view.lastError().reason.isEmpty());
}

// A registration's moment and day are stored as ISO 8601 text, the same under any
// regional format; the offset from UTC stays with the local time. What the
// regional format shows is no moment and is refused.
void TestRecordView::momentFieldsHoldIsoText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("given");
    QTest::addColumn<QString>("stored"); // empty when refused
    const QDate day(2026, 12, 24);
    const QTime time(8, 2, 11);
    // Mexico City is six hours behind UTC in December. The stored text keeps 08:02:11 and adds
    // -06:00; it is not converted to 14:02:11 UTC.
    QTest::newRow("local time west of UTC")
        << "Momento"
        << QVariant(QDateTime(day, time, QTimeZone(QByteArrayLiteral("America/Mexico_City"))))
        << "2026-12-24T08:02:11-06:00";
    // The offset is written out as +00:00 and not shortened to Z, so stored moments have one form.
    QTest::newRow("UTC") << "Momento" << QVariant(QDateTime(day, time, QTimeZone::utc()))
                         << "2026-12-24T08:02:11+00:00";
    QTest::newRow("ISO text as stored")
        << "Momento" << QVariant(QStringLiteral("2026-12-24T08:02:11-06:00"))
        << "2026-12-24T08:02:11-06:00";
    QTest::newRow("a day") << "Día" << QVariant(day) << "2026-12-24";
    QTest::newRow("a day as ISO text") << "Día" << QVariant(QStringLiteral("2026-12-24")) << "2026-12-24";
    QTest::newRow("a shown date") << "Día" << QVariant(QStringLiteral("24/12/26")) << QString();
    QTest::newRow("a shown moment")
        << "Momento" << QVariant(QStringLiteral("24 Dec 2026 08:02:11")) << QString();
    // A time without a day does not fix a moment, so the field refuses it even though it arrives
    // as a proper QTime.
    QTest::newRow("a time of day alone") << "Momento" << QVariant(time) << QString();
}

void TestRecordView::momentFieldsHoldIsoText()
{
    QFETCH(QString, field);
    QFETCH(QVariant, given);
    QFETCH(QString, stored);
    RecordView view(Schema::registroEntradas(), RecordView::Access::ReadWrite);
    QVERIFY(view.open(m_store.get()));
    view.AddNew();
    // Needed for the find at the end, which looks the new record up by this number.
    QVERIFY(view.setField(QStringLiteral("NumCon"), QStringLiteral("A001")));
    // Rows with no stored text expect the refusal and end here, before anything is inserted.
    if (stored.isEmpty()) {
        QVERIFY(!view.setField(field, given));
        QCOMPARE(view.lastError().field, field);
        return;
    }
    QVERIFY2(view.setField(field, given), qPrintable(view.lastError().message()));
    QVERIFY2(view.Update(), qPrintable(view.lastError().message()));
    // Reads the column with plain SQL, so the text compared is what the database holds, before any
    // conversion the view makes on reading.
    QSqlQuery query(m_store->connection());
    QVERIFY(query.exec(QStringLiteral("SELECT \"%1\" FROM \"tbRegistroEntradas\"").arg(field)));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), stored);
    // Ends the SELECT, so that it is no longer active on the connection the view uses for its
    // find.
    query.finish();
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("A001")) && !view.NoMatch());
    QCOMPARE(view.Fields(field), stored);
}

// Each row is tried against one entry already stored, that of A001 on 2026-12-22. The "stored"
// column says whether the new record is accepted beside it.
void TestRecordView::registrationUniqueness_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("numCon");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("day");
    QTest::addColumn<bool>("stored");

    const QString entradas = Schema::registroEntradas();
    const QString salidas = Schema::registroSalidas();
    QTest::newRow("second entry same day") << entradas << "A001"
                                           << "22/12/26"
                                           << "2026-12-22" << false;
    QTest::newRow("same day, other letter case") << entradas << "a001"
                                                 << "22/12/26"
                                                 << "2026-12-22" << false;
    // The day decides, not the date as the regional format showed it.
    QTest::newRow("same day shown in another format") << entradas << "A001"
                                                      << "22 Dec 2026"
                                                      << "2026-12-22" << false;
    // The counterpart of the row before: the same Fecha text with another Día is accepted.
    QTest::newRow("another day shown alike") << entradas << "A001"
                                             << "22/12/26"
                                             << "2026-12-23" << true;
    // Exits are kept in a table of their own, so an entry of the same employee and day does not
    // stand in their way.
    QTest::newRow("exit of that day") << salidas << "A001"
                                      << "22/12/26"
                                      << "2026-12-22" << true;
    QTest::newRow("entry another day") << entradas << "A001"
                                       << "23/12/26"
                                       << "2026-12-23" << true;
    QTest::newRow("another employee") << entradas << "ÑU01"
                                      << "22/12/26"
                                      << "2026-12-22" << true;
}

void TestRecordView::registrationUniqueness()
{
    QFETCH(QString, table);
    QFETCH(QString, numCon);
    QFETCH(QString, fecha);
    QFETCH(QString, day);
    QFETCH(bool, stored);

    m_db->addRecord(Schema::registroEntradas(),
                    {{QStringLiteral("NumCon"), QStringLiteral("A001")},
                     {QStringLiteral("Fecha"), QStringLiteral("22/12/26")},
                     {QStringLiteral("HoraEntrada"), QStringLiteral("8:00:00")},
                     {QStringLiteral("Día"), QStringLiteral("2026-12-22")}});
    // Entries and exits name their time field differently, and setField() refuses a field the
    // table does not have.
    const QString timeField = table == Schema::registroEntradas() ? QStringLiteral("HoraEntrada")
                                                                  : QStringLiteral("HoraSalida");
    RecordView view(table, RecordView::Access::ReadWrite);
    QVERIFY(view.open(m_store.get()));
    view.AddNew();
    QVERIFY(view.setField(QStringLiteral("NumCon"), numCon));
    QVERIFY(view.setField(QStringLiteral("Fecha"), fecha));
    QVERIFY(view.setField(QStringLiteral("Día"), QDate::fromString(day, Qt::ISODate)));
    QVERIFY(view.setField(timeField, QStringLiteral("9:15:00")));
    // Counted beforehand because the starting number depends on the table: the entries already
    // hold the record added above, so an accepted one takes them from 1 to 2 and a refused one
    // leaves 1.
    const qint64 before = m_db->count(table);
    QCOMPARE(view.Update(), stored);
    QCOMPARE(m_db->count(table), before + (stored ? 1 : 0));
    if (!stored) {
        QCOMPARE(view.lastError().table, table);
        // The flag lets a caller tell "already registered" from other failures without reading the
        // message.
        QVERIFY(view.lastError().duplicate);
    }
}

// A refusal for any other reason than a record already there (here a rule the
// other program put on the table, as a stand-in for a failing disk) must not
// read as "already stored".
void TestRecordView::otherRefusalsAreNoDuplicate()
{
    QSqlQuery query(m_store->connection());
    // PostgreSQL needs the function to exist before a trigger can call it, hence two statements in
    // this order; SQLite takes the refusal inside the trigger itself.
    const QStringList refuseEveryEntry = TestBackend::isPostgres()
        ? QStringList{QStringLiteral("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger AS $$ "
                                     "BEGIN RAISE EXCEPTION 'no entries now'; END $$ LANGUAGE plpgsql"),
                      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"tbRegistroEntradas\" "
                                     "FOR EACH ROW EXECUTE FUNCTION refuse()")}
        : QStringList{QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"tbRegistroEntradas\" "
                                     "BEGIN SELECT RAISE(ABORT, 'no entries now'); END")};
    for (const QString &statement : refuseEveryEntry)
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));

    RecordView view(Schema::registroEntradas(), RecordView::Access::ReadWrite);
    QVERIFY(view.open(m_store.get()));
    view.AddNew();
    QVERIFY(view.setField(QStringLiteral("NumCon"), QStringLiteral("A001")));
    QVERIFY(view.setField(QStringLiteral("Fecha"), QStringLiteral("22/12/26")));
    QVERIFY(!view.Update());
    // The database's own text has to come through in the message, since neither flag below says
    // what went wrong.
    QVERIFY2(view.lastError().message().contains(QLatin1String("no entries now")),
             qPrintable(view.lastError().message()));
    QVERIFY(!view.lastError().duplicate);
    // Nor is it reported as unavailable: the database answered, and what it refused was this one
    // record.
    QVERIFY(!view.lastError().unavailable);
    QCOMPARE(m_db->count(Schema::registroEntradas()), qint64(0));
}

// Update() that fails keeps the new record, so it can be tried again; a new AddNew() throws it
// away.
void TestRecordView::failedUpdateStaysPendingUntilNextAddNew()
{
    m_db->addRecord(Schema::registroEntradas(),
                    {{QStringLiteral("NumCon"), QStringLiteral("A001")},
                     {QStringLiteral("Fecha"), QStringLiteral("1/1/27")},
                     {QStringLiteral("Día"), QStringLiteral("2027-01-01")}});
    RecordView view(Schema::registroEntradas(), RecordView::Access::ReadWrite);
    QVERIFY(view.open(m_store.get()));
    view.AddNew();
    QVERIFY(view.setField(QStringLiteral("NumCon"), QStringLiteral("A001")));
    QVERIFY(view.setField(QStringLiteral("Fecha"), QStringLiteral("1/1/27")));
    QVERIFY(view.setField(QStringLiteral("Día"), QDate(2027, 1, 1)));
    QVERIFY(!view.Update());
    // Gives the same refusal for the same employee and day, which shows that the first failure did
    // not discard the record.
    QVERIFY(!view.Update()); // still pending, still refused

    view.AddNew(); // drops it
    // Every field is set again because nothing carries over from the dropped record.
    QVERIFY(view.setField(QStringLiteral("NumCon"), QStringLiteral("A001")));
    QVERIFY(view.setField(QStringLiteral("Fecha"), QStringLiteral("2/1/27")));
    QVERIFY(view.setField(QStringLiteral("Día"), QDate(2027, 1, 2)));
    QVERIFY(view.Update());
    // The fixture's entry for 1 January and the new one for 2 January; the refused record left no
    // trace.
    QCOMPARE(m_db->count(Schema::registroEntradas()), qint64(2));
}

// Of the amounts only SalarioSemanal is given. The others must read "0" and not empty text, which
// setField() would refuse for an amount if it were written back.
void TestRecordView::amountNeverSetReadsZero()
{
    RecordView view(Schema::nomina(), RecordView::Access::ReadWrite);
    QVERIFY(view.open(m_store.get()));
    view.AddNew();
    QVERIFY(view.setField(QStringLiteral("NumCon"), QStringLiteral("Z1")));
    QVERIFY(view.setField(QStringLiteral("SalarioSemanal"), QStringLiteral("1000")));
    QVERIFY(view.Update());
    QVERIFY(view.FindFirst(QStringLiteral("NumCon"), QStringLiteral("Z1")));
    for (const char *field : {"HorasExtra", "PrimaVacacional", "Impuestos"})
        QCOMPARE(view.Fields(QString::fromLatin1(field)), QStringLiteral("0"));
    // A whole amount reads without decimals, although the stored form has room for four.
    QCOMPARE(view.Fields(QStringLiteral("SalarioSemanal")), QStringLiteral("1000"));
}

TIKORA_TEST_MAIN_GUILESS(TestRecordView)
#include "tst_recordview.moc"
