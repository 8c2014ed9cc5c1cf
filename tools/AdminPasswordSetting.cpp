/*
 * Writes one settings value, the administrator password, for the user or the whole machine.
 * settingsFor picks the file for a scope, and both store and fileName go through it, so the name
 * reported is that of the file written.
 */
#include "AdminPasswordSetting.h"

#include "platform/SuiteSettings.h"

namespace {

std::unique_ptr<QSettings> settingsFor(AdminPasswordSetting::Scope scope)
{
    auto user = SuiteSettings::open();
    if (scope == AdminPasswordSetting::Scope::User)
        return user;
    // The same file the programs fall back to, in the same format.
    return std::make_unique<QSettings>(user->format(), QSettings::SystemScope,
                                       user->organizationName(), user->applicationName());
}

} // namespace

QString AdminPasswordSetting::key()
{
    return QStringLiteral("admin/password");
}

QString AdminPasswordSetting::fileName(Scope scope)
{
    return settingsFor(scope)->fileName();
}

// problem is dereferenced without a test, so it must not be null; on success it stays untouched.
bool AdminPasswordSetting::store(const QString &storedValue, Scope scope, QString *problem)
{
    const auto settings = settingsFor(scope);
    if (!settings->isWritable()) {
        *problem = QStringLiteral("no se puede escribir en %1").arg(settings->fileName());
        return false;
    }
    // setValue only changes the value in memory; sync writes the file, so status is read after it.
    settings->setValue(key(), storedValue);
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        *problem = QStringLiteral("no se pudo guardar %1").arg(settings->fileName());
        return false;
    }
    return true;
}
