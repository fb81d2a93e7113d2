#include "board/io/boarddocument.h"

#include "board/io/storedpictures.h"
#include "board/items/arrowlineitem.h"
#include "board/items/freedrawitem.h"
#include "board/items/pooltask.h"
#include "board/items/threadhandover.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"

#include <QBuffer>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace {

// Widths along a stroke beyond this are no pen's: such a list is not read.
constexpr double maxPointWidth = 1000;

QJsonObject noteRecord(const QPointF &pos, const QString &text, StickyNoteItem::NoteColor color)
{
    QJsonObject record;
    record.insert(QLatin1String("type"), QLatin1String("postit"));
    record.insert(QLatin1String("x"), pos.x());
    record.insert(QLatin1String("y"), pos.y());
    record.insert(QLatin1String("text"), text);
    record.insert(QLatin1String("color"), int(color));
    return record;
}

QJsonObject strokeRecord(const QPainterPath &path, const QColor &color, int width, const QList<qreal> &pointWidths)
{
    // A click without a move leaves a lone move-to, which draws nothing.
    if (path.isEmpty())
        return {};

    QJsonArray elements;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        QJsonObject point;
        point.insert(QLatin1String("x"), element.x);
        point.insert(QLatin1String("y"), element.y);
        point.insert(QLatin1String("type"), int(element.type));
        elements.append(point);
    }

    QJsonObject record;
    record.insert(QLatin1String("type"), QLatin1String("freedraw"));
    record.insert(QLatin1String("path"), elements);
    record.insert(QLatin1String("penColor"), color.name(QColor::HexRgb));
    record.insert(QLatin1String("penWidth"), width);
    // Beside the points, not in them: a reader that does not know the member still draws the
    // stroke at its pen's width.
    if (pointWidths.size() == path.elementCount()) {
        QJsonArray widths;
        for (qreal pointWidth : pointWidths)
            widths.append(std::round(pointWidth * 100) / 100);
        record.insert(QLatin1String("penWidths"), widths);
    }
    return record;
}

// The widths along a stroke of count points, or none when the list does not fit the points or
// holds anything but widths a pen could draw.
QList<qreal> pointWidthsFromRecord(const QJsonValue &value, qsizetype count)
{
    const QJsonArray array = value.toArray();
    if (array.isEmpty() || array.size() != count)
        return {};
    QList<qreal> widths;
    widths.reserve(count);
    for (const QJsonValue &element : array) {
        const double width = element.toDouble(-1);
        if (!element.isDouble() || !(width > 0) || width > maxPointWidth)
            return {};
        widths.append(width);
    }
    return widths;
}

QJsonObject arrowRecord(const QLineF &itemLine, const QPointF &pos, const QColor &color, int width)
{
    // A dragged arrow keeps its line and moves its position; the file has no position for
    // arrows, so the drag goes into the end points.
    const QLineF line = itemLine.translated(pos);
    QJsonObject record;
    record.insert(QLatin1String("type"), QLatin1String("arrow"));
    record.insert(QLatin1String("x1"), line.x1());
    record.insert(QLatin1String("y1"), line.y1());
    record.insert(QLatin1String("x2"), line.x2());
    record.insert(QLatin1String("y2"), line.y2());
    record.insert(QLatin1String("color"), color.name(QColor::HexRgb));
    record.insert(QLatin1String("width"), width);
    return record;
}

// The displayed picture with its stored form, known already for a picture of the board.
PngPicture pictureOf(const QGraphicsPixmapItem *image)
{
    if (const auto *picture = dynamic_cast<const ResizablePixmapItem *>(image))
        return picture->picture();
    return PngPicture(image->pixmap());
}

QJsonObject imageRecord(const QPointF &pos, const QString &imageData)
{
    QJsonObject record;
    record.insert(QLatin1String("type"), QLatin1String("image"));
    record.insert(QLatin1String("x"), pos.x());
    record.insert(QLatin1String("y"), pos.y());
    record.insert(QLatin1String("imageData"), imageData);
    return record;
}

// An image record's picture text as the toolkit's indented form writes it while it is empty.
// Unescaped quotes only ever delimit strings, so this can only be the key of an image record.
const QByteArray emptyImageData = QByteArrayLiteral("\"imageData\": \"\"");

