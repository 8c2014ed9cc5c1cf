#pragma once

class QCoreApplication;

// The interface is Spanish whatever the system language, Qt's own buttons included.
class Translations
{
public:
    static void installSpanish(QCoreApplication *app);
};
