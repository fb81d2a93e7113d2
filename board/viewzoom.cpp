#include "board/viewzoom.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// One notch of the wheel or one key press zooms by this factor.
constexpr double zoomStep = 1.25;
constexpr int wheelNotch = 120;

} // namespace

double clampedZoom(double zoom)
{
    if (!std::isfinite(zoom))
        return 1.0;
    return std::clamp(zoom, minimumZoom, maximumZoom);
}

double fittingZoom(const QSizeF &viewportSize, const QSizeF &boardSize)
{
    if (boardSize.isEmpty() || viewportSize.isEmpty())
        return 1.0;
    return clampedZoom(std::min(viewportSize.width() / boardSize.width(),
                                viewportSize.height() / boardSize.height()));
}

double wheelZoom(double zoom, int angleDelta)
{
    return clampedZoom(zoom * std::pow(zoomStep, double(angleDelta) / wheelNotch));
}

double steppedZoom(double zoom, int steps)
{
    return clampedZoom(zoom * std::pow(zoomStep, steps));
}

QString zoomPercentText(double zoom)
{
    // The small allowance keeps 0.3 (29.999... in binary) at 30 %.
    return QStringLiteral("%1 %").arg(int(std::floor(zoom * 100 + 1e-6)));
}

ViewZoom::ViewZoom(QGraphicsView *view, QObject *parent)
    : QObject(parent)
    , view(view)
{
    view->viewport()->installEventFilter(this);
}

double ViewZoom::zoom() const
{
    return view->transform().m11();
}

void ViewZoom::zoomAround(double newZoom, QPoint anchor)
{
    if (!isEnabled)
        return;
    newZoom = clampedZoom(newZoom);
    if (qFuzzyCompare(newZoom, zoom()))
        return;
    const QPointF held = view->mapToScene(anchor);
    view->setTransform(QTransform::fromScale(newZoom, newZoom));
    // Where the held point went, the view scrolls back from; a board smaller than the view is
    // centred by the view and cannot scroll.
    const QPoint drift = view->mapFromScene(held) - anchor;
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + drift.x());
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + drift.y());
    refresh();
}

void ViewZoom::zoomIn()
{
    zoomAround(steppedZoom(zoom(), 1), viewportCentre());
}

void ViewZoom::zoomOut()
{
    zoomAround(steppedZoom(zoom(), -1), viewportCentre());
}

void ViewZoom::fit()
{
    if (!isEnabled || !view->scene())
        return;
    const QRectF board = view->scene()->sceneRect();
    // The size without scroll bars: a fitted board needs none.
    const double fitted = fittingZoom(view->maximumViewportSize(), board.size());
    view->setTransform(QTransform::fromScale(fitted, fitted));
    view->centerOn(board.center());
    refresh();
}

void ViewZoom::actualSize()
{
    zoomAround(1.0, viewportCentre());
}

void ViewZoom::refresh()
{
    emit zoomChanged(zoom());
}

QPoint ViewZoom::viewportCentre() const
{
    return view->viewport()->rect().center();
}

bool ViewZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || watched != view->viewport())
        return QObject::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (!wheel->modifiers().testFlag(Qt::ControlModifier))
        return QObject::eventFilter(watched, event);
    // Taken even while presenting, where it must not scroll the fitted board instead.
    zoomAround(wheelZoom(zoom(), wheel->angleDelta().y()), wheel->position().toPoint());
    wheel->accept();
    return true;
}
