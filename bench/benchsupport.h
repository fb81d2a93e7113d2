#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>

class QGraphicsScene;
class QGraphicsView;
class QWidget;

// Median of the samples; the samples are reordered.
double median(QList<double> samples);

// Milliseconds that one call of work takes.
double timeMs(const std::function<void()> &work);

// Median of runs timings of work, each run preceded by an untimed prepare.
double medianMs(int runs, const std::function<void()> &work, const std::function<void()> &prepare = {});

// Resident memory of this process, in bytes.
qint64 residentBytes();

// Runs the event loop until the widget has been painted (and, when asked, until the scene has
// announced a change), or until timeoutMs has passed. Returns false on timeout.
class PaintWaiter : public QObject
{
    Q_OBJECT

public:
    PaintWaiter(QWidget *paintedWidget, QGraphicsScene *scene);

    void arm();
    bool wait(bool needSceneChange, int timeoutMs = 5000);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *paintedWidget;
    bool painted = false;
    bool sceneChanged = false;
};

// Mouse input as the window system delivers it: to the top-level window, synchronously.
class Pointer
{
public:
    explicit Pointer(QGraphicsView *view);

    void press(const QPointF &scenePos);
    void move(const QPointF &scenePos);
    void release(const QPointF &scenePos);

private:
    void send(const QPointF &scenePos, QEvent::Type type, Qt::MouseButton button);

    QGraphicsView *view;
    Qt::MouseButtons held;
    int timestamp = 1000;
};
