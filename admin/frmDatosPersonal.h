#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmDatosPersonal;
}
class FieldBindings;
class RecordView;
class Store;
struct StoreError;

// One employee's personal data, schedule and payroll, edited in place: every
// field is bound to the employee's tbDatos or tbNomina record, and the edits are
// written back when the window moves to another employee or is unloaded.
//
// The window never shows or takes edits for a record other than the one asked
// for: when no record has the chosen control number, the fields of that view are
// emptied and disabled until a number that exists is chosen.
class frmDatosPersonal : public QWidget
{
    Q_OBJECT

public:
    explicit frmDatosPersonal(QWidget *parent = nullptr);
    ~frmDatosPersonal() override; // drops the views: only closing writes back

    // False when the database could not be opened (the user has been told).
    bool isUsable() const { return m_store != nullptr; }

    // A new choice in the lookup window: position at the next chance, and say
    // again what is wrong even if it was said before.
    void requestPositioning();

    RecordView *datDatos() const { return m_datDatos; }
    RecordView *datNomina() const { return m_datNomina; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void bindFields();
    void schedulePositioning();
    void position();
    void updateRecordButtons();
    void changePassword();
    void toggleDismissal();
    // Writes pending edits of both views; on a refusal says so (unless it said the
    // same just before and quiet is set) and returns false. Every edit is
    // converted before either view writes, so that a refused edit leaves both
    // records as they were.
    bool writeBackEdits(bool quiet);
    void reportRefusal(const FieldBindings *fields, const StoreError &error, bool quiet);
    void notice(const QString &key, const QString &text);

    std::unique_ptr<Ui::frmDatosPersonal> m_ui;
    std::unique_ptr<Store> m_store;
    RecordView *m_datDatos = nullptr;
    RecordView *m_datNomina = nullptr;
    // Parked while the view stands on a record nobody chose: the first record
    // before the first positioning, or another employee's after NoMatch.
    FieldBindings *m_datosFields = nullptr;
    FieldBindings *m_nominaFields = nullptr;
    bool m_positioningPending = false;
    bool m_centred = false;
    // What was last said in a message, so that the activation that follows its
    // dismissal does not say it again.
    QString m_lastNotice;
};
