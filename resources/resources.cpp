/*
 * Registers and drops the compiled-in bundles in mirrored order, and hands out file bytes by
 * asking the resource system first: uncompressed data is wrapped where it lies, anything else goes
 * through QFile, which also unpacks compressed resources.
 */
#include "resources/resources.h"

#include <QFile>
#include <QResource>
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

QByteArray fileBytes(const QString &path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
