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

#include <cmath>

namespace {

// Registered at load time so the name can be looked up before any snapshot exists.
[[maybe_unused]] const int strokeRecordTypeId =
    qRegisterMetaType<StrokeRecord>("std::pair<QPainterPath,QColor>");

const QString strokeKind = QStringLiteral("FreeDraw");
const QString noteKind = QStringLiteral("StickyNote");
const QString lineKind = QStringLiteral("ArrowLine");
const QString pictureKind = QStringLiteral("Pixmap");

bool isKind(const QString &type, const QString &kind)
{
    return type.constData() == kind.constData() || type == kind;
}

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
    const PngPicture *x = heldValue<PngPicture>(a);
    const PngPicture *y = heldValue<PngPicture>(b);
    if (!x || !y)
        return !x && !y;
    // Copies of one picture share a key; only a real difference is worth a pixel comparison.
    if (x->pixmap().cacheKey() == y->pixmap().cacheKey())
        return true;
    if (x->pixmap().size() != y->pixmap().size())
        return false;
    return x->pixmap().toImage() == y->pixmap().toImage();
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

// Which board item class an item belongs to.
enum class BoardKind { None, Stroke, Note, Line, Picture };

BoardKind boardKind(const QGraphicsItem *item)
{
    // Each board item class keeps its base's type number, so one cast per item tells; anything
    // else (the notes' text items, a third of a full board) is turned away before it.
    switch (item->type()) {
    case QGraphicsItem::UserType: // what a QGraphicsObject such as the note answers
        return dynamic_cast<const StickyNoteItem *>(item) ? BoardKind::Note : BoardKind::None;
    case QGraphicsPathItem::Type:
        return dynamic_cast<const FreeDrawItem *>(item) ? BoardKind::Stroke : BoardKind::None;
    case QGraphicsLineItem::Type:
        return dynamic_cast<const ArrowLineItem *>(item) ? BoardKind::Line : BoardKind::None;
    case QGraphicsPixmapItem::Type:
        return dynamic_cast<const ResizablePixmapItem *>(item) ? BoardKind::Picture : BoardKind::None;
    default:
        return BoardKind::None;
    }
}

// The record of an item whose kind is known.
ItemState recordOfKind(const QGraphicsItem *item, BoardKind kind)
{
    switch (kind) {
    case BoardKind::Stroke: {
        const auto *stroke = static_cast<const FreeDrawItem *>(item);
        return {strokeKind, stroke->pos(), QVariant::fromValue(StrokeRecord(stroke->path(), stroke->getColor()))};
    }
    case BoardKind::Note: {
        const auto *note = static_cast<const StickyNoteItem *>(item);
        return {noteKind, note->pos(), QVariant::fromValue(note->getNoteColor())};
    }
    case BoardKind::Line: {
        const auto *line = static_cast<const ArrowLineItem *>(item);
        return {lineKind, line->pos(), QVariant::fromValue(line->line())};
    }
    case BoardKind::Picture: {
        const auto *picture = static_cast<const ResizablePixmapItem *>(item);
        // With its stored form, so that undo and redo bring back a picture that need not be encoded.
        return {pictureKind, picture->pos(), QVariant::fromValue(picture->picture())};
    }
    case BoardKind::None:
        break;
    }
    return {};
}

// Whether the record still tells the item's state exactly, so that the next snapshot can hold it
// again instead of a new one: on a full board only one item changes between two snapshots.
bool recordStillHolds(const QGraphicsItem *item, BoardKind kind, const ItemState &record)
{
    // Exact, unlike QPointF's own comparison, so that a reused record holds the very position.
    // Not a number or an infinity is never taken as unchanged: such a record does not compare
    // equal even to itself.
    const QPointF pos = item->pos();
    if (!std::isfinite(pos.x()) || !std::isfinite(pos.y()) || pos.x() != record.pos.x() || pos.y() != record.pos.y())
        return false;
    switch (kind) {
    case BoardKind::Stroke: {
        const auto *stroke = static_cast<const FreeDrawItem *>(item);
        const StrokeRecord *held = heldValue<StrokeRecord>(record.data);
        // A path shared with the record compares without being walked.
        return held && held->second == stroke->getColor() && held->first == stroke->path();
    }
    case BoardKind::Note: {
        const auto *held = heldValue<StickyNoteItem::NoteColor>(record.data);
        return held && *held == static_cast<const StickyNoteItem *>(item)->getNoteColor();
    }
    case BoardKind::Line: {
        const QLineF *held = heldValue<QLineF>(record.data);
        const QLineF line = static_cast<const ArrowLineItem *>(item)->line();
        return held && std::isfinite(line.x1()) && std::isfinite(line.y1()) && std::isfinite(line.x2())
            && std::isfinite(line.y2()) && held->x1() == line.x1() && held->y1() == line.y1()
            && held->x2() == line.x2() && held->y2() == line.y2();
    }
    case BoardKind::Picture: {
        // Equal keys mean the same pixels: a key changes whenever a picture's data does.
        const PngPicture *held = heldValue<PngPicture>(record.data);
        return held && held->pixmap().cacheKey() == static_cast<const ResizablePixmapItem *>(item)->pixmap().cacheKey();
    }
    case BoardKind::None:
        break;
    }
    return false;
}

// The board items of the scene snapshotted last, topmost first, with their kinds and the records
// taken of them, and the stacking generation they were sorted in. Sorting every item of a full
// board is most of a snapshot's cost, while the order only changes when an item is added,
// removed, deleted, re-parented or lifted; an item cannot be deleted without a new generation.
struct StackingCache
{
    const QGraphicsScene *scene = nullptr;
    quint64 generation = 0;
    QList<std::pair<const QGraphicsItem *, BoardKind>> items;
    BoardSnapshot records;
    // The snapshot taken before records, when both came from the same items, and the places
    // where records differ from it: comparing the two then needs only those places.
    BoardSnapshot previous;
    QList<qsizetype> changed;
};

StackingCache &stackingCache()
{
    static StackingCache cache;
    return cache;
}

// The records share the items' pictures and paths, which must not outlive a closed board.
void forgetSceneWhenDestroyed(const QGraphicsScene &scene)
{
    static QMetaObject::Connection watch;
    static const QGraphicsScene *watched = nullptr;
    if (watched == &scene)
        return;
    QObject::disconnect(watch);
    watched = &scene;
    watch = QObject::connect(&scene, &QObject::destroyed, [] {
        stackingCache() = StackingCache{};
        watched = nullptr;
    });
}

// Where a and b can differ, when they are the last two snapshots taken (in either order) from
// the same items; null otherwise. The cache holds both lists, so their buffers are theirs alone.
const QList<qsizetype> *changesBetween(const BoardSnapshot &a, const BoardSnapshot &b)
{
    const StackingCache &cache = stackingCache();
    if (cache.previous.isEmpty() || cache.previous.size() != cache.records.size())
        return nullptr;
    const ItemState *later = cache.records.constData();
    const ItemState *earlier = cache.previous.constData();
    const bool known = (a.constData() == later && b.constData() == earlier)
        || (a.constData() == earlier && b.constData() == later);
    return known && a.size() == cache.records.size() && b.size() == a.size() ? &cache.changed : nullptr;
}

} // namespace

