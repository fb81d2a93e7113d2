/*
 * Serves an icon from an ICO file whose layers are loaded one by one. The file's directory gives
 * the layer sizes; a request for a pixmap, a size or a painting first has loadLayerFor add the
 * fitting layer to an inner QIcon, which then answers. The layer list keeps file order, because
 * its index is also the image number the reader jumps to.
 */
#include "resources/programicon.h"

#include "resources/decodedpicture.h"
#include "resources/resources.h"

#include <QImageReader>
#include <QPainter>
#include <QtEndian>

QList<QSize> iconFileLayerSizes(const QString &path)
{
    // The directory: a 6-byte header (reserved 0, type 1, count), then 16 bytes a layer whose
    // first two give its width and height, 0 meaning 256.
    const QByteArray file = fileBytes(path);
    const auto *bytes = reinterpret_cast<const uchar *>(file.constData());
    if (file.size() < 6 || qFromLittleEndian<quint16>(bytes) != 0 || qFromLittleEndian<quint16>(bytes + 2) != 1)
        return {};
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    // Seven layers, for example, need 6 + 7 * 16 = 118 bytes.
    if (file.size() < 6 + qsizetype(count) * 16)
        return {};
    QList<QSize> sizes;
    for (int i = 0; i < count; ++i) {
        const uchar *entry = bytes + 6 + i * 16;
        sizes.append(QSize(entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256));
    }
    return sizes;
}

LayeredIconEngine::LayeredIconEngine(const QString &path, const QList<QImage> &decodedLayers)
    : path(path)
{
    for (const QSize &size : iconFileLayerSizes(path))
        layers.append({size});
    // Each image claims one unclaimed layer of exactly its size, hence the break. A null image
    // claims none, so that layer is still read from the file when needed.
    for (const QImage &image : decodedLayers) {
        for (Layer &layer : layers) {
            if (!layer.loaded && layer.size == image.size() && !image.isNull()) {
                loaded.addPixmap(QPixmap::fromImage(image));
                layer.loaded = true;
                break;
            }
        }
    }
}

void LayeredIconEngine::loadLayerFor(const QSize &size)
{
    // With layers of 48, 64 and 256 px, a request for 50 x 50 picks 64 and one for 300 x 300 falls
    // back to 256. Both stay -1 when there are no layers.
    int best = -1, largest = -1;
    for (int i = 0; i < layers.size(); ++i) {
        const QSize &layerSize = layers[i].size;
        const qint64 area = qint64(layerSize.width()) * layerSize.height();
        if (largest < 0 || area > qint64(layers[largest].size.width()) * layers[largest].size.height())
            largest = i;
        if (layerSize.width() >= size.width() && layerSize.height() >= size.height()
            && (best < 0 || area < qint64(layers[best].size.width()) * layers[best].size.height()))
            best = i;
    }
    const int chosen = best >= 0 ? best : largest;
    if (chosen < 0 || layers[chosen].loaded)
        return;
    // Told the format, the reader loads only the icon plugin instead of asking every plugin.
    QImageReader reader(path, "ico");
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (reader.jumpToImage(chosen) && reader.read(&image))
        loaded.addPixmap(QPixmap::fromImage(std::move(image)));
    // A layer that cannot be read is not tried again; the others stand in for it.
    layers[chosen].loaded = true;
}

QPixmap LayeredIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    loadLayerFor(size);
    return loaded.pixmap(size, mode, state);
}

QSize LayeredIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // Must come first: a QIcon does not enlarge its pixmaps, so with only 48 px loaded a request
    // for 128 would be answered with 48.
    loadLayerFor(size);
    return loaded.actualSize(size, mode, state);
}

void LayeredIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    // rect is in logical units: 32 x 32 at ratio 2 needs the 64 px layer.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    loadLayerFor(rect.size() * ratio);
    loaded.paint(painter, rect, Qt::AlignCenter, mode, state);
}

QList<QSize> LayeredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return loaded.availableSizes(mode, state);
}

QIconEngine *LayeredIconEngine::clone() const
{
    // Copies the loaded flags together with the icon they describe, so the clone rereads nothing.
    return new LayeredIconEngine(*this);
}

QString LayeredIconEngine::key() const
{
    return QStringLiteral("LayeredIconEngine");
}

bool LayeredIconEngine::isNull()
{
    // Goes by the directory, so an icon with no layer loaded yet is not null.
    return layers.isEmpty();
}

QIcon programIcon()
{
    QList<QImage> small;
    for (int extent : {16, 24, 32, 48})
        small.append(readDecodedPicture(QStringLiteral(":/img/decoded/dezurezedizired-%1.pam").arg(extent)));
    return QIcon(new LayeredIconEngine(QStringLiteral(":/img/dezurezedizired.ico"), small));
}
