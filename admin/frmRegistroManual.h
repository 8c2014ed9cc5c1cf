#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class frmRegistroManual;
}
class Store;

// The report window's "Agregar registro" dialog: the entry or exit an employee
// forgot on one day, its time and the reason, stored through ManualRegistration.
// It closes only once the registration is stored; a refusal keeps what was typed.
class frmRegistroManual : public QDialog
{
    Q_OBJECT

public:
    // The store must outlive the dialog; the report window that owns both sees to it.
    // The kind first offered is the one the day lacks, at the time the employee's
    // schedule gives for it (invalid times where it gives none).
    frmRegistroManual(Store *store, const QString &numCon, const QString &name, const QDate &day,
                      bool entryFirst, const QTime &scheduledEntry, const QTime &scheduledExit,
                      QWidget *parent = nullptr);
    ~frmRegistroManual() override;

    void accept() override;

private:
    void kindChosen();

    std::unique_ptr<Ui::frmRegistroManual> m_ui;
    Store *m_store;
    QString m_numCon;
    QDate m_day;
    QTime m_scheduledEntry;
    QTime m_scheduledExit;
};
