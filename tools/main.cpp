#include "ReportCommand.h"
#include "Tool.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // A PDF is painted, and painting text needs a graphical application; the
    // offscreen platform gives one, fonts included, with no display at all, so
    // that a report runs over ssh or from cron like every other command.
    std::vector<char *> appArguments(argv, argv + argc);
    char platformOption[] = "-platform";
    char platformName[] = "offscreen";
    int appArgc = argc; // outlives the application, which keeps a reference to it
    std::unique_ptr<QCoreApplication> app;
    if (ReportCommand::paints(arguments)) {
        appArguments.push_back(platformOption);
        appArguments.push_back(platformName);
        appArgc = int(appArguments.size());
        appArguments.push_back(nullptr);
        app = std::make_unique<QGuiApplication>(appArgc, appArguments.data());
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    ToolOutput io{out, err, ::isatty(STDERR_FILENO) == 1};
    const int code = Tool::run(app->arguments().mid(1), io);
    out.flush();
    err.flush();
    return code;
}
