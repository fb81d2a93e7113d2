#define QTEST_QPA_MOUSE_HANDLING
#include "board/drawingtools.h"
#include "board/items/arrowlineitem.h"
#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"
#include "boardtesting.h"

#include <QClipboard>
#include <QGraphicsRectItem>
#include <QtTest>

class tst_DrawingTools : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pointerPixel_data();
    void pointerPixel();
    void eraserArea_data();
    void eraserArea();
    void penStroke();
    void penClickLeavesEmptyStroke();
    void penPressOnStrokeStartsNewStroke();
    void fiveStrokesWithOnePenChoice();
    void line_data();
    void line();
    void notesFromClicks();
    void placedNoteTakesTyping();
    void noteTextLimitClickingStraightIn();
    void eraserClick_data();
    void eraserClick();
    void eraserStraightSwipe_data();
    void eraserStraightSwipe();
    void eraserDragAcrossItems();
    void eraserDragEndingOnItsStartPixel();
    void pressOnItem_data();
    void pressOnItem();
    void toolCursorOverItems_data();
    void toolCursorOverItems();
    void rightButtonIgnored_data();
    void rightButtonIgnored();
    void deleteKeysDeleteSelection();
    void undoDuringStrokeEndsIt();

private:
    void typeThroughWindow(const char *text);
    bool toolStaysChosen(const char *button, const QString &title) const;
    FreeDrawItem *addStroke(QPoint from, QPoint to);
    QGraphicsItem *addItem(const QString &kind, QPoint at);

    std::unique_ptr<BoardDriver> d;
};

void tst_DrawingTools::init()
{
    d = std::make_unique<BoardDriver>();
    QVERIFY(d->exposed());
}

void tst_DrawingTools::cleanup()
{
    d.reset();
}

// Types through the window, to whatever has the keyboard there.
void tst_DrawingTools::typeThroughWindow(const char *text)
{
    for (const char *key = text; *key; ++key)
        QTest::keyClick(d->board->windowHandle(), *key);
}

// The tool is still the chosen one: its title, and its button alone checked.
bool tst_DrawingTools::toolStaysChosen(const char *button, const QString &title) const
{
    int checked = 0;
    for (const char *name : {"ModoCursor", "ModoPostIt", "ModoLapiz", "ModoLinea", "ModoImagen", "ModoBorrador"})
        checked += d->button(name)->isChecked() ? 1 : 0;
    return checked == 1 && d->button(button)->isChecked() && d->board->windowTitle() == title;
}

// A stroke between two viewport positions, put on the board directly.
FreeDrawItem *tst_DrawingTools::addStroke(QPoint from, QPoint to)
{
    QPainterPath path(d->scenePoint(from));
    path.lineTo(d->scenePoint(to));
    auto *stroke = new FreeDrawItem;
    stroke->updatePath(path);
    d->scene()->addItem(stroke);
    return stroke;
}

// A note, line or picture whose middle lies at the viewport position.
QGraphicsItem *tst_DrawingTools::addItem(const QString &kind, QPoint at)
{
    const QPointF middle = d->scenePoint(at);
    QGraphicsItem *item = nullptr;
    if (kind == "note") {
        item = new StickyNoteItem;
        item->setPos(middle - QPointF(150, 150));
    } else if (kind == "line") {
        item = new ArrowLineItem(middle - QPointF(100, 0), middle + QPointF(100, 0));
    } else {
        QPixmap picture(120, 80);
        picture.fill(Qt::darkGreen);
        item = new ResizablePixmapItem(picture);
        item->setPos(middle - QPointF(60, 40));
    }
    d->scene()->addItem(item);
    return item;
}

void tst_DrawingTools::pointerPixel_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPoint>("pixel");

    QTest::newRow("halves away from zero") << QPointF(2.5, -2.5) << QPoint(3, -3);
    QTest::newRow("halves at the axes") << QPointF(-0.5, 0.5) << QPoint(-1, 1);
    QTest::newRow("just below halves") << QPointF(10.4999, -7.4999) << QPoint(10, -7);
    QTest::newRow("whole") << QPointF(640, 0) << QPoint(640, 0);
}

void tst_DrawingTools::pointerPixel()
{
    QFETCH(QPointF, position);
    QFETCH(QPoint, pixel);
    QCOMPARE(nearestPixel(position), pixel);
}

