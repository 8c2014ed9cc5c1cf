/*
 * Holds the demo staff as one constant list, built on first use and handed out by reference. Three
 * helpers turn positional arguments into maps keyed by field name: personal data, payroll and one
 * week of overtime. The maps leave out the control number, which the demo command adds, with the
 * name and password hash, when it writes the records. Amounts are texts and hours are doubles, so
 * the maps go through a conversion before they are stored.
 */
#include "DemoEmployees.h"

#include <QTime>

namespace {

using Fields = QHash<QString, QVariant>;

// Neighbouring parameters share types (telefono and celular, entrada and salida, de and a), so
// swapped arguments still compile and end up under the wrong field.
Fields datos(const QString &puesto, const QString &departamento, const QString &domicilio,
             double telefono, double celular, const QString &seguro, QTime entrada, QTime salida,
             const QString &de, const QString &a, int foto)
{
    // Ten-digit phone numbers such as 5551234567 exceed a 32-bit int, but a double holds whole
    // numbers up to 2^53 exactly.
    return {
        {QStringLiteral("Puesto"), puesto},
        {QStringLiteral("Departamento"), departamento},
        {QStringLiteral("DomicilioPart"), domicilio},
        {QStringLiteral("TeléfonoPart"), telefono},
        {QStringLiteral("TeléfonoCel"), celular},
        {QStringLiteral("SeguroSocial"), seguro},
        {QStringLiteral("HoraEntrada"), entrada},
        {QStringLiteral("HoraSalida"), salida},
        {QStringLiteral("De(día)"), de},
        {QStringLiteral("A(día)"), a},
        {QStringLiteral("Foto"), QString::number(foto)},
    };
}

// Amounts as decimal texts with '.', in this order: salary, overtime pay, bonus,
// social security, cafeteria, savings fund, retirement fund, vouchers.
Fields nomina(const char *salario, const char *horasExtra, const char *prima, const char *seguro,
              const char *cafeteria, const char *fondo, const char *afore, const char *vales)
{
    // As text, 1333.33 keeps its exact cents, which a binary double cannot. SeguroSocial is an
    // amount here, while datos uses the same key for the insurance number, so the two maps cannot
    // be merged.
    return {
        {QStringLiteral("SalarioSemanal"), QString::fromLatin1(salario)},
        {QStringLiteral("HorasExtra"), QString::fromLatin1(horasExtra)},
        {QStringLiteral("PrimaVacacional"), QString::fromLatin1(prima)},
        {QStringLiteral("SeguroSocial"), QString::fromLatin1(seguro)},
        {QStringLiteral("ServCafeteria"), QString::fromLatin1(cafeteria)},
        {QStringLiteral("FondoAhorros"), QString::fromLatin1(fondo)},
        {QStringLiteral("Afore"), QString::fromLatin1(afore)},
        {QStringLiteral("Vales"), QString::fromLatin1(vales)},
        {QStringLiteral("Impuestos"), QStringLiteral("0")},
    };
}

// The total is not computed: it has to be given as horas times costoHora, as in 5.5 × 62.5 =
// 343.75 for week 12 of E001.
Fields semana(const QString &numero, double horas, const char *costoHora, const char *total)
{
    return {
        {QStringLiteral("Semana"), numero},
        {QStringLiteral("TotalHrsExtraTrab"), horas},
        {QStringLiteral("CostoHora"), QString::fromLatin1(costoHora)},
        {QStringLiteral("TotalPagar"), QString::fromLatin1(total)},
    };
}

} // namespace

