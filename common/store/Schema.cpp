/*
 * Describes the database's tables as data: for each one its name, its fields with their kinds, and
 * which fields are indexed or must not repeat. The list is built on the first call to
 * Schema::tables and shared from then on, so the pointers that Schema::table and TableDef::field
 * return go straight into it and stay good while the program runs. Names that other code needs
 * come from small functions, which the list itself calls too.
 */
#include "Schema.h"

// The comparison is exact, so "nombre" does not find "Nombre" and gives nullptr. The pointer is to
// the element inside fields, not to a copy; RecordView::columnOf depends on that to work out a
// field's position.
const FieldDef *TableDef::field(const QString &fieldName) const
{
    for (const FieldDef &f : fields) {
        if (f.name == fieldName)
            return &f;
    }
    return nullptr;
}

// A static inside the function is built on the first call, so static data elsewhere, such as the
// list in tables(), can use the name without depending on the order of initialization. The other
// name functions work the same way.
const QString &Schema::datos()
{
    static const QString name = QStringLiteral("tbDatos");
    return name;
}

const QString &Schema::nomina()
{
    static const QString name = QStringLiteral("tbNomina");
    return name;
}

// The slash is part of the name, so the name has to be quoted wherever it stands in an SQL
// statement.
const QString &Schema::horasExtras()
{
    static const QString name = QStringLiteral("tbHorasExtras/Sanciones");
    return name;
}

const QString &Schema::registroEntradas()
{
    static const QString name = QStringLiteral("tbRegistroEntradas");
    return name;
}

const QString &Schema::registroSalidas()
{
    static const QString name = QStringLiteral("tbRegistroSalidas");
    return name;
}

const QString &Schema::bitacora()
{
    static const QString name = QStringLiteral("tbBitacora");
    return name;
}

const QString &Schema::baja()
{
    static const QString name = QStringLiteral("Baja");
    return name;
}

QString Schema::appendOnlyReason()
{
    return QStringLiteral("la bitácora solo admite filas nuevas: ninguna se cambia ni se borra");
}

const QString &Schema::identifier()
{
    static const QString name = QStringLiteral("Identificador");
    return name;
}

namespace {

// The entries' and the exits' tables differ only in the name of their time.
TableDef registrationTable(const QString &name, const QString &timeField)
{
    using K = FieldKind;
    // After the fields come the indexed ones, then those unique together. NumCon and Día form one
    // key: an employee may have rows on many days, but a second row for the same day in the same
    // table breaks the rule. Identificador stands in a list by itself, apart from that pair.
    return {name,
            {{QStringLiteral("NumCon"), K::Text},
             {QStringLiteral("Fecha"), K::Text},
             {timeField, K::Text},
             {QStringLiteral("Momento"), K::Moment},
             {QStringLiteral("Día"), K::Moment},
             // 1 for a registration entered by hand, with its reason; none for the clock's.
             {QStringLiteral("Manual"), K::Number},
             {QStringLiteral("Motivo"), K::Text},
             {Schema::identifier(), K::Identifier}},
            {QStringLiteral("NumCon"), QStringLiteral("Día")},
            {QStringLiteral("NumCon"), QStringLiteral("Día")},
            {Schema::identifier()}};
}

} // namespace

const QList<TableDef> &Schema::tables()
{
    using K = FieldKind;
    // The order of the fields matters: RecordView takes a field's position here as its column in
    // the row, so a field put in the middle shifts those after it. Empty braces at the end of an
    // entry mean no such rule; tbDatos, for one, indexes NumCon without requiring it to be unique.
    static const QList<TableDef> all = {
        {datos(),
         {{QStringLiteral("NumCon"), K::Text},
          {QStringLiteral("NúmeroControl"), K::Text},
          {QStringLiteral("Nombre"), K::Text},
          {QStringLiteral("Puesto"), K::Text},
          {QStringLiteral("Departamento"), K::Text},
          {QStringLiteral("DomicilioPart"), K::Text},
          {QStringLiteral("TeléfonoPart"), K::Number},
          {QStringLiteral("TeléfonoCel"), K::Number},
          {QStringLiteral("SeguroSocial"), K::Text},
          {QStringLiteral("HoraEntrada"), K::Time},
          {QStringLiteral("HoraSalida"), K::Time},
          {QStringLiteral("De(día)"), K::Text},
          {QStringLiteral("A(día)"), K::Text},
          {QStringLiteral("ConreseñaEntrada"), K::Text},
          {QStringLiteral("Foto"), K::Text},
          {baja(), K::Moment}},
         {QStringLiteral("NumCon"), QStringLiteral("Nombre")},
         {},
         {}},
        {nomina(),
         {{QStringLiteral("NumCon"), K::Text},
          {QStringLiteral("NumeroControl"), K::Text},
          {QStringLiteral("SalarioSemanal"), K::Amount},
          {QStringLiteral("HorasExtra"), K::Amount},
          {QStringLiteral("PrimaVacacional"), K::Amount},
          {QStringLiteral("SeguroSocial"), K::Amount},
          {QStringLiteral("ServCafeteria"), K::Amount},
          {QStringLiteral("FondoAhorros"), K::Amount},
          {QStringLiteral("Afore"), K::Amount},
          {QStringLiteral("Vales"), K::Amount},
          {QStringLiteral("Impuestos"), K::Amount}},
         {QStringLiteral("NumCon")},
         {},
         {}},
        {horasExtras(),
         {{QStringLiteral("NumCon"), K::Text},
          {QStringLiteral("Semana"), K::Text},
          {QStringLiteral("TotalHrsExtraTrab"), K::Number},
          {QStringLiteral("CostoHora"), K::Amount},
          {QStringLiteral("TotalPagar"), K::Amount}},
         {QStringLiteral("NumCon")},
         {},
         {}},
        registrationTable(registroEntradas(), QStringLiteral("HoraEntrada")),
        registrationTable(registroSalidas(), QStringLiteral("HoraSalida")),
        {bitacora(),
         {{QStringLiteral("Momento"), K::Moment},
          {QStringLiteral("Día"), K::Moment},
          {QStringLiteral("Usuario"), K::Text},
          {QStringLiteral("Equipo"), K::Text},
          {QStringLiteral("Programa"), K::Text},
          {QStringLiteral("Acción"), K::Text},
          {QStringLiteral("NumCon"), K::Text},
          {QStringLiteral("Campo"), K::Text},
          {QStringLiteral("Anterior"), K::Text},
          {QStringLiteral("Nuevo"), K::Text}},
         {QStringLiteral("Día"), QStringLiteral("NumCon")},
         {},
         {}},
    };
    return all;
}

// Gives nullptr for an unknown name, which callers have to expect: RecordView keeps the result as
// it is and refuses in open.
const TableDef *Schema::table(const QString &name)
{
    // Taken by reference, because the address returned must be that of the list's element and not
    // of a loop copy.
    for (const TableDef &t : tables()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}