void tst_DrawingTools::eraserArea_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QRectF>("area");

    QTest::newRow("click") << QPointF(100, 50) << QPointF(100, 50) << QRectF(94, 44, 12, 12);
    QTest::newRow("horizontal swipe") << QPointF(100, 50) << QPointF(400, 50) << QRectF(94, 44, 312, 12);
    QTest::newRow("up and to the left") << QPointF(100, 50) << QPointF(40, 10) << QRectF(34, 4, 72, 52);
}

void tst_DrawingTools::eraserArea()
{
    QFETCH(QPointF, press);
    QFETCH(QPointF, pointer);
    QFETCH(QRectF, area);
    QCOMPARE(::eraserArea(press, pointer, 6), area);
}

void tst_DrawingTools::penStroke()
{
    d->click("ModoLapiz");
    const QPoint a(300, 300), b(340, 320), c(380, 300);
    d->drag(a, {b, c});

    const QList<FreeDrawItem *> strokes = d->itemsOf<FreeDrawItem>();
    QCOMPARE(strokes.size(), 1);
    QPainterPath expected(d->scenePoint(a));
    expected.lineTo(d->scenePoint(b));
    expected.lineTo(d->scenePoint(c));
    QCOMPARE(strokes.first()->path(), expected);
    QCOMPARE(strokes.first()->getColor(), QColor(Qt::black));
    QCOMPARE(strokes.first()->pen().widthF(), 2.0);
    // Once the pen is up the toolkit's copy of the path is the stroke's own.
    QCOMPARE(strokes.first()->QGraphicsPathItem::path(), expected);
    QVERIFY(toolStaysChosen("ModoLapiz", QStringLiteral("Orvek Tablora - Modo Lápiz")));
    QVERIFY(d->board->isModified());

    // The mouse is free again: the next click reaches its button.
    d->click("ModoCursor");
    QVERIFY(d->inCursorTool());
}

void tst_DrawingTools::penClickLeavesEmptyStroke()
{
    d->click("ModoLapiz");
    d->clickAt(QPoint(400, 400));
    const QList<FreeDrawItem *> strokes = d->itemsOf<FreeDrawItem>();
    QCOMPARE(strokes.size(), 1);
    QVERIFY(strokes.first()->path().isEmpty());
    QVERIFY(toolStaysChosen("ModoLapiz", QStringLiteral("Orvek Tablora - Modo Lápiz")));
}

void tst_DrawingTools::penPressOnStrokeStartsNewStroke()
{
    FreeDrawItem *old = addStroke(QPoint(200, 300), QPoint(600, 300));
    d->click("ModoLapiz");
    d->drag(QPoint(400, 300), {QPoint(400, 360)});
    const QList<FreeDrawItem *> strokes = d->itemsOf<FreeDrawItem>();
    QCOMPARE(strokes.size(), 2);
    QVERIFY(strokes.contains(old));
}

// Writing a word takes many strokes, quick dots among them, all with the pen chosen once.
void tst_DrawingTools::fiveStrokesWithOnePenChoice()
{
    d->click("ModoLapiz");
    const QList<QList<QPoint>> strokes = {
        {QPoint(300, 300), QPoint(310, 340), QPoint(320, 300)},
        {QPoint(340, 300), QPoint(340, 340)},
        {QPoint(360, 320), QPoint(380, 320), QPoint(380, 340)},
        {QPoint(400, 300), QPoint(420, 340)},
        {QPoint(440, 300), QPoint(440, 340)},
    };
    for (const QList<QPoint> &stroke : strokes)
        d->drag(stroke.first(), stroke.mid(1));
    QCOMPARE(d->itemsOf<FreeDrawItem>().size(), 5);
    // Two dots in quick succession arrive as a click and a double click: both are strokes.
    QTest::mouseDClick(d->board->windowHandle(), Qt::LeftButton, {},
                       d->view()->viewport()->mapTo(d->board.get(), QPoint(460, 340)));
    QCOMPARE(d->itemsOf<FreeDrawItem>().size(), 7);

    QList<QPointF> starts;
    for (const FreeDrawItem *stroke : d->itemsOf<FreeDrawItem>()) {
        // The dots have no path to start.
        if (stroke->path().elementCount() > 0)
            starts << stroke->path().elementAt(0);
    }
    for (const QList<QPoint> &stroke : strokes)
        QVERIFY(starts.contains(d->scenePoint(stroke.first())));
    QVERIFY(toolStaysChosen("ModoLapiz", QStringLiteral("Orvek Tablora - Modo Lápiz")));
}

