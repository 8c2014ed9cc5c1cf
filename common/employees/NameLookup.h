#pragma once

#include <QObject>
#include <QString>

class RecordView;
class Store;
struct StoreError;

// The desk's lookup: a name that arrives is looked up in tbDatos by Nombre,
// whole and as it came, and the employee found is the current record, whose
// NúmeroControl the desk shows and sends. A name nobody has leaves the employee
// found before.
class NameLookup : public QObject
{
    Q_OBJECT

public:
    explicit NameLookup(QObject *parent = nullptr);

    static QString numberField(); // NúmeroControl
    // The view the desk shows the number through; opened by the window, since
    // a database that cannot open is the window's to report.
    RecordView *view() const { return m_view; }

    // False only when the lookup could not run; see lastError().
    bool find(const QString &name);
    bool found() const;
    // The current employee's control number; empty before any is current.
    QString number() const;
    const StoreError &lastError() const;

private:
    RecordView *m_view;
};
