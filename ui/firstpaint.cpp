#include "ui/firstpaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Watches one widget for its first paint event; lives as the widget's child until then.
class FirstPaintWatcher : public QObject
{
public:
    FirstPaintWatcher(QWidget *widget, std::function<void()> call)
        : QObject(widget)
        , call(std::move(call))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The paint is still in progress; the window's picture reaches the screen after it.
            QTimer::singleShot(0, watched, call);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> call;
};

} // namespace

void callAfterFirstPaint(QWidget *widget, std::function<void()> call)
{
    new FirstPaintWatcher(widget, std::move(call));
}