void tst_DrawingTools::line_data()
{
    QTest::addColumn<QPoint>("end");

    QTest::newRow("dragged") << QPoint(520, 410);
    QTest::newRow("zero length") << QPoint(300, 300);
}

void tst_DrawingTools::line()
{
    QFETCH(QPoint, end);
    const QPoint start(300, 300);
    d->click("ModoLinea");
    d->press(start);
    if (end != start) {
        d->move((start + end) / 2);
        d->move(end);
    }
    d->release(end);

    const QList<ArrowLineItem *> lines = d->itemsOf<ArrowLineItem>();
    QCOMPARE(lines.size(), 1);
    ArrowLineItem *line = lines.first();
    QCOMPARE(line->line(), QLineF(d->scenePoint(start), d->scenePoint(end)));
    QCOMPARE(line->pos(), QPointF(0, 0));
    QCOMPARE(line->flags(), QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                                | QGraphicsItem::ItemSendsGeometryChanges);
    QVERIFY(!line->isSelected());
    QVERIFY(toolStaysChosen("ModoLinea", QStringLiteral("Orvek Tablora - Modo Linea")));
    QVERIFY(d->board->isModified());
}

void tst_DrawingTools::notesFromClicks()
{
    d->click("ModoPostIt");
    const QList<QPoint> clicks = {QPoint(100, 120), QPoint(450, 120), QPoint(100, 450)};
    for (const QPoint &at : clicks)
        d->clickAt(at);

    // A double click places one note, not two on top of each other.
    QTest::mouseDClick(d->board->windowHandle(), Qt::LeftButton, {},
                       d->view()->viewport()->mapTo(d->board.get(), QPoint(450, 450)));
    const QList<StickyNoteItem *> notes = d->itemsOf<StickyNoteItem>();
    QCOMPARE(notes.size(), 4);
    for (const QPoint &at : clicks) {
        const auto placed = std::find_if(notes.cbegin(), notes.cend(), [&](const StickyNoteItem *note) {
            return note->pos() == d->scenePoint(at);
        });
        QVERIFY2(placed != notes.cend(), "no note has its corner at a click");
        QCOMPARE((*placed)->getNoteColor(), StickyNoteItem::Yellow);
    }
    QVERIFY(toolStaysChosen("ModoPostIt", QStringLiteral("Orvek Tablora - Modo PostIt de cuadro de texto")));
    QVERIFY(d->board->isModified());
}

// A placed note takes the keyboard at once; the first letters typed replace its placeholder,
// and the note tool still places the next note, even on top of the first.
void tst_DrawingTools::placedNoteTakesTyping()
{
    d->board->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d->board.get()));
    d->click("ModoPostIt");
    d->clickAt(QPoint(200, 150));
    typeThroughWindow("Hola");
    d->clickAt(QPoint(260, 180));
    typeThroughWindow("Adios");

    const QList<StickyNoteItem *> notes = d->itemsOf<StickyNoteItem>();
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.at(0)->getText(), QStringLiteral("Adios"));
    QCOMPARE(notes.at(1)->getText(), QStringLiteral("Hola"));

    // A note left untouched keeps the placeholder, which is what files hold for it.
    d->clickAt(QPoint(600, 150));
    d->click("ModoCursor");
    QCOMPARE(d->itemsOf<StickyNoteItem>().first()->getText(), QStringLiteral("Agregar texto..."));
}

// Into the text of a note never edited, straight from the cursor tool: a long paste replaces the
// placeholder and is cut at 300 characters, the limit for however the user got into the note.
void tst_DrawingTools::noteTextLimitClickingStraightIn()
{
    d->board->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d->board.get()));
    auto *note = static_cast<StickyNoteItem *>(addItem("note", QPoint(450, 350)));
    d->clickAt(d->viewportPoint(note->mapToScene(QPointF(30, 20))));

    QGuiApplication::clipboard()->setText(QString(560, QLatin1Char('x')));
    QTest::keyClick(d->board->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(note->getText(), QString(300, QLatin1Char('x')));
    QTest::keyClick(d->board->windowHandle(), 'y');
    QCOMPARE(note->getText(), QString(300, QLatin1Char('x')));
}

