// Measures the board's heavy paths against their floors, in one run, and prints one table.
#include "bench/boardsession.h"
#include "bench/heavyboard.h"
#include "bench/plainreference.h"
#include "bench/processstartup.h"
#include "bench/viewinputbench.h"

#include "board/boardexchange.h"
#include "board/boardexport.h"
#include "board/boardwindow.h"
#include "board/io/boardcost.h"
#include "board/history.h"
#include "board/io/recoverywriter.h"
#include "board/items/picturememory.h"
#include "board/items/pngpicture.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"
#include "home/mainwindow.h"
#include "resources/resources.h"
#include "windowstyles.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QAbstractButton>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPaintEvent>
#include <QStyleOptionGraphicsItem>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImageReader>
#include <QMainWindow>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

struct Row
{
    QString name;
    double ours = 0;
    double reference = 0;
    double target = 0;
    QString unit = QStringLiteral("ms");
    QString note;
    bool measured = true;
    // Shown for reference, without a target.
    bool judged = true;
};

QList<Row> rows;

void report(const Row &row)
{
    rows.append(row);
}

// Integer points wandering about the work area, the way a hand draws.
QList<QPointF> penPoints(const QRectF &area, int count, quint32 seed)
{
    QRandomGenerator random(seed);
    const QPainterPath walk = randomWalk(random, area.center(), count, 3.0, area.adjusted(5, 5, -5, -5));
    QList<QPointF> points;
    for (int i = 0; i < walk.elementCount(); ++i)
        points.append(walk.elementAt(i));
    return points;
}

// Draws a stroke along points and times the moves whose index lies in one of the windows.
QList<QList<double>> drawStroke(BoardSession &board, const QList<QPointF> &points,
                                const QList<QPair<int, int>> &windows)
{
    QList<QList<double>> timings(windows.size());
    board.clickButton("ModoLapiz");
    board.pointer.press(points.first());
    board.settle();
    for (int i = 1; i < points.size(); ++i) {
        int window = -1;
        for (int w = 0; w < windows.size(); ++w) {
            if (i >= windows[w].first && i < windows[w].second)
                window = w;
        }
        if (window >= 0) {
            timings[window].append(board.timedMove(points[i]));
        } else {
            board.pointer.move(points[i]);
            QCoreApplication::processEvents();
        }
    }
    board.pointer.release(points.last());
    board.settle();
    return timings;
}

void longStroke()
{
    BoardSession board;
    const QList<QPointF> points = penPoints(board.workArea(), 10041, 7);
    const auto timings = drawStroke(board, points, {{10, 41}, {10000, 10041}});
    report({QStringLiteral("long stroke (per move, 10,000 vs 10 points)"), median(timings[1]),
            median(timings[0]), 1.5});
}

void heavyPen(int scale)
{
    const int from = 100, to = 131;
    double empty = 0, heavy = 0;
    {
        BoardSession board;
        const QList<QPointF> points = penPoints(board.workArea(), to + 10, 11);
        empty = median(drawStroke(board, points, {{from, to}})[0]);
    }
    {
        BoardSession board;
        HeavyBoard::populate(board.scene(), board.workArea(), scale);
        board.settle();
        const QList<QPointF> points = penPoints(board.workArea(), to + 10, 11);
        heavy = median(drawStroke(board, points, {{from, to}})[0]);
    }
    report({scale == 1 ? QStringLiteral("heavy board, pen (per move at 100 points)")
                       : QStringLiteral("heavy board x%1, pen (per move at 100 points)").arg(scale),
            heavy, empty, 2.0});
}

// Viewport area of the board where notes lie under the strokes, clear of the floating panels:
// the densest part of the board in plain sight. Empty when a panel covers it.
QRectF coveredArea(BoardSession &board)
{
    const QRect inView(620, 120, 360, 440);
    const QWidget *viewport = board.view()->viewport();
    const QList<QWidget *> widgets = board.window()->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        if (!widget->isVisible() || widget == viewport || widget == board.view() || widget->isAncestorOf(board.view())
            || board.view()->isAncestorOf(widget))
            continue;
        const QRect onViewport(viewport->mapFrom(board.window(), widget->mapTo(board.window(), QPoint())),
                               widget->size());
        if (onViewport.intersects(inView))
            return {};
    }
    return board.view()->mapToScene(inView).boundingRect();
}

// The pen drawn across the densest part of the ten-times board, over notes and strokes, through
// the real window; the floor is the same stroke on an empty board.
void penOverCoveredBoard(int scale)
{
    const int from = 100, to = 131;
    const QString name = QStringLiteral("heavy board x%1, pen over notes, strokes (per move)").arg(scale);
    double empty = 0, covered = 0;
    QList<QPointF> points;
    {
        BoardSession board;
        const QRectF area = coveredArea(board);
        if (area.isEmpty()) {
            report({name, 0, 0, 2.0, {}, QStringLiteral("a panel covers the area"), false});
            return;
        }
        points = penPoints(area, to + 10, 13);
        empty = median(drawStroke(board, points, {{from, to}})[0]);
    }
    {
        BoardSession board;
        HeavyBoard::populate(board.scene(), board.workArea(), scale);
        board.settle();
        // Every timed move has to land on a note, under strokes.
        int overNotes = 0;
        for (int i = from; i < to; ++i) {
            const QList<QGraphicsItem *> under = board.scene()->items(points[i]);
            if (std::any_of(under.cbegin(), under.cend(),
                            [](QGraphicsItem *item) { return dynamic_cast<StickyNoteItem *>(item); }))
                ++overNotes;
        }
        const qsizetype before = board.scene()->items().size();
        covered = median(drawStroke(board, points, {{from, to}})[0]);
        if (board.scene()->items().size() != before + 1) {
            report({name, 0, 0, 2.0, {}, QStringLiteral("the pen drew no stroke"), false});
            return;
        }
        report({name, covered, empty, 2.0, QStringLiteral("ms"),
                QStringLiteral("%1 of %2 timed moves over a note").arg(overNotes).arg(to - from)});
    }
}

// Drags the note 60 moves out and back; beforeMove, if given, learns each move's number first,
// and -1 once the moves are over.
double dragNote(BoardSession &board, StickyNoteItem *note, const std::function<void(int)> &beforeMove = {})
{
    board.settle();
    QPointF at = note->mapToScene(QPointF(150, 260));
    board.pointer.press(at);
    board.settle();
    QList<double> timings;
    for (int i = 0; i < 60; ++i) {
        at += QPointF(i < 30 ? 3 : -3, i < 30 ? 1 : -1);
        if (beforeMove)
            beforeMove(i);
        const double ms = board.timedMove(at);
        if (i >= 10)
            timings.append(ms);
    }
    if (beforeMove)
        beforeMove(-1);
    board.pointer.release(at);
    board.settle();
    return median(timings);
}

// What the view repainted at each move of a drag, and where the dragged note then was.
class RepaintRecorder : public QObject
{
public:
    struct Move
    {
        QRegion region;
        QPointF notePos;
    };

    RepaintRecorder(QWidget *viewport, StickyNoteItem *note)
        : note(note)
    {
        viewport->installEventFilter(this);
    }

    // Paints count towards move number from now on; none do after -1.
    void startMove(int number)
    {
        current = number;
        if (number >= 0)
            moves.resize(number + 1);
    }

    QList<Move> moves;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && current >= 0) {
            moves[current].region += static_cast<QPaintEvent *>(event)->region();
            moves[current].notePos = note->pos();
        }
        return false;
    }

