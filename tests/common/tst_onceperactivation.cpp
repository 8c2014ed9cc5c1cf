/*
 * Plays a list of window happenings, by name and in order, on a real widget and counts how often
 * the callback given to OncePerActivation ran. Showing, activating and a direct runNow() can each
 * bring a run, but while the window stays active only the direct call brings another.
 */
#include "TestEnvironment.h"
#include "ui/OncePerActivation.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

// A window's steps run once for each activation, whether the platform reports
// activations or only shows the window.
class TestOncePerActivation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOncePerActivation_data();
    void runsOncePerActivation();
};

void TestOncePerActivation::runsOncePerActivation_data()
{
    QTest::addColumn<QStringList>("happenings");
    QTest::addColumn<int>("runs");

    QTest::newRow("made, never shown") << QStringList{} << 0;
    QTest::newRow("shown") << QStringList{"show"} << 1;
    QTest::newRow("shown, then activated") << QStringList{"show", "activate"} << 1;
    // The second activation comes without a deactivation in between, so it belongs to the same
    // stay.
    QTest::newRow("activated twice without leaving") << QStringList{"activate", "activate"} << 1;
    QTest::newRow("left and activated again")
        << QStringList{"show", "activate", "deactivate", "activate"} << 2;
    QTest::newRow("hidden and shown again") << QStringList{"show", "hide", "show"} << 2;
    // Showing runs once and runNow() once more. The activation that follows runNow() adds nothing,
    // which gives 2.
    QTest::newRow("brought to the front by our code")
        << QStringList{"show", "activate", "now", "activate"} << 2;
    // One run for showing, one for runNow() and one for coming back after leaving: 3.
    QTest::newRow("brought to the front, then left and activated")
        << QStringList{"show", "now", "deactivate", "activate"} << 3;
}

void TestOncePerActivation::runsOncePerActivation()
{
    QFETCH(QStringList, happenings);
    QFETCH(int, runs);

    QWidget window;
    int ran = 0;
    auto *once = new OncePerActivation(&window, [&ran] { ++ran; });
    for (const QString &happening : std::as_const(happenings)) {
        if (happening == QLatin1String("show")) {
            window.show();
        } else if (happening == QLatin1String("hide")) {
            window.hide();
        } else if (happening == QLatin1String("now")) {
            once->runNow();
        } else {
            // What a window manager hands out; the offscreen platform does not.
            QEvent event(happening == QLatin1String("activate") ? QEvent::WindowActivate
                                                                : QEvent::WindowDeactivate);
            // sendEvent() delivers before it returns, so the count is up to date without running
            // an event loop.
            QApplication::sendEvent(&window, &event);
        }
    }
    QCOMPARE(ran, runs);
}

TIKORA_TEST_MAIN(TestOncePerActivation)
#include "tst_onceperactivation.moc"
