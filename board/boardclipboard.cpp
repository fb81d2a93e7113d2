/*
 * Turns board items into clipboard data and decides what arriving data, pasted or dropped, means
 * for the board. Going out, items become JSON records under a MIME type of the board's own, with
 * an optional picture for other programs. Coming in, incomingContent settles on one kind of
 * content by a fixed priority and leaves acting on it to the caller. The remaining geometry
 * shrinks pictures to the board's size and finds a place for pasted content.
 */
#include "board/boardclipboard.h"

#include "board/io/boarddocument.h"

#include <QFileInfo>
#include <QGraphicsItem>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cmath>

const QString boardItemsMimeType = QStringLiteral("application/x-orvek-tablora-items");

namespace {

const QLatin1String zKey("z");

} // namespace

QByteArray boardItemsPayload(const QList<QGraphicsItem *> &itemsTopmostFirst)
{
    QJsonArray records;
    for (const QGraphicsItem *item : itemsTopmostFirst) {
        QJsonObject record = boardItemRecord(item);
        // An item with an empty record is left out of the payload. The others carry their z value
        // too, since the array's order alone gives only their relative stacking.
        if (record.isEmpty())
            continue;
        record.insert(zKey, item->zValue());
        records.append(record);
    }
    QJsonObject document;
    document.insert(QLatin1String("items"), records);
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

std::optional<QJsonArray> boardItemsRecords(const QByteArray &payload)
{
    return boardRecords(payload);
}

// The returned object has no parent, so it is the caller's until handed on, for instance to the
// clipboard.
QMimeData *boardItemsMimeData(const QList<QGraphicsItem *> &itemsTopmostFirst, const QImage &picture)
{
    auto *data = new QMimeData;
    data->setData(boardItemsMimeType, boardItemsPayload(itemsTopmostFirst));
    // The platform offers it to other programs as PNG (and as a bitmap on Windows).
    if (!picture.isNull())
        data->setImageData(picture);
    return data;
}

// Goes by the last suffix alone, without opening the file: Foto.JPG counts as jpg, and a name with
// no suffix is refused.
bool isPictureFileName(const QString &path)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    return !suffix.isEmpty() && QImageReader::supportedImageFormats().contains(suffix);
}

// The first match wins: the board's own items, then files, then a picture, and text last. Null
// data, or data with nothing usable, leaves the kind at its default.
IncomingContent incomingContent(const QMimeData *data, bool droppedFiles)
{
    IncomingContent content;
    if (!data)
        return content;
    if (data->hasFormat(boardItemsMimeType)) {
        content.kind = IncomingContent::BoardItems;
        content.payload = data->data(boardItemsMimeType);
        return content;
    }
    if (data->hasUrls()) {
        bool onlyFiles = true;
        for (const QUrl &url : data->urls()) {
            if (!url.isLocalFile()) {
                onlyFiles = false;
                continue;
            }
            const QString path = url.toLocalFile();
            // A dropped board file outweighs the rest: a.png together with b.tbrx gives a
            // BoardFile holding only b.tbrx. When droppedFiles is false, it gets no such
            // treatment.
            if (droppedFiles && path.endsWith(QLatin1String(".tbrx"), Qt::CaseInsensitive)) {
                content.kind = IncomingContent::BoardFile;
                content.files = QStringList{path};
                return content;
            }
            if (isPictureFileName(path))
                content.files.append(path);
        }
        if (!content.files.isEmpty()) {
            content.kind = IncomingContent::PictureFiles;
            return content;
        }
        // Files of other kinds: their names are no content of the board.
        if (onlyFiles && !data->hasImage())
            return content;
    }
    if (data->hasImage()) {
        content.picture = qvariant_cast<QImage>(data->imageData());
        // An image that can't be converted comes out null, and any text then gets its turn.
        if (!content.picture.isNull()) {
            content.kind = IncomingContent::Picture;
            return content;
        }
    }
    if (data->hasText() && !data->text().isEmpty()) {
        content.kind = IncomingContent::Text;
        content.text = data->text();
    }
    return content;
}

// Only shrinks, keeping the proportions: 4000 x 3000 on a 1920 x 1080 board becomes 1440 x 1080.
QSize fittedPictureSize(const QSize &size, const QSizeF &board)
{
    if (size.isEmpty() || (size.width() <= board.width() && size.height() <= board.height()))
        return size;
    const QSize fitted = size.scaled(board.toSize(), Qt::KeepAspectRatio);
    // Whole-pixel scaling can reach zero: 10000 x 1 on that board would be 1920 x 0, and is raised
    // to 1920 x 1.
    return fitted.expandedTo(QSize(1, 1));
}

QPointF offsetIntoBoard(const QRectF &bounds, const QRectF &board)
{
    // Beyond the right or bottom edge first: a group larger than the board keeps its top-left
    // corner on the board.
    qreal dx = 0;
    qreal dy = 0;
    if (bounds.right() > board.right())
        dx = board.right() - bounds.right();
    // For bounds from 100 to 2100 on a board from 0 to 1920, the right edge asks for -180, which
    // would put the left at -80; dx then becomes -100 and the left edge lands on 0.
    if (bounds.left() + dx < board.left())
        dx = board.left() - bounds.left();
    if (bounds.bottom() > board.bottom())
        dy = board.bottom() - bounds.bottom();
    if (bounds.top() + dy < board.top())
        dy = board.top() - bounds.top();
    return QPointF(dx, dy);
}

QPointF pastedTopLeft(const QPointF &anchor, const QSizeF &size, int index, const QRectF &board)
{
    const QPointF cascade(pasteCascadeStep * index, pasteCascadeStep * index);
    // Whole units, as the image tool places pictures, so a picture's pixels meet the board's.
    const QPointF topLeft(std::floor(anchor.x() - size.width() / 2), std::floor(anchor.y() - size.height() / 2));
    // The cascade is added before the fit, so a later copy that fits the board isn't pushed over
    // its edge.
    const QRectF bounds(topLeft + cascade, size);
    return bounds.topLeft() + offsetIntoBoard(bounds, board);
}
