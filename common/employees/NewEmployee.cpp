/*
 * Turns the filled form into two pending records, one for each view, and stores both or neither.
 * Each conversion is tried first and the problems gather in one hash, which becomes a single
 * refusal in the order of the form. Only a form without problems gets its password hashed and
 * reaches the transaction, where the number is looked up in both tables before either record is
 * written. The two views are shared state: their pending records are begun, filled and updated
 * within one call of add.
 */
#include "NewEmployee.h"

#include "security/Password.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QLocale>
#include <QStringList>

namespace {
// Both tables have this field under the same name, so one constant serves the two fills and the
// search for a number in use.
const QString numCon = QStringLiteral("NumCon");

// For a refusal about a single field: that input is both the first to correct and the whole list.
NewEmployee::Result refused(NewEmployee::Input input, const QString &message)
{
    return {NewEmployee::Result::Kind::Refused, input, {input}, message};
}

// The list of fields stays empty, since nothing on the form is to correct; the field given is a
// mere filler, and callers go by the kind.
NewEmployee::Result failed(const StoreError &error)
{
    return {NewEmployee::Result::Kind::Failed,
            NewEmployee::Input::NumCon,
            {},
            QStringLiteral("No se guardó el empleado (ni sus datos ni su nómina): %1").arg(error.message())};
}
} // namespace

NewEmployee::NewEmployee(QObject *parent)
    : QObject(parent)
    , m_datos(new RecordView(Schema::datos(), RecordView::Access::ReadWrite, this))
    , m_nomina(new RecordView(Schema::nomina(), RecordView::Access::ReadWrite, this))
{
    m_datos->setObjectName(QStringLiteral("datDatos"));
    m_nomina->setObjectName(QStringLiteral("datNomina"));
}

// Walks the enum by value, from Nombre (0) to Vales (19), which gives 20 fields. This holds only
// while the enumerators are consecutive and these two stay first and last: one added after Vales
// would be left out here, and a problem with it would be missing from the refusal.
QList<NewEmployee::Input> NewEmployee::inputs()
{
    QList<Input> all;
    for (int i = int(Input::Nombre); i <= int(Input::Vales); ++i)
        all.append(Input(i));
    return all;
}

QString NewEmployee::storedMessage()
{
    return QStringLiteral("¡Datos almacenados!");
}

NewEmployee::Result NewEmployee::add(Store *store, const Form &form)
{
    Problems problems;
    // A field that is not in the form gives a default Entry, so its text is empty and it meets the
    // same checks as one left blank.
    const QString number = form.value(Input::NumCon).text;
    // An employee without a control number or a password could never sign in.
    if (number.isEmpty()) {
        problems.insert(Input::NumCon,
                        QStringLiteral("está vacío; escriba el número con que el empleado entrará, "
                                       "por ejemplo «A001»"));
    }
    const QString password = form.value(Input::Contrasena).text;
    if (password.isEmpty()) {
        problems.insert(Input::Contrasena,
                        QStringLiteral("está vacía; escriba la contraseña del empleado: sin ella no "
                                       "podría registrar su entrada ni su salida"));
    }

    // Every conversion is made, and every field looked at, before anything is
    // stored, so that one message names all there is to correct.
    m_datos->AddNew();
    // The control number goes into two fields of this record. The password is not among the
    // sources: it is set further down, as a hash, and its plain text never enters the record.
    fill(m_datos,
         {{numCon, Input::NumCon},
          {QStringLiteral("NúmeroControl"), Input::NumCon},
          {QStringLiteral("HoraEntrada"), Input::HoraEntrada},
          {QStringLiteral("Nombre"), Input::Nombre},
          {QStringLiteral("Puesto"), Input::Puesto},
          {QStringLiteral("Departamento"), Input::Departamento},
          {QStringLiteral("DomicilioPart"), Input::Domicilio},
          {QStringLiteral("TeléfonoPart"), Input::TelefonoPart},
          {QStringLiteral("TeléfonoCel"), Input::TelefonoCel},
          {QStringLiteral("HoraSalida"), Input::HoraSalida},
          {QStringLiteral("De(día)"), Input::DeDia},
          {QStringLiteral("A(día)"), Input::ADia},
          {QStringLiteral("SeguroSocial"), Input::NumSeguro},
          {QStringLiteral("Foto"), Input::Foto}},
         form, &problems);
    m_nomina->AddNew();
    // Here the second number field is spelled without the accent, unlike in the other table.
    // SeguroSocial exists in both tables but takes Seguro here and NumSeguro there, so the two
    // must not be merged.
    fill(m_nomina,
         {{numCon, Input::NumCon},
          {QStringLiteral("NumeroControl"), Input::NumCon},
          {QStringLiteral("SalarioSemanal"), Input::Sueldo},
          {QStringLiteral("ServCafeteria"), Input::Cafeteria},
          {QStringLiteral("FondoAhorros"), Input::Fondo},
          {QStringLiteral("Afore"), Input::Afore},
          {QStringLiteral("Vales"), Input::Vales},
          {QStringLiteral("SeguroSocial"), Input::Seguro}},
         form, &problems);
    // The problems of the two checks above and of both fills are complete at this point, and
    // neither record has been stored.
    if (!problems.isEmpty())
        return refusal(problems, form);
    // Hashing is slow on purpose: only for a form that is complete.
    if (!m_datos->setField(QStringLiteral("ConreseñaEntrada"), HashPassword(password)))
        return failed(m_datos->lastError());

    // The check for a number in use and both records go in one transaction, so
    // that no other writer slips in between and no half employee stays behind.
    bool inUse = false;
    StoreError error;
    // The body returns false in two ways: with the error set when the store failed, or with inUse
    // set when the number is taken. Either way the transaction is given up, and the code after it
    // tells the two apart.
    const bool stored = store->transaction(
        [&](StoreError *err) {
            // Both tables are searched before the first Update, as a number present in only one of
            // them also counts as taken.
            for (RecordView *view : {m_datos, m_nomina}) {
                if (!view->FindFirst(numCon, number)) {
                    *err = view->lastError();
                    return false;
                }
                // A search that ran and matched means that another employee has the number.
                if (!view->NoMatch()) {
                    inUse = true;
                    return false;
                }
            }
            // If the second Update fails, returning false undoes the first one too.
            for (RecordView *view : {m_datos, m_nomina}) {
                if (!view->Update()) {
                    *err = view->lastError();
                    return false;
                }
            }
            return true;
        },
        &error);

    // Looked at before the stored flag, which is false in this case as well; the other order would
    // report a taken number as a store failure with an empty error.
    if (inUse) {
        return refused(Input::NumCon,
                       QStringLiteral("El número de control «%1» ya está en uso: no se guardó nada.\n\n"
                                      "Escriba otro número de control.")
                           .arg(number));
    }
    if (!stored)
        return failed(error);
    return {Result::Kind::Stored, Input::NumCon, {}, storedMessage()};
}

