/*
 * Joins pieces of a stream into lines; pending and skippingLongLine carry an unfinished line from
 * one feed() to the next.
 */
#include "app/requestlinereader.h"

RequestLineReader::RequestLineReader(qsizetype maxLineSize)
    : maxLineSize(maxLineSize)
{
}

QByteArrayList RequestLineReader::feed(const QByteArray &data)
{
    QByteArrayList lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype end = data.indexOf('\n', start);
        const qsizetype pieceEnd = end < 0 ? data.size() : end + 1;
        const qsizetype pieceSize = pieceEnd - start;
        if (!skippingLongLine && pending.size() + pieceSize <= maxLineSize) {
            pending.append(data.constData() + start, pieceSize);
        } else {
            // With a limit of 8, 6 bytes pending and a piece of 3 make 9: both are dropped, and so
            // is the rest up to '\n'.
            pending.clear();
            skippingLongLine = true;
        }
        if (end >= 0) {
            if (!skippingLongLine)
                lines.append(pending);
            pending.clear();
            skippingLongLine = false;
        }
        start = pieceEnd;
    }
    return lines;
}
