#pragma once

#include <QStringList>

class QTranslator;

// Loads into translator the first catalogue ":/i18n/Tablora_<lang>_<TERRITORY>" that exists
// for the given user-interface languages (tags like "es-MX"), with the translator's usual
// fall-back to shorter names. Returns whether one was loaded.
bool loadCatalogueForLanguages(QTranslator &translator, const QStringList &uiLanguages);

// Loads into translator Qt's own Spanish catalogue, built into the program, for the texts of the
// toolkit's dialogs and message-box buttons. Returns whether it was loaded.
bool loadToolkitCatalogue(QTranslator &translator);
