/*
 * Turns a board into the bytes of a recovery copy and reads back the header line of such a copy.
 * recoveryBoardOf comes first, on the GUI thread, and its result feeds the RecoveryCopyContents
 * constructor, which builds the JSON, the header and the thumbnail; writeTo then weaves the
 * picture texts into the JSON as it writes. On the way back readRecoveryHeader checks version and
 * length before it takes the details. Picture texts and images match their records only by order,
 * which the loops here have to keep.
 */
#include "board/io/recoverycopy.h"

#include "board/io/boarddocument.h"
#include "board/items/arrowlineitem.h"
#include "board/items/pngpicture.h"
#include "board/items/stickynoteitem.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>

namespace {

const QLatin1String formatKey("tablora-recovery");
// Stored as the number under formatKey. readRecoveryHeader accepts only an equal number, so
// raising it makes the copies already on disk unreadable.
constexpr int formatVersion = 1;
// Far beyond any header the program writes (its picture is a few kilobytes); a longer first
// line is no header of ours and is not read whole.
constexpr qint64 maxHeaderBytes = 4 << 20;

QString problemText(const char *text)
{
    return QCoreApplication::translate("RecoveryCopy", text);
}

// An invalid time becomes JSON null, which timeFrom turns back into an invalid time. Whole
// milliseconds survive the trip, so a file time can later be compared for equality.
QJsonValue timeValue(const QDateTime &time)
{
    return time.isValid() ? QJsonValue(time.toMSecsSinceEpoch()) : QJsonValue();
}

QDateTime timeFrom(const QJsonValue &value)
{
    return value.isDouble() ? QDateTime::fromMSecsSinceEpoch(qint64(value.toDouble())) : QDateTime();
}

bool writeAll(QIODevice &device, const char *data, qsizetype size)
{
    return device.write(data, size) == size;
}

} // namespace

std::optional<RecoveryBoard> recoveryBoardOf(const QList<ItemState> &records)
{
    RecoveryBoard board;
    board.records = records;
    bool textsKnown = true;
    // The loop goes on after a picture without text, so that one call starts the encoding of all
    // those still missing instead of one per call.
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (recordKind(records.at(i)) != BoardItemKind::Picture)
            continue;
        const PngPicture picture = records.at(i).data.value<PngPicture>();
        if (!picture.hasBase64()) {
            picture.encodeInBackground();
            textsKnown = false;
            continue;
        }
        board.pictureTexts.append(picture.base64());
        board.pictureImages.append(picture.pixmap().toImage());
        // The picture object itself belongs to the GUI thread; its text and pixels go instead.
        board.records[i].data = QVariant();
    }
    if (!textsKnown)
        return std::nullopt;
    return board;
}

RecoveryCopyContents::RecoveryCopyContents(const RecoveryDetails &details, const RecoveryBoard &board)
{
    QJsonArray records;
    qsizetype picture = 0;
    for (const ItemState &state : board.records) {
        const QJsonObject record = boardItemRecord(state);
        if (record.isEmpty())
            continue;
        if (recordKind(state) == BoardItemKind::Picture)
            texts.append(board.pictureTexts.value(picture++));
        records.append(record);
    }
    QJsonObject document;
    document.insert(QLatin1String("items"), records);
    json = QJsonDocument(document).toJson(QJsonDocument::Indented);
    places = pictureTextPlaces(json, texts.size());
    if (places.size() != texts.size()) {
        // Not the document expected: the texts go into the records, as the writer would put them.
        QJsonArray whole;
        qsizetype text = 0;
        for (QJsonValueRef value : records) {
            QJsonObject record = value.toObject();
            if (record.value(QLatin1String("type")).toString() == QLatin1String("image"))
                record.insert(QLatin1String("imageData"), QString::fromLatin1(texts.value(text++)));
            whole.append(record);
        }
        document.insert(QLatin1String("items"), whole);
        json = QJsonDocument(document).toJson(QJsonDocument::Indented);
        places.clear();
        texts.clear();
    }

    // The length of everything after the header, which readRecoveryHeader compares with the rest
    // of the file: JSON of 500 bytes with texts of 2000 and 3000 gives 5500.
    qint64 boardBytes = json.size();
    for (const QByteArray &text : std::as_const(texts))
        boardBytes += text.size();

    QJsonObject head;
    head.insert(formatKey, formatVersion);
    head.insert(QLatin1String("boardBytes"), boardBytes);
    head.insert(QLatin1String("originalPath"), details.originalPath);
    head.insert(QLatin1String("name"), details.name);
    head.insert(QLatin1String("changedAt"), timeValue(details.changedAt));
    head.insert(QLatin1String("originalModified"), timeValue(details.originalModified));
    head.insert(QLatin1String("thumbnail"), QString::fromLatin1(base64Png(recoveryThumbnail(board))));
    // The compact form escapes every line break inside strings, so the header is one line.
    header = QJsonDocument(head).toJson(QJsonDocument::Compact) + '\n';
}

qint64 RecoveryCopyContents::size() const
{
    qint64 total = header.size() + json.size();
    for (const QByteArray &text : texts)
        total += text.size();
    return total;
}

bool RecoveryCopyContents::writeTo(QIODevice &device) const
{
    if (!writeAll(device, header.constData(), header.size()))
        return false;
    // done is how much of json is already written. With places 40 and 90 in 120 bytes of json, the
    // order is bytes 0 to 39, the first text, 40 to 89, the second text, then 90 to 119. The
    // places must ascend, or a length would be negative.
    qsizetype done = 0;
    for (qsizetype i = 0; i < places.size(); ++i) {
        const QByteArray &text = texts.at(i);
        if (!writeAll(device, json.constData() + done, places.at(i) - done)
            || !writeAll(device, text.constData(), text.size()))
            return false;
        done = places.at(i);
    }
    return writeAll(device, json.constData() + done, json.size() - done);
}

