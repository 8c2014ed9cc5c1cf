#pragma once

#include "store/StoreError.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QPushButton;
class QShowEvent;
class RecordView;
class Store;

// A separate top-level window that shows part of the signed-in employee's record.
// It follows whoever is signed in: its activation steps run each time it becomes
// the active window. Its record views open with the window and close, writing
// back, when it is closed; a hidden window keeps them where they are.
class StatementWindow : public QWidget
{
    Q_OBJECT

public:
    explicit StatementWindow(QWidget *parent = nullptr);
    ~StatementWindow() override;

    // False when the window could not open its database; it has said why once,
    // is not used, and closes.
    bool isUsable() const { return m_usable; }

protected:
    virtual void activationSteps() = 0;

    // Opens the database and the views, each positioned on its table's first record.
    bool load(const QList<RecordView *> &views);
    // The first record whose NumCon is the control number. False on NoMatch, and
    // when the find could not run (reported); the caller then shows none of the
    // values of the record the view stays on.
    bool findEmployee(RecordView &view, const QString &numControl);
    // Enter presses it, wherever the focus is.
    void setDefaultButton(QPushButton *button);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void markUnusable();
    void reportStoreError(const StoreError &error);

    std::unique_ptr<Store> m_store;
    QList<RecordView *> m_views;
    bool m_usable = true;
    bool m_fieldsReadable = false;
    QString m_lastReported;
};
