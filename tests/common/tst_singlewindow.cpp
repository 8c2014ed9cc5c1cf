/*
 * Checks the helpers that keep one window in a QPointer slot: a usable window is made once and
 * handed out again, an unusable one is deleted and the caller gets null. A small Window class
 * counts constructions and destructions, so the tests can tell a reused window from a new one and
 * see that none is left over. The counters are shared by the tests and set to zero after each.
 */
#include "TestEnvironment.h"
#include "ui/SingleWindow.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

// Windows that exist once in a program, and are dropped unseen when they cannot
// open what they show.
class TestSingleWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void openedOnceIfUsable_data();
    void openedOnceIfUsable();
    void closedWindowIsMadeAfresh();
};

namespace {

class Window : public QWidget
{
public:
    explicit Window(bool usable)
        : m_usable(usable)
    {
        // close() then deletes the window, which empties the QPointers to it.
        setAttribute(Qt::WA_DeleteOnClose);
        ++made;
    }
    ~Window() override { ++gone; }
    bool isUsable() const { return m_usable; }

    static inline int made = 0;
    static inline int gone = 0;

private:
    bool m_usable;
};

} // namespace

void TestSingleWindow::cleanup()
{
    Window::made = 0;
    Window::gone = 0;
}

void TestSingleWindow::openedOnceIfUsable_data()
{
    QTest::addColumn<bool>("usable");
    QTest::newRow("usable") << true;
    QTest::newRow("could not open its database") << false;
}

void TestSingleWindow::openedOnceIfUsable()
{
    QFETCH(bool, usable);

    QPointer<Window> slot;
    const auto make = [usable] { return new Window(usable); };
    Window *first = showSingleWindowIfUsable(slot, make);
    Window *second = showSingleWindowIfUsable(slot, make);

    if (usable) {
        QVERIFY(first);
        QCOMPARE(second, first);
        QCOMPARE(slot.data(), first);
        QVERIFY(first->isVisible());
        QCOMPARE(Window::made, 1);
        QCOMPARE(Window::gone, 0);
        // Not closed by the test, so it is deleted here.
        delete first;
    } else {
        // Each try makes one, and none stays behind, nor is ever shown.
        QVERIFY(!first);
        QVERIFY(!second);
        QVERIFY(!slot);
        QCOMPARE(Window::made, 2);
        QCOMPARE(Window::gone, 2);
    }
}

void TestSingleWindow::closedWindowIsMadeAfresh()
{
    QPointer<Window> slot;
    const auto make = [] { return new Window(true); };
    QPointer<Window> first = makeSingleWindowIfUsable(slot, make);
    QVERIFY(first);
    QVERIFY(!first->isVisible());
    // A hidden window still fills the slot and is returned, not made again.
    QCOMPARE(makeSingleWindowIfUsable(slot, make), first.data());

    showSingleWindow(slot, make)->close();
    // The deletion after close() waits for the event loop, hence the TRY form.
    QTRY_VERIFY(!first);
    Window *again = showSingleWindowIfUsable(slot, make);
    QVERIFY(again);
    QCOMPARE(Window::made, 2);
    delete again;
}

TIKORA_TEST_MAIN(TestSingleWindow)
#include "tst_singlewindow.moc"
