#include "board/items/strokeindex.h"

#include <QPainter>
#include <QVarLengthArray>

namespace {

constexpr int runLength = 64;

bool sameElement(const QPainterPath::Element &a, const QPainterPath::Element &b)
{
    return a.x == b.x && a.y == b.y && a.type == b.type;
}

} // namespace

void StrokeIndex::clear()
{
    runs.clear();
    indexed.clear();
}

bool StrokeIndex::update(const QPainterPath &path)
{
    const int count = path.elementCount();
    // Usually the new path is the old one and a few segments more: only the tail is indexed again.
    // The indexed elements are kept in a plain array: the path hands out its elements one call
    // at a time, and this check covers the whole stroke at every new segment.
    const int oldCount = int(indexed.size());
    int same = 0;
    const int limit = qMin(oldCount, count);
    const QPainterPath::Element *before = indexed.constData();
    while (same < limit && sameElement(before[same], path.elementAt(same)))
        ++same;
    return updateFrom(path, same);
}

bool StrokeIndex::extend(const QPainterPath &path)
{
    const int oldCount = int(indexed.size());
    if (path.elementCount() < oldCount)
        return update(path);
    return updateFrom(path, oldCount);
}

bool StrokeIndex::updateFrom(const QPainterPath &path, int same)
{
    const int count = path.elementCount();
    // The elements kept from the indexed path are known to be straight; only the new ones are checked.
    for (int i = same; i < count; ++i) {
        const QPainterPath::ElementType type = path.elementAt(i).type;
        if (type != QPainterPath::MoveToElement && type != QPainterPath::LineToElement) {
            clear();
            unchanged = 0;
            return false;
        }
    }
    unchanged = same;
    // Runs holding changed elements go, and so does a last run that is not full yet: the new
    // segments continue it.
    while (!runs.isEmpty() && runs.constLast().last >= same)
        runs.removeLast();
    if (!runs.isEmpty() && runs.constLast().last - runs.constLast().first < runLength)
        runs.removeLast();
    indexFrom(path, runs.isEmpty() ? 0 : runs.constLast().last);
    indexed.resize(same);
    for (int i = same; i < count; ++i)
        indexed.append(path.elementAt(i));
    return true;
}

void StrokeIndex::indexFrom(const QPainterPath &path, int element)
{
    const int count = path.elementCount();
    int first = element;
    while (first < count - 1) {
        const int last = qMin(first + runLength, count - 1);
        const QPainterPath::Element &start = path.elementAt(first);
        qreal left = start.x, right = start.x, top = start.y, bottom = start.y;
        for (int i = first + 1; i <= last; ++i) {
            const QPainterPath::Element &e = path.elementAt(i);
            left = qMin(left, e.x);
            right = qMax(right, e.x);
            top = qMin(top, e.y);
            bottom = qMax(bottom, e.y);
        }
        const QRectF bounds(QPointF(left, top), QPointF(right, bottom));
        runs.append({first, last, bounds, runs.isEmpty() ? bounds : runs.constLast().boundsSoFar.united(bounds)});
        first = last;
    }
}

QRectF StrokeIndex::pointBounds() const
{
    return runs.isEmpty() ? QRectF() : runs.constLast().boundsSoFar;
}

void StrokeIndex::paint(QPainter *painter, const QPainterPath &path, const QRectF &area, qreal margin) const
{
    QVarLengthArray<QPointF, runLength + 1> points;
    for (const Run &run : runs) {
        if (!area.isNull() && !run.bounds.adjusted(-margin, -margin, margin, margin).intersects(area))
            continue;
        points.clear();
        for (int i = run.first; i <= run.last; ++i) {
            const QPainterPath::Element &e = path.elementAt(i);
            // A move-to inside a run starts a new piece of the stroke.
            if (e.type == QPainterPath::MoveToElement && i > run.first) {
                if (points.size() > 1)
                    painter->drawPolyline(points.constData(), int(points.size()));
                points.clear();
            }
            points.append(QPointF(e.x, e.y));
        }
        if (points.size() > 1)
            painter->drawPolyline(points.constData(), int(points.size()));
    }
}
