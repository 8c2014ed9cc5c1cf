#include "Clock.h"

namespace {
QDateTime s_fixed;
std::chrono::milliseconds s_advanced{0};
} // namespace

QDateTime Clock::now()
{
    return s_fixed.isValid() ? s_fixed : QDateTime::currentDateTime();
} // namespace

qint64 Clock::steadyMs()
{
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return (real + s_advanced).count();
} // namespace

void Clock::setFixed(const QDateTime &moment)
{
    s_fixed = moment;
} // namespace

void Clock::advance(std::chrono::milliseconds by)
{
    Q_ASSERT(by.count() >= 0);
    s_advanced += by;
    if (s_fixed.isValid())
        s_fixed = s_fixed.addMSecs(by.count());
    Q_EMIT instance()->moved();
} // namespace

void Clock::reset()
{
    s_fixed = QDateTime();
} // namespace

Clock *Clock::instance()
{
    // Never destroyed: it outlives every object connected to it, the application's too.
    static Clock *const clock = new Clock;
    return clock;
} // namespace
