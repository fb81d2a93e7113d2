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
#include <optional>
#include <utility>

std::optional<PngHeader> pngHeader(const QByteArray &png)
{
    // The PNG reader takes nothing but the signature followed by the 13-byte header chunk.
    static const QByteArray start("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    if (png.size() < 26 || !png.startsWith(start))
        return std::nullopt;
    return PngHeader{qFromBigEndian<quint32>(png.constData() + 16), qFromBigEndian<quint32>(png.constData() + 20),
                     uchar(png.at(24)), uchar(png.at(25))};
}

namespace {

int readerBitsPerPixel(const PngHeader &header)
{
    // The fewest bits a pixel can take in the image the reader allocates for this header, so
    // that no picture that loads is taken for one that the limit turns away: one bit for two
    // colours, a byte for grey and palette pictures, and twice as much at 16 bits a sample.
    constexpr int grey = 0;
    constexpr int palette = 3;
    if (header.bitDepth == 1 && (header.colourType == grey || header.colourType == palette))
        return 1;
    const bool wide = header.bitDepth == 16;
    if (header.colourType == grey || header.colourType == palette)
        return wide ? 16 : 8;
    return wide ? 64 : 32;
}

bool fitsPictureLimit(const PngHeader &header)
{
    const qint64 bits = readerBitsPerPixel(header);
    const double megabytes = double((qint64(header.width) * bits + 31) / 32 * 4) * double(header.height) / (1024.0 * 1024.0);
    return header.width > 0 && header.height > 0 && megabytes <= maxLoadedPictureMegabytes;
}

QSize unshownPictureSize(const std::optional<PngHeader> &header)
{
    // A header that tells no size still gives a placeholder that can be seen, picked and erased.
    if (!header || header->width == 0 || header->height == 0)
        return QSize(400, 300);
    constexpr quint32 longest = 100000;
    return QSize(int(qMin(header->width, longest)), int(qMin(header->height, longest)));
}

} // namespace

qint64 claimedPictureBytes(const QByteArray &png)
{
    const std::optional<PngHeader> header = pngHeader(png);
    if (!header || !fitsPictureLimit(*header))
        return 0;
    return qint64(header->width) * header->height * 4;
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

StoredPictures::StoredPictures(const QJsonArray &records, const PictureTexts &texts, qint64 otherItemBytes)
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
            Stored &picture = *stored.insert(i, {*text, {}, true});
            judge(picture, pngStart(picture.text));
            continue;
        }
        reading.append({i, PoolTask<QByteArray>(
                               [data] { return QByteArray::fromBase64(data.toString().toLatin1()); })});
    }
    for (auto &[record, png] : reading) {
        Stored &picture = *stored.insert(record, {{}, *png.take(), false});
        judge(picture, picture.png);
    }
    limitShownToTheirTexts(otherItemBytes);
}

void StoredPictures::limitShownToTheirTexts(qint64 otherItemBytes)
{
    const qint64 allowed = qMax(minShownPictureBytes - otherItemBytes, maxPictureExpansion * keptBytes);
    if (claimedBytes <= allowed)
        return;
    // The file's order, topmost first, decides which pictures show.
    QList<qsizetype> records = stored.keys();
    std::sort(records.begin(), records.end());
    qint64 shown = 0;
    for (const qsizetype record : records) {
        Stored &picture = stored[record];
        if (!picture.fits)
            continue;
        if (shown + picture.claimed <= allowed)
            shown += picture.claimed;
        else
            picture.fits = false;
    }
}

void StoredPictures::judge(Stored &picture, const QByteArray &pngStart)
{
    const std::optional<PngHeader> header = pngHeader(pngStart);
    picture.fits = header && fitsPictureLimit(*header);
    picture.unshownSize = unshownPictureSize(header);
    // The text stays in memory whether or not its pixels come too.
    keptBytes += picture.isText ? picture.text.size() : picture.png.size() * 4 / 3;
    if (picture.fits) {
        picture.claimed = qint64(header->width) * header->height * 4;
        claimedBytes += picture.claimed;
    }
}

QByteArray StoredPictures::keptText(const Stored &picture)
{
    // The file's own text when it is plain; otherwise the same bytes in the writer's form.
    return picture.isText ? picture.text : picture.png.toBase64();
}

StoredPictures::Decoded StoredPictures::decode(const Stored &picture)
{
    // Past the limit for one picture the reader is not even asked: whatever limit it was
    // given, the picture is kept without its pixels.
    if (!picture.fits)
        return {};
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
    if (decoded.image.isNull()) {
        // A picture whose pixels do not come is kept as the file holds it, never dropped.
        const Stored &picture = stored.value(record);
        const QByteArray text = keptText(picture);
        if (text.isEmpty())
            return PngPicture();
        return PngPicture::unshown(text, picture.unshownSize);
    }
    return PngPicture(QPixmap::fromImage(std::move(decoded.image)), decoded.base64);
}
