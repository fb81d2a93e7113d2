#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <utility>

class QGraphicsItem;
class QGraphicsScene;

// One board item's record in a history snapshot: its kind, position and one kind-specific value.
struct ItemState
{
    QString type;
    QPointF pos;
    QVariant data;
};

// A whole board, topmost item first.
using BoardSnapshot = QList<ItemState>;

// What a stroke's record holds: its path and its pen colour.
using StrokeRecord = std::pair<QPainterPath, QColor>;

// The record of one board item; false for items of any other class, which have no record.
bool recordItem(const QGraphicsItem *item, ItemState &state);

// Every board item of the scene, topmost first. Paths and pictures are shared with the items, not copied.
BoardSnapshot takeSnapshot(const QGraphicsScene &scene);

// Two records stand for the same item state; shared paths and pictures compare without being walked.
bool sameItemState(const ItemState &a, const ItemState &b);

// Same records in the same order.
bool sameSnapshot(const BoardSnapshot &a, const BoardSnapshot &b);

// A new item built from a record, in no scene; null for an unknown kind or a null picture.
QGraphicsItem *itemFromState(const ItemState &state);

// Empties the scene and fills it from the snapshot so that its stacking equals the recorded one.
void rebuildScene(QGraphicsScene &scene, const BoardSnapshot &snapshot);

// Appends the snapshot unless it equals the newest one (or, with no history yet, shows an empty
// board), keeping at most maxSteps snapshots; a new snapshot empties redoStack. Returns whether it
// was appended.
bool recordSnapshot(QList<BoardSnapshot> &undoStack, QList<BoardSnapshot> &redoStack,
                    const BoardSnapshot &snapshot, int maxSteps);