void tst_DrawingTools::eraserClick_data()
{
    QTest::addColumn<qreal>("zoom");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("strokesLeft");

    // The stroke, 2 units wide, runs along y = 200 of the viewport; the eraser reaches 6 pixels
    // of the screen around the pointer, whatever the zoom.
    QTest::newRow("on a stroke") << 1.0 << QPoint(300, 200) << 0;
    QTest::newRow("5 px beside a stroke") << 1.0 << QPoint(300, 205) << 0;
    QTest::newRow("10 px beside a stroke") << 1.0 << QPoint(300, 190) << 1;
    QTest::newRow("on empty board") << 1.0 << QPoint(300, 400) << 1;
    QTest::newRow("5 px beside at 200 %") << 2.0 << QPoint(300, 205) << 0;
    QTest::newRow("10 px beside at 200 %") << 2.0 << QPoint(300, 210) << 1;
    QTest::newRow("5 px beside at 50 %") << 0.5 << QPoint(300, 195) << 0;
    QTest::newRow("10 px beside at 50 %") << 0.5 << QPoint(300, 210) << 1;
}

void tst_DrawingTools::eraserClick()
{
    QFETCH(qreal, zoom);
    QFETCH(QPoint, at);
    QFETCH(int, strokesLeft);
    d->view()->setTransform(QTransform::fromScale(zoom, zoom));
    addStroke(QPoint(200, 200), QPoint(400, 200));
    // The stroke is the board as opened, no change of its own.
    d->board->clearHistory();

    d->click("ModoBorrador");
    d->clickAt(at);
    QCOMPARE(d->itemsOf<FreeDrawItem>().size(), strokesLeft);
    QCOMPARE(d->board->isModified(), strokesLeft == 0);
    QVERIFY(toolStaysChosen("ModoBorrador", QStringLiteral("Orvek Tablora - Modo Borrador")));
}

void tst_DrawingTools::eraserStraightSwipe_data()
{
    QTest::addColumn<qreal>("zoom");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");

    QTest::newRow("left to right") << 1.0 << QPoint(150, 400) << QPoint(1000, 400);
    QTest::newRow("right to left") << 1.0 << QPoint(1000, 400) << QPoint(150, 400);
    QTest::newRow("left to right at 200 %") << 2.0 << QPoint(150, 400) << QPoint(1000, 400);
    QTest::newRow("left to right at 50 %") << 0.5 << QPoint(150, 400) << QPoint(1000, 400);
}

// One quick, perfectly horizontal swipe: a press, a single move to its far end and a release.
void tst_DrawingTools::eraserStraightSwipe()
{
    QFETCH(qreal, zoom);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    d->view()->setTransform(QTransform::fromScale(zoom, zoom));
    // Crossed: a note, an upright line, an upright stroke and a picture; left: a stroke just
    // below the swipe's reach and a note beyond its end.
    addItem("note", QPoint(300, 450));
    auto *upright = new ArrowLineItem(d->scenePoint(QPoint(500, 300)), d->scenePoint(QPoint(500, 500)));
    d->scene()->addItem(upright);
    addStroke(QPoint(600, 300), QPoint(600, 500));
    addItem("picture", QPoint(800, 420));
    FreeDrawItem *below = addStroke(QPoint(300, 412), QPoint(900, 412));
    auto *beyond = new StickyNoteItem;
    beyond->setPos(d->scenePoint(QPoint(1020, 300)));
    d->scene()->addItem(beyond);
    d->board->clearHistory();

    d->click("ModoBorrador");
    d->drag(from, {to});

    QCOMPARE(d->itemsOf<FreeDrawItem>(), QList<FreeDrawItem *>{below});
    QVERIFY(d->itemsOf<ArrowLineItem>().isEmpty());
    QVERIFY(d->itemsOf<ResizablePixmapItem>().isEmpty());
    QCOMPARE(d->itemsOf<StickyNoteItem>(), QList<StickyNoteItem *>{beyond});
    QVERIFY(d->board->isModified());
    QVERIFY(toolStaysChosen("ModoBorrador", QStringLiteral("Orvek Tablora - Modo Borrador")));
}

void tst_DrawingTools::eraserDragAcrossItems()
{
    addItem("note", QPoint(450, 250));
    addItem("note", QPoint(800, 250));
    addItem("line", QPoint(700, 520));
    FreeDrawItem *outside = addStroke(QPoint(200, 650), QPoint(300, 650));
    auto *foreign = d->scene()->addRect(QRectF(d->scenePoint(QPoint(600, 200)), QSizeF(20, 20)));

    d->click("ModoBorrador");
    d->drag(QPoint(150, 120), {QPoint(500, 300), QPoint(950, 540)});

    QVERIFY(d->itemsOf<StickyNoteItem>().isEmpty());
    QVERIFY(d->itemsOf<ArrowLineItem>().isEmpty());
    QCOMPARE(d->itemsOf<FreeDrawItem>(), QList<FreeDrawItem *>{outside});
    QVERIFY(d->scene()->items().contains(foreign));
    QVERIFY(d->board->isModified());
    QVERIFY(toolStaysChosen("ModoBorrador", QStringLiteral("Orvek Tablora - Modo Borrador")));
}

