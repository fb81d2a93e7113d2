/*
 * Estimates a board's memory from its JSON records alone, adding a fixed cost per known type plus
 * a share for text length or stroke points.
 */
#include "board/io/boardcost.h"

#include "board/io/boarddocument.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>

namespace BoardCost {

// Ranges from 26,624 bytes for an empty text to 6,426,624 at 100,000 units or more.
qint64 noteCost(qsizetype textLength)
{
    // A longer text is cut when the note is built, so it costs no more than the cut one.
    return noteBytes + noteTextUnitBytes * qMin<qsizetype>(textLength, maxLoadedNoteTextLength);
}

qint64 strokeCost(qsizetype points)
{
    // No cap here, as strokes load with all their points: 200 points give 8,192 + 19,200 = 27,392
    // bytes.
    return strokeBytes + strokePointBytes * points;
}

qint64 estimatedItemBytes(const QJsonArray &records)
{
    qint64 total = 0;
    for (const QJsonValue &value : records) {
        const QJsonObject record = value.toObject();
        const QString type = record.value(QLatin1String("type")).toString();
        // These type names must match those in boardItemFromRecord(), or an item would be built
        // yet counted as nothing.
        if (type == QLatin1String("postit"))
            total += noteCost(record.value(QLatin1String("text")).toString().size());
        else if (type == QLatin1String("freedraw"))
            total += strokeCost(record.value(QLatin1String("path")).toArray().size());
        else if (type == QLatin1String("arrow"))
            total += lineBytes;
        else if (type == QLatin1String("image"))
            total += pictureItemBytes;
    }
    return total;
}

} // namespace BoardCost
