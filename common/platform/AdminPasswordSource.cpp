/*
 * Finds the administrator password value that counts, together with the file it came from.
 * current() tries the machine-wide settings and then the user's own, and stops at the first one
 * that is unreadable or has a value.
 */
#include "AdminPasswordSource.h"

#include "SuiteSettings.h"

namespace {

// A value written by hand without quotes reads as a list wherever it has a comma,
// as every stored password value has: put it back together.
QString textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString fullKey()
{
    return AdminPasswordSource::group() + QLatin1Char('/') + AdminPasswordSource::key();
}

} // namespace

QString AdminPasswordSource::group()
{
    return QStringLiteral("admin");
}

QString AdminPasswordSource::key()
{
    return QStringLiteral("password");
}

QString AdminPasswordSource::machineWideFileName()
{
    return SuiteSettings::openMachineWide()->fileName();
}

QString AdminPasswordSource::userFileName()
{
    return SuiteSettings::open()->fileName();
}

AdminPasswordSource::Setting AdminPasswordSource::current()
{
    const auto machineWide = SuiteSettings::openMachineWide();
    // Must precede the value: a file that cannot be read would pass for one without a password,
    // and the user's own would count.
    if (machineWide->status() == QSettings::AccessError)
        return {Origin::MachineWideUnreadable, QString(), machineWide->fileName()};
    const QString machineWideValue = textOf(machineWide->value(fullKey()));
    // The form is not checked, so even a malformed value here keeps the user's file from being
    // opened.
    if (!machineWideValue.isEmpty())
        return {Origin::MachineWide, machineWideValue, machineWide->fileName()};

    const auto user = SuiteSettings::open();
    const QString userValue = textOf(user->value(fullKey()));
    if (!userValue.isEmpty())
        return {Origin::User, userValue, user->fileName()};
    return {Origin::Nowhere, QString(), user->fileName()};
}
