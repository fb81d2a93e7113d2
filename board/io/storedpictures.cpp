#include "board/io/storedpictures.h"

#include "board/items/picturememory.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QJsonObject>
#include <QJsonValue>
#include <QPixmap>
#include <QtEndian>

#include <algorithm>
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

namespace {

bool isBase64Character(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Whether text is what toBase64 makes of bytes, which it decoded to, told without encoding them
// again: nothing but the alphabet up to the padding that the length needs, and the last group
// the same, where a text could hold bits that the decoder drops.
bool isBase64Of(const QByteArray &text, const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    if (text.size() != (size + 2) / 3 * 4)
        return false;
    if (size == 0)
        return true;
    const qsizetype body = text.size() - (3 - size % 3) % 3;
    bool alphabet = true;
    for (qsizetype i = 0; i < body; ++i)
        alphabet &= isBase64Character(text.at(i));
    for (qsizetype i = body; i < text.size(); ++i)
        alphabet &= text.at(i) == '=';
    const qsizetype lastGroup = size % 3 ? size % 3 : 3;
    return alphabet && bytes.right(lastGroup).toBase64() == text.right(4);
}

// The start of the PNG bytes that a text stands for, enough for the header. Alphabet characters
// alone decode the same whatever follows them; any other start is decoded whole.
QByteArray pngStart(const QByteArray &text)
{
    constexpr qsizetype headerText = 64;
    const QByteArray start = text.left(headerText);
    if (start.size() == headerText && std::all_of(start.cbegin(), start.cend(), isBase64Character))
        return QByteArray::fromBase64(start);
    return QByteArray::fromBase64(text);
}

} // namespace

StoredPictures::StoredPictures(const QJsonArray &records, const PictureTexts &texts)
{
    // A text left in the document is turned into bytes the lenient way, which takes a while for a
    // long one, so it runs on every core too.
    QList<std::pair<qsizetype, PoolTask<QByteArray>>> reading;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonObject record = records.at(i).toObject();
        if (record.value(QLatin1String("type")).toString() != QLatin1String("image"))
            continue;
        const QJsonValue data = record.value(QLatin1String("imageData"));
        if (const std::optional<QByteArray> text = texts.textOf(data)) {
            const Stored &picture = *stored.insert(i, {*text, {}, true});
            claimedBytes += claimedPictureBytes(pngStart(picture.text));
            continue;
        }
        reading.append({i, PoolTask<QByteArray>(
                               [data] { return QByteArray::fromBase64(data.toString().toLatin1()); })});
    }
    for (auto &[record, png] : reading) {
        const Stored &picture = *stored.insert(record, {{}, *png.take(), false});
        claimedBytes += claimedPictureBytes(picture.png);
    }
}

StoredPictures::Decoded StoredPictures::decode(const Stored &picture)
{
    QByteArray png = picture.isText ? QByteArray::fromBase64(picture.text) : picture.png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // The pixmap's own format: making the pixmap on the GUI thread then copies nothing.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // The text the file will hold again: the one read when it is in the form the writer makes,
    // or else that form (a text may hold line breaks or stray characters).
    if (picture.isText && isBase64Of(picture.text, png))
        return {std::move(image), picture.text};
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
        decoding.insert(it.key(), PoolTask<Decoded>([picture = it.value()] { return decode(picture); }));
}

PngPicture StoredPictures::takePicture(qsizetype record)
{
    PoolTask<Decoded> task = decoding.take(record);
    if (!task.isValid())
        return PngPicture();
    Decoded decoded = *task.take();
    // A picture that does not decode still gives an item, empty, at its place.
    if (decoded.image.isNull())
        return PngPicture();
    return PngPicture(QPixmap::fromImage(std::move(decoded.image)), decoded.base64);
}
