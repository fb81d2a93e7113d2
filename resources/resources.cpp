/*
 * Registers the three resource bundles and removes them again in the reverse order.
 */
#include "resources/resources.h"

#include <QtCore/qglobal.h>

void registerResources()
{
    Q_INIT_RESOURCE(fonts);
    Q_INIT_RESOURCE(images);
    Q_INIT_RESOURCE(translations);
}

void unregisterResources()
{
    Q_CLEANUP_RESOURCE(translations);
    Q_CLEANUP_RESOURCE(images);
    Q_CLEANUP_RESOURCE(fonts);
}
