/*
 * Exercises the ways things reach and leave a board: clipboard keys, duplicate and delete, the
 * context menu, and drops on the board or the home window. The tests act as a user would, through
 * key, mouse and drag events, then read the result from the scene, the clipboard and the undo
 * button. The board driver and the temporary home folder are rebuilt around each test, so the
 * clipboard is the main state that must be cleared by hand. The macro makes Qt Test send widget
 * mouse actions through the window system layer, and takes effect only if defined before the Qt
 * Test headers.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardclipboard.h"
#include "board/boardwindow.h"
#include "board/io/boarddocument.h"
#include "board/items/arrowlineitem.h"
#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"
#include "boardtesting.h"
#include "hometesting.h"
#include "scenetesting.h"
#include "userinput.h"

#include "home/mainwindow.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGraphicsTextItem>
#include <QJsonDocument>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// Clicks at these viewport points lie on open board, clear of the floating panels.
const QPoint openBoard(640, 380);

// Draws 20-pixel squares on white, so a shifted, cropped or swapped picture differs from the
// original, which a plain fill might hide. RGB32 has no alpha channel, which lets tests compare
// pixels after converting both sides to that format.
QImage checkerPicture(const QSize &size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < size.height(); y += 20) {
        // Odd rows start one square further right: y = 20 gives 1 % 2 * 20 = 20, y = 40 gives 0
        // again.
        for (int x = (y / 20) % 2 * 20; x < size.width(); x += 40)
            painter.fillRect(x, y, 20, 20, colour);
    }
    return image;
}

// What a paste brings onto the board, described from the clipboard's side.
struct PasteRow
{
    // Files of the temporary folder put on the clipboard as file URLs.
    QStringList files;
    // A null picture or an empty text means that this kind of data is left off the clipboard.
    QImage picture;
    QString text;
    // Sizes of the pictures that appear, in the order they were given; notes' texts.
    QList<QSize> pictures;
    QStringList notes;
    // When set, the paste must show the error box and add nothing, so both expected lists stay
    // empty.
    bool refused = false;
};

} // namespace

// Lets the row travel through Qt Test's data table as a QVariant. It has to follow the complete
// type and stand outside the unnamed namespace.
Q_DECLARE_METATYPE(PasteRow)

class tst_BoardExchange : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, and cleanup() after each
    // of them.
    void init();
    void cleanup();
    void pasteFromClipboard_data();
    void pasteFromClipboard();
    void pastedThingsLandAtPointerInsideBoard();
    void ourItemsRoundTrip();
    void duplicateOfDraggedLineStepsAside();
    void copyInOneBoardPasteInAnother();
    void keysInNoteTextType();
    void contextMenuPastesOnEmptyBoard();
    void droppedPicturesLandAtDropPoint();
    void droppedBoardFileOpens();
    void boardFileDroppedOnHomeOpens();

private:
    QString writePicture(const QString &name, const QSize &size, QColor colour = Qt::darkBlue) const;
    void keys(QKeySequence::StandardKey key) const;
    void keys(const QKeySequence &sequence) const;
    void drop(QMimeData *data, QPoint viewportPos) const;
    QList<QGraphicsItem *> boardItems() const;

    // Declared before the driver, so that the folder also outlives the board when members are
    // destroyed in reverse order.
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<BoardDriver> d;
};

// The clipboard is emptied because it outlives the board and would carry one test's data into the
// next. The home folder comes first so that the board window starts with it in place.
void tst_BoardExchange::init()
{
    home = freshHome();
    QVERIFY(home && home->isValid());
    QGuiApplication::clipboard()->clear();
    d = std::make_unique<BoardDriver>();
    QVERIFY(d->exposed());
    // The keys go to the active window, as a user's do.
    d->board->activateWindow();
    // Activation is asynchronous on many platforms; keys sent before it completes could miss the
    // board's shortcuts.
    QVERIFY(QTest::qWaitForWindowActive(d->board.get()));
}

// The board goes before its folder, so files it may still use exist until it is gone. Resetting an
// empty pointer does nothing, which suits the test that drops the driver early.
void tst_BoardExchange::cleanup()
{
    d.reset();
    home.reset();
}

// The suffix of the name picks the file format. An empty string is returned when the picture can't
// be saved, so a caller can tell failure from a path.
QString tst_BoardExchange::writePicture(const QString &name, const QSize &size, QColor colour) const
{
    const QString path = home->filePath(name);
    const QImage image = checkerPicture(size, colour);
    if (!image.save(path))
        return QString();
    return path;
}

void tst_BoardExchange::keys(QKeySequence::StandardKey key) const
{
    // Resolves to the platform's primary binding, so the tests don't fix which keys mean copy, cut
    // or paste.
    keys(QKeySequence(key));
}

// Sends the first chord of the sequence to the native window rather than to a widget. Qt then
// offers it to shortcuts and the focused item just as with real typing, which the note text test
// depends on.
void tst_BoardExchange::keys(const QKeySequence &sequence) const
{
    const QKeyCombination combination = sequence[0];
    QTest::keyClick(d->board->windowHandle(), combination.key(), combination.keyboardModifiers());
}

// Plays a whole drag: enter, then drop, both sent to the viewport because a graphics view receives
// its drag events there. Takes ownership of the data and deletes it once the drop is handled, so
// the caller must not use it afterwards.
void tst_BoardExchange::drop(QMimeData *data, QPoint viewportPos) const
{
    QWidget *viewport = d->view()->viewport();
    QDragEnterEvent enter(viewportPos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(viewportPos), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &dropped);
    QVERIFY(dropped.isAccepted());
    delete data;
}

// Lists top-level items, topmost first. Children are left out, so a note and the text item inside
// it count as one thing.
QList<QGraphicsItem *> tst_BoardExchange::boardItems() const
{
    QList<QGraphicsItem *> found;
    const QList<QGraphicsItem *> items = d->scene()->items(Qt::DescendingOrder);
    for (QGraphicsItem *item : items) {
        if (!item->parentItem())
            found.append(item);
    }
    return found;
}

void tst_BoardExchange::pasteFromClipboard_data()
{
    QTest::addColumn<PasteRow>("row");
    // Longer than the 300 characters a note is expected to keep, so the row shows that the rest is
    // cut off.
    const QString longText(400, QLatin1Char('x'));
    QTest::newRow("bitmap") << PasteRow{{}, checkerPicture({400, 300}, Qt::red), {}, {{400, 300}}, {}};
    QTest::newRow("file url") << PasteRow{{"uno.png"}, {}, {}, {{320, 200}}, {}};
    QTest::newRow("several files") << PasteRow{{"uno.png", "dos.jpg", "tres.bmp"}, {}, {},
                                               {{320, 200}, {200, 320}, {100, 100}}, {}};
    QTest::newRow("text") << PasteRow{{}, {}, "Tarea: página 12", {}, {"Tarea: página 12"}};
    QTest::newRow("text beyond the note's limit") << PasteRow{{}, {}, longText, {}, {longText.left(300)}};
    // Scaled down to fit inside the board, proportions kept.
    QTest::newRow("over-large bitmap") << PasteRow{{}, checkerPicture({3840, 2400}, Qt::red), {}, {{1728, 1080}}, {}};
    // Here the width decides: 1920 / 8000 = 0.24, and 2000 * 0.24 = 480. For the bitmap above it
    // is the height: 1080 / 2400 = 0.45, and 3840 * 0.45 = 1728.
    QTest::newRow("over-large file") << PasteRow{{"enorme.png"}, {}, {}, {{1920, 480}}, {}};
    // This file and the broken one below get the same plain text as content. Only the name
    // differs: a text file is ignored silently, while a picture name that fails to decode must be
    // reported.
    QTest::newRow("not a picture file") << PasteRow{{"apuntes.txt"}, {}, {}, {}, {}};
    PasteRow broken{{"roto.png"}, {}, {}, {}, {}};
    broken.refused = true;
    QTest::newRow("file that does not decode") << broken;
}

// Puts one row on the clipboard, pastes it with the key and checks number, order, size, place,
// selection, modified state and undo.
void tst_BoardExchange::pasteFromClipboard()
{
    QFETCH(PasteRow, row);

    // Names found here are written as real pictures; any other name gets a few words of plain
    // text.
    const QHash<QString, QSize> sizes{{"uno.png", {320, 200}}, {"dos.jpg", {200, 320}},
                                      {"tres.bmp", {100, 100}}, {"enorme.png", {8000, 2000}}};
    QList<QUrl> urls;
    for (const QString &name : std::as_const(row.files)) {
        QString path;
        if (sizes.contains(name)) {
            path = writePicture(name, sizes.value(name));
        } else {
            path = home->filePath(name);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("no es una imagen");
        }
        QVERIFY(!path.isEmpty());
        urls.append(QUrl::fromLocalFile(path));
    }
    // The clipboard takes ownership in setMimeData(), so the object is not deleted here.
    auto *data = new QMimeData;
    if (!urls.isEmpty())
        data->setUrls(urls);
    if (!row.picture.isNull())
        data->setImageData(row.picture);
    if (!row.text.isEmpty())
        data->setText(row.text);
    QGuiApplication::clipboard()->setMimeData(data);
    // The pointer is away from the board.
    QEvent leave(QEvent::Leave);
    // With no pointer over the board, the paste is expected around the middle of the visible area,
    // which is checked further down.
    QApplication::sendEvent(d->view()->viewport(), &leave);
    // The board as opened, with something on it: the paste must be a step of its own to undo.
    auto *before = new StickyNoteItem;
    before->setPos(1500, 700);
    d->scene()->addItem(before);
    // Starts from an unmodified board with nothing to undo, so the modified flag and the undo at
    // the end speak for the paste alone.
    d->board->clearHistory();

    QStringList messages;
    if (row.refused) {
        // Arranged before the key press, since the message box may open while the key is still
        // being handled.
        answerNextDialog<QMessageBox>([&messages](QMessageBox *box) {
            messages << box->windowTitle() + QStringLiteral(": ") + box->text();
            box->accept();
        });
    }
    keys(QKeySequence::Paste);

    // The note placed beforehand is not counted here, hence the + 1 in the comparisons.
    const qsizetype expected = row.pictures.size() + row.notes.size();
    if (row.refused)
        QTRY_COMPARE(messages, QStringList{"Error: No se pudo cargar la imagen seleccionada."});
    else
        QTRY_COMPARE(boardItems().size(), expected + 1);
    // Anything late would come now.
    QTest::qWait(50);
    QCOMPARE(boardItems().size(), expected + 1);

    const QRectF board = d->scene()->sceneRect();
    const QPointF centre = d->view()->mapToScene(d->view()->viewport()->rect().center());
    const QList<ResizablePixmapItem *> pictures = d->itemsOf<ResizablePixmapItem>();
    QCOMPARE(pictures.size(), row.pictures.size());
    // Topmost first: the last one given is on top, cascaded 20 units from the one before.
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        // The list runs from the top down and the row from first to last, so the index is turned
        // round: with three files, i = 0 reads entry 2.
        const ResizablePixmapItem *picture = pictures.at(pictures.size() - 1 - i);
        QCOMPARE(picture->pixmap().size(), row.pictures.at(i));
        QVERIFY(picture->isSelected());
        // Its stored form, encoded on the way in, is what the board shows.
        const QImage stored = QImage::fromData(QByteArray::fromBase64(picture->picture().base64()), "PNG");
        // Compared with the shown pixmap and not with the source picture, because JPEG loses
        // detail and large pictures are scaled.
        QCOMPARE(stored.convertToFormat(QImage::Format_RGB32), picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32));
        // The item's bounds reach beyond the picture itself; 16 units come off each side. The
        // centre stays the same.
        const QRectF area = picture->sceneBoundingRect().adjusted(16, 16, -16, -16);
        QVERIFY2(board.contains(area), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
        // A picture as wide or as high as the board has no room to move.
        if (area.width() >= board.width() || area.height() >= board.height())
            continue;
        // The third of three pictures should be centred 40 units right of the view's centre. One
        // unit of slack covers rounding between viewport and scene.
        QVERIFY2(qAbs(area.center().x() - (centre.x() + 20 * i)) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(area.center().x()).arg(centre.x())));
    }
    QList<StickyNoteItem *> notes = d->itemsOf<StickyNoteItem>();
    // Taken out so that the remaining notes match the row's texts by index.
    notes.removeOne(before);
    QCOMPARE(notes.size(), row.notes.size());
    for (qsizetype i = 0; i < notes.size(); ++i) {
        QCOMPARE(notes.at(i)->getText(), row.notes.at(i));
        QVERIFY(notes.at(i)->isSelected());
    }
    QCOMPARE(d->board->isModified(), expected > 0);

    // One step of the history, however many things came.
    if (expected > 0) {
        // A single undo must leave just the earlier note, even after three files. Undo can rebuild
        // items, so the pointers collected above are not used after it.
        d->click("ModoDeshacer");
        QCOMPARE(boardItems().size(), 1);
    }
}

void tst_BoardExchange::pastedThingsLandAtPointerInsideBoard()
{
    QGuiApplication::clipboard()->setImage(checkerPicture({200, 100}, Qt::red));
    d->move(openBoard);
    keys(QKeySequence::Paste);
    QTRY_COMPARE(d->itemsOf<ResizablePixmapItem>().size(), 1);
    const QPointF pointer = d->scenePoint(openBoard);
    // The picture is centred on the pointer: half of 200 by 100 is taken from the pointer's scene
    // position.
    QCOMPARE(d->itemsOf<ResizablePixmapItem>().constFirst()->pos(), pointer - QPointF(100, 50));

    // Near the board's corner it is shifted back inside.
    d->view()->ensureVisible(QRectF(1900, 1060, 20, 20), 0, 0);
    // Converted after the scrolling above, which changes how scene points map to the viewport. The
    // point is 10 units from the board's right edge, too close for a centred note.
    const QPoint edge = d->viewportPoint(QPointF(1910, 600));
    d->move(edge);
    QGuiApplication::clipboard()->setText(QStringLiteral("En la esquina"));
    keys(QKeySequence::Paste);
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 1);
    const QRectF note = d->itemsOf<StickyNoteItem>().constFirst()->sceneBoundingRect();
    QVERIFY(d->scene()->sceneRect().contains(note));
    // The note moves only as far as it must: its right edge meets the board's, and its centre
    // keeps the pointer's height.
    QCOMPARE(note.right(), d->scene()->sceneRect().right());
    QCOMPARE(note.center().y(), 600.0);
}

// Follows a picture, a note and an arrow through copy, two pastes, undo, cut, duplicate and
// delete. The item counts build on each other (3, 6, 9, 6, 3, 6, 9, 6, 9), so a step added in
// between shifts all later ones.
void tst_BoardExchange::ourItemsRoundTrip()
{
    QGraphicsScene *scene = d->scene();
    auto *picture = new ResizablePixmapItem(QPixmap::fromImage(checkerPicture({120, 80}, Qt::darkGreen)));
    picture->setPos(100, 500);
    picture->setZValue(5);
    auto *note = new StickyNoteItem;
    note->setText(QStringLiteral("Copiada"));
    note->setNoteColor(StickyNoteItem::Blue);
    note->setPos(200, 150);
    auto *arrow = new ArrowLineItem(QPointF(600, 200), QPointF(800, 260));
    arrow->setPen(QPen(Qt::red, 7));
    for (QGraphicsItem *item : {static_cast<QGraphicsItem *>(picture), static_cast<QGraphicsItem *>(note),
                                static_cast<QGraphicsItem *>(arrow)}) {
        scene->addItem(item);
        // Selecting an item without this flag has no effect, so the flag is set first.
        item->setFlag(QGraphicsItem::ItemIsSelectable);
        item->setSelected(true);
    }
    d->board->clearHistory();
    const QList<QGraphicsItem *> originals = boardItems();
    // Taken in stacking order. The copies are gathered in the same order below, as the payloads
    // are compared byte for byte.
    const QByteArray originalRecords = boardItemsPayload(originals);
    // Undo rebuilds items with their kind's own Z value: they are known by their file records.
    auto fileRecord = [](const QGraphicsItem *item) { return QJsonDocument(boardItemRecord(item)).toJson(); };
    QSet<QByteArray> originalItems;
    for (QGraphicsItem *item : originals)
        originalItems.insert(fileRecord(item));

    keys(QKeySequence::Copy);
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied->hasFormat(boardItemsMimeType));
    // Other programs get a picture of the selection.
    QVERIFY(copied->hasImage());
    const QImage shown = qvariant_cast<QImage>(copied->imageData());
    // The picture's left edge at 100 and the arrow's end at 800 are 700 apart; the arrow's start
    // at 200 and the picture's bottom at 580 are 380 apart.
    QVERIFY(shown.width() >= 700 && shown.height() >= 380);

    // Pasted where the originals are, the copies step 20 units aside, the next ones 40.
    for (const int step : {1, 2}) {
        keys(QKeySequence::Paste);
        QCOMPARE(boardItems().size(), 3 * (step + 1));
        QList<QGraphicsItem *> copies;
        for (QGraphicsItem *item : boardItems()) {
            if (item->isSelected())
                copies.append(item);
        }
        // A paste moves the selection to the new items, which is how the copies are told from what
        // was there.
        QCOMPARE(copies.size(), 3);
        for (QGraphicsItem *item : copies)
            item->moveBy(-20 * step, -20 * step);
        // With the step taken back, the copies must match the originals in everything the payload
        // records.
        QCOMPARE(boardItemsPayload(copies), originalRecords);
        // Put back where the paste left them, so the next pass meets the board as a user would
        // have it.
        for (QGraphicsItem *item : copies)
            item->moveBy(20 * step, 20 * step);
    }
    // Each paste is one step.
    d->click("ModoDeshacer");
    QCOMPARE(boardItems().size(), 6);

    // Cut takes the selection away in one step and a paste brings it back in place. (Undo
    // made the board's items anew.)
    scene->clearSelection();
    for (QGraphicsItem *item : boardItems()) {
        // The undo has replaced the items, so the pointers in the originals list can't be used;
        // equal file records find them again.
        if (originalItems.contains(fileRecord(item)))
            item->setSelected(true);
    }
    keys(QKeySequence::Cut);
    QCOMPARE(boardItems().size(), 3);
    keys(QKeySequence::Paste);
    QCOMPARE(boardItems().size(), 6);
    QList<QGraphicsItem *> back;
    for (QGraphicsItem *item : boardItems()) {
        if (item->isSelected())
            back.append(item);
    }
    QCOMPARE(back.size(), 3);
    // Records include the position, so a match shows that the items returned to their old places
    // without the 20-unit step.
    for (QGraphicsItem *item : back)
        QVERIFY(originalItems.contains(fileRecord(item)));

    // Duplicate leaves the clipboard alone and lands beside the items it copies.
    QGuiApplication::clipboard()->setText(QStringLiteral("sin tocar"));
    keys(QKeySequence(Qt::CTRL | Qt::Key_D));
    QCOMPARE(boardItems().size(), 9);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("sin tocar"));

    // Delete takes the duplicates away; undo brings them back.
    keys(QKeySequence(Qt::Key_Delete));
    // The duplicates were left selected, so the key removes those three and not the items they
    // came from.
    QCOMPARE(boardItems().size(), 6);
    d->click("ModoDeshacer");
    QCOMPARE(boardItems().size(), 9);
}

void tst_BoardExchange::duplicateOfDraggedLineStepsAside()
{
    // A dragged line keeps its points and moves by its position; its copy carries the move in its points.
    auto *arrow = new ArrowLineItem(QPointF(600, 200), QPointF(800, 260));
    d->scene()->addItem(arrow);
    arrow->setPos(50, 30);
    arrow->setSelected(true);
    keys(QKeySequence(Qt::CTRL | Qt::Key_D));
    const QList<ArrowLineItem *> arrows = d->itemsOf<ArrowLineItem>();
    QCOMPARE(arrows.size(), 2);
    const ArrowLineItem *copy = arrows.at(0) == arrow ? arrows.at(1) : arrows.at(0);
    // Drag and step are added to the points: 600 + 50 + 20 = 670 and 200 + 30 + 20 = 250, likewise
    // 870 and 310 for the end.
    QCOMPARE(copy->line().translated(copy->pos()), QLineF(670, 250, 870, 310));
}

// The copied items are gone by the time of the paste, so the clipboard must hold their content and
// not refer to the items.
void tst_BoardExchange::copyInOneBoardPasteInAnother()
{
    // A saved board to open later, with a note of its own.
    const QString other = home->filePath("otra.tbrx");
    {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"items": [{"type": "postit", "x": 50, "y": 60, "text": "Otra", "color": 2}]})");
    }

    auto *note = new StickyNoteItem;
    note->setText(QStringLiteral("De la semana pasada"));
    note->setNoteColor(StickyNoteItem::Orange);
    note->setPos(300, 200);
    d->scene()->addItem(note);
    auto *picture = new ResizablePixmapItem(QPixmap::fromImage(checkerPicture({90, 60}, Qt::magenta)));
    picture->setPos(700, 300);
    d->scene()->addItem(picture);
    note->setSelected(true);
    picture->setSelected(true);
    keys(QKeySequence::Copy);

    // Left without saving, and another board opened in the same window.
    answerNextDialog<QMessageBox>([](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QStringLiteral("No"))
                button->click();
        }
    });
    // Asks about the unsaved changes. The answer prepared above declines saving, and leaving must
    // still go ahead.
    QVERIFY(d->board->leaveBoard());
    d->board->loadBoard(other);
    QCOMPARE(boardItems().size(), 1);

    // Back in the board window after the question, as the user is.
    d->board->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d->board.get()));
    keys(QKeySequence::Paste);
    QCOMPARE(boardItems().size(), 3);
    const QList<StickyNoteItem *> notes = d->itemsOf<StickyNoteItem>();
    QCOMPARE(notes.size(), 2);
    // Stacking order is not relied on; the note that isn't the loaded one is the pasted one.
    StickyNoteItem *pasted = notes.at(0)->getText() == QStringLiteral("Otra") ? notes.at(1) : notes.at(0);
    QCOMPARE(pasted->getText(), QStringLiteral("De la semana pasada"));
    QCOMPARE(pasted->getNoteColor(), StickyNoteItem::Orange);
    // Nothing of its own lies there in this board: it keeps its place.
    QCOMPARE(pasted->pos(), QPointF(300, 200));
    const QList<ResizablePixmapItem *> pictures = d->itemsOf<ResizablePixmapItem>();
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures.constFirst()->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             checkerPicture({90, 60}, Qt::magenta));
    QVERIFY(d->board->isModified());
}

// While a note's text has the focus, the same keys must edit text and leave the board's items
// alone.
void tst_BoardExchange::keysInNoteTextType()
{
    auto *note = new StickyNoteItem;
    note->setPos(d->scenePoint(openBoard));
    d->scene()->addItem(note);
    d->board->clearHistory();
    // Into the text, as a user clicks to write.
    d->clickAt(d->viewportPoint(note->pos() + QPointF(30, 20)));
    QGraphicsTextItem *text = nullptr;
    for (QGraphicsItem *child : note->childItems())
        text = text ? text : dynamic_cast<QGraphicsTextItem *>(child);
    QVERIFY(text && text->hasFocus());

    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    // Selects whatever text the note starts with, so the paste replaces it and the result is
    // exactly the clipboard's text.
    QTest::keyClick(d->view(), Qt::Key_A, Qt::ControlModifier);
    keys(QKeySequence::Paste);
    QCOMPARE(note->getText(), QStringLiteral("abc"));
    keys(QKeySequence(Qt::Key_Backspace));
    QCOMPARE(note->getText(), QStringLiteral("ab"));
    // The cursor is at the end, so there is nothing to delete and the text stays "ab". Were the
    // board to take this key or the next, the note would vanish or be doubled, which the final
    // count would show.
    keys(QKeySequence(Qt::Key_Delete));
    keys(QKeySequence(Qt::CTRL | Qt::Key_D));
    QTest::keyClick(d->view(), Qt::Key_A, Qt::ControlModifier);
    keys(QKeySequence::Cut);
    QCOMPARE(note->getText(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ab"));
    QCOMPARE(boardItems().size(), 1);
}

void tst_BoardExchange::contextMenuPastesOnEmptyBoard()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("Desde el menú"));
    const QPointF at = d->scenePoint(openBoard);
    QStringList entries;
    // Set up before the menu is opened, so the handler is ready when it appears. It records the
    // entries first, then chooses one.
    whenMenuShown([&entries](QMenu *menu) {
        for (QAction *action : menu->actions())
            entries << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
        clickMenuEntry(menu, QStringLiteral("Pegar"));
    });
    openContextMenu(*d->view(), at);
    QCOMPARE(entries, QStringList{"Pegar"});
    const QList<StickyNoteItem *> notes = d->itemsOf<StickyNoteItem>();
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.constFirst()->getText(), QStringLiteral("Desde el menú"));
    QVERIFY(notes.constFirst()->sceneBoundingRect().contains(at));

    // With nothing to paste the entry is there, switched off.
    QGuiApplication::clipboard()->clear();
    entries.clear();
    whenMenuShown([&entries](QMenu *menu) {
        for (QAction *action : menu->actions())
            entries << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
        // Closes the menu without choosing anything, so the item count must stay at one.
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    openContextMenu(*d->view(), d->scenePoint(QPoint(1000, 600)));
    QCOMPARE(entries, QStringList{"Pegar (off)"});
    QCOMPARE(boardItems().size(), 1);
}

void tst_BoardExchange::droppedPicturesLandAtDropPoint()
{
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(writePicture("a.png", {300, 200})),
                   QUrl::fromLocalFile(writePicture("b.png", {100, 50}))});
    drop(data, openBoard);
    QTRY_COMPARE(d->itemsOf<ResizablePixmapItem>().size(), 2);
    const QPointF at = d->scenePoint(openBoard);
    const QList<ResizablePixmapItem *> pictures = d->itemsOf<ResizablePixmapItem>();
    // The list is topmost first, so the first file is at index 1, centred on the drop point: half
    // of 300 by 200. The second lies above it, centred likewise and then moved by the 20-unit
    // cascade.
    QCOMPARE(pictures.at(1)->pos(), at - QPointF(150, 100));
    QCOMPARE(pictures.at(0)->pos(), at - QPointF(50, 25) + QPointF(20, 20));

    // A web browser's drop brings the picture itself.
    data = new QMimeData;
    data->setImageData(checkerPicture({64, 64}, Qt::red));
    // The data also carries a web address. Exactly one more picture must appear, taken from the
    // image data.
    data->setUrls({QUrl(QStringLiteral("https://example.org/foto.png"))});
    drop(data, QPoint(300, 300));
    QTRY_COMPARE(d->itemsOf<ResizablePixmapItem>().size(), 3);
    QCOMPARE(d->itemsOf<ResizablePixmapItem>().constFirst()->pos(), d->scenePoint(QPoint(300, 300)) - QPointF(32, 32));

    // A file of another kind is refused at the door.
    data = new QMimeData;
    // No such file is written in this test, so the refusal can't come from its content.
    data->setUrls({QUrl::fromLocalFile(home->filePath("apuntes.txt"))});
    QDragEnterEvent enter(openBoard, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d->view()->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    // This data never goes through drop(), so it is deleted here.
    delete data;
}

void tst_BoardExchange::droppedBoardFileOpens()
{
    const QString path = home->filePath("clase.tbrx");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"items": [{"type": "postit", "x": 10, "y": 20, "text": "Abierta", "color": 1}]})");
    }
    // Gives the board an unsaved change, so that opening the dropped file has to ask first.
    auto *unsaved = new StickyNoteItem;
    d->scene()->addItem(unsaved);
    unsaved->setSelected(true);

    QStringList questions;
    answerNextDialog<QMessageBox>([&questions](QMessageBox *box) {
        questions << box->text();
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QStringLiteral("No"))
                button->click();
        }
    });
    auto *data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    drop(data, openBoard);
    QTRY_COMPARE(d->board->filePath(), path);
    // The list holds one entry, so the question was asked exactly once.
    QCOMPARE(questions, QStringList{"Hay cambios sin guardar. ¿Deseas guardar antes de salir?"});
    const QList<StickyNoteItem *> notes = d->itemsOf<StickyNoteItem>();
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.constFirst()->getText(), QStringLiteral("Abierta"));
}

void tst_BoardExchange::boardFileDroppedOnHomeOpens()
{
    // Closes the driver's board first; otherwise the search through the top-level windows below
    // could find it instead of the one the home window opens.
    d.reset();
    const QString path = home->filePath("desde-inicio.tbrx");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"items": []})");
    }
    MainWindow homeWindow;
    homeWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&homeWindow));

    // Lives on the stack, as the events are sent directly here and drop() would delete it.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(600, 350), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&homeWindow, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(600, 350), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&homeWindow, &dropped);
    QVERIFY(dropped.isAccepted());

    QTRY_VERIFY(!homeWindow.isVisible());
    BoardWindow *board = nullptr;
    // The macro evaluates the expression again on each try, so the search and the assignment
    // repeat until a visible board window turns up or time runs out.
    QTRY_VERIFY(board = [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<BoardWindow *>(widget); found && found->isVisible())
                return found;
        }
        return static_cast<BoardWindow *>(nullptr);
    }());
    QCOMPARE(board->filePath(), path);
    QCOMPARE(boardNameText(*board), QStringLiteral("desde-inicio.tbrx"));
    // The home window never deletes its board window; it ends with the test.
    delete board;
}

// Creates the QApplication the widgets need and runs the private slots. The moc include follows
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_BoardExchange)
#include "tst_boardexchange.moc"
