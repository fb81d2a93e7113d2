/*
 * Builds the boards that the timings run on, repeatable because the random choices come from fixed
 * or caller-given seeds. Both populate methods fill a scene the caller supplies, with pictures at
 * z 0, notes at z 1 and strokes at z 2, so stacking follows the kind and, within a kind, the order
 * of adding. HeavyBoard adds pictures, then strokes, then notes, and the note to be dragged last.
 * PhotoBoard adds its larger photos first and leaves the rest to HeavyBoard.
 */
#include "bench/heavyboard.h"

#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"

#include <QGraphicsScene>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

QPixmap fullHdPicture(int seed)
{
    return photoLikePicture(QSize(1920, 1080), seed);
}

QPixmap photoLikePicture(const QSize &size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // Blobs as many and as large, for the picture's width, as on a full-HD one.
    const int scale = size.width();
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv((seed * 70) % 360, 120, 240));
    sky.setColorAt(1, QColor::fromHsv((seed * 70 + 140) % 360, 200, 90));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(seed);
    painter.setPen(Qt::NoPen);
    // Count and radius both grow with the width: 1920 gives 300 blobs of radius 20 to 159, 4000
    // gives 625 of radius 20 to 310.
    for (int i = 0; i < 300 * scale / 1920; ++i) {
        const QPointF centre(random.bounded(size.width()), random.bounded(size.height()));
        const qreal radius = 20 + random.bounded(140 * scale / 1920);
        QRadialGradient blob(centre, radius);
        blob.setColorAt(0, QColor::fromHsv(random.bounded(360), 160, 220, 160));
        blob.setColorAt(1, QColor(0, 0, 0, 0));
        painter.setBrush(blob);
        painter.drawEllipse(centre, radius, radius);
    }
    // The painter has to finish before scanLine writes the same pixels directly.
    painter.end();
    // Sensor-like noise in the low bits, as in a photograph.
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            // The top three bits give 0 to 7, so n runs from -3 to 4. The same n goes to all three
            // channels, which shifts brightness more than hue, and qBound stops a channel at 0 or
            // 255 instead of letting it wrap.
            const int n = int(state >> 29) - 3;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255),
                           qBound(0, qBlue(p) + n, 255));
        }
    }
    return QPixmap::fromImage(image);
}

// The start counts as one of the points, so 200 points make 199 segments.
QPainterPath randomWalk(QRandomGenerator &random, QPointF start, int points, qreal step, const QRectF &bounds)
{
    QPainterPath path(start);
    QPointF p = start;
    QPointF heading(step, 0);
    for (int i = 1; i < points; ++i) {
        // A hand wanders: the heading turns a little at every step.
        heading = QPointF(heading.x() + (random.generateDouble() - 0.5) * step,
                          heading.y() + (random.generateDouble() - 0.5) * step);
        const qreal length = std::hypot(heading.x(), heading.y());
        // The random turn also changes the heading's length, so it is brought back to one step; a
        // zero heading is left alone, as it can't be divided by.
        if (length > 0)
            heading *= step / length;
        QPointF next = p + heading;
        // At the edge the walk turns straight round. The reversed step isn't tested again, so
        // start belongs inside bounds, and bounds should be wide compared with step.
        if (!bounds.contains(next)) {
            heading = -heading;
            next = p + heading;
        }
        p = QPointF(qRound(next.x()), qRound(next.y()));
        // lineTo drops a point equal to the current one, so a step that rounds to nothing moves
        // one unit aside to keep the number of points.
        if (p == path.currentPosition())
            p += QPointF(1, 0);
        path.lineTo(p);
    }
    return path;
}

