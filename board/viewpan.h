#pragma once

#include <QObject>
#include <QPoint>

class QGraphicsView;
class QWidget;

// Moves the board under the view by hand: a drag with the middle button, or with the left one
// while the space bar is held. Nothing on the board changes, so no tool sees these drags.
class ViewPan : public QObject
{
    Q_OBJECT

public:
    // Space is watched on keySource, where the board's keys end up when no note's text took them.
    ViewPan(QGraphicsView *view, QWidget *keySource, QObject *parent = nullptr);

    // Shifts the board by delta viewport pixels, as if dragged.
    void panBy(QPoint delta);
    bool panning() const { return dragButton != Qt::NoButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool viewportEvent(QEvent *event);
    void showHand();

    QGraphicsView *view;
    QWidget *viewport;
    QWidget *keySource;
    bool spaceHeld = false;
    Qt::MouseButton dragButton = Qt::NoButton;
    QPoint lastPoint;
};
