/*
 * Decides which administrator password value counts on this machine and writes a new one into the
 * settings file. Reading goes through current(), which asks the machine-wide settings first and
 * the user's own only when those are readable and hold no value; whyUserValueWouldNotCount() turns
 * its answer into a refusal. store() applies that rule, takes the lock, edits the old text in
 * memory with IniEdit and hands the result to FileReplacement, reading the value back once before
 * the rename and once after it.
 */
#include "AdminPasswordSetting.h"

#include "FileReplacement.h"
#include "IniEdit.h"
#include "SuiteSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

#include <grp.h>
#include <sys/stat.h>

namespace {

// A value written by hand without quotes reads as a list wherever it has a comma,
// as every stored password value has: put it back together.
QString textOf(const QVariant &value)
{
    // An unquoted a,b,c arrives as a list of three items, and toString() on such a list gives an
    // empty string, which current() would take for no password at all.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString fullKey()
{
    // QSettings takes the part before the slash as the section, so admin/password is the line
    // password= under [admin], the same place IniEdit writes to.
    return AdminPasswordSetting::group() + QLatin1Char('/') + AdminPasswordSetting::key();
}

const char suiteGroup[] = "tikora";

QString valueIn(const QString &fileName)
{
    // Read as the programs read it; a file name of its own is parsed afresh.
    QSettings settings(fileName, QSettings::IniFormat);
    // Lists are not joined here as textOf() does: a value whose commas ended up outside quotes
    // gives an empty string, so store() sees a mismatch.
    return settings.value(fullKey()).toString();
}

// The fix for a folder the command may not write in.
QString howToWrite(AdminPasswordSetting::Scope scope)
{
    if (scope == AdminPasswordSetting::Scope::MachineWide)
        return QStringLiteral("la configuración de todo el equipo solo la cambia root: "
                              "sudo tikora-db set-admin-password --system");
    return QStringLiteral("revise que la carpeta sea suya y que pueda escribir en ella");
}

// Who may read the file once it holds a password.
FileReplacement::Access accessFor(AdminPasswordSetting::Scope scope, const QString &fileName, QString *notice)
{
    FileReplacement::Access access;
    struct stat existing
    {
    };
    // A failed stat counts as no file: owner and group then stay unset for the user scope, and
    // existing is not looked at.
    const bool exists = ::stat(QFile::encodeName(fileName).constData(), &existing) == 0;
    if (scope == AdminPasswordSetting::Scope::User) {
        // Set whatever mode the old file had, so a file that was readable by others is narrowed
        // when it is replaced.
        access.mode = 0600;
        // Root changing a user's file leaves it that user's.
        if (exists) {
            access.owner = existing.st_uid;
            access.group = existing.st_gid;
        }
        return access;
    }
    access.mode = 0640;
    access.owner = 0;
    // The entry belongs to the C library and a later lookup may overwrite it, so only the number
    // is copied out.
    if (const group *suite = ::getgrnam(suiteGroup)) {
        access.group = suite->gr_gid;
    } else {
        // The write still goes ahead with group 0, so the notice is the only sign that group
        // members will be unable to read the file.
        access.group = 0;
        if (notice)
            *notice = QStringLiteral("no existe el grupo %1, así que %2 queda solo para root (root:root, "
                                     "modo 640) y Administrador no podrá leerlo con otro usuario. Cree el "
                                     "grupo (groupadd %1), agregue a él a cada usuario y ejecute esta orden "
                                     "otra vez.")
                          .arg(QLatin1String(suiteGroup), fileName);
    }
    return access;
}

} // namespace

QString AdminPasswordSetting::group()
{
    return QStringLiteral("admin");
}

QString AdminPasswordSetting::key()
{
    return QStringLiteral("password");
}

AdminPasswordSetting::Found AdminPasswordSetting::current()
{
    const auto machineWide = SuiteSettings::openMachineWide();
    // Checked before the value is read: an unreadable file would look just like one without a
    // password, and the search would go on to the user's own file.
    if (machineWide->status() == QSettings::AccessError)
        return {Origin::MachineWideUnreadable, QString(), machineWide->fileName()};
    const QString machineWideValue = textOf(machineWide->value(fullKey()));
    // Being non-empty is the whole test. With password=abc in the machine-wide file the search
    // ends here, although isStoredValue() refuses abc; whyNothingToCompareWith() then explains it
    // instead of falling back to the user's value.
    if (!machineWideValue.isEmpty())
        return {Origin::MachineWide, machineWideValue, machineWide->fileName()};

    const auto user = SuiteSettings::open();
    const QString userValue = textOf(user->value(fullKey()));
    if (!userValue.isEmpty())
        return {Origin::User, userValue, user->fileName()};
    return {Origin::Nowhere, QString(), user->fileName()};
}

bool AdminPasswordSetting::isStoredValue(const QString &value)
{
    // Only the prefix is compared, so true says nothing about the parameters and the hash that
    // follow it.
    return value.startsWith(QLatin1String("$argon2id$"));
}

QString AdminPasswordSetting::whyNothingToCompareWith(const Found &found)
{
    // Has to come first: this origin carries an empty value, which the next test would report as a
    // password that was not set.
    if (found.origin == Origin::MachineWideUnreadable)
        return unreadableMessage(found.fileName);
    // An empty value from Nowhere lacks the prefix too, so it ends here along with malformed
    // values from either file.
    if (!isStoredValue(found.value))
        return found.origin == Origin::MachineWide ? machineWideNotSetMessage(found.fileName)
                                                   : notSetMessage();
    return QString();
}

QString AdminPasswordSetting::notSetMessage()
{
    return QStringLiteral("La contraseña del Administrador no se ha establecido.\n\n"
                          "Para establecerla, ejecute en una terminal:\n"
                          "    tikora-db set-admin-password\n\n"
                          "La orden pide la contraseña dos veces y guarda solo un valor derivado de ella "
                          "(nunca la contraseña) en el archivo de configuración Tikora.conf.");
}

QString AdminPasswordSetting::machineWideNotSetMessage(const QString &fileName)
{
    return QStringLiteral("La contraseña del Administrador no se ha establecido bien: el archivo de "
                          "configuración de este equipo,\n"
                          "    %1\n"
                          "tiene en [admin] un valor de password que no fue guardado por tikora-db, y "
                          "mientras exista es el único que vale.\n\n"
                          "Para establecerla, ejecute como root en una terminal:\n"
                          "    tikora-db set-admin-password --system")
        .arg(fileName);
}

QString AdminPasswordSetting::unreadableMessage(const QString &fileName)
{
    return QStringLiteral("No se puede leer el archivo de configuración de este equipo:\n"
                          "    %1\n\n"
                          "Puede guardar la contraseña del Administrador para todos los usuarios, así que "
                          "sin leerlo no se acepta ninguna. Pida al administrador del equipo que le agregue "
                          "al grupo tikora (después, cierre la sesión y vuelva a entrar).")
        .arg(fileName);
}

QString AdminPasswordSetting::fileName(Scope scope)
{
    return scope == Scope::User ? SuiteSettings::open()->fileName()
                                : SuiteSettings::openMachineWide()->fileName();
}

QString AdminPasswordSetting::whyUserValueWouldNotCount()
{
    const Found setting = current();
    // Without a default branch, a compiler that warns about unhandled enumerators points here when
    // an origin is added.
    switch (setting.origin) {
    case Origin::MachineWide:
        return QStringLiteral("este equipo ya tiene una contraseña del administrador para todos sus usuarios "
                              "en %1, y mientras exista solo vale esa; para cambiarla, ejecute como root: "
                              "tikora-db set-admin-password --system")
            .arg(setting.fileName);
    case Origin::MachineWideUnreadable:
        return QStringLiteral("no se puede leer %1, la configuración de todo el equipo, que puede tener la "
                              "contraseña del administrador para todos sus usuarios; pida al administrador "
                              "del equipo que le agregue al grupo %2, o que la cambie él con "
                              "tikora-db set-admin-password --system")
            .arg(setting.fileName, QLatin1String(suiteGroup));
    case Origin::User:
    case Origin::Nowhere:
        break;
    }
    return QString();
}

AdminPasswordSetting::Result AdminPasswordSetting::store(const QString &storedValue, Scope scope,
                                                         QString *problem, QString *notice)
{
    // Asked before anything is touched, since current() would ignore a user value written beside a
    // machine-wide one. The caller must pass a valid problem pointer; notice may be null.
    if (scope == Scope::User) {
        *problem = whyUserValueWouldNotCount();
        if (!problem->isEmpty())
            return Result::Unchanged;
    }

    const QString name = fileName(scope);
    const QString folder = QFileInfo(name).absolutePath();
    // The lock file and the temporary file both live in this folder, so it must exist before
    // either is created. mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder)) {
        *problem = QStringLiteral("no se pudo crear la carpeta %1; %2").arg(folder, howToWrite(scope));
        return Result::Unchanged;
    }
    // The same lock file QSettings takes, so that two writers never interleave.
    QLockFile lock(name + QStringLiteral(".lock"));
    // Waits up to ten seconds (10000 ms). LockFailedError means that another process holds the
    // lock; other errors mean that the lock file could not be made, hence the advice about the
    // folder.
    if (!lock.tryLock(10000)) {
        if (lock.error() == QLockFile::LockFailedError)
            *problem = QStringLiteral("otro programa está cambiando %1; inténtelo de nuevo").arg(name);
        else
            *problem =
                QStringLiteral("no se puede escribir en la carpeta %1; %2").arg(folder, howToWrite(scope));
        return Result::Unchanged;
    }

