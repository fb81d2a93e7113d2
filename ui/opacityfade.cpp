/*
 * Fades a widget through a single opacity effect that later calls find again and reuse.
 */
#include "ui/opacityfade.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

QGraphicsOpacityEffect *opacityEffectOf(QWidget *widget)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    // Also null when the widget has another kind of effect, which setGraphicsEffect then deletes.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    return effect;
}

QPropertyAnimation *fadeOpacity(QGraphicsOpacityEffect *effect, qreal from, qreal to, int durationMs)
{
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(durationMs);
    fade->setStartValue(from);
    fade->setEndValue(to);
    // Callers must not keep the returned pointer past the fade's end or an early stop().
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    return fade;
}