private:
    StickyNoteItem *note;
    int current = -1;
};

// The exact repaint of a drag without scene or view: each move's dirty region painted with a
// plain QPainter by the items that meet it, each from its own ready caches (the strokes' tiles,
// the notes) and each pixel once: from the top down, what an opaque note or picture covers is
// left out beneath it, then what shows is painted bottom to top. Returns the median per move
// over the same moves the drag times.
double exactRepaintFloor(BoardSession &board, StickyNoteItem *note, const QList<RepaintRecorder::Move> &moves,
                         bool *matchesView = nullptr)
{
    // A top-level item with its children, painted together, as the view paints them.
    struct Unit
    {
        QList<QGraphicsItem *> items; // the top-level item first
        QList<QTransform> toViewport;
        QRect bounds;                 // on the viewport, with the view's margin for antialiasing
        QRect opaque;                 // the whole pixels it covers, if it covers any
    };
    const QTransform viewTransform = board.view()->viewportTransform();
    QList<Unit> units;
    for (QGraphicsItem *item : board.scene()->items(Qt::AscendingOrder)) {
        if (!item->isVisible())
            continue;
        if (!item->parentItem() || units.isEmpty())
            units.append(Unit());
        units.last().items.append(item);
    }
    auto place = [&](Unit &unit) {
        QGraphicsItem *top = unit.items.first();
        unit.toViewport.clear();
        for (QGraphicsItem *item : std::as_const(unit.items))
            unit.toViewport.append(item->sceneTransform() * viewTransform);
        const QTransform toViewport = unit.toViewport.first();
        unit.bounds = toViewport.mapRect(top->boundingRect() | top->childrenBoundingRect()).toAlignedRect().adjusted(-2, -2, 2, 2);
        QRectF opaque;
        if (dynamic_cast<StickyNoteItem *>(top))
            opaque = top->boundingRect();
        else if (auto *picture = dynamic_cast<ResizablePixmapItem *>(top); picture && !picture->pixmap().hasAlphaChannel())
            opaque = QRectF(picture->offset(), picture->pixmap().deviceIndependentSize());
        const QRectF onViewport = toViewport.mapRect(opaque);
        unit.opaque = opaque.isEmpty() ? QRect()
                                       : QRect(QPoint(int(std::ceil(onViewport.left())), int(std::ceil(onViewport.top()))),
                                               QPoint(int(std::floor(onViewport.right())) - 1,
                                                      int(std::floor(onViewport.bottom())) - 1));
    };
    for (Unit &unit : units)
        place(unit);

    QImage target(board.view()->viewport()->size(), QImage::Format_RGB32);
    target.fill(Qt::white);
    QList<double> timings;
    QList<QRegion> shows(units.size());
    for (int i = 10; i < moves.size(); ++i) {
        const RepaintRecorder::Move &move = moves.at(i);
        // The note where it stood at that move: outside the timing, as the drag's own move is.
        note->setPos(move.notePos);
        for (Unit &unit : units) {
            if (unit.items.first() == note)
                place(unit);
        }
        timings.append(timeMs([&] {
            const QRegion &exposed = move.region;
            const QRect dirty = exposed.boundingRect();
            QRegion covered;
            for (qsizetype u = units.size() - 1; u >= 0; --u) {
                shows[u] = QRegion();
                if (!units[u].bounds.intersects(dirty))
                    continue;
                shows[u] = exposed.intersected(units[u].bounds).subtracted(covered);
                if (!units[u].opaque.isEmpty())
                    covered += exposed.intersected(units[u].opaque);
            }
            QPainter painter(&target);
            painter.setRenderHints(board.view()->renderHints());
            painter.setClipRegion(exposed);
            painter.fillRect(dirty, Qt::white);
            QStyleOptionGraphicsItem option;
            for (qsizetype u = 0; u < units.size(); ++u) {
                if (shows[u].isEmpty())
                    continue;
                const Unit &unit = units.at(u);
                painter.resetTransform();
                painter.setClipRegion(shows[u]);
                const QRect area = shows[u].boundingRect();
                for (qsizetype k = 0; k < unit.items.size(); ++k) {
                    painter.setTransform(unit.toViewport.at(k));
                    option.exposedRect = unit.toViewport.at(k).inverted().mapRect(QRectF(area)) & unit.items.at(k)->boundingRect();
                    unit.items.at(k)->paint(&painter, &option, nullptr);
                }
            }
        }));
    }
    // The floor has to paint what the view paints: the last move's region against the view's own
    // picture of the board as it now stands.
    if (matchesView && !moves.isEmpty()) {
        const QImage view = board.view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        *matchesView = view.size() == target.size();
        for (const QRect &rect : moves.constLast().region) {
            for (int y = rect.top(); *matchesView && y <= rect.bottom(); ++y) {
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    if (view.pixel(x, y) != target.pixel(x, y)) {
                        *matchesView = false;
                        break;
                    }
                }
            }
        }
    }
    return median(timings);
}

void heavyDrag(int scale)
{
    double empty = 0, heavy = 0, floor = 0;
    bool floorMatches = false;
    {
        BoardSession board;
        StickyNoteItem *note = addDraggedNote(board.scene(), HeavyBoard::draggedNotePos(board.workArea()));
        empty = dragNote(board, note);
    }
    {
        BoardSession board;
        // The same note at the same place, on top of the full board.
        StickyNoteItem *note = HeavyBoard::populate(board.scene(), board.workArea(), scale);
        if (scale == 1) {
            heavy = dragNote(board, note);
        } else {
            RepaintRecorder recorder(board.view()->viewport(), note);
            heavy = dragNote(board, note, [&](int move) { recorder.startMove(move); });
            floor = exactRepaintFloor(board, note, recorder.moves, &floorMatches);
        }
    }
    if (scale == 1) {
        report({QStringLiteral("heavy board, drag (per move of a note)"), heavy, empty, 2.0});
        return;
    }
    Row againstEmpty{QStringLiteral("heavy board x%1, drag (per move of a note)").arg(scale), heavy, empty, 0};
    againstEmpty.note = QStringLiteral("against the empty board");
    againstEmpty.judged = false;
    report(againstEmpty);
    report({QStringLiteral("heavy board x%1, drag vs its exact repaint").arg(scale), heavy, floor, 2.0,
            QStringLiteral("ms"),
            QStringLiteral("same dirty regions, plain QPainter, items' own caches; floor's pixels %1 the view's")
                .arg(floorMatches ? QStringLiteral("match") : QStringLiteral("differ from"))});
}

// A note moved a little: one more snapshot, so that undo has a step to take.
void nudgeSomeNote(BoardSession &board)
{
    const QList<QGraphicsItem *> items = board.scene()->items();
    for (QGraphicsItem *item : items) {
        if (auto *note = dynamic_cast<StickyNoteItem *>(item)) {
            board.timedUntilPainted([note] { note->moveBy(5, 0); });
            return;
        }
    }
}

void undo()
{
    BoardSession board;
    HeavyBoard::populate(board.scene(), board.workArea());
    board.settle();
    const PlainBoard plain = PlainBoard::readFrom(board.scene());

    QList<double> ours;
    for (int i = 0; i < 5; ++i) {
        nudgeSomeNote(board);
        ours.append(board.timedUntilPainted([&] { board.clickButton("ModoDeshacer"); }, false));
    }

    QGraphicsScene scene(0, 0, 1920, 1080);
    QGraphicsView view(&scene);
    view.setRenderHint(QPainter::Antialiasing);
    view.resize(1200, 700);
    PaintWaiter waiter(view.viewport(), nullptr);
    view.show();
    plain.addTo(&scene);
    waiter.wait(false);
    QList<double> reference;
    for (int i = 0; i < 5; ++i) {
        waiter.arm();
        reference.append(timeMs([&] {
            scene.clear();
            plain.addTo(&scene);
            waiter.wait(false);
        }));
    }
    report({QStringLiteral("undo (heavy board, until painted)"), median(ours), median(reference), 1.5});
}