std::optional<RecoveryHeader> readRecoveryHeader(QIODevice &device, QString *problem)
{
    const auto refuse = [problem](const char *text) -> std::optional<RecoveryHeader> {
        if (problem)
            *problem = problemText(text);
        return std::nullopt;
    };
    if (device.size() == 0)
        return refuse(QT_TRANSLATE_NOOP("RecoveryCopy", "La copia está vacía."));
    // A line longer than the limit comes back without its line break, so the check below refuses
    // it just like a file cut off inside its header.
    const QByteArray line = device.readLine(maxHeaderBytes);
    if (!line.endsWith('\n'))
        return refuse(QT_TRANSLATE_NOOP("RecoveryCopy", "La copia está dañada: no tiene encabezado."));
    const QJsonDocument document = QJsonDocument::fromJson(line);
    const QJsonObject head = document.object();
    if (!document.isObject() || !head.value(formatKey).isDouble())
        return refuse(QT_TRANSLATE_NOOP("RecoveryCopy", "La copia está dañada: no tiene encabezado."));
    if (head.value(formatKey).toInt() != formatVersion)
        return refuse(QT_TRANSLATE_NOOP("RecoveryCopy", "La copia es de otra versión del programa."));

    RecoveryHeader header;
    // A missing or non-numeric length becomes -1. That passes the incomplete check, as rest is not
    // below -1, and is caught by the one after it. With 5500 expected, 5000 bytes left count as
    // incomplete and 6000 as damaged.
    header.boardBytes = qint64(head.value(QLatin1String("boardBytes")).toDouble(-1));
    const qint64 rest = device.size() - device.pos();
    if (rest < header.boardBytes)
        return refuse(QT_TRANSLATE_NOOP("RecoveryCopy", "La copia está incompleta."));
    if (header.boardBytes < 0 || rest != header.boardBytes)
        return refuse(QT_TRANSLATE_NOOP("RecoveryCopy", "La copia está dañada: su tamaño no es el esperado."));
    header.details.originalPath = head.value(QLatin1String("originalPath")).toString();
    header.details.name = head.value(QLatin1String("name")).toString();
    header.details.changedAt = timeFrom(head.value(QLatin1String("changedAt")));
    header.details.originalModified = timeFrom(head.value(QLatin1String("originalModified")));
    // A thumbnail that does not decode leaves a null image and does not refuse the copy: the board
    // can still be read without it.
    header.thumbnail = QImage::fromData(QByteArray::fromBase64(head.value(QLatin1String("thumbnail")).toString().toLatin1()), "PNG");
    return header;
}

QImage recoveryThumbnail(const RecoveryBoard &board)
{
    QImage thumbnail(recoveryThumbnailWidth, recoveryThumbnailHeight, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::white);
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::Antialiasing);
    // The board's 1920 units map to 192 pixels, a scale of 0.1, so the thinnest pen below is 10
    // units: a pen 3 wide is drawn as 10, one pixel, while a pen 20 wide keeps its width and gives
    // two.
    const qreal scale = qreal(recoveryThumbnailWidth) / 1920.0;
    painter.scale(scale, scale);
    // At a tenth of its size a pen line would all but vanish; a pixel at least stays.
    const qreal thinnest = 1.0 / scale;

    // The pictures are counted first because the drawing loop runs from the last record to the
    // first: with three pictures the first one met takes index 2, the next 1, then 0.
    qsizetype picture = 0;
    for (const ItemState &state : board.records) {
        if (recordKind(state) == BoardItemKind::Picture)
            ++picture;
    }
    // Bottommost first, as the board stacks them.
    for (auto it = board.records.crbegin(); it != board.records.crend(); ++it) {
        const ItemState &state = *it;
        switch (recordKind(state)) {
        case BoardItemKind::Stroke: {
            const StrokeRecord stroke = state.data.value<StrokeRecord>();
            painter.setPen(QPen(stroke.second, qMax<qreal>(state.penWidth, thinnest), Qt::SolidLine, Qt::RoundCap,
                                Qt::RoundJoin));
            // A line drawn earlier leaves its brush set; without this reset the stroke's path
            // would be filled with that colour.
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(stroke.first.translated(state.pos));
            break;
        }
        case BoardItemKind::Line: {
            const QLineF line = state.data.value<QLineF>().translated(state.pos);
            painter.setPen(QPen(state.penColor, qMax<qreal>(state.penWidth, thinnest)));
            painter.drawLine(line);
            painter.setBrush(state.penColor);
            painter.drawPolygon(arrowHead(line, state.penWidth));
            break;
        }
        case BoardItemKind::Note:
            painter.fillRect(notePaperRect().translated(state.pos),
                             notePaperColor(state.data.value<StickyNoteItem::NoteColor>()));
            break;
        case BoardItemKind::Picture: {
            // The index moves before the null check, so a picture without pixels is skipped
            // without shifting the images of those that follow.
            const QImage image = board.pictureImages.value(--picture);
            if (!image.isNull())
                painter.drawImage(QRectF(state.pos, image.deviceIndependentSize()), image);
            break;
        }
        case BoardItemKind::None:
            break;
        }
    }
    return thumbnail;
}
