#include "board/history.h"

#include "board/items/arrowlineitem.h"
#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stackingchange.h"
#include "board/items/stickynoteitem.h"

#include <QGraphicsScene>
#include <QImage>
#include <QLineF>
#include <QPixmap>

namespace {

// Registered at load time so the name can be looked up before any snapshot exists.
[[maybe_unused]] const int strokeRecordTypeId =
    qRegisterMetaType<StrokeRecord>("std::pair<QPainterPath,QColor>");

const QString strokeKind = QStringLiteral("FreeDraw");
const QString noteKind = QStringLiteral("StickyNote");
const QString lineKind = QStringLiteral("ArrowLine");
const QString pictureKind = QStringLiteral("Pixmap");

// A view of the value a variant holds, without copying it; null when it holds another type.
template<typename T>
const T *heldValue(const QVariant &variant)
{
    if (variant.metaType() != QMetaType::fromType<T>())
        return nullptr;
    return static_cast<const T *>(variant.constData());
}

template<typename T>
bool sameHeldValue(const QVariant &a, const QVariant &b)
{
    const T *x = heldValue<T>(a);
    const T *y = heldValue<T>(b);
    if (!x || !y)
        return !x && !y;
    return *x == *y;
}

bool samePicture(const QVariant &a, const QVariant &b)
{
    const QPixmap *x = heldValue<QPixmap>(a);
    const QPixmap *y = heldValue<QPixmap>(b);
    if (!x || !y)
        return !x && !y;
    // Copies of one picture share a key; only a real difference is worth a pixel comparison.
    if (x->cacheKey() == y->cacheKey())
        return true;
    if (x->size() != y->size())
        return false;
    return x->toImage() == y->toImage();
}

bool sameStroke(const QVariant &a, const QVariant &b)
{
    const StrokeRecord *x = heldValue<StrokeRecord>(a);
    const StrokeRecord *y = heldValue<StrokeRecord>(b);
    if (!x || !y)
        return !x && !y;
    // A path compares its own data first, so an unchanged stroke costs nothing here.
    return x->first == y->first && x->second == y->second;
}

// The board items of the scene snapshotted last, topmost first, and the stacking generation they
// were sorted in. Sorting every item of a full board is most of a snapshot's cost, while the order
// only changes when an item is added, removed, re-parented or lifted.
struct StackingCache
{
    const QGraphicsScene *scene = nullptr;
    quint64 generation = 0;
    QList<const QGraphicsItem *> items;
};

StackingCache &stackingCache()
{
    static StackingCache cache;
    return cache;
}

} // namespace

bool recordItem(const QGraphicsItem *item, ItemState &state)
{
    // Each board item class keeps its base's type number; anything else (the notes' text items,
    // a third of a full board) is turned away before the casts.
    switch (item->type()) {
    case QGraphicsItem::UserType: // what a QGraphicsObject such as the note answers
    case QGraphicsPathItem::Type:
    case QGraphicsLineItem::Type:
    case QGraphicsPixmapItem::Type:
        break;
    default:
        return false;
    }
    if (const auto *stroke = dynamic_cast<const FreeDrawItem *>(item)) {
        state = {strokeKind, stroke->pos(),
                 QVariant::fromValue(StrokeRecord(stroke->path(), stroke->getColor()))};
    } else if (const auto *note = dynamic_cast<const StickyNoteItem *>(item)) {
        state = {noteKind, note->pos(), QVariant::fromValue(note->getNoteColor())};
    } else if (const auto *line = dynamic_cast<const ArrowLineItem *>(item)) {
        state = {lineKind, line->pos(), QVariant::fromValue(line->line())};
    } else if (const auto *picture = dynamic_cast<const ResizablePixmapItem *>(item)) {
        state = {pictureKind, picture->pos(), QVariant::fromValue(picture->pixmap())};
    } else {
        return false;
    }
    return true;
}

