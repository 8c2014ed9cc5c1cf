#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmNuevoEmpleado;
}
class QLineEdit;
class RecordView;
class Store;

// Registers an employee: one press of "Aceptar" adds the tbDatos record and the
// tbNomina record together, or, when anything is wrong, neither of them and a
// message that names what to correct.
class frmNuevoEmpleado : public QWidget
{
    Q_OBJECT

public:
    explicit frmNuevoEmpleado(QWidget *parent = nullptr);
    ~frmNuevoEmpleado() override;

    bool isUsable() const { return m_store != nullptr; }

    RecordView *datDatos() const { return m_datDatos; }
    RecordView *datNomina() const { return m_datNomina; }

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void Command1_clicked();

private:
    struct Source
    {
        QString field;
        QLineEdit *edit;
    };

    bool fill(RecordView *view, const QList<Source> &sources);
    void refuse(QLineEdit *edit, const QString &text);
    // What a field of that kind takes, in words.
    static QString expected(const QString &table, const QString &field);

    std::unique_ptr<Ui::frmNuevoEmpleado> m_ui;
    std::unique_ptr<Store> m_store;
    RecordView *m_datDatos = nullptr;
    RecordView *m_datNomina = nullptr;
    bool m_centred = false;
};
