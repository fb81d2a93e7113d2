#pragma once

#include <QtGlobal>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QWidget;

// The widget's opacity effect, made on first use; the widget owns it.
QGraphicsOpacityEffect *opacityEffectOf(QWidget *widget);

// Starts fading the effect's opacity from one value to the other. The animation belongs to the
// effect and deletes itself when it stops.
QPropertyAnimation *fadeOpacity(QGraphicsOpacityEffect *effect, qreal from, qreal to, int durationMs);