void tst_DrawingTools::eraserDragEndingOnItsStartPixel()
{
    FreeDrawItem *underStart = addStroke(QPoint(300, 250), QPoint(300, 350));
    FreeDrawItem *pastTheMoves = addStroke(QPoint(380, 250), QPoint(380, 350));
    d->click("ModoBorrador");
    const QPoint start(300, 300);
    d->press(start);
    // Even a flat rectangle from the press point has the eraser's reach around it.
    d->move(QPoint(340, 300));
    QCOMPARE(d->itemsOf<FreeDrawItem>(), QList<FreeDrawItem *>{pastTheMoves});
    d->move(start);
    d->release(start);
    QCOMPARE(d->itemsOf<FreeDrawItem>(), QList<FreeDrawItem *>{pastTheMoves});
    QVERIFY(d->board->isModified());
    QVERIFY(toolStaysChosen("ModoBorrador", QStringLiteral("Orvek Tablora - Modo Borrador")));
}

void tst_DrawingTools::pressOnItem_data()
{
    QTest::addColumn<QByteArray>("tool");
    QTest::addColumn<QString>("kind");

    for (const char *kind : {"note", "note text", "line", "picture"}) {
        for (const char *tool : {"ModoCursor", "ModoLapiz", "ModoLinea", "ModoPostIt", "ModoBorrador"})
            QTest::addRow("%s on %s", tool, kind) << QByteArray(tool) << QString::fromLatin1(kind);
    }
}

// A drag that starts on an item: the cursor tool takes the item, every other tool acts on top of it.
void tst_DrawingTools::pressOnItem()
{
    QFETCH(QByteArray, tool);
    QFETCH(QString, kind);
    const QPoint middle(450, 350);
    QGraphicsItem *item = addItem(kind == "note text" ? "note" : kind, middle);
    // A note's text lies near its top-left corner; its middle is bare paper.
    const QPoint from = kind == "note text" ? d->viewportPoint(item->mapToScene(QPointF(30, 20))) : middle;
    const QPoint to = from + QPoint(30, 20);
    const QPointF before = item->pos();
    d->click(tool.constData());
    const QString title = d->board->windowTitle();
    const int notesBefore = d->itemsOf<StickyNoteItem>().size();

    d->drag(from, {from + QPoint(15, 10), to});

    QVERIFY(d->button(tool.constData())->isChecked());
    QCOMPARE(d->board->windowTitle(), title);
    if (tool == "ModoCursor" && kind == "note text") {
        // A press into the text is for editing it: the drag selects text, the note stays.
        QCOMPARE(item->pos(), before);
        QVERIFY(d->scene()->focusItem() && d->scene()->focusItem()->parentItem() == item);
        return;
    }
    if (tool == "ModoCursor") {
        QCOMPARE(item->pos(), before + QPointF(30, 20));
        QVERIFY(item->isSelected());
        return;
    }
    if (tool == "ModoBorrador") {
        QVERIFY(d->scene()->items().isEmpty());
        return;
    }
    QVERIFY(d->scene()->items().contains(item));
    QCOMPARE(item->pos(), before);
    QVERIFY(!item->isSelected());
    // Drawn on top of the item, unless the item's kind lies higher: lines lie above strokes.
    const auto above = [&](const QGraphicsItem *drawn) {
        const QList<QGraphicsItem *> stack = d->scene()->items(Qt::DescendingOrder);
        return stack.indexOf(drawn) < stack.indexOf(item);
    };
    if (tool == "ModoLapiz") {
        const QList<FreeDrawItem *> strokes = d->itemsOf<FreeDrawItem>();
        QCOMPARE(strokes.size(), 1);
        QCOMPARE(strokes.first()->path().elementAt(0), d->scenePoint(from));
        QCOMPARE(strokes.first()->path().currentPosition(), d->scenePoint(to));
        QCOMPARE(above(strokes.first()), kind != "line");
    } else if (tool == "ModoLinea") {
        const QList<ArrowLineItem *> lines = d->itemsOf<ArrowLineItem>();
        QCOMPARE(lines.size(), kind == "line" ? 2 : 1);
        QCOMPARE(lines.first()->line(), QLineF(d->scenePoint(from), d->scenePoint(to)));
        QVERIFY(above(lines.first()));
    } else {
        const QList<StickyNoteItem *> notes = d->itemsOf<StickyNoteItem>();
        QCOMPARE(notes.size(), notesBefore + 1);
        QCOMPARE(notes.first()->pos(), d->scenePoint(from));
    }
}

