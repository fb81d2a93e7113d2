#pragma once

#include "board/penpresence.h"

#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>

class DrawingTools;
class FreeDrawItem;
class QGraphicsScene;
class QGraphicsView;
class QTabletEvent;
class QWidget;

// The width at a pen's pressure (0 to 1): from 0.3 to 1.5 times the chosen width.
qreal pressureWidth(qreal chosenWidth, qreal pressure);

// Pressure made smooth along a stroke: a single light or heavy sample does not make a blot, and
// a stroke starts at its first sample's width, so that it has no dot at its start.
class PressureSmoother
{
public:
    qreal next(qreal pressure);

private:
    bool started = false;
    qreal smoothed = 0;
};

// A pen tablet's events on the board: the pen tool draws with the pressure, and the pen's eraser
// end erases as the eraser tool does, whatever tool is chosen. Everything else the pen does is
// left to the mouse events that the toolkit makes of it, so no gesture is handled twice.
class TabletInput : public QObject
{
    Q_OBJECT

public:
    TabletInput(QGraphicsView *view, QGraphicsScene *scene, DrawingTools *tools, QObject *parent = nullptr);

    bool strokeInProgress() const { return stroke != Stroke::None; }
    // Ends the pen's stroke or erasing where it is; the rest of it, until the pen lifts, does nothing.
    void cancelStroke();

    // Whether the pen is near the screen, for the touches to ask.
    const PenPresence &penPresence() const { return presence; }

signals:
    void gestureStarted();
    void gestureEnded();
    void itemErased();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool tabletEvent(QTabletEvent *event);
    bool itemTakesPress(QPoint viewportPos) const;
    void addSample(const QPointF &point, qreal pressure);
    void erase(const QPointF &point, bool click);
    void finish();

    QGraphicsView *view;
    QWidget *viewport;
    QGraphicsScene *scene;
    DrawingTools *tools;
    PenPresence presence;

    enum class Stroke { None, Drawing, Erasing };
    Stroke stroke = Stroke::None;
    FreeDrawItem *currentStroke = nullptr;
    QPainterPath currentPath;
    QList<qreal> widths;
    PressureSmoother smoother;
    QPointF eraseStart;
};
