// The time clock's memory after a sign-in: its main window as main.cpp makes it,
// one employee signed in through the sign-in window (the password checked as
// the stored value's parameters ask, its hash's working memory and all), then
// the employee window shown for a while. scripts/bench measures its peak.
// Usage: signin_Tikora --prepare    makes the database, hashing the password
//        signin_Tikora SECONDS      signs in, and ends that many seconds later

#include "MDITikora.h"
#include "employee/frmTikora.h"
#include "security/Password.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

const QString numCon = QStringLiteral("E0000001");
const QString password = QStringLiteral("contraseña1"); // the field takes twelve characters

// Only a database of its own, made here in the folder scripts/bench gave as the
// data folder: an existing file, anybody's, is never written.
bool createDatabase()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString path = EmployeeDatabase::path();
    if (dataHome.isEmpty() || qEnvironmentVariableIsEmpty("XDG_CONFIG_DIRS")
        || !path.startsWith(dataHome + QLatin1Char('/'))) {
        std::fprintf(stderr, "signin_Tikora: refusing %s outside the benchmark's data folder\n",
                     qPrintable(path));
        return false;
    }
    StoreError error;
    auto store = Store::create(path, &error);
    if (!store
        || !store->insert(Schema::datos(),
                          {{QStringLiteral("NumCon"), numCon},
                           {QStringLiteral("Nombre"), QStringLiteral("Ana Prueba")},
                           {QStringLiteral("ConreseñaEntrada"), HashPassword(password)}},
                          &error)) {
        std::fprintf(stderr, "signin_Tikora: %s\n", qPrintable(error.message()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Made apart, so that the hash made for the stored value is not part of the peak.
    if (argc > 1 && qstrcmp(argv[1], "--prepare") == 0)
        return createDatabase() ? 0 : 1;
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3;
    Translations::installSpanish(&app);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/timeclock/Image1.png")));

    MDITikora mainWindow;
    mainWindow.startUp();
    bool signedIn = false;
    QTimer::singleShot(0, &mainWindow, [&] {
        mainWindow.openSignIn();
        frmTikora *form = mainWindow.signInWindow();
        if (!form) {
            app.exit(1);
            return;
        }
        QObject::connect(form, &frmTikora::signedIn, &mainWindow, [&] { signedIn = true; });
        // Armed first: a message box the sign-in might show runs a loop of its own.
        QTimer::singleShot(seconds * 1000, &app, [&] {
            // What stood in the way, when something did.
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                    std::fprintf(stderr, "signin_Tikora: %s\n", qPrintable(box->text()));
            }
            app.exit(signedIn ? 0 : 1);
        });
        form->findChild<QLineEdit *>(QStringLiteral("txtControl"))->setText(numCon);
        form->findChild<QLineEdit *>(QStringLiteral("txtContraseña"))->setText(password);
        form->findChild<QPushButton *>(QStringLiteral("cmdEntrar"))->click();
    });
    const int status = app.exec();
    if (!signedIn)
        std::fprintf(stderr, "signin_Tikora: the sign-in did not go through\n");
    return status;
}
