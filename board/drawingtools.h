#pragma once

#include "board/toolmode.h"

#include <QObject>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QRectF>

class ArrowLineItem;
class FreeDrawItem;
class QEvent;
class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;
class QMouseEvent;
class QWidget;

// The pixel a pointer position falls on: each coordinate to the nearest integer, halves away from zero.
QPoint nearestPixel(const QPointF &position);

// The rectangle spanned by two corners, whichever way the pointer went from the first.
QRectF spannedRect(const QPointF &corner, const QPointF &oppositeCorner);

// What the eraser covers going from its press point to the pointer: the rectangle they span,
// grown by reach on every side, so a click and a perfectly straight swipe both have an area.
QRectF eraserArea(const QPointF &pressPoint, const QPointF &pointer, qreal reach);

// How far around the pointer the eraser reaches, in pixels of the screen at any zoom.
constexpr int eraserReachPixels = 6;

// The pen tool's width, for the mouse's strokes and as the middle of a pen tablet's pressure.
constexpr int penStrokeWidth = 2;

// The board's pointer input: the current tool, the pen, line and eraser drags, and the gestures
// the history counts as one step each: everything from a left press on the board to its release,
// whether a tool or an item (a dragged note, line or picture, a picture's handle) takes it.
// The note, pen, line and eraser tools act wherever the board is pressed, on top of any item;
// only the cursor tool hands presses to the items.
class DrawingTools : public QObject
{
    Q_OBJECT

public:
    DrawingTools(QGraphicsView *view, QGraphicsScene *scene, QObject *parent = nullptr);

    ToolMode mode() const { return toolMode; }
    void setMode(ToolMode mode) { toolMode = mode; }

    // The board window's filter on the view passes the view's events here; true for an event
    // that a tool handled.
    bool viewEvent(QEvent *event);

    bool gestureInProgress() const { return inGesture; }
    // Ends the gesture in progress where it is: a stroke or line stays as drawn so far, the mouse
    // is let go. A button still held goes on as a gesture of its own.
    void cancelGesture();

signals:
    void gestureStarted();
    void gestureEnded();
    void itemErased();

protected:
    // Watches the viewport, where presses on items and their drags go; takes nothing from it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startGesture();
    void endGesture();
    // A left press on the viewport that the chosen tool takes before any item sees it.
    bool takePress(const QMouseEvent *press);
    bool pressTool(const QPointF &point);
    bool moveTool(const QPointF &point, Qt::MouseButtons buttons);
    bool releaseTool(const QPointF &point);
    // Lets the stroke or line being drawn go, and the mouse with it.
    void finishDrag();
    void eraseItems(const QList<QGraphicsItem *> &found);
    void eraseAlong(const QPointF &point);
    QPointF scenePoint(const QMouseEvent *event) const;

    QGraphicsView *view;
    QWidget *viewport;
    QGraphicsScene *scene;
    ToolMode toolMode = ToolMode::Cursor;
    FreeDrawItem *currentStroke = nullptr;
    QPainterPath currentPath;
    ArrowLineItem *currentLine = nullptr;
    QPointF lineStart;
    QPointF eraseStart;
    bool inGesture = false;
};