void tst_DrawingTools::toolCursorOverItems_data()
{
    QTest::addColumn<QByteArray>("tool");
    QTest::addColumn<Qt::CursorShape>("shape");

    QTest::newRow("pen") << QByteArray("ModoLapiz") << Qt::CrossCursor;
    QTest::newRow("note") << QByteArray("ModoPostIt") << Qt::IBeamCursor;
    QTest::newRow("eraser") << QByteArray("ModoBorrador") << Qt::PointingHandCursor;
}

// A line dragged once keeps a cursor of its own, which the cursor tool shows over it; the other
// tools show theirs.
void tst_DrawingTools::toolCursorOverItems()
{
    QFETCH(QByteArray, tool);
    QFETCH(Qt::CursorShape, shape);
    addItem("line", QPoint(450, 350));
    d->drag(QPoint(450, 350), {QPoint(460, 360)});
    d->move(QPoint(700, 500));
    d->move(QPoint(460, 360));
    QCOMPARE(d->view()->viewport()->cursor().shape(), Qt::ArrowCursor);

    d->click(tool.constData());
    d->move(QPoint(700, 500));
    d->move(QPoint(460, 360));
    QCOMPARE(d->view()->viewport()->cursor().shape(), shape);
}

void tst_DrawingTools::rightButtonIgnored_data()
{
    QTest::addColumn<QByteArray>("tool");

    QTest::newRow("pen") << QByteArray("ModoLapiz");
    QTest::newRow("line") << QByteArray("ModoLinea");
    QTest::newRow("note") << QByteArray("ModoPostIt");
    QTest::newRow("eraser") << QByteArray("ModoBorrador");
}

void tst_DrawingTools::rightButtonIgnored()
{
    QFETCH(QByteArray, tool);
    addStroke(QPoint(300, 300), QPoint(500, 300));
    d->click(tool.constData());
    const QString title = d->board->windowTitle();

    d->press(QPoint(400, 300), Qt::RightButton);
    d->move(QPoint(450, 350));
    d->release(QPoint(450, 350), Qt::RightButton);

    QCOMPARE(d->scene()->items().size(), 1);
    QCOMPARE(d->board->windowTitle(), title);
    QVERIFY(d->button(tool.constData())->isChecked());
}

void tst_DrawingTools::deleteKeysDeleteSelection()
{
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        QGraphicsItem *line = addItem("line", QPoint(450, 350));
        d->clickAt(QPoint(450, 350));
        QVERIFY(line->isSelected());
        QTest::keyClick(d->board->windowHandle(), key);
        QVERIFY(!d->scene()->items().contains(line));
        QVERIFY(d->scene()->items().isEmpty());
    }
}

void tst_DrawingTools::undoDuringStrokeEndsIt()
{
    d->click("ModoPostIt");
    d->clickAt(QPoint(100, 120));
    d->clickAt(QPoint(500, 120));
    d->click("ModoLapiz");
    d->press(QPoint(300, 500));
    d->move(QPoint(350, 520));

    // Undo reached from the keyboard in the middle of the stroke ends the stroke and takes it back.
    QPushButton *undo = d->button("ModoDeshacer");
    undo->setFocus();
    QTest::keyClick(undo, Qt::Key_Space);
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);

    d->move(QPoint(400, 540));
    d->release(QPoint(400, 540));
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
    // The view let the mouse go: the click reaches the button instead of starting a stroke.
    d->click("ModoCursor");
    QVERIFY(d->inCursorTool());
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
    // Redo brings back the stroke as far as it had been drawn.
    d->click("ModoRehacer");
    QCOMPARE(d->itemsOf<FreeDrawItem>().size(), 1);
    QCOMPARE(d->itemsOf<FreeDrawItem>().first()->path().elementCount(), 2);
}

QTEST_MAIN(tst_DrawingTools)
#include "tst_drawingtools.moc"
