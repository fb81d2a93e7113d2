#pragma once

#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QRandomGenerator>
#include <QRectF>

class QGraphicsScene;
class StickyNoteItem;

// A full board, built the way the file reader builds one: 500 notes, 500 strokes of 200 points
// and 4 full-HD pictures, or scale times as many notes and strokes. Notes and pictures keep out
// of workArea, where the pen and the dragged note go; strokes lie anywhere, as strokes do.
struct HeavyBoard
{
    static constexpr int noteCount = 500;
    static constexpr int strokeCount = 500;
    static constexpr int strokePoints = 200;
    static constexpr int pictureCount = 4;

    // Adds the content to the scene; the last note added is the one the drag case moves.
    static StickyNoteItem *populate(QGraphicsScene *scene, const QRectF &workArea, int scale = 1,
                                    bool withPictures = true);
    // Where the dragged note lies: over notes and pictures, in plain sight.
    static QPointF draggedNotePos(const QRectF &workArea);
};

// A 1920 × 1080 photo-like picture: gradients and some texture, so PNG has real work.
QPixmap fullHdPicture(int seed);
// A photo-like picture of any size, made the same way.
QPixmap photoLikePicture(const QSize &size, int seed);

// A board of photos: the heavy board's notes and strokes with 8 twelve-megapixel photos.
struct PhotoBoard
{
    static constexpr int photoCount = 8;
    static QSize photoSize() { return QSize(4000, 3000); }
    static void populate(QGraphicsScene *scene, const QRectF &workArea);
};

// A hand's path of the given number of points, each step a few units, kept inside bounds: the
// heading turns a little at every step.
QPainterPath randomWalk(QRandomGenerator &random, QPointF start, int points, qreal step, const QRectF &bounds);

// A random walk proper: every step of the given length goes in a direction of its own.
QPainterPath shortRandomWalk(QRandomGenerator &random, QPointF start, int points, qreal step, const QRectF &bounds);

// The note the drag case moves: a short text, its lower part free of text to press on.
StickyNoteItem *addDraggedNote(QGraphicsScene *scene, const QPointF &pos);
