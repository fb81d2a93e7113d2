#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// An icon file of several layers whose large layers are decoded only when a pixmap of their size
// is asked for. Layers given already decoded stand in for the file's layers of their sizes, so a
// start that needs only those reads no layer and loads no image format plugin. A window system
// that announces every size an icon lists (X11 does) is given the layers loaded so far.
class LayeredIconEngine : public QIconEngine
{
public:
    LayeredIconEngine(const QString &path, const QList<QImage> &decodedLayers);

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

    QString path;
    QList<Layer> layers;
    QIcon loaded;
};

// The sizes of an icon file's layers in file order, read from its directory; empty if the file
// is not an icon file.
QList<QSize> iconFileLayerSizes(const QString &path);

// The program's window icon: its layers up to 48 px (what title bars and task bars show) from
// their decoded copies at start, the 64-, 128- and 256-px ones from the file on demand.
QIcon programIcon();
