#pragma once

#include <QByteArray>
#include <QByteArrayList>

// Cuts what arrives on a channel connection into lines ending in '\n'. A line longer than the
// limit (its '\n' counted) is dropped whole: its tail is never taken for a line of its own, and
// no more than the limit is ever held.
class RequestLineReader
{
public:
    explicit RequestLineReader(qsizetype maxLineSize);

    // The lines that data completes, each with its '\n', in order.
    QByteArrayList feed(const QByteArray &data);

private:
    qsizetype maxLineSize;
    QByteArray pending;
    bool skippingLongLine = false;
};
