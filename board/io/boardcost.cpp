#include "board/io/boardcost.h"

#include "board/io/boarddocument.h"

#include <QJsonObject>
#include <QStringView>
#include <QJsonValue>
#include <QLatin1String>

#include <algorithm>

namespace BoardCost {

qint64 noteCost(const QString &text)
{
    // A longer text is cut when the note is built, so it costs no more than the cut one.
    const QStringView kept = QStringView(text).left(maxLoadedNoteTextLength);
    // Any of the characters that start a paragraph of a note's text; a pair of CR and LF is
    // counted twice, which only overestimates.
    const qsizetype breaks = std::count_if(kept.cbegin(), kept.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1);
    });
    return noteBytes + noteTextUnitBytes * kept.size() + noteParagraphBytes * breaks;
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
        if (type == QLatin1String("postit"))
            total += noteCost(record.value(QLatin1String("text")).toString());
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
