#include "ui/opacityfade.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

QPropertyAnimation *fadeOpacity(QGraphicsOpacityEffect *effect, qreal from, qreal to, int durationMs)
{
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(durationMs);
    fade->setStartValue(from);
    fade->setEndValue(to);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    return fade;
}
