#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QList>
#include <QSize>
#include <QString>

class QImageReader;

// An icon file of several layers whose small layers are decoded at once and whose large ones only
// when a pixmap of their size is asked for. A window system that announces every size an icon
// lists (X11 does) is given the layers loaded so far, so the large ones cost nothing at start.
class LayeredIconEngine : public QIconEngine
{
public:
    LayeredIconEngine(const QString &path, int largestEagerExtent);

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;

private:
    struct Layer
    {
        QSize size;
        bool loaded = false;
    };

    // Loads the layer that a pixmap of size is drawn from: the smallest at least as large, or
    // the largest of all, as a plain icon of every layer would choose.
    void loadLayerFor(const QSize &size);
    // Decodes the layer the reader stands at.
    void load(QImageReader &reader, Layer &layer);

    QString path;
    QList<Layer> layers;
    QIcon loaded;
};

// The program's window icon: its layers up to 48 px (what title bars and task bars show) at
// start, the 64-, 128- and 256-px ones on demand.
QIcon programIcon();
