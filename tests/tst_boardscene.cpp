#include "board/boardscene.h"
#include "board/items/arrowlineitem.h"
#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"

#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// With alpha the background is 90 of 255 opaque and lets what lies behind show through, except
// under the solid dark red patch.
QPixmap picture(const QSize &size, bool withAlpha)
{
    QImage image(size, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(withAlpha ? QColor(0, 120, 255, 90) : QColor(30, 160, 90));
    QPainter painter(&image);
    painter.fillRect(10, 10, size.width() / 3, size.height() / 3, Qt::darkRed);
    return QPixmap::fromImage(image);
}

// A board where notes and pictures hide parts of each other, of strokes and of lines.
void fill(QGraphicsScene &scene)
{
    auto *back = new ResizablePixmapItem(picture({420, 300}, false));
    back->setPos(20, 30);
    scene.addItem(back);
    auto *glass = new ResizablePixmapItem(picture({200, 160}, true));
    glass->setPos(300, 200);
    glass->setZValue(1.5);
    scene.addItem(glass);
    // One note of every colour: the scene takes each for opaque.
    const QPointF notePlaces[] = {{60, 60}, {150.5, 90.25}, {240, 140}, {100, 220}, {330, 40}, {410, 230}};
    static_assert(std::size(notePlaces) == StickyNoteItem::Gray + 1);
    for (int i = 0; i < int(std::size(notePlaces)); ++i) {
        auto *note = new StickyNoteItem;
        note->setPos(notePlaces[i]);
        note->setNoteColor(StickyNoteItem::NoteColor(i));
        note->setText(i == 3 ? QString(40, QLatin1Char('W')).repeated(6) : QStringLiteral("nota %1").arg(i));
        scene.addItem(note);
    }
    auto *stroke = new FreeDrawItem;
    QPainterPath path(QPointF(40, 400));
    for (int i = 1; i < 120; ++i)
        path.lineTo(40 + i * 5, 400 - 300 * std::abs(std::sin(i * 0.08)));
    stroke->updatePath(path);
    stroke->setZValue(0.5);
    scene.addItem(stroke);
    auto *line = new ArrowLineItem(QPointF(30, 500), QPointF(600, 120));
    line->setZValue(0.7);
    scene.addItem(line);
    // Strokes above the notes, as a board draws them, in a row and between other items: some
    // painted from their tiles, one with pressure, one see-through and one faded.
    struct Above
    {
        QPointF from;
        int width;
        QColor color;
        qreal opacity;
        bool pressure;
    };
    const Above above[] = {
        {{70, 80}, 2, Qt::black, 1.0, false},        {{160, 120}, 5, QColor("#d62828"), 1.0, false},
        {{250.5, 60.25}, 3, QColor("#1d4ed8"), 1.0, true}, {{120, 260}, 4, QColor(21, 128, 61, 120), 1.0, false},
        {{340, 90}, 6, QColor("#7c3aed"), 0.6, false}, {{420, 250}, 2, Qt::black, 1.0, false},
    };
    for (int i = 0; i < int(std::size(above)); ++i) {
        auto *mark = new FreeDrawItem;
        // Placed by their position, not their points: each is painted through its own transform.
        mark->setPos(above[i].from);
        QPainterPath path(QPointF(0, 0));
        QList<qreal> widths{1.0};
        for (int k = 1; k < 40; ++k) {
            path.lineTo(k * 4, 30 * std::sin(k * 0.3 + i));
            widths.append(1 + (k % 7));
        }
        if (above[i].pressure)
            mark->setPointWidths(widths);
        mark->updatePath(path);
        mark->setWidth(above[i].width);
        mark->setColor(above[i].color);
        mark->setOpacity(above[i].opacity);
        mark->setZValue(i == 5 ? 1.0 : 2.0);
        scene.addItem(mark);
    }
}

} // namespace

// The scene leaves out what is hidden; what the user sees must be what a plain scene shows.
class tst_BoardScene : public QObject
{
    Q_OBJECT

private slots:
    void paintsWhatAPlainSceneShows_data();
    void paintsWhatAPlainSceneShows();
};

void tst_BoardScene::paintsWhatAPlainSceneShows_data()
{
    QTest::addColumn<QPointF>("step");
    QTest::addColumn<bool>("penDraws");
    QTest::newRow("nothing moves") << QPointF() << false;
    QTest::newRow("top note dragged") << QPointF(3, 1) << false;
    QTest::newRow("note moved by a fraction") << QPointF(0.5, -0.25) << false;
    QTest::newRow("pen draws across notes and strokes") << QPointF() << true;
}

void tst_BoardScene::paintsWhatAPlainSceneShows()
{
    QFETCH(QPointF, step);
    QFETCH(bool, penDraws);
    BoardScene board(0, 0, 700, 560);
    fill(board);
    QGraphicsScene plain(0, 0, 700, 560);
    fill(plain);

    auto makeView = [](QGraphicsScene *scene, bool indirect) {
        auto view = std::make_unique<QGraphicsView>(scene);
        view->setFrameShape(QFrame::NoFrame);
        view->setRenderHint(QPainter::Antialiasing);
        view->setOptimizationFlag(QGraphicsView::IndirectPainting, indirect);
        view->resize(700, 560);
        view->show();
        return view;
    };
    auto boardView = makeView(&board, true);
    auto plainView = makeView(&plain, false);
    QVERIFY(QTest::qWaitForWindowExposed(boardView.get()));
    QVERIFY(QTest::qWaitForWindowExposed(plainView.get()));

    // A partial repaint, where hidden items are left out, after a full one.
    for (QGraphicsScene *scene : {static_cast<QGraphicsScene *>(&board), &plain}) {
        const QList<QGraphicsItem *> items = scene->items(Qt::DescendingOrder);
        for (QGraphicsItem *item : items) {
            if (dynamic_cast<StickyNoteItem *>(item)) {
                item->moveBy(step.x(), step.y());
                break;
            }
        }
    }
    if (penDraws) {
        // Segment by segment, each shown before the next, as under a moving pen.
        QList<FreeDrawItem *> pens;
        for (QGraphicsScene *scene : {static_cast<QGraphicsScene *>(&board), &plain}) {
            auto *pen = new FreeDrawItem;
            pen->setZValue(2.0);
            pen->setWidth(4);
            pen->startDrawing();
            scene->addItem(pen);
            pens.append(pen);
        }
        QPainterPath path(QPointF(50, 70));
        for (int k = 1; k < 60; ++k) {
            path.lineTo(50 + k * 7, 70 + 120 * std::abs(std::sin(k * 0.15)));
            for (FreeDrawItem *pen : std::as_const(pens))
                pen->updatePath(path);
            QCoreApplication::processEvents();
        }
        for (FreeDrawItem *pen : std::as_const(pens))
            pen->finishDrawing();
    }
    auto shot = [](QGraphicsView *view) { return view->screen()->grabWindow(view->winId()).toImage(); };
    QTRY_COMPARE(shot(boardView.get()), shot(plainView.get()));
    // Nor did the partial repaint leave anything behind that a full one paints differently.
    auto freshView = makeView(&plain, false);
    QVERIFY(QTest::qWaitForWindowExposed(freshView.get()));
    QTRY_COMPARE(shot(boardView.get()), shot(freshView.get()));
}

QTEST_MAIN(tst_BoardScene)
#include "tst_boardscene.moc"
