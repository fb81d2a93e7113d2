#pragma once

#include <QGraphicsPathItem>
#include <QObject>
#include <QPen>

// One freehand stroke. It takes no mouse buttons, so presses reach whatever lies below it.
class FreeDrawItem : public QObject, public QGraphicsPathItem
{
    Q_OBJECT

public:
    explicit FreeDrawItem(QGraphicsItem *parent = nullptr);

    void setColor(const QColor &color);
    void setWidth(int width);
    void updatePath(const QPainterPath &path);
    QColor getColor() const;

signals:
    void itemModified();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QPen currentPen;
};
