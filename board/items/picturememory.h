#pragma once

#include <QList>
#include <QSize>
#include <QtGlobal>

class QGraphicsItem;

// The most memory a board's pictures may take together once decoded (about forty photos of
// twelve megapixels): opening a file or inserting a picture that would need more is refused,
// so that no board can exhaust a laptop's memory.
constexpr qint64 maxBoardPictureBytes = qint64(2) << 30;

// What a picture of this size takes on the board: a pixmap of four bytes a pixel.
qint64 decodedPictureBytes(const QSize &size);

// What the pictures among these items take now.
qint64 boardPictureBytes(const QList<QGraphicsItem *> &items);
