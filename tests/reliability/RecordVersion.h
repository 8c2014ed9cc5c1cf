#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

// Numbered versions of one personal record, as an editor writes them: consecutive
// versions differ in every field, and every field tells which version it belongs
// to, so a read that mixes two versions shows at once.
namespace RecordVersion {

inline QStringList fields()
{
    return {QStringLiteral("Nombre"),       QStringLiteral("Puesto"),
            QStringLiteral("Departamento"), QStringLiteral("DomicilioPart"),
            QStringLiteral("SeguroSocial"), QStringLiteral("TeléfonoPart"),
            QStringLiteral("HoraEntrada")};
}

// The texts of version n, in the order of fields(), as the record window shows them.
inline QStringList texts(int n)
{
    const QString number = QString::number(n);
    return {QStringLiteral("Empleada número ") + number,
            QStringLiteral("Puesto ") + number,
            QStringLiteral("Departamento ") + number,
            QStringLiteral("Calle ") + number + QStringLiteral(", interior \"B\""),
            QStringLiteral("SS-") + number,
            QString::number(5550000 + n),
            QTime(0, 0).addSecs(n % 86400).toString(QStringLiteral("HH:mm:ss"))};
}

// The version that all the texts belong to, or -1 when they belong to different ones.
inline int versionOf(const QStringList &values)
{
    const QString nombre = values.value(0);
    const QString prefix = QStringLiteral("Empleada número ");
    if (!nombre.startsWith(prefix))
        return -1;
    bool ok = false;
    const int n = nombre.mid(prefix.size()).toInt(&ok);
    return ok && n >= 0 && values == texts(n) ? n : -1;
}

} // namespace RecordVersion