QByteArray pngOf(const QPixmap &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Writes the bytes and waits until they are on the disk, as an atomic save must before it
// renames the new file over the old one.
void writeDurably(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(bytes);
    out.flush();
    ::fsync(out.handle());
}

// Plain Qt saving the board: every picture encoded one after another, the document written as
// JSON and put on the disk.
void saveFloor(const PlainBoard &plain, const QJsonDocument &document, const QString &path)
{
    for (const PlainBoard::Item &item : plain.items) {
        if (item.kind == PlainBoard::Item::Picture)
            pngOf(item.picture);
    }
    writeDurably(path, document.toJson(QJsonDocument::Indented));
}

// Plain Qt opening the board: the document parsed and every picture decoded one after another.
void openFloor(const QString &path)
{
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    const QJsonArray items = QJsonDocument::fromJson(in.readAll()).object().value(QLatin1String("items")).toArray();
    for (const QJsonValue &value : items) {
        const QJsonObject record = value.toObject();
        if (record.value(QLatin1String("type")).toString() == QLatin1String("image")) {
            QPixmap picture;
            picture.loadFromData(QByteArray::fromBase64(record.value(QLatin1String("imageData")).toString().toLatin1()), "PNG");
        }
    }
}

// Opens the board file anew, runs times, until painted; beside each, the floor of the same file.
void timeOpens(BoardSession &board, const QString &path, int runs, QList<double> &ours, QList<double> &floor)
{
    for (int i = 0; i < runs; ++i) {
        board.scene()->clear();
        board.settle();
        ours.append(board.timedUntilPainted([&] { board.window()->loadBoard(path); }, false));
        floor.append(timeMs([&] { openFloor(path); }));
    }
}

// Gives every picture on the board new pixels of the same look, so that the next save has to
// encode them all again.
void renewPictures(QGraphicsScene *scene)
{
    const QList<QGraphicsItem *> items = scene->items();
    for (QGraphicsItem *item : items) {
        if (auto *picture = dynamic_cast<ResizablePixmapItem *>(item))
            picture->setPixmap(picture->pixmap().copy());
    }
}

void saveAndOpen(const QString &folder, int scale = 1)
{
    const QString path = folder + QStringLiteral("/heavy.tbrx");
    const QString boardName = scale == 1 ? QStringLiteral("heavy board") : QStringLiteral("heavy board x%1").arg(scale);
    const QString referencePath = folder + QStringLiteral("/reference.tbrx");
    BoardSession board;
    HeavyBoard::populate(board.scene(), board.workArea(), scale);
    board.settle();
    const PlainBoard plain = PlainBoard::readFrom(board.scene());

    // One write first, so that the floor can be given an equal document.
    QFile file(path);
    if (!board.window()->writeBoardFile(path) || !file.open(QIODevice::ReadOnly)) {
        report({QStringLiteral("save (%1)").arg(boardName), 0, 0, 1.2, {}, QStringLiteral("no board file written"), false});
        report({QStringLiteral("open (%1)").arg(boardName), 0, 0, 1.2, {}, QStringLiteral("no board file written"), false});
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Ours and the floor take turns, so that neither inherits a warmer heap or cache than the other.
    QList<double> save, saveReference, open, openReference;
    for (int i = 0; i < 5; ++i) {
        // A save that has to encode every picture, as the floor does.
        renewPictures(board.scene());
        save.append(timeMs([&] { board.window()->writeBoardFile(path); }));
        saveReference.append(timeMs([&] { saveFloor(plain, document, referencePath); }));
    }
    timeOpens(board, path, 5, open, openReference);
    // What putting the document on the disk adds to the floor: the same bytes written without fsync.
    const QByteArray json = document.toJson(QJsonDocument::Indented);
    const double withFsync = medianMs(5, [&] { writeDurably(referencePath, json); });
    const double withoutFsync = medianMs(5, [&] {
        QFile out(referencePath);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(json);
    });
    report({QStringLiteral("save (%1, pictures encoded, with fsync)").arg(boardName), median(save), median(saveReference),
            1.2, QStringLiteral("ms"),
            QStringLiteral("fsync of the floor's document %1 ms").arg(withFsync - withoutFsync, 0, 'f', 1)});
    report({QStringLiteral("open (%1, until painted)").arg(boardName), median(open), median(openReference), 1.2});
}

// Answers the image tool's file dialog with path as soon as it shows.
void chooseInNextFileDialog(const QString &path)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->deleteLater();
        timer->stop();
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    timer->start(1);
}

void photoBoard(const QString &folder)
{
    const QString path = folder + QStringLiteral("/photos.tbrx");
    const QString referencePath = folder + QStringLiteral("/photos-reference.tbrx");
    QStringList photoFiles;
    QList<double> saveReference;
    PlainBoard plain;
    QJsonDocument document;
    {
        BoardSession board;
        PhotoBoard::populate(board.scene(), board.workArea());
        board.settle();
        plain = PlainBoard::readFrom(board.scene());

        // The first save encodes the photos; the rows measure what comes after.
        QFile file(path);
        if (!board.window()->writeBoardFile(path) || !file.open(QIODevice::ReadOnly)) {
            report({QStringLiteral("photo board, save again"), 0, 0, 0.05, {}, QStringLiteral("no board file written"), false});
            return;
        }
        document = QJsonDocument::fromJson(file.readAll());
        // The same photos as files, for the image tool.
        const QJsonArray records = document.object().value(QLatin1String("items")).toArray();
        for (const QJsonValue &record : records) {
            if (record[QLatin1String("type")].toString() != QLatin1String("image"))
                continue;
            photoFiles << folder + QStringLiteral("/photo%1.png").arg(photoFiles.size() + 1);
            QFile photo(photoFiles.constLast());
            photo.open(QIODevice::WriteOnly);
            photo.write(QByteArray::fromBase64(record[QLatin1String("imageData")].toString().toLatin1()));
        }

        QList<double> again, open, openReference;
        for (int i = 0; i < 3; ++i) {
            again.append(timeMs([&] { board.window()->writeBoardFile(path); }));
            saveReference.append(timeMs([&] { saveFloor(plain, document, referencePath); }));
        }
        report({QStringLiteral("photo board, save again (no picture changed)"), median(again),
                median(saveReference), 0.05});
        timeOpens(board, path, 3, open, openReference);
        report({QStringLiteral("photo board, open (until painted)"), median(open), median(openReference), 0.4});
    }

    // The 8 photos inserted one by one with the image tool, and the board saved at once.
    QList<double> inserted, savePart;
    for (int i = 0; i < 3; ++i) {
        BoardSession board;
        HeavyBoard::populate(board.scene(), board.workArea(), 1, false);
        board.settle();
        double saveMs = 0;
        inserted.append(timeMs([&] {
            for (const QString &photo : std::as_const(photoFiles)) {
                chooseInNextFileDialog(photo);
                board.clickButton("ModoImagen");
            }
            saveMs = timeMs([&] { board.window()->writeBoardFile(path); });
        }));
        savePart.append(saveMs);
    }
    report({QStringLiteral("photo board, insert 8 photos and save at once"), median(inserted), median(saveReference),
            0.4, QStringLiteral("ms"), QStringLiteral("the save itself %1 ms").arg(median(savePart), 0, 'f', 0)});
}

// The longest the GUI thread went without running its timers while the board window wrote a
// recovery copy after one change of the board: what the user could feel of the copy.
double longestPauseWhileCopyIsWritten(BoardSession &board, StickyNoteItem *note)
{
    auto *writer = board.window()->findChild<RecoveryWriter *>();
    board.window()->setRecoveryDelays(30, 30);
    note->moveBy(1, 0);
    board.settle();
    QEventLoop loop;
    QObject::connect(writer, &RecoveryWriter::writeEnded, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = qMax(longest, now - last);
        last = now;
    });
    tick.start(0);
    clock.start();
    loop.exec();
    return longest / 1e6;
}

