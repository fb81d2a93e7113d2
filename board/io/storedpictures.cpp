#include "board/io/storedpictures.h"

#include "board/items/picturememory.h"

#include <QBuffer>
#include <QFuture>
#include <QImage>
#include <QImageReader>
#include <QJsonObject>
#include <QJsonValue>
#include <QPixmap>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <utility>


qint64 claimedPictureBytes(const QByteArray &png)
{
    // The PNG reader takes nothing but the signature followed by the 13-byte header chunk.
    static const QByteArray start("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    if (png.size() < 26 || !png.startsWith(start))
        return 0;
    const qint64 width = qFromBigEndian<quint32>(png.constData() + 16);
    const qint64 height = qFromBigEndian<quint32>(png.constData() + 20);
    const int bitDepth = uchar(png.at(24));
    const int colourType = uchar(png.at(25));
    // The fewest bits a pixel can take in the image the reader allocates for this header
    // (grey and palette pictures need fewer than colour ones), so that no picture that loads
    // is taken for one that the limit turns away.
    const int bits = bitDepth == 1 ? 1 : (colourType == 0 || colourType == 3) ? 8 : 32;
    const double megabytes = double((width * bits + 31) / 32 * 4) * double(height) / (1024.0 * 1024.0);
    if (megabytes > maxLoadedPictureMegabytes)
        return 0;
    return width * height * 4;
}

StoredPictures::StoredPictures(const QJsonArray &records)
{
    // Turning a long text into bytes takes a while too, so it also runs on every core.
    QList<std::pair<qsizetype, QFuture<QByteArray>>> reading;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonObject record = records.at(i).toObject();
        if (record.value(QLatin1String("type")).toString() != QLatin1String("image"))
            continue;
        reading.append({i, QtConcurrent::run(
                               [](const QJsonValue &text) {
                                   return QByteArray::fromBase64(text.toString().toLatin1());
                               },
                               record.value(QLatin1String("imageData")))});
    }
    stored.reserve(reading.size());
    for (auto &[record, png] : reading) {
        const QByteArray &bytes = *stored.insert(record, png.result());
        claimedBytes += claimedPictureBytes(bytes);
    }
}

StoredPictures::Decoded StoredPictures::decode(const QByteArray &png)
{
    QByteArray bytes = png;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // The pixmap's own format: making the pixmap on the GUI thread then copies nothing.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // The text the file will hold again; it equals the text read unless that was not in the
    // plain form the writer makes (line breaks, say).
    return {std::move(image), png.toBase64()};
}

void StoredPictures::startDecoding()
{
    // The limit is the toolkit's, for every reader in the program; set here, before any reader
    // on the pool could look at it.
    if (QImageReader::allocationLimit() != maxLoadedPictureMegabytes)
        QImageReader::setAllocationLimit(maxLoadedPictureMegabytes);
    decoding.reserve(stored.size());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        decoding.insert(it.key(), QtConcurrent::run(&StoredPictures::decode, it.value()));
}

PngPicture StoredPictures::takePicture(qsizetype record)
{
    QFuture<Decoded> future = decoding.take(record);
    if (!future.isValid())
        return PngPicture();
    Decoded decoded = future.takeResult();
    // A picture that does not decode still gives an item, empty, at its place.
    if (decoded.image.isNull())
        return PngPicture();
    return PngPicture(QPixmap::fromImage(std::move(decoded.image)), decoded.base64);
}