QPainterPath shortRandomWalk(QRandomGenerator &random, QPointF start, int points, qreal step, const QRectF &bounds)
{
    QPainterPath path(start);
    QPointF p = start;
    for (int i = 1; i < points; ++i) {
        const qreal angle = random.generateDouble() * 2 * M_PI;
        QPointF next(qRound(p.x() + step * std::cos(angle)), qRound(p.y() + step * std::sin(angle)));
        // Flipping the signs takes the opposite direction without drawing another random number.
        if (!bounds.contains(next))
            next = QPointF(qRound(p.x() - step * std::cos(angle)), qRound(p.y() - step * std::sin(angle)));
        if (next == p)
            next += QPointF(1, 0);
        p = next;
        path.lineTo(p);
    }
    return path;
}

StickyNoteItem *addDraggedNote(QGraphicsScene *scene, const QPointF &pos)
{
    auto *note = new StickyNoteItem;
    note->setPos(pos);
    note->setText(QStringLiteral("Arrastrar"));
    note->setNoteColor(StickyNoteItem::Blue);
    note->setZValue(1.0);
    scene->addItem(note);
    return note;
}

StickyNoteItem *HeavyBoard::populate(QGraphicsScene *scene, const QRectF &workArea, int scale,
                                     bool withPictures)
{
    // Strokes draw from this generator before notes do, so an extra draw or a larger scale changes
    // where the notes land.
    QRandomGenerator random(20261218);
    const QRectF sceneRect(0, 0, 1920, 1080);
    const qreal clearRight = workArea.right() + 20;

    // Pictures take nothing from random, so leaving them out changes neither strokes nor notes.
    for (int i = 0; withPictures && i < pictureCount; ++i) {
        auto *picture = new ResizablePixmapItem(fullHdPicture(i + 1));
        picture->setPos(clearRight + 60 * i, 40 * i);
        picture->setZValue(0.0);
        scene->addItem(picture);
    }

    static const char *const colours[] = {"#000000", "#d62828", "#1d4ed8", "#15803d", "#7c3aed"};
    for (int i = 0; i < strokeCount * scale; ++i) {
        auto *stroke = new FreeDrawItem;
        const QPointF start(random.bounded(1900) + 10, random.bounded(1060) + 10);
        stroke->updatePath(shortRandomWalk(random, start, strokePoints, 4.0, sceneRect));
        stroke->setColor(QColor::fromString(QLatin1String(colours[i % 5])));
        stroke->setWidth(2 + i % 4);
        stroke->setZValue(2.0);
        scene->addItem(stroke);
    }

    // One note fewer, since the dragged note below completes the 500 of scale 1.
    for (int i = 0; i < noteCount * scale - 1; ++i) {
        auto *note = new StickyNoteItem;
        // x stays below 1770, and clearRight must be at least one unit less than that for the
        // bound to be positive; y runs from -100 to 929, so a note may start above the scene's
        // top.
        note->setPos(clearRight + random.bounded(int(1920 - 150 - clearRight)),
                     random.bounded(1080 - 150 + 100) - 100);
        note->setText(QStringLiteral("Nota %1: revisar el plan de la semana").arg(i + 1));
        note->setNoteColor(StickyNoteItem::NoteColor(i % 6));
        note->setZValue(1.0);
        scene->addItem(note);
    }
    // Added last, it lies above the other notes at z 1, though strokes at z 2 can still cross it.
    return addDraggedNote(scene, draggedNotePos(workArea));
}

void PhotoBoard::populate(QGraphicsScene *scene, const QRectF &workArea)
{
    for (int i = 0; i < photoCount; ++i) {
        auto *picture = new ResizablePixmapItem(photoLikePicture(photoSize(), i + 1));
        picture->setPos(workArea.right() + 20 + 60 * i, 40 * i);
        picture->setZValue(0.0);
        scene->addItem(picture);
    }
    // No pictures here: the photos above take the place of the full-HD ones.
    HeavyBoard::populate(scene, workArea, 1, false);
}

QPointF HeavyBoard::draggedNotePos(const QRectF &workArea)
{
    // This is 80 units past populate's clearRight, so the note starts among the others and outside
    // the work area.
    return QPointF(workArea.right() + 100, workArea.top() + 60);
}
