#pragma once

// The time clock's settings in the suite's settings file, group [reloj]: the
// kiosk mode of a machine by the door that nobody sits at, and how long the
// employee window may stand untouched there.
class KioskSettings
{
public:
    static constexpr double defaultIdleSeconds = 60;
    // How long a registration's confirmation stays on screen.
    static constexpr int confirmationMs = 4000;

    // [reloj] kiosco: 1 (or true) for kiosk mode; anything else, or nothing, keeps
    // the time clock as it always was.
    static bool kiosk();
    // [reloj] inactividad: seconds without a key or a mouse event after which the
    // kiosk's employee window closes; fractions allowed, 0 is never. A value that is
    // no number of seconds from 0 up gives the default.
    static double idleSeconds();
};