void recoveryCopies(const QString &folder)
{
    const QString path = folder + QStringLiteral("/heavy.tbrx");
    {
        BoardSession board;
        StickyNoteItem *note = HeavyBoard::populate(board.scene(), board.workArea());
        board.settle();
        QList<double> save, pause;
        for (int i = 0; i < 5; ++i) {
            save.append(timeMs([&] { board.window()->writeBoardFile(path); }));
            pause.append(longestPauseWhileCopyIsWritten(board, note));
        }
        report({QStringLiteral("heavy board, longest GUI pause while its recovery copy is written"), median(pause),
                median(save), 0.05, QStringLiteral("ms"), QStringLiteral("floor: an ordinary save")});

        // Copies of the same board written back to back on their own thread while the pen draws,
        // in turns with strokes drawn while nothing is written, each turn a stroke of its own.
        const QList<QPointF> points = penPoints(board.workArea(), 141, 11);
        RecoveryWriter background{RecoveryStore(folder + QStringLiteral("/background"))};
        const RecoveryBoard copy = *recoveryBoardOf(takeSnapshot(*board.scene()));
        bool writing = false;
        int written = 0;
        QObject::connect(&background, &RecoveryWriter::writeEnded, &background, [&] {
            ++written;
            if (writing)
                background.write(QStringLiteral("copia"), RecoveryDetails(), copy);
        });
        QList<double> alone, withCopies;
        for (int turn = 0; turn < 6; ++turn) {
            writing = turn % 2 == 1;
            if (writing) {
                background.write(QStringLiteral("copia"), RecoveryDetails(), copy);
                withCopies.append(drawStroke(board, points, {{20, 131}})[0]);
            } else {
                background.waitUntilIdle();
                alone.append(drawStroke(board, points, {{20, 131}})[0]);
            }
        }
        writing = false;
        background.waitUntilIdle();
        report({QStringLiteral("heavy board, pen while recovery copies are written back to back"), median(withCopies),
                median(alone), 1.1, QStringLiteral("ms"), QStringLiteral("%1 copies written meanwhile").arg(written)});
    }
    {
        BoardSession board;
        PhotoBoard::populate(board.scene(), board.workArea());
        board.settle();
        // As on a board whose photos were saved or read from a file: their texts are known.
        board.window()->writeBoardFile(path);
        QList<double> floor, pause;
        auto *note = new StickyNoteItem;
        board.scene()->addItem(note);
        board.settle();
        // Tens of seconds: taken once.
        floor.append(timeMs([&] {
            for (QGraphicsItem *item : board.scene()->items()) {
                if (auto *picture = dynamic_cast<ResizablePixmapItem *>(item))
                    base64Png(picture->pixmap().toImage());
            }
        }));
        for (int i = 0; i < 3; ++i)
            pause.append(longestPauseWhileCopyIsWritten(board, note));
        report({QStringLiteral("photo board, longest GUI pause while its recovery copy is written"), median(pause),
                median(floor), 0.05, QStringLiteral("ms"), QStringLiteral("floor: its photos encoded one after another")});
    }
}

// A board of 24 pictures whose headers claim 8000 x 8000 pixels each, all black: 8 MB on disk,
// six gigabytes once decoded.
void makeHugePictureBoard(const QString &path)
{
    QImage black(8000, 8000, QImage::Format_RGB32);
    black.fill(Qt::black);
    const QString text = QString::fromLatin1(pngOf(QPixmap::fromImage(black)).toBase64());
    QJsonArray records;
    for (int i = 0; i < 24; ++i) {
        records.append(QJsonObject{{QLatin1String("type"), QLatin1String("image")},
                                   {QLatin1String("x"), 10 * i},
                                   {QLatin1String("y"), 10 * i},
                                   {QLatin1String("imageData"), text}});
    }
    QFile out(path);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(QJsonDocument(QJsonObject{{QLatin1String("items"), records}}).toJson());
}

// The peak resident memory of this process so far, in bytes.
qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

QByteArray runChild(const QStringList &arguments);

// Opens a file and waits for its result: the message that refuses it, or the board painted (a
// notice of pictures not shown is answered on the way).
// Returns the milliseconds to that result and whether the board was refused.
std::pair<double, bool> openUntilResult(BoardSession &board, const QString &path)
{
    double shownMs = -1;
    QElapsedTimer timer;
    auto *watch = new QTimer;
    QObject::connect(watch, &QTimer::timeout, watch, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (box->icon() != QMessageBox::Information) {
            shownMs = timer.nsecsElapsed() / 1e6;
            watch->stop();
        }
        box->button(QMessageBox::Ok)->click();
    });
    watch->start(1);
    timer.start();
    board.window()->loadBoard(path);
    delete watch;
    if (shownMs >= 0)
        return {shownMs, true};
    board.settle();
    return {timer.nsecsElapsed() / 1e6, false};
}

void hugePictureBoard(const QString &folder)
{
    const QString path = folder + QStringLiteral("/enorme.tbrx");
    // Made by a process of its own, so that making it counts nothing towards this one's memory.
    runChild({QStringLiteral("--case"), QStringLiteral("make-huge-board"), path});
    BoardSession board;
    const auto [shownMs, refused] = openUntilResult(board, path);
    if (!refused) {
        report({QStringLiteral("24 x 8000^2 file, until the message shows"), 0, 0, 1.0, {},
                QStringLiteral("no message shown"), false});
        return;
    }
    report({QStringLiteral("24 x 8000^2 file, until the message shows"), shownMs, 1000, 1.0});
    report({QStringLiteral("24 x 8000^2 file, peak resident"), peakResidentBytes() / 1048576.0, 300, 1.0,
            QStringLiteral("MB")});
}