bool writeAll(QIODevice &device, const char *data, qsizetype size)
{
    return device.write(data, size) == size;
}

} // namespace

QList<qsizetype> pictureTextPlaces(const QByteArray &json, qsizetype pictureCount)
{
    QList<qsizetype> places;
    places.reserve(pictureCount);
    for (qsizetype from = 0; places.size() < pictureCount;) {
        const qsizetype at = json.indexOf(emptyImageData, from);
        if (at < 0)
            break;
        places.append(at + emptyImageData.size() - 1);
        from = at + emptyImageData.size();
    }
    return places;
}

namespace {

bool isStrokeRecord(const QJsonValue &record)
{
    return record.toObject().value(QLatin1String("type")).toString() == QLatin1String("freedraw");
}

QGraphicsItem *noteFromRecord(const QJsonObject &record)
{
    auto *note = new StickyNoteItem;
    note->setPos(record.value(QLatin1String("x")).toDouble(), record.value(QLatin1String("y")).toDouble());
    note->setText(truncatedNoteText(record.value(QLatin1String("text")).toString(), maxLoadedNoteTextLength));
    // Unknown colour numbers are kept as they are, so saving again loses nothing.
    note->setNoteColor(static_cast<StickyNoteItem::NoteColor>(record.value(QLatin1String("color")).toInt()));
    return note;
}

QPainterPath strokePathFromRecord(const QJsonObject &record)
{
    const QJsonArray elements = record.value(QLatin1String("path")).toArray();
    QPainterPath path;
    path.reserve(int(elements.size()));
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QJsonObject element = elements.at(i).toObject();
        const QPointF point(element.value(QLatin1String("x")).toDouble(),
                            element.value(QLatin1String("y")).toDouble());
        // Whatever the first element claims, it starts the path; curves come back as straight steps.
        if (i == 0 || element.value(QLatin1String("type")).toInt() == QPainterPath::MoveToElement)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

QGraphicsItem *strokeFromRecord(const QJsonObject &record, const QPainterPath &path)
{
    auto *stroke = new FreeDrawItem;
    stroke->setPointWidths(pointWidthsFromRecord(record.value(QLatin1String("penWidths")), path.elementCount()));
    stroke->updatePath(path);
    stroke->setColor(QColor::fromString(record.value(QLatin1String("penColor")).toString()));
    stroke->setWidth(record.value(QLatin1String("penWidth")).toInt());
    return stroke;
}

QGraphicsItem *arrowFromRecord(const QJsonObject &record)
{
    const QPointF start(record.value(QLatin1String("x1")).toDouble(), record.value(QLatin1String("y1")).toDouble());
    const QPointF end(record.value(QLatin1String("x2")).toDouble(), record.value(QLatin1String("y2")).toDouble());
    auto *arrow = new ArrowLineItem(start, end);
    // Through the arrow's own pen, as its menu does: the round ends stay, and a later choice
    // of width keeps the colour read here.
    arrow->setColor(QColor::fromString(record.value(QLatin1String("color")).toString()));
    arrow->setWidth(record.value(QLatin1String("width")).toInt());
    return arrow;
}

QGraphicsItem *imageFromRecord(const QJsonObject &record, const PngPicture &picture)
{
    auto *image = new ResizablePixmapItem(picture);
    image->setPos(record.value(QLatin1String("x")).toDouble(), record.value(QLatin1String("y")).toDouble());
    return image;
}

} // namespace

QJsonObject boardItemRecord(const QGraphicsItem *item)
{
    if (!item)
        return {};
    // The type number tells the kind before any cast; a note answers the generic number.
    switch (item->type()) {
    case QGraphicsItem::UserType:
        if (const auto *note = dynamic_cast<const StickyNoteItem *>(item))
            return noteRecord(note->pos(), note->getText(), note->getNoteColor());
        return {};
    case QGraphicsPathItem::Type: {
        // A drawn stroke keeps its current path itself; the toolkit's copy may be older.
        const auto *pathItem = static_cast<const QGraphicsPathItem *>(item);
        const auto *stroke = dynamic_cast<const FreeDrawItem *>(item);
        return strokeRecord(stroke ? stroke->path() : pathItem->path(), pathItem->pen().color(),
                            pathItem->pen().width(),
                            stroke ? stroke->pointWidths() : QList<qreal>());
    }
    case QGraphicsLineItem::Type: {
        const auto *arrow = static_cast<const QGraphicsLineItem *>(item);
        return arrowRecord(arrow->line(), arrow->pos(), arrow->pen().color(), arrow->pen().width());
    }
    case QGraphicsPixmapItem::Type: {
        const auto *image = static_cast<const QGraphicsPixmapItem *>(item);
        return imageRecord(image->pos(), QString::fromLatin1(pictureOf(image).base64()));
    }
    default:
        return {};
    }
}

QJsonObject boardItemRecord(const ItemState &state, const QString &imageData)
{
    switch (recordKind(state)) {
    case BoardItemKind::Note:
        return noteRecord(state.pos, state.text, state.data.value<StickyNoteItem::NoteColor>());
    case BoardItemKind::Stroke: {
        const StrokeRecord stroke = state.data.value<StrokeRecord>();
        return strokeRecord(stroke.first, stroke.second, state.penWidth, state.pointWidths);
    }
    case BoardItemKind::Line:
        return arrowRecord(state.data.value<QLineF>(), state.pos, state.penColor, state.penWidth);
    case BoardItemKind::Picture:
        return imageRecord(state.pos, imageData);
    case BoardItemKind::None:
        break;
    }
    return {};
}

QJsonObject boardDocument(const QList<QGraphicsItem *> &itemsTopmostFirst)
{
    QJsonArray records;
    for (const QGraphicsItem *item : itemsTopmostFirst) {
        const QJsonObject record = boardItemRecord(item);
        if (!record.isEmpty())
            records.append(record);
    }
    QJsonObject document;
    document.insert(QLatin1String("items"), records);
    return document;
}

qsizetype boardPictureCount(const QList<QGraphicsItem *> &items)
{
    return std::count_if(items.cbegin(), items.cend(), [](const QGraphicsItem *item) {
        return item && item->type() == QGraphicsPixmapItem::Type;
    });
}

bool writeBoardFileContents(QIODevice &device, const QList<QGraphicsItem *> &itemsTopmostFirst,
                            const std::function<void()> &pictureWritten)
{
    QJsonArray records;
    QList<PngPicture> pictures;
    for (const QGraphicsItem *item : itemsTopmostFirst) {
        if (item && item->type() == QGraphicsPixmapItem::Type) {
            const auto *image = static_cast<const QGraphicsPixmapItem *>(item);
            // Texts kept from the file or from an earlier encoding are reused; the missing ones
            // are worked out on every core while the rest of the document is written.
            pictures.append(pictureOf(image));
            pictures.constLast().encodeInBackground();
            records.append(imageRecord(image->pos(), QString()));
            continue;
        }
        const QJsonObject record = boardItemRecord(item);
        if (!record.isEmpty())
            records.append(record);
    }
    QJsonObject document;
    document.insert(QLatin1String("items"), records);
    const QByteArray json = QJsonDocument(document).toJson(QJsonDocument::Indented);
    const QList<qsizetype> places = pictureTextPlaces(json, pictures.size());
    // A picture with pixels but no text could not be encoded: writing it would leave a hole
    // where the picture was.
    for (const PngPicture &picture : std::as_const(pictures)) {
        if (!picture.pixmap().isNull() && picture.base64().isEmpty())
            return false;
    }
    if (places.size() != pictures.size()) {
        const QByteArray whole = QJsonDocument(boardDocument(itemsTopmostFirst)).toJson(QJsonDocument::Indented);
        return writeAll(device, whole.constData(), whole.size());
    }
    // Each text goes to the device as it is kept, never joined with the rest: a board of photos
    // would need hundreds of megabytes more for the joined copy.
    qsizetype done = 0;
    for (qsizetype i = 0; i < places.size(); ++i) {
        const QByteArray text = pictures.at(i).base64();
        if (!writeAll(device, json.constData() + done, places.at(i) - done)
            || !writeAll(device, text.constData(), text.size()))
            return false;
        done = places.at(i);
        if (pictureWritten)
            pictureWritten();
    }
    return writeAll(device, json.constData() + done, json.size() - done);
}

QByteArray boardFileContents(const QList<QGraphicsItem *> &itemsTopmostFirst)
{
    QByteArray contents;
    QBuffer buffer(&contents);
    buffer.open(QIODevice::WriteOnly);
    writeBoardFileContents(buffer, itemsTopmostFirst);
    return contents;
}

namespace {

// From this size on a document in the writer's layout is parsed in pieces, on several cores.
constexpr qsizetype piecewiseParsingFrom = qsizetype(4) << 20;

// The writer's layout around the records and between two of them (toJson(Indented)).
const QByteArray recordsHead = QByteArrayLiteral("{\n    \"items\": [\n");
const QByteArray recordsTail = QByteArrayLiteral("\n    ]\n}\n");
const QByteArray recordsBetween = QByteArrayLiteral("\n        },\n        {");
// How far past each place where the document would best be cut the gap between two records is
// looked for.
constexpr qsizetype cutSearchLength = qsizetype(1) << 20;
// Where a record ends within recordsBetween, and where the next one starts.
constexpr qsizetype recordEnd = 10;
constexpr qsizetype nextRecord = 11;

std::optional<QJsonArray> recordsOfPiece(const QByteArray &contents, qsizetype from, qsizetype to)
{
    // Two levels deep, as in the whole document, so that the parser's nesting limit falls where
    // it does for the whole; in arrays, so that nothing but a list of values parses as one.
    QByteArray piece;
    piece.reserve(to - from + 4);
    piece.append("[[").append(contents.constData() + from, to - from).append("]]");
    const QJsonDocument document = QJsonDocument::fromJson(piece);
    if (!document.isArray() || document.array().size() != 1 || !document.array().first().isArray())
        return std::nullopt;
    return document.array().first().toArray();
}

// The records of a large document in the writer's layout, its pieces parsed on several cores;
// nothing when it is laid out otherwise or a piece does not parse. The pieces are cut only
// between two records of the top-level array: a cut anywhere else leaves a piece that does not
// parse (an open string or bracket), so the whole document, parsed at once, judges then.
std::optional<QJsonArray> recordsInPieces(const QByteArray &contents)
{
    if (contents.size() < piecewiseParsingFrom || !contents.startsWith(recordsHead)
        || !contents.endsWith(recordsTail)) {
        return std::nullopt;
    }
    const qsizetype bodyStart = recordsHead.size();
    const qsizetype bodyEnd = contents.size() - recordsTail.size();
    const int pieceCount = qBound(2, QThread::idealThreadCount(), 8);
    QList<std::pair<qsizetype, qsizetype>> pieces;
    qsizetype start = bodyStart;
    for (int k = 1; k < pieceCount; ++k) {
        const qsizetype from = qMax(start, bodyStart + (bodyEnd - bodyStart) / pieceCount * k);
        // Records are far shorter than this; a document of a few huge ones is not worth a search
        // through all of it.
        const qsizetype found = QByteArrayView(contents.constData() + from, qMin(cutSearchLength, bodyEnd - from))
                                    .indexOf(recordsBetween);
        if (found < 0)
            continue;
        const qsizetype at = from + found;
        if (at + recordsBetween.size() > bodyEnd)
            break;
        pieces.append({start, at + recordEnd});
        start = at + nextRecord;
    }
    // One long record, such as a single giant stroke, gains nothing from a copy of itself.
    if (pieces.isEmpty())
        return std::nullopt;
    pieces.append({start, bodyEnd});

    QList<PoolTask<std::optional<QJsonArray>>> parsing;
    for (qsizetype k = 1; k < pieces.size(); ++k) {
        const auto [from, to] = pieces.at(k);
        parsing.append(PoolTask<std::optional<QJsonArray>>(
            [&contents, from = from, to = to] { return recordsOfPiece(contents, from, to); }));
    }
    std::optional<QJsonArray> records = recordsOfPiece(contents, pieces.first().first, pieces.first().second);
    bool parsed = records.has_value();
    for (PoolTask<std::optional<QJsonArray>> &task : parsing) {
        const std::optional<std::optional<QJsonArray>> piece = task.take();
        if (!piece || !*piece) {
            parsed = false;
            continue;
        }
        if (parsed) {
            for (const QJsonValue &record : **piece)
                records->append(record);
        }
    }
    return parsed ? records : std::nullopt;
}

} // namespace

std::optional<QJsonArray> boardRecords(const QByteArray &contents)
{
    if (std::optional<QJsonArray> records = recordsInPieces(contents))
        return records;
    const QJsonDocument document = QJsonDocument::fromJson(contents);
    if (!document.isObject())
        return std::nullopt;
    return document.object().value(QLatin1String("items")).toArray();
}

QGraphicsItem *boardItemFromRecord(const QJsonObject &record)
{
    StoredPictures pictures(QJsonArray{record});
    pictures.startDecoding();
    return boardItemFromRecord(record, pictures.takePicture(0));
}

QGraphicsItem *boardItemFromRecord(const QJsonObject &record, const PngPicture &picture)
{
    const QString type = record.value(QLatin1String("type")).toString();
    if (type == QLatin1String("postit"))
        return noteFromRecord(record);
    if (type == QLatin1String("freedraw"))
        return strokeFromRecord(record, strokePathFromRecord(record));
    if (type == QLatin1String("arrow"))
        return arrowFromRecord(record);
    if (type == QLatin1String("image"))
        return imageFromRecord(record, picture);
    return nullptr;
}

QList<QGraphicsItem *> boardItemsFromRecords(const QJsonArray &records, const PictureTexts &texts)
{
    StoredPictures pictures(records, texts);
    pictures.startDecoding();
    return boardItemsFromRecords(records, pictures);
}

QList<QGraphicsItem *> boardItemsFromRecords(const QJsonArray &records, StoredPictures &pictures,
                                             const std::function<void()> &pictureTaken)
{
    // Nearly all of a board's values are its strokes' points: their paths are read on every core
    // while this thread makes the notes and lines, which must be made here.
    QList<qsizetype> strokes;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!pictures.holdsPicture(i) && isStrokeRecord(records.at(i)))
            strokes.append(i);
    }
    const qsizetype chunk = qMax<qsizetype>(16, strokes.size() / (4 * qMax(1, QThread::idealThreadCount())) + 1);
    QList<PoolTask<QList<QPainterPath>>> reading;
    // A few strokes, however long, are read here when their turn comes.
    const bool onPool = strokes.size() > chunk;
    for (qsizetype from = 0; onPool && from < strokes.size(); from += chunk) {
        const qsizetype to = qMin(from + chunk, strokes.size());
        reading.append(PoolTask<QList<QPainterPath>>([&records, &strokes, from, to] {
            QList<QPainterPath> paths;
            paths.reserve(to - from);
            for (qsizetype k = from; k < to; ++k)
                paths.append(strokePathFromRecord(records.at(strokes.at(k)).toObject()));
            return paths;
        }));
    }

    // The pictures are taken last: the other items are made while they decode, rather than the
    // first picture's decoding waited for, or done here.
    QList<QGraphicsItem *> made(records.size(), nullptr);
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!pictures.holdsPicture(i) && (!onPool || !isStrokeRecord(records.at(i))))
            made[i] = boardItemFromRecord(records.at(i).toObject(), PngPicture());
    }
    for (qsizetype c = 0; c < reading.size(); ++c) {
        // A task that never ran leaves its strokes to be read here: no stroke is ever left out.
        const std::optional<QList<QPainterPath>> paths = reading[c].take();
        const qsizetype from = c * chunk;
        const qsizetype to = qMin(from + chunk, strokes.size());
        for (qsizetype k = from; k < to; ++k) {
            const QJsonObject record = records.at(strokes.at(k)).toObject();
            made[strokes.at(k)] = strokeFromRecord(record, paths ? paths->at(k - from) : strokePathFromRecord(record));
        }
    }
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!pictures.holdsPicture(i))
            continue;
        made[i] = boardItemFromRecord(records.at(i).toObject(), pictures.takePicture(i));
        if (pictureTaken)
            pictureTaken();
    }
    QList<QGraphicsItem *> items;
    items.reserve(records.size());
    // Among items of one kind the one added last is on top, and the file lists the topmost first.
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        if (made.at(i))
            items.append(made.at(i));
    }
    return items;
}

void releaseInBackground(QJsonArray &&records)
{
    // The last reference goes with the task, so that the values are freed there and not here.
    auto *doomed = new QJsonArray(std::move(records));
    records = QJsonArray();
    ThreadHandOver::handOver(doomed);
    QThreadPool::globalInstance()->start([doomed] {
        ThreadHandOver::takeOver(doomed);
        delete doomed;
    });
}
