#pragma once

#include "ui/LogList.h"

#include <QListWidget>
#include <QStringList>

// Every line a network window still keeps, as it shows it, whether already in its
// list or still waiting to be shown.
inline QStringList windowLog(const QWidget *window)
{
    return window->findChild<QListWidget *>(QStringLiteral("lstDatos"))->findChild<LogList *>()->lines();
}
