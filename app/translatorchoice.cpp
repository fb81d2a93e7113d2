/*
 * Fills the caller's translators from catalogues in the program's resources.
 */
#include "app/translatorchoice.h"

#include <QLocale>
#include <QTranslator>

bool loadCatalogueForLanguages(QTranslator &translator, const QStringList &uiLanguages)
{
    for (const QString &tag : uiLanguages) {
        // QLocale turns a tag such as "es-MX" into "es_MX", the form used in the catalogue names.
        const QString baseName = QStringLiteral("Tablora_") + QLocale(tag).name();
        if (translator.load(QStringLiteral(":/i18n/") + baseName))
            return true;
    }
    return false;
}

bool loadToolkitCatalogue(QTranslator &translator)
{
    return translator.load(QStringLiteral(":/i18n/qtbase_es.qm"));
}
