#pragma once

#include <QObject>
#include <QPoint>
#include <QSizeF>
#include <QString>

class QGraphicsView;

constexpr double minimumZoom = 0.25;
constexpr double maximumZoom = 4.0;

// A zoom kept within what the board offers.
double clampedZoom(double zoom);
// The zoom at which a board of boardSize fits whole into the viewport, its aspect kept.
double fittingZoom(const QSizeF &viewportSize, const QSizeF &boardSize);
// The zoom after the wheel turned by angleDelta eighths of a degree: a mouse's notch (120) is one
// step, a touchpad's fine steps a fraction of one, so both zoom smoothly.
double wheelZoom(double zoom, int angleDelta);
// The zoom one key step up (steps > 0) or down.
double steppedZoom(double zoom, int steps);
// The figure shown for a zoom, e.g. "62 %": whole percent, never rounded up past what is shown.
QString zoomPercentText(double zoom);

// The scale of the board view: zoom around a viewport point, fit, 100 %; Ctrl+wheel on the
// viewport. Its zoom is read from the view, so whoever else sets the view's transform (the
// presentation) is followed once refresh() is called.
class ViewZoom : public QObject
{
    Q_OBJECT

public:
    explicit ViewZoom(QGraphicsView *view, QObject *parent = nullptr);

    double zoom() const;
    // The scene point under anchor (viewport coordinates) stays under it.
    void zoomAround(double zoom, QPoint anchor);
    void zoomIn();
    void zoomOut();
    void fit();
    void actualSize();
    // Off while presenting: the board is shown fitted then, whatever the keys or the wheel ask.
    void setEnabled(bool enabled) { isEnabled = enabled; }
    bool enabled() const { return isEnabled; }
    void refresh();

signals:
    void zoomChanged(double zoom);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPoint viewportCentre() const;

    QGraphicsView *view;
    bool isEnabled = true;
};