    // Stays empty when there is no file yet; withValue() then returns just the [admin] line and
    // the password line under it.
    QByteArray before;
    QFile file(name);
    if (file.exists()) {
        // Stopping here matters: going on with an empty text would replace the file with one that
        // has lost its other settings.
        if (!file.open(QIODevice::ReadOnly)) {
            *problem = QStringLiteral("no se puede leer %1").arg(name);
            return Result::Unchanged;
        }
        before = file.readAll();
        file.close();
    }
    // The old text was read under the lock, so a change saved by another writer that takes the
    // same lock is already in it.
    const QByteArray after = IniEdit::withValue(before, group(), key(), storedValue);

    // Declared after the lock and so destroyed before it: on an early return the temporary file is
    // removed while the lock is still held.
    FileReplacement replacement(name);
    if (!replacement.write(after, accessFor(scope, name, notice), problem))
        return Result::Unchanged;
    // Read back before it takes the old file's place, so that a file the programs
    // would misread never gets there.
    if (valueIn(replacement.temporaryFileName()) != storedValue) {
        *problem = QStringLiteral("%1 no se leería bien después del cambio, así que no se tocó").arg(name);
        return Result::Unchanged;
    }
    if (!replacement.commit(problem))
        return Result::Unchanged;
    if (valueIn(name) != storedValue) {
        *problem =
            QStringLiteral("se escribió %1, pero al leerlo de nuevo no tiene la contraseña nueva").arg(name);
        // Not Unchanged: the rename has already happened and the old text is gone.
        return Result::WrittenNotReadBack;
    }
    return Result::Stored;
}