bool recordItem(const QGraphicsItem *item, ItemState &state)
{
    const BoardKind kind = boardKind(item);
    if (kind == BoardKind::None)
        return false;
    state = recordOfKind(item, kind);
    return true;
}

BoardSnapshot takeSnapshot(const QGraphicsScene &scene)
{
    StackingCache &cache = stackingCache();
    const quint64 generation = boardStackingGeneration().load(std::memory_order_relaxed);
    BoardSnapshot snapshot;
    if (cache.scene == &scene && cache.generation == generation) {
        // Shares the last snapshot's records; the first changed item makes the list its own.
        snapshot = cache.records;
        cache.changed.clear();
        for (qsizetype i = 0; i < cache.items.size(); ++i) {
            const auto &[item, kind] = cache.items.at(i);
            if (!recordStillHolds(item, kind, cache.records.at(i))) {
                snapshot[i] = recordOfKind(item, kind);
                cache.changed.append(i);
            }
        }
        cache.previous = std::exchange(cache.records, snapshot);
        return snapshot;
    }
    const QList<QGraphicsItem *> items = scene.items(Qt::DescendingOrder);
    QList<std::pair<const QGraphicsItem *, BoardKind>> recorded;
    // A child's place also depends on its parent's, which no board item reports.
    bool onlyTopLevel = true;
    for (const QGraphicsItem *item : items) {
        const BoardKind kind = boardKind(item);
        if (kind == BoardKind::None)
            continue;
        snapshot.append(recordOfKind(item, kind));
        recorded.append({item, kind});
        onlyTopLevel = onlyTopLevel && !item->parentItem();
    }
    if (onlyTopLevel) {
        cache = StackingCache{&scene, generation, std::move(recorded), snapshot, {}, {}};
        forgetSceneWhenDestroyed(scene);
    } else {
        cache = StackingCache{};
    }
    return snapshot;
}

bool sameItemState(const ItemState &a, const ItemState &b)
{
    // Records taken from items share their kind's text, so the characters rarely need reading.
    if ((a.type.constData() != b.type.constData() && a.type != b.type) || a.pos != b.pos)
        return false;
    if (isKind(a.type, strokeKind))
        return sameStroke(a.data, b.data);
    if (isKind(a.type, noteKind))
        return sameHeldValue<StickyNoteItem::NoteColor>(a.data, b.data);
    if (isKind(a.type, lineKind))
        return sameHeldValue<QLineF>(a.data, b.data);
    if (isKind(a.type, pictureKind))
        return samePicture(a.data, b.data);
    return true;
}

bool sameSnapshot(const BoardSnapshot &a, const BoardSnapshot &b)
{
    if (a.size() != b.size())
        return false;
    // Snapshots of a board where nothing changed share their records.
    if (a.constData() == b.constData())
        return true;
    // The last two snapshots taken hold copies of each other's records but where items changed.
    if (const QList<qsizetype> *changed = changesBetween(a, b)) {
        for (qsizetype i : *changed) {
            if (!sameItemState(a.at(i), b.at(i)))
                return false;
        }
        return true;
    }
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
        const PngPicture picture = state.data.value<PngPicture>();
        if (picture.pixmap().isNull())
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
