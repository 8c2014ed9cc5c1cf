#pragma once

#include <QSettings>

#include <memory>

// The suite's one settings file: ~/.config/Tikora/Tikora.conf, falling back to
// /etc/xdg/Tikora/Tikora.conf for whatever the user's file does not set.
class SuiteSettings
{
public:
    static std::unique_ptr<QSettings> open();
    // The machine-wide file alone, as every user's programs fall back to it.
    static std::unique_ptr<QSettings> openMachineWide();
};
