#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointF>

class DrawingTools;
class PenPresence;
class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;
class QMouseEvent;
class QTouchEvent;
class QWidget;
class ViewPan;
class ViewZoom;

// Where two or more fingers are: their centre and how far apart they are.
struct FingerSpread
{
    QPointF centre;
    qreal spread = 0;
};
FingerSpread fingerSpread(const QList<QPointF> &points);

// Fingers on the board: one finger works as the mouse with the chosen tool (an interactive
// projector is driven by fingers); two or more pan and pinch the view and never draw. A second
// finger that arrives during a one-finger stroke takes the stroke back. While a pen is near, or
// has just left, touches are a resting hand and do nothing.
class TouchInput : public QObject
{
    Q_OBJECT

public:
    TouchInput(QGraphicsView *view, DrawingTools *tools, ViewZoom *zoom, ViewPan *pan, const PenPresence &presence,
               QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool touchEvent(QTouchEvent *event);
    // The finger's press, moves and release as the mouse's, to where the mouse's would go.
    void sendMouse(QEvent::Type type, const QPointF &viewportPos, Qt::MouseButtons buttons);
    void startPinch(const QList<QPointF> &points);
    void takeBackFingerStroke();
    void endSequence();

    QGraphicsView *view;
    QWidget *viewport;
    QGraphicsScene *scene;
    DrawingTools *tools;
    ViewZoom *zoom;
    ViewPan *pan;
    const PenPresence &presence;

    enum class Mode { None, Finger, Pinch, Ignored };
    Mode mode = Mode::None;
    QList<QGraphicsItem *> itemsBeforeFinger;
    QPointF lastFinger;
    FingerSpread lastSpread;
};
