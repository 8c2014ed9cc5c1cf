#include "TestEnvironment.h"
#include "ui/DefaultKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// Enter and Esc of a plain window, which has no dialog to press its buttons.
class TestDefaultKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pressesTheRightButton_data();
    void pressesTheRightButton();
    void fieldStillSeesEnter();
    void escapeWithoutCancelButtonPassesOn();
};

namespace {

struct Window
{
    QWidget window;
    QLineEdit *field = new QLineEdit;
    QPushButton *ok = new QPushButton(QStringLiteral("Aceptar"));
    QPushButton *cancel = new QPushButton(QStringLiteral("Salir"));
    QPushButton *other = new QPushButton(QStringLiteral("Otro"));

    Window()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *child : std::initializer_list<QWidget *>{field, ok, cancel, other})
            layout->addWidget(child);
    }
};

} // namespace

void TestDefaultKeys::pressesTheRightButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("focusedTakesEnter");
    QTest::addColumn<bool>("okUsable");
    QTest::addColumn<bool>("okShown");
    QTest::addColumn<QString>("pressed");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("Return in a field")
        << int(Qt::Key_Return) << none << "field" << false << true << true << "ok";
    QTest::newRow("keypad Enter in a field")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << "field" << false
        << true << true << "ok";
    QTest::newRow("Shift+Return is not Enter")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "field" << false
        << true << true << "";
    QTest::newRow("Ctrl+Return is not Enter")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << "field" << false
        << true << true << "";
    QTest::newRow("Esc in a field")
        << int(Qt::Key_Escape) << none << "field" << false << true << true << "cancel";
    QTest::newRow("disabled default button")
        << int(Qt::Key_Return) << none << "field" << false << false << true << "";
    QTest::newRow("hidden default button")
        << int(Qt::Key_Return) << none << "field" << false << true << false << "";
    QTest::newRow("another button passes Enter on")
        << int(Qt::Key_Return) << none << "other" << false << true << true << "ok";
    QTest::newRow("another button takes Enter")
        << int(Qt::Key_Return) << none << "other" << true << true << true << "other";
    QTest::newRow("the default button itself, once")
        << int(Qt::Key_Return) << none << "ok" << false << true << true << "ok";
    QTest::newRow("Esc on another button that takes Enter")
        << int(Qt::Key_Escape) << none << "other" << true << true << true << "cancel";
}

void TestDefaultKeys::pressesTheRightButton()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, focus);
    QFETCH(bool, focusedTakesEnter);
    QFETCH(bool, okUsable);
    QFETCH(bool, okShown);
    QFETCH(QString, pressed);

    Window w;
    new DefaultKeys(&w.window, w.ok, w.cancel,
                    focusedTakesEnter ? DefaultKeys::FocusedButton::TakesEnter
                                      : DefaultKeys::FocusedButton::PassesEnterOn);
    w.ok->setEnabled(okUsable);
    w.ok->setVisible(okShown);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));

    const QHash<QString, QPushButton *> buttons = {{"ok", w.ok}, {"cancel", w.cancel}, {"other", w.other}};
    QWidget *target = focus == QLatin1String("field") ? static_cast<QWidget *>(w.field)
                                                      : buttons.value(focus);
    target->setFocus();
    QHash<QString, QSignalSpy *> spies;
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it)
        spies.insert(it.key(), new QSignalSpy(it.value(), &QPushButton::clicked));

    QTest::keyClick(target, Qt::Key(key), modifiers);

    for (auto it = spies.cbegin(); it != spies.cend(); ++it)
        QCOMPARE(qMakePair(it.key(), int(it.value()->count())),
                 qMakePair(it.key(), it.key() == pressed ? 1 : 0));
    qDeleteAll(spies);
}

// A field that acts on Enter of its own still does, and the default button after it.
void TestDefaultKeys::fieldStillSeesEnter()
{
    Window w;
    new DefaultKeys(&w.window, w.ok);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.field->setFocus();
    QStringList order;
    connect(w.field, &QLineEdit::returnPressed, &w.window,
            [&order] { order << QStringLiteral("field"); });
    connect(w.ok, &QPushButton::clicked, &w.window, [&order] { order << QStringLiteral("ok"); });

    QTest::keyClick(w.field, Qt::Key_Return);

    QCOMPARE(order, (QStringList{QStringLiteral("field"), QStringLiteral("ok")}));
}

// With no cancel button Esc is the window's to handle, not swallowed.
void TestDefaultKeys::escapeWithoutCancelButtonPassesOn()
{
    Window w;
    new DefaultKeys(&w.window, w.ok);
    w.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    escape.setAccepted(false);
    QSignalSpy ok(w.ok, &QPushButton::clicked);
    QSignalSpy cancel(w.cancel, &QPushButton::clicked);

    QApplication::sendEvent(&w.window, &escape);

    QVERIFY(!escape.isAccepted());
    QCOMPARE(ok.count(), 0);
    QCOMPARE(cancel.count(), 0);
}

TIKORA_TEST_MAIN(TestDefaultKeys)
#include "tst_defaultkeys.moc"