// As many flat pictures the size of the board as a file may bring in: a file of a few
// megabytes claiming some two gigabytes of pixels; with notes, also as many bare notes as the
// bound on items lets in beside them.
void flatPictureBoard(const QString &folder, bool withNotes)
{
    const QString path = folder + QStringLiteral("/planas.tbrx");
    qsizetype count = 0;
    qsizetype notes = 0;
    {
        QImage flat(1920, 1080, QImage::Format_RGB32);
        flat.fill(Qt::white);
        const QString text = QString::fromLatin1(pngOf(QPixmap::fromImage(flat)).toBase64());
        count = maxBoardPictureBytes / (decodedPictureBytes(flat.size()) + text.size());
        if (withNotes)
            notes = (BoardCost::maxItemBytes - count * BoardCost::pictureItemBytes) / BoardCost::noteCost(QString());
        QJsonArray records;
        for (qsizetype i = 0; i < notes; ++i)
            records.append(QJsonObject{{QLatin1String("type"), QLatin1String("postit")}});
        for (qsizetype i = 0; i < count; ++i) {
            records.append(QJsonObject{{QLatin1String("type"), QLatin1String("image")},
                                       {QLatin1String("x"), 0},
                                       {QLatin1String("y"), 0},
                                       {QLatin1String("imageData"), text}});
        }
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(QJsonDocument(QJsonObject{{QLatin1String("items"), records}}).toJson(QJsonDocument::Compact));
    }
    const double megabytes = QFileInfo(path).size() / 1048576.0;
    BoardSession board;
    board.settle();
    const auto [ms, refused] = openUntilResult(board, path);
    QString name = QStringLiteral("%1 flat 1920x1080 pictures").arg(count);
    if (withNotes)
        name += QStringLiteral(", %1 notes").arg(notes);
    name += QStringLiteral(" in %1 MB").arg(megabytes, 0, 'f', 1);
    const QString outcome = refused ? QStringLiteral("refused") : QStringLiteral("opened");
    report({name + QStringLiteral(", until painted"), ms, 3000, 1.0, QStringLiteral("ms"), outcome});
    report({name + QStringLiteral(", peak resident"), peakResidentBytes() / 1048576.0, 600, 1.0,
            QStringLiteral("MB"), outcome});
}

// A board file of one record over and over, of the given size: the most items of that kind a
// file of that size can bring in.
void makeFlood(const QString &path, qint64 bytes, const QByteArray &record = R"({"type":"postit"})")
{
    const QByteArray each = record + ',';
    QByteArray contents = R"({"items":[)";
    contents.reserve(bytes);
    while (contents.size() + each.size() + 1 < bytes)
        contents += each;
    contents.chop(1);
    contents += "]}";
    QFile out(path);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(contents);
}


// The largest board of one kind of bare item that is not refused: the longest a file of that
// kind may take to open.
void itemsAtTheBound(const QString &folder, const QString &kind, const QByteArray &record, qint64 cost)
{
    const QString path = folder + QStringLiteral("/cota.tbrx");
    const qint64 count = BoardCost::maxItemBytes / cost;
    makeFlood(path, 10 + count * (record.size() + 1) + 2, record);
    BoardSession board;
    board.settle();
    const auto [ms, refused] = openUntilResult(board, path);
    const QString name = QStringLiteral("%1 %2, the most a board holds").arg(count).arg(kind);
    const QString outcome = refused ? QStringLiteral("refused") : QStringLiteral("opened");
    report({name + QStringLiteral(", until painted"), ms, 3000, 1.0, QStringLiteral("ms"), outcome});
    report({name + QStringLiteral(", peak resident"), peakResidentBytes() / 1048576.0, 600, 1.0,
            QStringLiteral("MB"), outcome});
}

void noteFlood(const QString &folder, int megabytes)
{
    const QString path = folder + QStringLiteral("/notas.tbrx");
    makeFlood(path, qint64(megabytes) << 20);
    BoardSession board;
    board.settle();
    const auto [ms, refused] = openUntilResult(board, path);
    const QString name = QStringLiteral("%1 MB flood of notes").arg(megabytes);
    const QString outcome = refused ? QStringLiteral("refused") : QStringLiteral("opened");
    report({name + QStringLiteral(", until refused or painted"), ms, 3000, 1.0, QStringLiteral("ms"), outcome});
    report({name + QStringLiteral(", peak resident"), peakResidentBytes() / 1048576.0, 600, 1.0,
            QStringLiteral("MB"), outcome});
}

// What one item of each kind takes on a shown board, measured, against the estimate by which
// files are bounded: the estimate must not be below it.
void itemCosts(const QString &folder)
{
    const auto measure = [&folder](const QJsonArray &records) {
        const QString path = folder + QStringLiteral("/medida.tbrx");
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(QJsonDocument(QJsonObject{{QLatin1String("items"), records}}).toJson(QJsonDocument::Compact));
        out.close();
        BoardSession board;
        board.settle();
        // The document parsed once beforehand: what parsing takes is given back when the board
        // is built, and would otherwise count as the items' own.
        if (out.open(QIODevice::ReadOnly))
            QJsonDocument::fromJson(out.readAll());
        out.close();
        const qint64 before = residentBytes();
        board.timedUntilPainted([&] { board.window()->loadBoard(path); }, false);
        board.settle();
        return double(residentBytes() - before);
    };
    const auto noteCost = [&measure](const QString &what, const std::function<QString(int)> &textOf, int notes = 3000) {
        QJsonArray noteRecords;
        for (int i = 0; i < notes; ++i) {
            noteRecords.append(QJsonObject{{QLatin1String("type"), QLatin1String("postit")},
                                           {QLatin1String("x"), 20 + (i * 37) % 1600},
                                           {QLatin1String("y"), 20 + (i * 53) % 700},
                                           {QLatin1String("text"), textOf(i)}});
        }
        report({QStringLiteral("cost of a note%1 (bytes, measured vs estimate)").arg(what), measure(noteRecords) / notes,
                double(BoardCost::noteCost(textOf(1000))), 1.0, QStringLiteral("B")});
    };
    noteCost(QString(), [](int i) { return QStringLiteral("Repaso del tema %1").arg(i); });
    // The longest text a user gives a note, in words over ten lines; and a text that runs past the
    // note's bottom edge.
    noteCost(QStringLiteral(" of 300 characters"),
             [](int i) { return (QStringLiteral("tema %1 ").arg(i) + QStringLiteral("palabra ").repeated(38)).left(300); });
    noteCost(QStringLiteral(" taller than itself"), [](int i) { return QStringLiteral("línea %1\n").arg(i).repeated(20); });
    // Fewer of them, which the bound would refuse otherwise.
    noteCost(QStringLiteral(" of 150 one-letter paragraphs"), [](int i) { return QStringLiteral("%1\n").arg(i % 10).repeated(150); },
             1000);

    constexpr int strokes = 500;
    constexpr int points = 1000;
    QJsonArray strokeRecords;
    QRandomGenerator random(17);
    for (int i = 0; i < strokes; ++i) {
        const QPainterPath walk = randomWalk(random, QPointF(100 + i * 3, 300), points, 4.0, QRectF(10, 10, 1900, 1060));
        QJsonArray elements;
        for (int e = 0; e < walk.elementCount(); ++e) {
            elements.append(QJsonObject{{QLatin1String("x"), walk.elementAt(e).x}, {QLatin1String("y"), walk.elementAt(e).y},
                                        {QLatin1String("type"), int(walk.elementAt(e).type)}});
        }
        strokeRecords.append(QJsonObject{{QLatin1String("type"), QLatin1String("freedraw")},
                                         {QLatin1String("path"), elements},
                                         {QLatin1String("penColor"), QLatin1String("#203060")},
                                         {QLatin1String("penWidth"), 3}});
    }
    report({QStringLiteral("cost of a stroke point (bytes, measured vs estimate)"),
            measure(strokeRecords) / (double(strokes) * points),
            double(BoardCost::strokeCost(points)) / points, 1.0, QStringLiteral("B")});

    // Many short strokes: what a stroke takes apart from its points.
    constexpr int shortStrokes = 30000;
    QJsonArray shortStrokeRecords;
    for (int i = 0; i < shortStrokes; ++i) {
        const QJsonArray elements{QJsonObject{{QLatin1String("x"), (i * 37) % 1900}, {QLatin1String("y"), (i * 53) % 1000},
                                              {QLatin1String("type"), 0}},
                                  QJsonObject{{QLatin1String("x"), (i * 91) % 1900}, {QLatin1String("y"), (i * 17) % 1000},
                                              {QLatin1String("type"), 1}}};
        shortStrokeRecords.append(QJsonObject{{QLatin1String("type"), QLatin1String("freedraw")},
                                              {QLatin1String("path"), elements},
                                              {QLatin1String("penColor"), QLatin1String("#203060")},
                                              {QLatin1String("penWidth"), 3}});
    }
    report({QStringLiteral("cost of a two-point stroke (bytes, measured vs estimate)"),
            measure(shortStrokeRecords) / shortStrokes, double(BoardCost::strokeCost(2)), 1.0, QStringLiteral("B")});

    constexpr int lines = 30000;
    QJsonArray lineRecords;
    for (int i = 0; i < lines; ++i) {
        lineRecords.append(QJsonObject{{QLatin1String("type"), QLatin1String("arrow")},
                                       {QLatin1String("x1"), (i * 37) % 1900}, {QLatin1String("y1"), (i * 53) % 1000},
                                       {QLatin1String("x2"), (i * 91) % 1900}, {QLatin1String("y2"), (i * 17) % 1000},
                                       {QLatin1String("color"), QLatin1String("#ff0000")}, {QLatin1String("width"), 4}});
    }
    report({QStringLiteral("cost of a line (bytes, measured vs estimate)"), measure(lineRecords) / lines,
            double(BoardCost::lineBytes), 1.0, QStringLiteral("B")});

    const QSize size(4000, 3000);
    const QString text = QString::fromLatin1(pngOf(photoLikePicture(size, 3)).toBase64());
    const QJsonArray pictureRecords{QJsonObject{{QLatin1String("type"), QLatin1String("image")},
                                                {QLatin1String("x"), 0}, {QLatin1String("y"), 0},
                                                {QLatin1String("imageData"), text}}};
    const double pixels = double(size.width()) * size.height();
    // The pixels and the kept text are all there is to it, to the page: a ratio a hair above 1 is
    // the reading of resident pages, not a cost left out.
    report({QStringLiteral("cost of a picture pixel (bytes, measured vs estimate)"), measure(pictureRecords) / pixels,
            (4 * pixels + text.size() + BoardCost::pictureItemBytes) / pixels, 1.01, QStringLiteral("B")});
}

