#pragma once

#include <QList>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// A stroke's points cut into runs of consecutive segments, each with the bounds of its points,
// so that a long stroke grows and paints by the runs it touches instead of as a whole.
class StrokeIndex
{
public:
    // Catches up with path, reusing the runs before the first element that differs from the
    // path indexed last time. Returns false for paths it cannot paint (curves).
    bool update(const QPainterPath &path);
    // As update(), for a caller that knows path to begin with the path indexed last time: the
    // kept elements are not compared again, so a growing stroke costs the same at any length.
    bool extend(const QPainterPath &path);
    // How many leading elements the last update kept from the path indexed before it.
    int unchangedElements() const { return unchanged; }
    void clear();

    // Bounds of every point of the path; empty for a path of fewer than two elements.
    QRectF pointBounds() const;
    // Strokes the runs whose points, widened by margin, meet area; a run starts where the
    // previous one ended, so the stroke stays joined.
    void paint(QPainter *painter, const QPainterPath &path, const QRectF &area, qreal margin) const;

private:
    struct Run
    {
        int first; // index of the run's first point (a segment's start, or a move-to)
        int last;  // index of its last point
        QRectF bounds;
        QRectF boundsSoFar; // of this run and all before it
    };

    bool updateFrom(const QPainterPath &path, int same);
    void indexFrom(const QPainterPath &path, int element);

    QList<Run> runs;
    QList<QPainterPath::Element> indexed;
    int unchanged = 0;
};
