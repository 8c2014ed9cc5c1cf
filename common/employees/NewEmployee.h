#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class RecordView;
class Store;

// Registers an employee: the tbDatos record and the tbNomina record are stored
// together, or, when anything is wrong, neither of them and a message that names
// what to correct. The fields are checked in the order of the form, and every
// conversion is made before anything is stored.
class NewEmployee : public QObject
{
    Q_OBJECT

public:
    // The form's fields, in its order.
    enum class Input {
        NumCon,
        Contrasena,
        HoraEntrada,
        Nombre,
        Puesto,
        Departamento,
        Domicilio,
        TelefonoPart,
        TelefonoCel,
        HoraSalida,
        DeDia,
        ADia,
        NumSeguro,
        Foto,
        Sueldo,
        Cafeteria,
        Fondo,
        Afore,
        Vales,
        Seguro,
    };

    struct Entry
    {
        QString text;
        QString label; // how a message names the field
    };
    using Form = QHash<Input, Entry>;
    // Every field, in the form's order.
    static QList<Input> inputs();

    struct Result
    {
        enum class Kind {
            Stored,
            Refused, // a field to correct; nothing was stored
            Failed,  // the store refused; nothing was stored
        };
        Kind kind = Kind::Stored;
        Input field = Input::NumCon; // the one to correct, when refused
        QString message;
    };

    explicit NewEmployee(QObject *parent = nullptr);

    // The views both records are stored through; opened by the window, since a
    // database that cannot open is the window's to report.
    RecordView *datos() const { return m_datos; }
    RecordView *nomina() const { return m_nomina; }

    // Checks the form and stores both records in one transaction on the store
    // the views are open on. A field missing from the form counts as empty.
    Result add(Store *store, const Form &form);

    static QString storedMessage(); // what is said once both records are stored

private:
    struct Source
    {
        QString field;
        Input input;
    };

    bool fill(RecordView *view, const QList<Source> &sources, const Form &form, Result *refusal);
    static QString expected(const QString &table, const QString &field);

    RecordView *m_datos;
    RecordView *m_nomina;
};