void giantStroke(const QString &folder)
{
    const QString path = folder + QStringLiteral("/giant.tbrx");
    {
        QRandomGenerator random(300000);
        const QPainterPath walk = randomWalk(random, QPointF(960, 540), 300000, 4.0, QRectF(10, 10, 1900, 1060));
        QJsonArray elements;
        for (int i = 0; i < walk.elementCount(); ++i) {
            const QPainterPath::Element e = walk.elementAt(i);
            elements.append(QJsonObject{{QLatin1String("x"), e.x}, {QLatin1String("y"), e.y},
                                        {QLatin1String("type"), int(e.type)}});
        }
        const QJsonObject stroke{{QLatin1String("type"), QLatin1String("freedraw")},
                                 {QLatin1String("path"), elements},
                                 {QLatin1String("penColor"), QLatin1String("#000000")},
                                 {QLatin1String("penWidth"), 2}};
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(QJsonDocument(QJsonObject{{QLatin1String("items"), QJsonArray{stroke}}}).toJson());
    }

    BoardSession board;
    const double ours = medianMs(3, [&] {
        board.timedUntilPainted([&] { board.window()->loadBoard(path); }, false);
    }, [&] {
        board.scene()->clear();
        board.settle();
    });
    if (board.scene()->items().isEmpty()) {
        report({QStringLiteral("giant stroke (open 300,000 points, until painted)"), 0, 0, 2.0, {},
                QStringLiteral("the board file was not read"), false});
        return;
    }
    const double reference = medianMs(3, [&] {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        const QJsonArray items = QJsonDocument::fromJson(in.readAll()).object().value(QLatin1String("items")).toArray();
        const QJsonArray elements = items.first().toObject().value(QLatin1String("path")).toArray();
        QPainterPath built;
        for (qsizetype i = 0; i < elements.size(); ++i) {
            const QJsonObject e = elements[i].toObject();
            const QPointF p(e.value(QLatin1String("x")).toDouble(), e.value(QLatin1String("y")).toDouble());
            if (i == 0 || e.value(QLatin1String("type")).toInt() == 0)
                built.moveTo(p);
            else
                built.lineTo(p);
        }
    });
    report({QStringLiteral("giant stroke (open 300,000 points, until painted)"), ours, reference, 2.0});
}

void historyMemory()
{
    BoardSession board;
    board.settle();
    const qint64 before = residentBytes();
    HeavyBoard::populate(board.scene(), board.workArea());
    board.settle();
    const qint64 withBoard = residentBytes();
    for (int i = 0; i < 10; ++i)
        nudgeSomeNote(board);
    board.settle();
    const qint64 withHistory = residentBytes();
    const double boardMb = (withBoard - before) / 1048576.0;
    const double historyMb = (withHistory - withBoard) / 1048576.0;
    report({QStringLiteral("history memory (ten snapshots vs the board)"), historyMb, boardMb, 0.1,
            QStringLiteral("MB")});
}

// Shows a window and waits until it has been painted once.
void showUntilPainted(QMainWindow *window)
{
    PaintWaiter waiter(window->centralWidget(), nullptr);
    window->show();
    waiter.wait(false);
}

// Started first thing in main(), so that a start-up sample counts the application object too.
QElapsedTimer processTimer;

// One cold start in this fresh process: the window is built and shown until painted. The bare
// window may carry one label in the program's font.
void startUpSample(bool home, bool withText = false)
{
    std::unique_ptr<QMainWindow> window;
    const double applicationMs = processTimer.nsecsElapsed() / 1e6;
    const double windowMs = timeMs([&] {
        if (home) {
            window = std::make_unique<MainWindow>();
        } else {
            window = std::make_unique<QMainWindow>();
            if (withText)
                QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Montserrat-Regular.ttf"));
            window->setCentralWidget(withText ? new QLabel(QStringLiteral("Pizarras recientes")) : new QWidget);
            window->resize(1200, 700);
            window->setStyleSheet(QString::fromUtf8(windowStyleSheet));
            window->setFixedSize(window->size());
        }
        showUntilPainted(window.get());
    });
    std::printf("SAMPLE\t%f\t%f\t%f\n", applicationMs + windowMs, windowMs, residentBytes() / 1048576.0);
}

void processStartUp(const QString &benchDir)
{
    const QString program = benchDir + QStringLiteral("/../Tablora");
    const QString bareProgram = benchDir + QStringLiteral("/tablora_bench_bare");
    const QString name = QStringLiteral("start-up (whole process until mapped)");
    if (!canWatchDisplay() || !QFile::exists(program)) {
        report({name, 0, 0, 1.3, {}, QStringLiteral("needs an X display and the built program"), false});
        return;
    }
    // The floor is the bare window showing one line of text: any window with text pays for the
    // font system's start. The bare window without text is shown beside it, unjudged.
    QList<double> ours, text, bare, oursMb, textMb, bareMb;
    for (int i = 0; i < 7; ++i) {
        const ProcessStartup a = measureProcessStartup(program, QStringLiteral("Orvek Tablora - Inicio"));
        const ProcessStartup b = measureProcessStartup(bareProgram, QStringLiteral("Tablora bench bare window"),
                                                       {QStringLiteral("--text")});
        const ProcessStartup c = measureProcessStartup(bareProgram, QStringLiteral("Tablora bench bare window"));
        if (!a.ok || !b.ok || !c.ok)
            continue;
        ours.append(a.ms);
        oursMb.append(a.residentMb);
        text.append(b.ms);
        textMb.append(b.residentMb);
        bare.append(c.ms);
        bareMb.append(c.residentMb);
    }
    if (ours.isEmpty()) {
        report({name, 0, 0, 1.3, {}, QStringLiteral("no window seen"), false});
        return;
    }
    report({name, median(ours), median(text), 1.3, QStringLiteral("ms"),
            QStringLiteral("vs bare window with one line of text; bare window without text: %1 ms, %2 MB")
                .arg(median(bare), 0, 'f', 1).arg(median(bareMb), 0, 'f', 0)});
    report({QStringLiteral("start-up (whole process, resident when mapped)"), median(oursMb), median(textMb), 1.4,
            QStringLiteral("MB")});
}

