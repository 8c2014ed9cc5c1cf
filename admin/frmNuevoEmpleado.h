#pragma once

#include "employees/NewEmployee.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmNuevoEmpleado;
}
class QLineEdit;
class RecordView;
class Store;

// The new employee's form: one press of "Aceptar" hands its texts to NewEmployee
// and shows what came of it.
class frmNuevoEmpleado : public QWidget
{
    Q_OBJECT

public:
    explicit frmNuevoEmpleado(QWidget *parent = nullptr);
    ~frmNuevoEmpleado() override;

    bool isUsable() const { return m_store != nullptr; }

    RecordView *datDatos() const { return m_employee->datos(); }
    RecordView *datNomina() const { return m_employee->nomina(); }

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void Command1_clicked();

private:
    QLineEdit *editFor(NewEmployee::Input input) const;

    std::unique_ptr<Ui::frmNuevoEmpleado> m_ui;
    std::unique_ptr<Store> m_store;
    NewEmployee *m_employee = nullptr;
    bool m_centred = false;
};