BoardSnapshot takeSnapshot(const QGraphicsScene &scene)
{
    StackingCache &cache = stackingCache();
    const quint64 generation = boardStackingGeneration().load(std::memory_order_relaxed);
    BoardSnapshot snapshot;
    ItemState state;
    if (cache.scene == &scene && cache.generation == generation) {
        snapshot.reserve(cache.items.size());
        for (const QGraphicsItem *item : std::as_const(cache.items)) {
            if (recordItem(item, state))
                snapshot.append(std::move(state));
        }
        return snapshot;
    }
    const QList<QGraphicsItem *> items = scene.items(Qt::DescendingOrder);
    QList<const QGraphicsItem *> recorded;
    // A child's place also depends on its parent's, which no board item reports.
    bool onlyTopLevel = true;
    for (const QGraphicsItem *item : items) {
        if (recordItem(item, state)) {
            snapshot.append(std::move(state));
            recorded.append(item);
            onlyTopLevel = onlyTopLevel && !item->parentItem();
        }
    }
    cache = onlyTopLevel ? StackingCache{&scene, generation, std::move(recorded)} : StackingCache{};
    return snapshot;
}

bool sameItemState(const ItemState &a, const ItemState &b)
{
    if (a.type != b.type || a.pos != b.pos)
        return false;
    if (a.type == strokeKind)
        return sameStroke(a.data, b.data);
    if (a.type == noteKind)
        return sameHeldValue<StickyNoteItem::NoteColor>(a.data, b.data);
    if (a.type == lineKind)
        return sameHeldValue<QLineF>(a.data, b.data);
    if (a.type == pictureKind)
        return samePicture(a.data, b.data);
    return true;
}

bool sameSnapshot(const BoardSnapshot &a, const BoardSnapshot &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameItemState(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

QGraphicsItem *itemFromState(const ItemState &state)
{
    if (state.type == strokeKind) {
        auto *stroke = new FreeDrawItem(nullptr);
        const StrokeRecord record = state.data.value<StrokeRecord>();
        stroke->updatePath(record.first);
        stroke->setColor(record.second);
        stroke->setPos(state.pos);
        return stroke;
    }
    if (state.type == noteKind) {
        auto *note = new StickyNoteItem(nullptr);
        note->setNoteColor(state.data.value<StickyNoteItem::NoteColor>());
        note->setPos(state.pos);
        return note;
    }
    if (state.type == lineKind) {
        auto *line = new ArrowLineItem(QPointF(0, 0), QPointF(0, 0), nullptr);
        line->setLine(state.data.value<QLineF>());
        line->setPos(state.pos);
        return line;
    }
    if (state.type == pictureKind) {
        const QPixmap picture = state.data.value<QPixmap>();
        if (picture.isNull())
            return nullptr;
        auto *item = new ResizablePixmapItem(picture);
        item->setPos(state.pos);
        return item;
    }
    return nullptr;
}

void rebuildScene(QGraphicsScene &scene, const BoardSnapshot &snapshot)
{
    scene.clear();
    // Bottom-most first: among items of equal z the later one lies on top, so the recorded
    // stacking comes back and the next snapshot equals this one.
    for (auto it = snapshot.crbegin(); it != snapshot.crend(); ++it) {
        if (QGraphicsItem *item = itemFromState(*it))
            scene.addItem(item);
    }
}

bool recordSnapshot(QList<BoardSnapshot> &undoStack, QList<BoardSnapshot> &redoStack,
                    const BoardSnapshot &snapshot, int maxSteps)
{
    // An empty history already stands for an empty board: the scene reports a change when its view
    // is first shown, and recording that would let undo take a fresh board's first item away.
    const bool unchanged = undoStack.isEmpty() ? snapshot.isEmpty()
                                               : sameSnapshot(snapshot, undoStack.constLast());
    if (unchanged)
        return false;
    undoStack.append(snapshot);
    if (undoStack.size() > maxSteps)
        undoStack.removeFirst();
    if (!redoStack.isEmpty())
        redoStack.clear();
    return true;
}
