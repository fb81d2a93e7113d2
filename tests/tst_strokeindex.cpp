#include "board/items/strokeindex.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>

namespace {

// A zigzag of count points from start, so runs have bounds of their own.
QPainterPath zigzag(int count, QPointF start = QPointF(10, 10))
{
    QPainterPath path(start);
    for (int i = 1; i < count; ++i)
        path.lineTo(start + QPointF(i * 1.5, (i % 7) * 4.0 + (i / 50) * 3.0));
    return path;
}

QImage blank()
{
    QImage image(400, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// What a plain painter makes of the whole path, against what the index paints of it.
QImage strokedPath(const QPainterPath &path)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    return image;
}

QImage indexed(const StrokeIndex &index, const QPainterPath &path, const QRectF &area = QRectF())
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    index.paint(&painter, path, area, 1.5);
    return image;
}

QImage part(const QImage &image, const QRect &rect)
{
    return image.copy(rect);
}

} // namespace

// The index a stroke keeps of its points: it must paint exactly the path, also after the path
// grew, shrank or changed in the middle, and find its bounds without walking the whole path.
class tst_StrokeIndex : public QObject
{
    Q_OBJECT

private slots:
    void paintsThePath_data();
    void paintsThePath();
    void paintsOnlyWhatMeetsTheArea();
    void followsChangedPaths_data();
    void followsChangedPaths();
    void refusesCurves();
};

void tst_StrokeIndex::paintsThePath_data()
{
    QTest::addColumn<QPainterPath>("path");
    QPainterPath pieces = zigzag(150);
    pieces.moveTo(30, 120);
    pieces.lineTo(200, 130);
    pieces.lineTo(210, 100);
    QPainterPath moveInsideRun(QPointF(10, 10));
    moveInsideRun.lineTo(60, 20);
    moveInsideRun.moveTo(80, 80);
    moveInsideRun.lineTo(120, 90);

    QTest::newRow("one segment") << zigzag(2);
    QTest::newRow("shorter than a run") << zigzag(40);
    QTest::newRow("exactly one run") << zigzag(65);
    QTest::newRow("many runs") << zigzag(260);
    QTest::newRow("pieces after a long run") << pieces;
    QTest::newRow("move inside a run") << moveInsideRun;
}

void tst_StrokeIndex::paintsThePath()
{
    QFETCH(QPainterPath, path);
    StrokeIndex index;
    QVERIFY(index.update(path));
    QCOMPARE(index.unchangedElements(), 0);
    QCOMPARE(index.pointBounds(), path.controlPointRect());
    QCOMPARE(indexed(index, path), strokedPath(path));
}

void tst_StrokeIndex::paintsOnlyWhatMeetsTheArea()
{
    const QPainterPath path = zigzag(300);
    StrokeIndex index;
    QVERIFY(index.update(path));
    const QRect area(150, 0, 60, 160);
    const QImage clipped = indexed(index, path, area);
    // Inside the area every pixel is there; far from it, the runs that do not meet it are left out.
    QCOMPARE(part(clipped, area), part(strokedPath(path), area));
    QCOMPARE(part(clipped, QRect(10, 0, 60, 160)), part(blank(), QRect(10, 0, 60, 160)));
}

void tst_StrokeIndex::followsChangedPaths_data()
{
    QTest::addColumn<QPainterPath>("before");
    QTest::addColumn<QPainterPath>("after");
    QTest::addColumn<int>("unchanged");
    // Whether the caller tells the index that the new path begins with the old one.
    QTest::addColumn<bool>("continues");

    const QPainterPath grown = zigzag(200);
    QPainterPath bent = zigzag(200);
    bent.setElementPositionAt(130, 300, 150);
    QPainterPath restarted(QPointF(0, 150));
    restarted.lineTo(390, 0);

    QTest::newRow("one segment more") << zigzag(199) << grown << 199 << false;
    QTest::newRow("grown from inside a run") << zigzag(70) << grown << 70 << false;
    QTest::newRow("grown from a run's end") << zigzag(129) << grown << 129 << false;
    QTest::newRow("the same path") << grown << grown << 200 << false;
    QTest::newRow("cut short") << grown << zigzag(90) << 90 << false;
    QTest::newRow("point moved in the middle") << grown << bent << 130 << false;
    QTest::newRow("another path") << grown << restarted << 0 << false;
    QTest::newRow("emptied") << grown << QPainterPath() << 0 << false;
    QTest::newRow("one segment more, continued") << zigzag(199) << grown << 199 << true;
    QTest::newRow("grown from inside a run, continued") << zigzag(70) << grown << 70 << true;
    QTest::newRow("grown from a run's end, continued") << zigzag(129) << grown << 129 << true;
    QTest::newRow("the same path, continued") << grown << grown << 200 << true;
    // A shorter path cannot continue the old one: it is compared after all.
    QTest::newRow("cut short, continued") << grown << zigzag(90) << 90 << true;
}

void tst_StrokeIndex::followsChangedPaths()
{
    QFETCH(QPainterPath, before);
    QFETCH(QPainterPath, after);
    QFETCH(int, unchanged);
    QFETCH(bool, continues);
    StrokeIndex index;
    QVERIFY(index.update(before));
    QVERIFY(continues ? index.extend(after) : index.update(after));
    QCOMPARE(index.unchangedElements(), unchanged);

    // The same as an index of the new path made afresh.
    StrokeIndex fresh;
    QVERIFY(fresh.update(after));
    QCOMPARE(index.pointBounds(), fresh.pointBounds());
    QCOMPARE(indexed(index, after), indexed(fresh, after));
    QCOMPARE(indexed(index, after), strokedPath(after));
}

void tst_StrokeIndex::refusesCurves()
{
    StrokeIndex index;
    QVERIFY(index.update(zigzag(100)));
    QPainterPath curved = zigzag(100);
    curved.cubicTo(200, 10, 220, 150, 260, 80);
    QVERIFY(!index.update(curved));
    QCOMPARE(index.unchangedElements(), 0);
    QCOMPARE(index.pointBounds(), QRectF());
    // Nothing of the old path is kept: a straight path afterwards is indexed from its start.
    QVERIFY(index.update(zigzag(100)));
    QCOMPARE(index.unchangedElements(), 0);
    QCOMPARE(indexed(index, zigzag(100)), strokedPath(zigzag(100)));
}

QTEST_MAIN(tst_StrokeIndex)
#include "tst_strokeindex.moc"
