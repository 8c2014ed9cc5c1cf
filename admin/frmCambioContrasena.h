#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class frmCambioContrasena;
}
class Store;

// Gives one employee a new sign-in password: typed twice, never shown, and
// stored as a fresh hash through EmployeePassword. The dialog writes nothing but
// that one field, so that the edits still pending in the record window behind
// it stay that window's to write.
class frmCambioContrasena : public QDialog
{
    Q_OBJECT

public:
    // The store must outlive the dialog; the record window that owns both sees to it.
    frmCambioContrasena(Store *store, const QString &numCon, QWidget *parent = nullptr);
    ~frmCambioContrasena() override;

    void accept() override; // stores the new password; closes only once it is stored
    void done(int result) override;

private:
    void forget();

    std::unique_ptr<Ui::frmCambioContrasena> m_ui;
    Store *m_store;
    QString m_numCon;
};
