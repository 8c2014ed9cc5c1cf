/*
 * Installs Qt's Spanish catalogue qtbase_es from Qt's translations folder; if it does not load,
 * the translator is deleted and nothing is installed.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void Translations::installSpanish(QCoreApplication *app)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto *translator = new QTranslator(app);
    if (translator->load(QStringLiteral("qtbase_es"), dir))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
