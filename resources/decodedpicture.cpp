/*
 * Turns a PAM file into an image by copying its samples, with no image format plugin involved. The
 * text header is parsed first and gives the offset at which the samples start; only one sample
 * layout and a bounded extent pass the check that follows. Each rejection becomes a null image, on
 * which decodedPicture loads the PNG of that name instead.
 */
#include "resources/decodedpicture.h"

#include "resources/resources.h"

#include <QByteArray>

#include <cstring>

namespace {

// The defaults are values that readDecodedPicture refuses, so a header lacking a field fails just
// like one with a wrong value.
struct PamHeader
{
    int width = 0;
    int height = 0;
    int depth = 0;
    int maxValue = 0;
    QByteArray tupleType;
    qsizetype dataOffset = -1;
};

// Reads the header lines up to ENDHDR; unknown fields and comments are skipped, as netpbm does.
PamHeader readHeader(const QByteArray &file)
{
    PamHeader header;
    if (!file.startsWith("P7\n"))
        return header;
    qsizetype position = 3;
    while (position < file.size()) {
        const qsizetype end = file.indexOf('\n', position);
        if (end < 0)
            return header;
        const QByteArray line = file.mid(position, end - position).trimmed();
        position = end + 1;
        if (line == "ENDHDR") {
            header.dataOffset = position;
            return header;
        }
        const qsizetype space = line.indexOf(' ');
        const QByteArray field = line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1).trimmed();
        bool ok = true;
        if (field == "WIDTH")
            header.width = value.toInt(&ok);
        else if (field == "HEIGHT")
            header.height = value.toInt(&ok);
        else if (field == "DEPTH")
            header.depth = value.toInt(&ok);
        else if (field == "MAXVAL")
            header.maxValue = value.toInt(&ok);
        else if (field == "TUPLTYPE")
            header.tupleType = value;
        // Leaves dataOffset at -1, so one malformed number rejects the whole file.
        if (!ok)
            return header;
    }
    return header;
}

} // namespace

QImage readDecodedPicture(const QString &path)
{
    const QByteArray file = fileBytes(path);
    const PamHeader header = readHeader(file);
    constexpr int maxExtent = 4096;
    if (header.dataOffset < 0 || header.depth != 4 || header.maxValue != 255 || header.tupleType != "RGB_ALPHA"
        || header.width <= 0 || header.height <= 0 || header.width > maxExtent || header.height > maxExtent)
        return {};
    // With both extents at most 4096, a row takes at most 16384 bytes and the picture 64 MiB, so
    // these products cannot overflow.
    const qsizetype rowBytes = qsizetype(header.width) * 4;
    // Keeps the copy below from reading past the end: 48 x 48 needs 9216 bytes after the header.
    // Extra bytes are ignored.
    if (file.size() - header.dataOffset < rowBytes * header.height)
        return {};

    // Copied row by row: the samples follow a text header, so they need not be aligned as an
    // image's rows must be.
    QImage image(header.width, header.height, QImage::Format_RGBA8888);
    if (image.isNull())
        return {};
    const char *samples = file.constData() + header.dataOffset;
    for (int y = 0; y < header.height; ++y)
        std::memcpy(image.scanLine(y), samples + y * rowBytes, rowBytes);
    return image;
}

QPixmap decodedPicture(const QString &name)
{
    QImage image = readDecodedPicture(QStringLiteral(":/img/decoded/%1.pam").arg(name));
    if (image.isNull())
        return QPixmap(QStringLiteral(":/img/%1.png").arg(name));
    return QPixmap::fromImage(std::move(image));
}
