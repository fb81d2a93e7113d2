#pragma once

#include <QList>
#include <QSize>
#include <QtGlobal>

class QGraphicsItem;

// The most memory a board's pictures may take together once decoded (about forty photos of
// twelve megapixels): opening a file or inserting a picture that would need more is refused,
// so that no board can exhaust a laptop's memory.
constexpr qint64 maxBoardPictureBytes = qint64(2) << 30;

// The most one picture may take: the reader takes no larger one from a file, and a resize grows
// no picture beyond it, so that every picture saved can be read again.
constexpr qint64 maxPictureBytes = qint64(256) << 20;

// What a picture of this size takes on the board: a pixmap of four bytes a pixel.
qint64 decodedPictureBytes(const QSize &size);

// What the pictures among these items take now.
qint64 boardPictureBytes(const QList<QGraphicsItem *> &items);

// What a board may still take in pictures, answered by the scene that holds them: besides the
// pictures shown, the history keeps those erased, replaced or resized. A scene that is no board
// sets no bound.
class PictureRoom
{
public:
    virtual ~PictureRoom() = default;
    // Bytes that new pictures may still take.
    virtual qint64 pictureRoom() const = 0;
    // A picture was turned away for want of room, in the middle of a gesture: the user is told
    // once the gesture is over.
    virtual void pictureRefused() = 0;
};
