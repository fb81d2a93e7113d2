#include "board/history.h"

#include "board/items/picturememory.h"
#include "board/items/resizablepixmapitem.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHash>
#include <QSet>

namespace {

// The places where two snapshots of equal length differ, at most limit of them.
QList<qsizetype> differingPlaces(const BoardSnapshot &a, const BoardSnapshot &b, const QList<qsizetype> *candidates,
                                 qsizetype limit)
{
    QList<qsizetype> places;
    const auto check = [&](qsizetype i) {
        if (!sameItemState(a.at(i), b.at(i)))
            places.append(i);
        return places.size() < limit;
    };
    if (candidates) {
        for (qsizetype i : *candidates) {
            if (!check(i))
                break;
        }
    } else {
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!check(i))
                break;
        }
    }
    return places;
}

} // namespace

BoardSnapshot takeSnapshot(const QGraphicsScene &scene)
{
    BoardSnapshot snapshot;
    const QList<QGraphicsItem *> items = scene.items(Qt::DescendingOrder);
    for (const QGraphicsItem *item : items) {
        const BoardItemKind kind = boardItemKind(item);
        if (kind != BoardItemKind::None)
            snapshot.append(recordOf(item, kind));
    }
    return snapshot;
}

bool sameSnapshot(const BoardSnapshot &a, const BoardSnapshot &b)
{
    if (a.size() != b.size())
        return false;
    // Snapshots of a board where nothing changed share their records.
    return a.constData() == b.constData() || differingPlaces(a, b, nullptr, 1).isEmpty();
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

SceneSnapshots::SceneSnapshots(const QGraphicsScene *scene)
    : scene(scene)
{
}

BoardSnapshot SceneSnapshots::take()
{
    // The stacking order is asked for anew every time: items can change places without telling
    // (stackBefore() sends no change to any item), so an order remembered from before proves nothing.
    const QList<QGraphicsItem *> items = scene->items(Qt::DescendingOrder);
    QList<Entry> current;
    current.reserve(entries.size());
    for (const QGraphicsItem *item : items) {
        const BoardItemKind kind = boardItemKind(item);
        if (kind != BoardItemKind::None)
            current.append({item, kind});
    }

    BoardSnapshot snapshot;
    if (current == entries) {
        // Shares the last snapshot's records; the first changed item makes the list its own.
        snapshot = records;
        changed.clear();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const Entry &entry = entries.at(i);
            if (!recordStillHolds(entry.item, entry.kind, records.at(i))) {
                snapshot[i] = recordOf(entry.item, entry.kind);
                changed.append(i);
            }
        }
        previous = std::exchange(records, snapshot);
        return snapshot;
    }

    // A deleted item's address may belong to a new item by now; its old record is only kept if it
    // tells the new item's state exactly, which makes it that item's record all the same.
    QHash<const QGraphicsItem *, qsizetype> known;
    known.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        known.insert(entries.at(i).item, i);
    snapshot.reserve(current.size());
    for (const Entry &entry : std::as_const(current)) {
        const auto it = known.constFind(entry.item);
        if (it != known.cend() && entries.at(*it).kind == entry.kind
            && recordStillHolds(entry.item, entry.kind, records.at(*it))) {
            snapshot.append(records.at(*it));
        } else {
            snapshot.append(recordOf(entry.item, entry.kind));
        }
    }
    entries = std::move(current);
    records = snapshot;
    previous.clear();
    changed.clear();
    return snapshot;
}

bool SceneSnapshots::same(const BoardSnapshot &a, const BoardSnapshot &b) const
{
    return a.size() == b.size() && (a.constData() == b.constData() || differences(a, b, 1).isEmpty());
}

QList<qsizetype> SceneSnapshots::differences(const BoardSnapshot &a, const BoardSnapshot &b, qsizetype limit) const
{
    // The last two snapshots taken hold copies of each other's records but where items changed.
    const ItemState *later = records.constData();
    const ItemState *earlier = previous.constData();
    const bool lastTwo = !previous.isEmpty() && previous.size() == records.size() && a.size() == records.size()
        && b.size() == a.size()
        && ((a.constData() == later && b.constData() == earlier) || (a.constData() == earlier && b.constData() == later));
    return differingPlaces(a, b, lastTwo ? &changed : nullptr, limit);
}

BoardHistory::BoardHistory(const QGraphicsScene *scene, QObject *parent)
    : QObject(parent)
    , snapshots(scene)
{
    restart();
}

void BoardHistory::saveState()
{
    if (!inGesture)
        record(snapshots.take());
}

void BoardHistory::beginGesture()
{
    inGesture = true;
}

void BoardHistory::endGesture()
{
    if (!inGesture)
        return;
    inGesture = false;
    record(snapshots.take());
}