// The reference stays valid until the program ends, so callers may keep pointers to the elements,
// as the demo command does.
const QList<DemoEmployee> &DemoEmployees::all()
{
    // Control numbers must differ: a repeated one under another name would be found already stored
    // in the same run and skipped. Nombre tells a demo employee from a stranger on later runs, so
    // renaming one here makes records stored under the old name count as someone else's. For the
    // employees with overtime, HorasExtra equals the total of week 12; week 13 of E001 is not in
    // it.
    static const QList<DemoEmployee> employees = {
        {QStringLiteral("E001"),
         QStringLiteral("José Pérez Núñez"),
         datos(QStringLiteral("Gerente de Ventas"), QStringLiteral("Ventas"),
               QStringLiteral("Av. Juárez 120, Col. Centro"), 5551234567, 5512345678,
               QStringLiteral("12-34-56-7890-1"), QTime(8, 0), QTime(17, 0),
               QStringLiteral("Lunes"), QStringLiteral("Viernes"), 1),
         nomina("4500", "343.75", "500", "225.5", "150", "300", "180.25", "200"),
         {semana(QStringLiteral("12"), 5.5, "62.5", "343.75"),
          semana(QStringLiteral("13"), 2, "62.5", "125")}},
        {QStringLiteral("E002"),
         QStringLiteral("María Ñúñez Ibáñez"),
         datos(QStringLiteral("Contadora"), QStringLiteral("Finanzas"),
               QStringLiteral("Calle Río Pánuco 45, Col. Cuauhtémoc"), 5552345678, 5523456789,
               QStringLiteral("23-45-67-8901-2"), QTime(9, 0), QTime(18, 0),
               QStringLiteral("Lunes"), QStringLiteral("Viernes"), 2),
         nomina("1333.33", "0", "0", "0", "0", "0", "0", "0"),
         {}},
        {QStringLiteral("E003"),
         QStringLiteral("Óscar Muñoz Peña"),
         datos(QStringLiteral("Almacenista"), QStringLiteral("Almacén"), QStringLiteral("Privada Los Álamos 7"),
               5553456789, 5534567890, QStringLiteral("34-56-78-9012-3"), QTime(7, 0), QTime(15, 0),
               QStringLiteral("Lunes"), QStringLiteral("Sábado"), 3),
         nomina("2800", "360", "0", "140", "95.5", "120", "84", "150"),
         {semana(QStringLiteral("12"), 8, "45", "360")}},
        {QStringLiteral("E004"),
         QStringLiteral("Ángela Gutiérrez Ríos"),
         datos(QStringLiteral("Recepcionista"), QStringLiteral("Administración"),
               QStringLiteral("Av. Insurgentes Sur 1500, int. 3"), 5554567890, 5545678901,
               QStringLiteral("45-67-89-0123-4"), QTime(8, 30), QTime(16, 30),
               QStringLiteral("Lunes"), QStringLiteral("Viernes"), 4),
         nomina("1234.56", "0", "100", "61.73", "50", "80", "37.04", "100"),
         {}},
        {QStringLiteral("E005"),
         QStringLiteral("Raúl Álvarez Acuña"),
         datos(QStringLiteral("Técnico de Mantenimiento"), QStringLiteral("Mantenimiento"),
               QStringLiteral("Calle Ñandú 12, Col. Del Valle"), 5555678901, 5556789012,
               QStringLiteral("56-78-90-1234-5"), QTime(14, 0), QTime(22, 0),
               QStringLiteral("Martes"), QStringLiteral("Sábado"), 1),
         nomina("3200.5", "210.75", "0", "160.03", "120", "150", "96.02", "180"),
         {semana(QStringLiteral("12"), 3, "70.25", "210.75")}},
        {QStringLiteral("E006"),
         QStringLiteral("Lucía Fernández Oñate"),
         datos(QStringLiteral("Auxiliar Administrativa"), QStringLiteral("Recursos Humanos"),
               QStringLiteral("Calzada de Tlalpan 980"), 5556789012, 5567890123,
               QStringLiteral("67-89-01-2345-6"), QTime(9, 0), QTime(17, 0),
               QStringLiteral("Lunes"), QStringLiteral("Viernes"), 2),
         nomina("3750.25", "0", "250", "187.51", "150", "200", "112.51", "200"),
         {}},
    };
    return employees;
}
