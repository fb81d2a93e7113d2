/*
 * Draws an icon from a multi-layer ICO file and decodes the layers as late as it can. The
 * constructor notes the layers' sizes and decodes the small ones; a later request first has the
 * fitting layer decoded and is then answered by the plain QIcon that collects what has been
 * decoded. A layer's place in the list is also its image number in the file, so the two must stay
 * in step.
 */
#include "resources/programicon.h"

#include <QImageReader>
#include <QPainter>

LayeredIconEngine::LayeredIconEngine(const QString &path, int largestEagerExtent)
    : path(path)
{
    // One reader for the whole file: finding the format's reader costs more than a small layer.
    // The layer sizes come from the file's directory; nothing is decoded to learn them.
    QImageReader reader(path, "ico");
    const int count = reader.imageCount();
    for (int i = 0; i < count && reader.jumpToImage(i); ++i) {
        layers.append({reader.size()});
        if (qMax(layers[i].size.width(), layers[i].size.height()) <= largestEagerExtent)
            load(reader, layers[i]);
    }
}

void LayeredIconEngine::load(QImageReader &reader, Layer &layer)
{
    QImage image;
    if (reader.read(&image))
        loaded.addPixmap(QPixmap::fromImage(std::move(image)));
    // A layer that cannot be read is not tried again; the others stand in for it.
    layer.loaded = true;
}

void LayeredIconEngine::loadLayerFor(const QSize &size)
{
    int best = -1, largest = -1;
    for (int i = 0; i < layers.size(); ++i) {
        const QSize &layerSize = layers[i].size;
        // In 64 bits, since the product of two int sides taken from a file can overflow an int.
        const qint64 area = qint64(layerSize.width()) * layerSize.height();
        if (largest < 0 || area > qint64(layers[largest].size.width()) * layers[largest].size.height())
            largest = i;
        if (layerSize.width() >= size.width() && layerSize.height() >= size.height()
            && (best < 0 || area < qint64(layers[best].size.width()) * layers[best].size.height()))
            best = i;
    }
    // For 300x300 and layers up to 256 px, best stays -1 and the largest is used; without layers
    // both are -1.
    const int chosen = best >= 0 ? best : largest;
    if (chosen < 0 || layers[chosen].loaded)
        return;
    QImageReader reader(path, "ico");
    if (reader.jumpToImage(chosen))
        load(reader, layers[chosen]);
    else
        layers[chosen].loaded = true;
}

QPixmap LayeredIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    loadLayerFor(size);
    return loaded.pixmap(size, mode, state);
}

QSize LayeredIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    loadLayerFor(size);
    return loaded.actualSize(size, mode, state);
}

void LayeredIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // Chosen in device pixels: a 32-unit square at a ratio of 2 needs the 64-px layer.
    loadLayerFor(rect.size() * ratio);
    loaded.paint(painter, rect, Qt::AlignCenter, mode, state);
}

QList<QSize> LayeredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return loaded.availableSizes(mode, state);
}

QIconEngine *LayeredIconEngine::clone() const
{
    return new LayeredIconEngine(*this);
}

QString LayeredIconEngine::key() const
{
    return QStringLiteral("LayeredIconEngine");
}

bool LayeredIconEngine::isNull()
{
    return layers.isEmpty();
}

QIcon programIcon()
{
    return QIcon(new LayeredIconEngine(QStringLiteral(":/img/dezurezedizired.ico"), 48));
}
