#include "NewEmployee.h"

#include "security/Password.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"

namespace {
const QString numCon = QStringLiteral("NumCon");

NewEmployee::Result refused(NewEmployee::Input input, const QString &message)
{
    return {NewEmployee::Result::Kind::Refused, input, message};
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

QList<NewEmployee::Input> NewEmployee::inputs()
{
    QList<Input> all;
    for (int i = int(Input::NumCon); i <= int(Input::Seguro); ++i)
        all.append(Input(i));
    return all;
}

QString NewEmployee::storedMessage()
{
    return QStringLiteral("¡Datos almacenados!");
}

NewEmployee::Result NewEmployee::add(Store *store, const Form &form)
{
    const QString number = form.value(Input::NumCon).text;
    // An employee without a control number or a password could never sign in.
    if (number.isEmpty())
        return refused(Input::NumCon, QStringLiteral("Escriba el número de control del empleado."));
    const QString password = form.value(Input::Contrasena).text;
    if (password.isEmpty()) {
        return refused(Input::Contrasena,
                       QStringLiteral("Escriba la contraseña de entrada del empleado: sin ella no "
                                      "podría registrar su entrada ni su salida."));
    }

    Result result;
    // Every conversion is made before anything is stored.
    m_datos->AddNew();
    if (!fill(m_datos,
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
               {QStringLiteral("SeguroSocial"), Input::NumSeguro}},
              form, &result))
        return result;
    if (!m_datos->setField(QStringLiteral("ConreseñaEntrada"), HashPassword(password))) {
        return {Result::Kind::Failed, Input::Contrasena,
                QStringLiteral("No se guardó el empleado (ni sus datos ni su nómina): %1")
                    .arg(m_datos->lastError().message())};
    }
    if (!fill(m_datos, {{QStringLiteral("Foto"), Input::Foto}}, form, &result))
        return result;

    m_nomina->AddNew();
    if (!fill(m_nomina,
              {{numCon, Input::NumCon},
               {QStringLiteral("NumeroControl"), Input::NumCon},
               {QStringLiteral("SalarioSemanal"), Input::Sueldo},
               {QStringLiteral("ServCafeteria"), Input::Cafeteria},
               {QStringLiteral("FondoAhorros"), Input::Fondo},
               {QStringLiteral("Afore"), Input::Afore},
               {QStringLiteral("Vales"), Input::Vales},
               {QStringLiteral("SeguroSocial"), Input::Seguro}},
              form, &result))
        return result;

    // The check for a number in use and both records go in one transaction, so
    // that no other writer slips in between and no half employee stays behind.
    bool inUse = false;
    StoreError error;
    const bool stored = store->transaction(
        [&](StoreError *err) {
            for (RecordView *view : {m_datos, m_nomina}) {
                if (!view->FindFirst(numCon, number)) {
                    *err = view->lastError();
                    return false;
                }
                if (!view->NoMatch()) {
                    inUse = true;
                    return false;
                }
            }
            for (RecordView *view : {m_datos, m_nomina}) {
                if (!view->Update()) {
                    *err = view->lastError();
                    return false;
                }
            }
            return true;
        },
        &error);

    if (inUse) {
        return refused(Input::NumCon,
                       QStringLiteral("El número de control «%1» ya está en uso: no se guardó nada.\n\n"
                                      "Escriba otro número de control.")
                           .arg(number));
    }
    if (!stored) {
        return {Result::Kind::Failed, Input::NumCon,
                QStringLiteral("No se guardó el empleado (ni sus datos ni su nómina): %1").arg(error.message())};
    }
    return {Result::Kind::Stored, Input::NumCon, storedMessage()};
}

bool NewEmployee::fill(RecordView *view, const QList<Source> &sources, const Form &form, Result *refusal)
{
    for (const Source &source : sources) {
        const Entry entry = form.value(source.input);
        if (view->setField(source.field, entry.text))
            continue;
        QString problem;
        if (entry.text.isEmpty()) {
            problem = QStringLiteral("el campo %1 está vacío; escriba %2")
                          .arg(entry.label, expected(view->table(), source.field));
        } else {
            problem = QStringLiteral("el campo %1 no admite el texto «%2»: %3")
                          .arg(entry.label, entry.text, view->lastError().reason);
        }
        *refusal = refused(source.input,
                           QStringLiteral("No se guardó nada: %1.\n\nCorrija el campo y pulse "
                                          "Aceptar.")
                               .arg(problem));
        return false;
    }
    return true;
}

QString NewEmployee::expected(const QString &table, const QString &field)
{
    const TableDef *def = Schema::table(table);
    const FieldDef *fieldDef = def ? def->field(field) : nullptr;
    switch (fieldDef ? fieldDef->kind : FieldKind::Text) {
    case FieldKind::Time:
        return QStringLiteral("una hora");
    case FieldKind::Number:
        return QStringLiteral("un número");
    case FieldKind::Amount:
        return QStringLiteral("una cantidad");
    case FieldKind::Moment:
        return QStringLiteral("una fecha");
    case FieldKind::Text:
        break;
    }
    return QStringLiteral("un valor");
}
