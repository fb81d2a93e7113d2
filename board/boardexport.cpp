#include "board/boardexport.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QSet>
#include <QSignalBlocker>

namespace {

// A PDF page of 1920 × 1080 board units at 96 units to the inch is 20 × 11.25 inches.
constexpr qreal pointsPerBoardUnit = 72.0 / 96.0;

// The board as it is drawn for others while this lives: nothing selected, and only the given
// items visible. Everything is given back as it was, without a signal of the scene, so neither
// the selection reaction nor the modified flag hears of it.
class PlainBoard
{
public:
    PlainBoard(QGraphicsScene &scene, const QList<QGraphicsItem *> &only)
        : scene(scene)
        , blocker(&scene)
    {
        selected = scene.selectedItems();
        for (QGraphicsItem *item : std::as_const(selected))
            item->setSelected(false);
        if (only.isEmpty())
            return;
        const QSet<QGraphicsItem *> shown(only.cbegin(), only.cend());
        const QList<QGraphicsItem *> items = scene.items();
        for (QGraphicsItem *item : items) {
            if (item->parentItem() || shown.contains(item) || item->opacity() == 0.0)
                continue;
            // Transparent rather than hidden: hiding would take the focus from a note being typed in.
            hidden.insert(item, item->opacity());
            item->setOpacity(0.0);
        }
    }

    ~PlainBoard()
    {
        for (auto it = hidden.cbegin(); it != hidden.cend(); ++it)
            it.key()->setOpacity(it.value());
        for (QGraphicsItem *item : std::as_const(selected))
            item->setSelected(true);
    }

private:
    QGraphicsScene &scene;
    const QSignalBlocker blocker;
    QList<QGraphicsItem *> selected;
    QHash<QGraphicsItem *, qreal> hidden;
};

} // namespace

QImage renderBoardImage(QGraphicsScene &scene, const QRectF &source, qreal scale, bool transparent,
                        const QList<QGraphicsItem *> &only)
{
    const QSize size = (source.size() * scale).toSize().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(transparent ? Qt::transparent : Qt::white);
    const PlainBoard plain(scene, only);
    QPainter painter(&image);
    // As the board's view draws it.
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), size), source, Qt::IgnoreAspectRatio);
    painter.end();
    return image;
}

QRectF itemsArea(const QList<QGraphicsItem *> &items)
{
    QRectF area;
    for (const QGraphicsItem *item : items) {
        // Without the handles a selected picture draws around itself.
        area |= item->sceneTransform().mapRect(item->shape().controlPointRect() | item->childrenBoundingRect());
    }
    // Whole units, so that the picture's pixels fall on the board's.
    return area.toAlignedRect();
}

void paintBoard(QGraphicsScene &scene, QPainter &painter, const QRectF &target, const QRectF &source)
{
    const PlainBoard plain(scene, {});
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, target, source, Qt::KeepAspectRatio);
}

QSizeF boardPdfPageSize(const QRectF &source)
{
    return source.size() * pointsPerBoardUnit;
}

bool writePngFile(const QImage &image, const QString &path)
{
    // Written beside the target and renamed over it at the end: a failure leaves nothing half written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, "PNG"))
        return false;
    return file.commit();
}

bool writePdfFile(QGraphicsScene &scene, const QRectF &source, const QString &path, const QString &title)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter pdf(&file);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Orvek Tablora"));
        // A page of the board's own proportions, given upright and turned, so that it is landscape.
        const QSizeF page = boardPdfPageSize(source);
        pdf.setPageLayout(QPageLayout(QPageSize(page.transposed(), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Landscape, QMarginsF()));
        pdf.setResolution(96);
        QPainter painter;
        if (!painter.begin(&pdf))
            return false;
        paintBoard(scene, painter, QRectF(0, 0, pdf.width(), pdf.height()), source);
        if (!painter.end())
            return false;
    }
    return file.commit();
}

bool printBoard(QGraphicsScene &scene, const QRectF &source, QPrinter &printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    paintBoard(scene, painter, QRectF(QPointF(0, 0), page.size()), source);
    return painter.end();
}
