#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// The demo staff: personal and payroll records and some weekly overtime, as the
// tool writes them (see RecordConversion). No password is part of it: every run
// of the demo draws new ones.
struct DemoEmployee
{
    QString numCon;
    QString nombre;
    QHash<QString, QVariant> datos;              // tbDatos without NumCon, Nombre and the password
    QHash<QString, QVariant> nomina;             // tbNomina without NumCon
    QList<QHash<QString, QVariant>> horasExtras; // tbHorasExtras/Sanciones without NumCon
};

class DemoEmployees
{
public:
    static const QList<DemoEmployee> &all();
};