void printTable()
{
    QTextStream out(stdout);
    out << "\nTablora benchmark: Qt " << qVersion() << ", platform " << QGuiApplication::platformName()
        << ", " << QThread::idealThreadCount() << " cores; medians of repeated runs\n\n";
    out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6\n")
               .arg(QStringLiteral("case"), -52)
               .arg(QStringLiteral("ours"), 12)
               .arg(QStringLiteral("reference"), 12)
               .arg(QStringLiteral("ratio"), 7)
               .arg(QStringLiteral("target"), 7)
               .arg(QStringLiteral("holds"));
    out << QString(52 + 12 + 12 + 7 + 7 + 5 + 15, QLatin1Char('-')) << '\n';
    bool allHold = true;
    for (const Row &row : rows) {
        if (!row.measured) {
            out << QStringLiteral("%1 | %2\n").arg(row.name, -52).arg(QStringLiteral("not measured: ") + row.note);
            allHold = false;
            continue;
        }
        const double ratio = row.reference > 0 ? row.ours / row.reference : 0;
        const bool holds = row.reference > 0 && ratio <= row.target;
        if (row.judged)
            allHold = allHold && holds;
        out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6%7\n")
                   .arg(row.name, -52)
                   .arg(QStringLiteral("%1 %2").arg(row.ours, 0, 'f', 3).arg(row.unit), 12)
                   .arg(QStringLiteral("%1 %2").arg(row.reference, 0, 'f', 3).arg(row.unit), 12)
                   .arg(QStringLiteral("%1x").arg(ratio, 0, 'f', 2), 7)
                   .arg(row.judged ? QStringLiteral("%1x").arg(row.target, 0, 'g', 2) : QStringLiteral("-"), 7)
                   .arg(!row.judged ? QStringLiteral("-") : holds ? QStringLiteral("yes") : QStringLiteral("NO"))
                   .arg(row.note.isEmpty() ? QString() : QStringLiteral("  (") + row.note + QLatin1Char(')'));
    }
    out << '\n' << (allHold ? "All targets hold.\n" : "Some targets do not hold.\n");
}

// Runs one case in a child process of its own, so that no case inherits another's heap,
// caches or loaded fonts; returns what the child printed.
QByteArray runChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    return child.readAllStandardOutput();
}

void collectRows(const QByteArray &output)
{
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() != 9 || f[0] != "ROW")
            continue;
        rows.append({QString::fromUtf8(f[1]), f[2].toDouble(), f[3].toDouble(), f[4].toDouble(),
                     QString::fromUtf8(f[5]), QString::fromUtf8(f[6]), f[7] == "1", f[8] == "1"});
    }
}

// The same case in several processes, each row the median of theirs: a process of the drag cases
// lands in a fast or a slow mode as a whole (seen: 3.5 or 6.5 ms a move on the same binary).
void collectRowsOfProcesses(const QStringList &arguments, int processes)
{
    QList<Row> first;
    QHash<QString, QList<double>> ours, reference;
    for (int i = 0; i < processes; ++i) {
        const qsizetype before = rows.size();
        collectRows(runChild(arguments));
        for (qsizetype r = before; r < rows.size(); ++r) {
            const Row &row = rows.at(r);
            if (i == 0)
                first.append(row);
            if (row.measured) {
                ours[row.name].append(row.ours);
                reference[row.name].append(row.reference);
            }
        }
        rows.resize(before);
    }
    for (Row row : std::as_const(first)) {
        if (ours.contains(row.name)) {
            row.ours = median(ours.value(row.name));
            row.reference = median(reference.value(row.name));
            row.measured = true;
        }
        rows.append(row);
    }
}

struct StartUpSample
{
    double ms = 0;
    double residentMb = 0;
};

// Runs a start-up case in runs fresh processes.
QList<StartUpSample> collectStartUpSamples(const QString &name, int runs)
{
    QList<StartUpSample> samples;
    for (int i = 0; i < runs; ++i) {
        for (const QByteArray &line : runChild({QStringLiteral("--case"), name}).split('\n')) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() == 4 && f[0] == "SAMPLE")
                samples.append({f[1].toDouble(), f[3].toDouble()});
        }
    }
    return samples;
}

double medianOf(const QList<StartUpSample> &samples, double StartUpSample::*field)
{
    QList<double> values;
    for (const StartUpSample &sample : samples)
        values.append(sample.*field);
    return median(values);
}

void printRowsForParent()
{
    for (const Row &row : std::as_const(rows)) {
        std::printf("ROW\t%s\t%f\t%f\t%f\t%s\t%s\t%d\t%d\n", qPrintable(row.name), row.ours, row.reference,
                    row.target, qPrintable(row.unit), qPrintable(row.note), row.measured ? 1 : 0,
                    row.judged ? 1 : 0);
    }
}

