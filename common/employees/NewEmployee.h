#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class RecordView;
class Store;

// Registers an employee: the tbDatos record and the tbNomina record are stored
// together, or, when anything is wrong, neither of them and a message that names
// what to correct: every field that is wrong, in the order of the form, each with
// an example of what it takes. Every conversion is made before anything is stored.
class NewEmployee : public QObject
{
    Q_OBJECT

public:
    // The form's fields, in its order.
    enum class Input {
        Nombre,
        NumCon,
        Puesto,
        Departamento,
        Contrasena,
        Foto,
        Domicilio,
        TelefonoPart,
        TelefonoCel,
        NumSeguro,
        HoraEntrada,
        HoraSalida,
        DeDia,
        ADia,
        Sueldo,
        Seguro,
        Cafeteria,
        Fondo,
        Afore,
        Vales,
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
        Input field = Input::NumCon; // the first one to correct, when refused
        QList<Input> fields;         // every one to correct, in the form's order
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

    using Problems = QHash<Input, QString>; // what is wrong with each field

    static void fill(RecordView *view, const QList<Source> &sources, const Form &form, Problems *problems);
    static QString expected(const QString &table, const QString &field);
    static Result refusal(const Problems &problems, const Form &form);

    RecordView *m_datos;
    RecordView *m_nomina;
};