// Tries each source and notes a problem for those the record does not accept. It goes on after a
// failure, so that one pass finds them all.
void NewEmployee::fill(RecordView *view, const QList<Source> &sources, const Form &form, Problems *problems)
{
    for (const Source &source : sources) {
        const Entry entry = form.value(source.input);
        // The conversion comes first in the condition, so it is made even for an input that
        // already has a problem. The first problem of an input is kept: an empty NumCon, noted in
        // add, is not replaced by what its two fields report here.
        if (view->setField(source.field, entry.text) || problems->contains(source.input))
            continue;
        const QString wanted = expected(view->table(), source.field);
        if (entry.text.isEmpty())
            problems->insert(source.input, QStringLiteral("está vacío; escriba %1").arg(wanted));
        else
            problems->insert(source.input,
                             QStringLiteral("%1; escriba %2").arg(view->lastError().reason, wanted));
    }
}

// Puts the problems in the order of the form by walking inputs(), since a hash has no order of its
// own. With problems in Contrasena and NumCon, the field to correct first is NumCon, the list is
// NumCon, Contrasena, and the message speaks of 2 fields.
NewEmployee::Result NewEmployee::refusal(const Problems &problems, const Form &form)
{
    Result result{Result::Kind::Refused, Input::NumCon, {}, QString()};
    QStringList lines;
    for (Input input : inputs()) {
        const auto problem = problems.constFind(input);
        if (problem == problems.constEnd())
            continue;
        if (result.fields.isEmpty())
            result.field = input;
        result.fields << input;
        lines << QStringLiteral("• %1: %2.").arg(form.value(input).label, *problem);
    }
    // Both texts are put in by one call of arg, so a percent sign followed by a digit in a label
    // or a reason is not taken for a placeholder.
    result.message = QStringLiteral("No se guardó nada. %1 y pulse Aceptar:\n\n%2")
                         .arg(lines.size() == 1
                                  ? QStringLiteral("Corrija este campo")
                                  : QStringLiteral("Corrija estos %1 campos").arg(lines.size()),
                              lines.join(QLatin1Char('\n')));
    return result;
}

QString NewEmployee::expected(const QString &table, const QString &field)
{
    // A table or field the schema does not know is described as plain text, so this gives a usable
    // phrase in each case.
    const TableDef *def = Schema::table(table);
    const FieldDef *fieldDef = def ? def->field(field) : nullptr;
    // Without a default label, a compiler with that warning on points out a new FieldKind that has
    // no example here.
    switch (fieldDef ? fieldDef->kind : FieldKind::Text) {
    case FieldKind::Time:
        return QStringLiteral("una hora, por ejemplo «08:00»");
    case FieldKind::Number:
        // The form's numbers are its telephones.
        return QStringLiteral("solo cifras, sin espacios ni guiones, por ejemplo «5512345678»");
    case FieldKind::Amount:
        // The example uses the decimal sign of the system's locale: «1500.50» where it is a point,
        // «1500,50» where it is a comma.
        return QStringLiteral("una cantidad, por ejemplo «1500%1» o «1500»")
            .arg(QLocale::system().decimalPoint() + QStringLiteral("50"));
    case FieldKind::Moment:
        return QStringLiteral("una fecha, por ejemplo «2026-12-24»");
    case FieldKind::Text:
    case FieldKind::Identifier:
        break;
    }
    return QStringLiteral("un texto");
}