void BoardHistory::restart()
{
    undoStack.clear();
    redoStack.clear();
    typingAt = -1;
    undoStack.append(snapshots.take());
    savedAt = 0;
}

void BoardHistory::markSaved()
{
    // A change the scene has not reported yet is in the file already.
    if (!inGesture)
        record(snapshots.take());
    savedAt = undoStack.size() - 1;
    // Typing on after saving starts a step of its own, so the saved one stays as it was written.
    typingAt = -1;
}

std::optional<BoardSnapshot> BoardHistory::undo()
{
    // The newest snapshot is what the board shows; stepping back needs one before it.
    if (undoStack.size() < 2)
        return std::nullopt;
    redoStack.append(undoStack.takeLast());
    typingAt = -1;
    return undoStack.constLast();
}

std::optional<BoardSnapshot> BoardHistory::redo()
{
    if (redoStack.isEmpty())
        return std::nullopt;
    // No trimming: the two stacks together never hold more than the limit.
    undoStack.append(redoStack.takeLast());
    typingAt = -1;
    return undoStack.constLast();
}

void BoardHistory::record(const BoardSnapshot &snapshot)
{
    if (!undoStack.isEmpty()) {
        const BoardSnapshot &newest = undoStack.constLast();
        if (snapshots.same(snapshot, newest))
            return;
        const qsizetype shown = undoStack.size() - 1;
        // A saved snapshot among the undone ones is gone for good with them.
        if (savedAt > shown)
            savedAt = -1;
        // One more key typed into the note of the newest step makes that step longer.
        if (typingAt >= 0 && snapshot.size() == newest.size()
            && differOnlyInText(snapshot.at(typingAt), newest.at(typingAt))) {
            const QList<qsizetype> places = snapshots.differences(snapshot, newest, 2);
            if (places == QList<qsizetype>{typingAt}) {
                undoStack.last() = snapshot;
                redoStack.clear();
                if (savedAt == shown)
                    savedAt = -1;
                emit stepRecorded();
                return;
            }
        }
    }
    undoStack.append(snapshot);
    if (undoStack.size() > maxHistorySteps + 1) {
        undoStack.removeFirst();
        if (savedAt >= 0)
            --savedAt;
    }
    redoStack.clear();
    typingAt = textEditedByNewestStep();
    emit stepRecorded();
}

qsizetype BoardHistory::textEditedByNewestStep() const
{
    if (undoStack.size() < 2)
        return -1;
    const BoardSnapshot &newest = undoStack.at(undoStack.size() - 1);
    const BoardSnapshot &before = undoStack.at(undoStack.size() - 2);
    if (newest.size() != before.size())
        return -1;
    const QList<qsizetype> places = snapshots.differences(newest, before, 2);
    if (places.size() != 1 || !differOnlyInText(newest.at(places.first()), before.at(places.first())))
        return -1;
    return places.first();
}

qint64 keptPictureBytes(const QList<QGraphicsItem *> &sceneItems, const BoardHistory &history)
{
    // Pixels are told apart by their cache key, texts kept without pixels by their data.
    QSet<qint64> pixels;
    QSet<const char *> texts;
    const auto firstSeen = [&](const PngPicture &picture) {
        if (picture.isUnshown()) {
            const QByteArray text = picture.base64();
            return !texts.contains(text.constData()) && (texts.insert(text.constData()), true);
        }
        const qint64 key = picture.pixmap().cacheKey();
        return !pixels.contains(key) && (pixels.insert(key), true);
    };
    const auto bytesOf = [](const PngPicture &picture) {
        return picture.isUnshown() ? qint64(picture.base64().size()) : decodedPictureBytes(picture.pixmap().size());
    };

    // Each picture shown counts, as when it was inserted, even where pictures share pixels.
    qint64 total = 0;
    for (const QGraphicsItem *item : sceneItems) {
        if (const auto *picture = dynamic_cast<const ResizablePixmapItem *>(item)) {
            const PngPicture shown = picture->picture();
            firstSeen(shown);
            total += bytesOf(shown);
        } else if (item->type() == QGraphicsPixmapItem::Type) {
            total += decodedPictureBytes(static_cast<const QGraphicsPixmapItem *>(item)->pixmap().size());
        }
    }
    for (const QList<BoardSnapshot> *steps : {&history.undoSteps(), &history.redoSteps()}) {
        for (const BoardSnapshot &snapshot : *steps) {
            for (const ItemState &record : snapshot) {
                const PngPicture *picture = record.data.metaType() == QMetaType::fromType<PngPicture>()
                    ? static_cast<const PngPicture *>(record.data.constData())
                    : nullptr;
                if (picture && firstSeen(*picture))
                    total += bytesOf(*picture);
            }
        }
    }
    return total;
}
