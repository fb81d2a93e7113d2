#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

class QObject;

// What every board item kind shares: which kind an item is, its record in a history snapshot,
// how it is rebuilt from that record, its change signal and its change rule. A new kind of board
// item goes into boardItemKind() and the table in boarditem.cpp (and, for its file record, into
// board/io).

// The four kinds of thing that live on a board.
enum class BoardItemKind { None, Stroke, Note, Line, Picture };

// The kind of a board item; None for anything else (a note's text item, a foreign item).
BoardItemKind boardItemKind(const QGraphicsItem *item);

// One board item's record in a history snapshot: its kind, position and one kind-specific value,
// plus what that value leaves out and undo must keep all the same.
struct ItemState
{
    QString type;
    QPointF pos;
    QVariant data;
    // A note's text.
    QString text;
    // A line's pen colour (a stroke keeps its colour in data).
    QColor penColor;
    // A line's or a stroke's pen width.
    int penWidth = 0;
    // A stroke's widths along its points, drawn with a pen's pressure; empty for a mouse's stroke.
    QList<qreal> pointWidths;
};

// What a stroke's data holds: its path and its pen colour.
using StrokeRecord = std::pair<QPainterPath, QColor>;

// The kind a record names; None for a name of no kind. Safe on any thread.
BoardItemKind recordKind(const ItemState &state);

// The record of an item of a known kind.
ItemState recordOf(const QGraphicsItem *item, BoardItemKind kind);

// Whether a record taken earlier still tells the item's state exactly (position compared exactly),
// so that a snapshot can keep it instead of taking a new one; cheap for an unchanged item.
bool recordStillHolds(const QGraphicsItem *item, BoardItemKind kind, const ItemState &record);

// Two records stand for the same item state; shared paths and pictures compare without being walked.
bool sameItemState(const ItemState &a, const ItemState &b);

// Whether two records of one kind differ in the note's text and in nothing else.
bool differOnlyInText(const ItemState &a, const ItemState &b);

// A new item built from a record, in no scene; null for an unknown kind or a null picture.
QGraphicsItem *itemFromState(const ItemState &state);

// Connects the item's itemModified() signal; the four classes share no base that carries it.
void connectItemModified(QGraphicsItem *item, QObject *context, const std::function<void()> &handler);

// Notes, pictures, lines and strokes; the eraser leaves anything else (a note's text goes with its note).
bool isErasable(const QGraphicsItem *item);

// The change rule every board item class shares: called from its itemChange, true for the
// geometry changes (position, transform, rotation, scale) after which it emits itemModified.
bool isBoardItemGeometryChange(QGraphicsItem::GraphicsItemChange change);