// Timed per move or until painted, in one process each: run three times.
// The heavy board exported as a PNG at 2x and as a PDF, each against the same items made of the
// toolkit's own classes, drawn and written the plain way.
void exportHeavyBoard(const QString &folder)
{
    BoardSession board;
    HeavyBoard::populate(board.scene(), board.workArea());
    board.settle();
    QGraphicsScene plain;
    plain.setSceneRect(board.scene()->sceneRect());
    PlainBoard::readFrom(board.scene()).addTo(&plain);
    const QRectF rect = board.scene()->sceneRect();
    const QString png = folder + QStringLiteral("/export.png");
    const QString pdf = folder + QStringLiteral("/export.pdf");

    const double ours = medianMs(3, [&] { writePngFile(renderBoardImage(*board.scene(), rect, 2, false), png); });
    const double floor = medianMs(3, [&] {
        QImage image((rect.size() * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        plain.render(&painter, QRectF(image.rect()), rect);
        painter.end();
        image.save(png, "PNG");
    });
    report({QStringLiteral("export PNG 2x (heavy board, written)"), ours, floor, 1.5});

    const double oursPdf = medianMs(3, [&] { writePdfFile(*board.scene(), rect, pdf, QStringLiteral("b")); });
    const double floorPdf = medianMs(3, [&] {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(rect.size() * 0.75, QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        writer.setResolution(96);
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        plain.render(&painter, QRectF(0, 0, writer.width(), writer.height()), rect);
    });
    report({QStringLiteral("export PDF (heavy board, written)"), oursPdf, floorPdf, 1.5});
}

// Eight twelve-megapixel photos dropped on the board: the GUI thread's longest pause until they
// are on it, against decoding the eight one after another.
void dropPhotos(const QString &folder)
{
    QStringList files;
    for (int i = 0; i < PhotoBoard::photoCount; ++i) {
        files.append(folder + QStringLiteral("/foto%1.jpg").arg(i));
        photoLikePicture(PhotoBoard::photoSize(), 40 + i).save(files.constLast(), "JPEG", 90);
    }
    const double serial = medianMs(3, [&] {
        for (const QString &file : std::as_const(files))
            QImageReader(file).read();
    });

    BoardSession board;
    auto *exchange = board.window()->findChild<BoardExchange *>();
    QList<double> pauses;
    for (int run = 0; run < 3; ++run) {
        board.scene()->clear();
        board.settle();
        QEventLoop loop;
        QObject::connect(exchange, &BoardExchange::picturesTakenIn, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        double last = 0, longest = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
            const double now = clock.nsecsElapsed() / 1e6;
            longest = qMax(longest, now - last);
            last = now;
        });
        tick.start(1);
        clock.start();
        IncomingContent content;
        content.kind = IncomingContent::PictureFiles;
        content.files = files;
        exchange->takeIn(content, board.workArea().center());
        last = clock.nsecsElapsed() / 1e6;
        loop.exec();
        board.settle();
        longest = qMax(longest, clock.nsecsElapsed() / 1e6 - last);
        pauses.append(longest);
    }
    report({QStringLiteral("drop of 8 photos, GUI thread's longest pause"), median(pauses), serial, 0.1});
}

const QStringList repeatedCases = {"stroke", "pen", "drag", "pen10", "pencovered10", "drag10", "undo", "giant",
                                   "pressure10", "zoom", "pan"};

const QStringList caseNames = {"startup", "process", "stroke", "pen", "drag", "pen10", "pencovered10", "drag10",
                               "undo", "file", "file10", "giant", "memory", "photos", "huge", "flood", "flood10",
                               "floodmax", "floodmax-lines", "floodmax-strokes", "flatpictures", "flatpictures-notes",
                               "itemcost", "export", "drop",
                               "recovery", "pressure10", "zoom", "pan"};

// The full board ten times over: 5,000 notes and 5,000 strokes, the same four pictures.
constexpr int tenTimes = 10;

void runCase(const QString &name, const QString &benchDir)
{
    QTemporaryDir files;
    if (name == QLatin1String("startup-home"))
        startUpSample(true);
    else if (name == QLatin1String("startup-bare"))
        startUpSample(false);
    else if (name == QLatin1String("startup-text"))
        startUpSample(false, true);
    else if (name == QLatin1String("process"))
        processStartUp(benchDir);
    else if (name == QLatin1String("stroke"))
        longStroke();
    else if (name == QLatin1String("pen"))
        heavyPen(1);
    else if (name == QLatin1String("drag"))
        heavyDrag(1);
    else if (name == QLatin1String("pen10"))
        heavyPen(tenTimes);
    else if (name == QLatin1String("drag10"))
        heavyDrag(tenTimes);
    else if (name == QLatin1String("undo"))
        undo();
    else if (name == QLatin1String("file"))
        saveAndOpen(files.path());
    else if (name == QLatin1String("file10"))
        saveAndOpen(files.path(), tenTimes);
    else if (name == QLatin1String("pencovered10"))
        penOverCoveredBoard(tenTimes);
    else if (name == QLatin1String("export"))
        exportHeavyBoard(files.path());
    else if (name == QLatin1String("drop"))
        dropPhotos(files.path());
    else if (name == QLatin1String("giant"))
        giantStroke(files.path());
    else if (name == QLatin1String("memory"))
        historyMemory();
    else if (name == QLatin1String("photos"))
        photoBoard(files.path());
    else if (name == QLatin1String("huge"))
        hugePictureBoard(files.path());
    else if (name == QLatin1String("flood"))
        noteFlood(files.path(), 1);
    else if (name == QLatin1String("flood10"))
        noteFlood(files.path(), 10);
    else if (name == QLatin1String("floodmax"))
        itemsAtTheBound(files.path(), QStringLiteral("bare notes"), R"({"type":"postit"})", BoardCost::noteCost(QString()));
    else if (name == QLatin1String("floodmax-lines"))
        itemsAtTheBound(files.path(), QStringLiteral("bare lines"), R"({"type":"arrow","x2":9})", BoardCost::lineBytes);
    else if (name == QLatin1String("floodmax-strokes"))
        itemsAtTheBound(files.path(), QStringLiteral("two-point strokes"),
                        R"({"type":"freedraw","path":[{},{"x":9,"type":1}]})", BoardCost::strokeCost(2));
    else if (name == QLatin1String("flatpictures") || name == QLatin1String("flatpictures-notes"))
        flatPictureBoard(files.path(), name == QLatin1String("flatpictures-notes"));
    else if (name == QLatin1String("itemcost"))
        itemCosts(files.path());
    else if (name == QLatin1String("recovery"))
        recoveryCopies(files.path());
    else if (name == QLatin1String("pressure10") || name == QLatin1String("zoom") || name == QLatin1String("pan")) {
        const ViewInputRow row = name == QLatin1String("zoom") ? zoomStepRow()
                               : name == QLatin1String("pan")  ? panStepRow()
                                                               : pressurePenRow(tenTimes);
        report({row.name, row.ours, row.reference, row.target});
    }
    printRowsForParent();
}

} // namespace

int main(int argc, char *argv[])
{
    processTimer.start();
    // The home window makes its data folder under HOME; keep it away from the user's boards.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    registerResources();
    QApplication app(argc, argv);
    const QString benchDir = QCoreApplication::applicationDirPath();
    QStringList arguments = app.arguments().mid(1);

    if (arguments.value(0) == QLatin1String("--case") && arguments.value(1) == QLatin1String("make-huge-board")) {
        makeHugePictureBoard(arguments.value(2));
        return 0;
    }
    if (arguments.value(0) == QLatin1String("--case")) {
        runCase(arguments.value(1), benchDir);
        std::fflush(stdout);
        unregisterResources();
        return 0;
    }

    const QStringList wanted = arguments.isEmpty() ? caseNames : arguments;
    for (const QString &name : wanted) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(name));
        if (name == QLatin1String("startup")) {
            // The floor is the bare window with one line of text in the program's font: any window
            // that shows text pays for the font system's start. The bare window without text is
            // shown beside the rows, unjudged.
            const QList<StartUpSample> ours = collectStartUpSamples(QStringLiteral("startup-home"), 7);
            const QList<StartUpSample> text = collectStartUpSamples(QStringLiteral("startup-text"), 7);
            const QList<StartUpSample> bare = collectStartUpSamples(QStringLiteral("startup-bare"), 7);
            rows.append({QStringLiteral("start-up (home window built and shown until painted)"),
                         medianOf(ours, &StartUpSample::ms), medianOf(text, &StartUpSample::ms), 1.3,
                         QStringLiteral("ms"),
                         QStringLiteral("vs bare window with one line of text; bare window without text: %1 ms")
                             .arg(medianOf(bare, &StartUpSample::ms), 0, 'f', 1)});
            rows.append({QStringLiteral("start-up (home window, resident when painted)"),
                         medianOf(ours, &StartUpSample::residentMb), medianOf(text, &StartUpSample::residentMb),
                         1.4, QStringLiteral("MB"),
                         QStringLiteral("bare window without text: %1 MB")
                             .arg(medianOf(bare, &StartUpSample::residentMb), 0, 'f', 1)});
        } else if (repeatedCases.contains(name)) {
            collectRowsOfProcesses({QStringLiteral("--case"), name}, 3);
        } else {
            collectRows(runChild({QStringLiteral("--case"), name}));
        }
    }
    printTable();
    unregisterResources();
    return 0;
}
