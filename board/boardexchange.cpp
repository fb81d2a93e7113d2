/*
 * Turns clipboard contents, drops and menu choices into changes of the scene, and the scene into
 * clipboard data, files or printed pages. Paste, drop and the context menu meet in takeIn, which
 * picks a route by the kind of content; duplicating goes straight to pasteItems. Board items and
 * text reach the scene at once, while pictures pass through a background intake and arrive later
 * in addPictures. Adding ends in addAsOneStep, removing in removeAsOneStep, which bracket the
 * change for the history. The event filter on the viewport feeds in drops and the pointer position
 * that pasteAnchor reads.
 */
#include "board/boardexchange.h"

#include "board/boardexport.h"
#include "board/exportdialog.h"
#include "board/history.h"
#include "board/io/boarddocument.h"
#include "board/io/storedpictures.h"
#include "board/items/boarditem.h"
#include "board/items/picturememory.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"
#include "board/pictureintake.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>
#include <QTimer>

namespace {

// How many times a pasted group steps aside before it lands on copies no longer.
constexpr int maxCascadeSteps = 200;

// The item would lie exactly where a board item of its kind lies, as a copy pasted onto its
// original does: by the area it covers, so that a dragged line (moved by its position) and its
// copy (whose points carry the move) are seen as one.
bool landsOnItem(const QGraphicsItem *pasted, const QList<QGraphicsItem *> &onBoard, const QPointF &offset)
{
    // Half a unit either way: a copy's pen may end its line otherwise than the original's.
    constexpr qreal slack = 0.5;
    const BoardItemKind kind = boardItemKind(pasted);
    // The pasted item is not moved while places are tried; its rectangle is shifted by the offset
    // instead.
    const QRectF area = pasted->sceneBoundingRect().translated(offset);
    for (const QGraphicsItem *item : onBoard) {
        const QRectF other = item->sceneBoundingRect();
        const QPointF shift = other.center() - area.center();
        // Centres may differ by 0.5 units and sizes by 2 in each direction. An item 100 wide
        // matches one 101.5 wide around the same centre, but not one 103 wide.
        if (qAbs(shift.x()) <= slack && qAbs(shift.y()) <= slack && qAbs(other.width() - area.width()) <= 4 * slack
            && qAbs(other.height() - area.height()) <= 4 * slack && boardItemKind(item) == kind) {
            return true;
        }
    }
    return false;
}

// What the items cover on the board.
QRectF sceneArea(const QList<QGraphicsItem *> &items)
{
    // Starts as a null rectangle, which adds nothing to a union, so an empty list gives a null
    // area.
    QRectF area;
    for (const QGraphicsItem *item : items)
        area |= item->sceneBoundingRect();
    return area;
}

} // namespace

// The scene is read from the view here and kept, so the view must already have it. The three
// callbacks get harmless defaults and can be called before their setters run; until setPictureRoom
// is called the room is 0 bytes, so a picture that takes memory is refused.
BoardExchange::BoardExchange(QGraphicsView *view, BoardHistory *history, QWidget *window)
    : QObject(window)
    , view(view)
    , viewport(view->viewport())
    , scene(view->scene())
    , history(history)
    , window(window)
    , pictureRoom([] { return qint64(0); })
    , openBoardFile([](const QString &) {})
    , exportName([] { return QString(); })
{
    // A core stays free for the window while pictures come in.
    picturePool.setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1));
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    // The filter sees the viewport's events before the view does, and can keep them from it by
    // returning true.
    viewport->installEventFilter(this);
}

bool BoardExchange::isEditingText() const
{
    // With no focused item the cast gives null and the answer is false. A focused text item counts
    // only while its text can be edited.
    const auto *text = dynamic_cast<const QGraphicsTextItem *>(scene->focusItem());
    return text && (text->textInteractionFlags() & Qt::TextEditable);
}

QList<QGraphicsItem *> BoardExchange::selectedItems() const
{
    QList<QGraphicsItem *> found;
    // Descending order is topmost first, the order boardItemsPayload expects.
    const QList<QGraphicsItem *> items = scene->items(Qt::DescendingOrder);
    for (QGraphicsItem *item : items) {
        if (item->isSelected() && boardItemKind(item) != BoardItemKind::None)
            found.append(item);
    }
    return found;
}

QImage BoardExchange::selectionPicture() const
{
    const QList<QGraphicsItem *> selection = selectedItems();
    // An empty list must stop here: renderBoardImage takes it to mean the whole board, not no
    // items.
    if (selection.isEmpty())
        return QImage();
    return renderBoardImage(*scene, itemsArea(selection), 1.0, false, selection);
}

void BoardExchange::copySelection()
{
    const QList<QGraphicsItem *> selection = selectedItems();
    if (selection.isEmpty())
        return;
    // The clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(boardItemsMimeData(selection, selectionPicture()));
}

void BoardExchange::cutSelection()
{
    const QList<QGraphicsItem *> selection = selectedItems();
    if (selection.isEmpty())
        return;
    // Copying comes first, because removal deletes the items that the payload and the picture are
    // made from.
    copySelection();
    removeAsOneStep(selection);
}

void BoardExchange::paste()
{
    // False keeps a board file on the clipboard from being opened by a paste; a drop passes true.
    takeIn(incomingContent(QGuiApplication::clipboard()->mimeData(), false));
}

void BoardExchange::duplicateSelection()
{
    const QList<QGraphicsItem *> selection = selectedItems();
    // Goes through the same payload as a copy and paste, but leaves the clipboard as it was.
    if (!selection.isEmpty())
        pasteItems(boardItemsPayload(selection));
}

void BoardExchange::deleteSelection()
{
    const QList<QGraphicsItem *> selection = selectedItems();
    if (!selection.isEmpty())
        removeAsOneStep(selection);
}

QPointF BoardExchange::pasteAnchor() const
{
    QWidget *viewport = view->viewport();
    // The stored point is checked again, since the viewport may have been resized after it was
    // recorded. A point beside the board, in the margin around the scene's rectangle, also falls
    // through to the visible centre.
    if (pointer && viewport->rect().contains(*pointer)) {
        const QPointF at = view->mapToScene(*pointer);
        if (scene->sceneRect().contains(at))
            return at;
    }
    return view->mapToScene(viewport->rect().center());
}

void BoardExchange::takeIn(const IncomingContent &content, std::optional<QPointF> at)
{
    const QPointF anchor = at ? *at : pasteAnchor();
    switch (content.kind) {
    case IncomingContent::BoardItems:
        // The anchor is not used here: board items keep the positions in their records and step
        // aside only as pasteItems decides.
        pasteItems(content.payload);
        break;
    case IncomingContent::PictureFiles:
        startPictures(content.files, {}, anchor);
        break;
    case IncomingContent::Picture:
        startPictures({}, {content.picture}, anchor);
        break;
    case IncomingContent::Text:
        addNote(content.text, anchor);
        break;
    case IncomingContent::BoardFile:
        openBoardFile(content.files.value(0));
        break;
    case IncomingContent::Nothing:
        break;
    }
}

void BoardExchange::pasteItems(const QByteArray &payload)
{
    const std::optional<QJsonArray> records = boardItemsRecords(payload);
    if (!records || records->isEmpty())
        return;
    StoredPictures pictures(*records);
    // Checked before decoding starts, so a paste that is too large costs no picture memory. It is
    // refused whole, and one that fills the room exactly is still taken.
    if (pictures.decodedBytes() > pictureRoom()) {
        refusePictures();
        return;
    }
    pictures.startDecoding();
    const QList<QGraphicsItem *> items = boardItemsFromRecords(*records, pictures);
    if (items.isEmpty())
        return;
    // Bottommost first, one item per record: each takes back the Z value it was copied with.
    if (items.size() == records->size()) {
        // Items run bottommost first and records topmost first, so they pair from opposite ends:
        // with three records, item 0 takes record 2. With differing counts this pairing would give
        // items the wrong Z, hence the test above. A record without a Z value leaves the item's
        // own.
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QJsonObject record = records->at(records->size() - 1 - i).toObject();
            items.at(i)->setZValue(record.value(QLatin1String("z")).toDouble(items.at(i)->zValue()));
        }
    }

    // Copies pasted onto their originals (or onto earlier copies) step aside until they are clear.
    const QList<QGraphicsItem *> onBoard = scene->items();
    // The topmost item stands for the whole group, which moves as one.
    QGraphicsItem *first = items.constLast();
    QPointF offset;
    // The offset starts at zero, so a group whose originals were cut returns to its old place.
    // With the originals there the first paste lands at (20, 20), and the next, finding both
    // places taken, at (40, 40). After 200 steps, 4000 units each way, the place is taken as it
    // is.
    for (int step = 0; step < maxCascadeSteps && landsOnItem(first, onBoard, offset); ++step)
        offset += QPointF(pasteCascadeStep, pasteCascadeStep);
    // Done after the stepping, so that the steps cannot carry the group off the board.
    offset += offsetIntoBoard(sceneArea(items).translated(offset), scene->sceneRect());
    for (QGraphicsItem *item : items)
        item->moveBy(offset.x(), offset.y());
    addAsOneStep(items);
}

void BoardExchange::addNote(const QString &text, const QPointF &anchor)
{
    auto *note = new StickyNoteItem;
    note->setText(truncatedNoteText(text, maxNoteTextLength));
    const QRectF bounds = note->boundingRect();
    // pastedTopLeft gives the corner of the visible area, but setPos places the item's origin.
    // Were the bounds to begin at (-5, -5), a corner wanted at (100, 100) would need the position
    // (105, 105).
    note->setPos(pastedTopLeft(anchor, bounds.size(), 0, scene->sceneRect()) - bounds.topLeft());
    addAsOneStep({note});
}

void BoardExchange::startPictures(const QStringList &files, const QList<QImage> &pictures, const QPointF &anchor)
{
    auto *intake = new PictureIntake(files, pictures, scene->sceneRect().size(), pictureRoom(), &picturePool, this);
    ++pendingIntakes;
    // Override cursors stack, so each intake sets one and its ready handler restores one; the same
    // pairing holds for pendingIntakes.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    connect(intake, &PictureIntake::ready, this, [this, intake, anchor](const QList<IncomingPicture> &ready) {
        // Deleted later, not here, because the intake is still emitting the signal being handled.
        intake->deleteLater();
        --pendingIntakes;
        QGuiApplication::restoreOverrideCursor();
        addPictures(ready, anchor);
        // Emitted after the count has dropped and the pictures are placed, so a listener that asks
        // picturesPending no longer finds this intake counted.
        emit picturesTakenIn();
    });
}

void BoardExchange::addPictures(const QList<IncomingPicture> &pictures, const QPointF &anchor)
{
    // The room is counted again: the board may have taken other pictures meanwhile.
    qint64 room = pictureRoom();
    bool refused = false;
    QList<QGraphicsItem *> items;
    for (const IncomingPicture &incoming : pictures) {
        const QSize size = incoming.image.size();
        const qint64 bytes = decodedPictureBytes(size);
        // A picture that does not fit is skipped and later ones are still tried. With room for 100
        // bytes, pictures of 60, 50 and 30 give: taken, refused because 40 are left, taken.
        if (incoming.image.isNull() || bytes > room) {
            refused = true;
            continue;
        }
        room -= bytes;
        auto *item = new ResizablePixmapItem(incoming.picture());
        // The index counts accepted pictures, so a refused one leaves no gap in the cascade.
        item->setPos(pastedTopLeft(anchor, size, int(items.size()), scene->sceneRect()));
        items.append(item);
    }
    if (!items.isEmpty()) {
        addAsOneStep(items);
        // Known already but where the pixmap changed the pixels' form.
        for (QGraphicsItem *item : std::as_const(items))
            static_cast<ResizablePixmapItem *>(item)->encodeInBackground();
    }
    // One warning, however many were refused; the accepted ones stay on the board.
    if (refused)
        refusePictures();
}

void BoardExchange::addAsOneStep(const QList<QGraphicsItem *> &items)
{
    // Inside a gesture already under way the change joins that step, and whoever began it ends it.
    // This must be read before beginGesture.
    const bool ownStep = !history->gestureInProgress();
    if (ownStep)
        history->beginGesture();
    scene->clearSelection();
    for (QGraphicsItem *item : items) {
        // The scene takes ownership. Among equal Z values, later additions lie on top, so the
        // order of the list matters.
        scene->addItem(item);
        item->setSelected(true);
    }
    if (ownStep)
        history->endGesture();
}

void BoardExchange::removeAsOneStep(const QList<QGraphicsItem *> &items)
{
    const bool ownStep = !history->gestureInProgress();
    if (ownStep)
        history->beginGesture();
    for (QGraphicsItem *item : items) {
        // removeItem hands ownership back, so the item is deleted here. The caller's pointers are
        // dangling afterwards.
        scene->removeItem(item);
        delete item;
    }
    if (ownStep)
        history->endGesture();
}

void BoardExchange::refusePictures()
{
    QMessageBox::warning(window, QStringLiteral("Error"),
                         QStringLiteral("No se pudo cargar la imagen seleccionada."), QMessageBox::Ok);
}

void BoardExchange::refuseExport(const QString &text)
{
    QMessageBox::warning(window, tr("Error"), text, QMessageBox::Ok);
}

void BoardExchange::exportBoard()
{
    const QList<QGraphicsItem *> selection = selectedItems();
    ExportDialog dialog(!selection.isEmpty(), window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ExportOptions options = dialog.options();
    const QRectF board = scene->sceneRect();
    // Rendered when called, so printing and PDF export do not pay for a picture they do not use.
    auto pngPicture = [&] {
        if (options.selectionOnly)
            return renderBoardImage(*scene, itemsArea(selection), options.scale, options.transparent, selection);
        return renderBoardImage(*scene, board, options.scale, options.transparent);
    };

    switch (dialog.chosenAction()) {
    case ExportDialog::Cancel:
        return;
    case ExportDialog::CopyPicture:
        QGuiApplication::clipboard()->setImage(pngPicture());
        return;
    case ExportDialog::Print:
        printBoard();
        return;
    case ExportDialog::Save:
        // Saving alone goes on past the switch; the other actions have returned.
        break;
    }

    const bool pdf = options.format == ExportOptions::Pdf;
    // Serves both as the suggested file name and as the PDF's title.
    QString name = exportName();
    if (name.isEmpty())
        name = tr("Pizarra1");
    QFileDialog files(window, tr("Exportar pizarra"), name,
                      pdf ? tr("Documento PDF (*.pdf)") : tr("Imagen PNG (*.png)"));
    files.setAcceptMode(QFileDialog::AcceptSave);
    // Added by the dialog when the name is typed without an extension.
    files.setDefaultSuffix(pdf ? QStringLiteral("pdf") : QStringLiteral("png"));
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
        return;
    const QString path = files.selectedFiles().constFirst();

    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const bool written = pdf ? writePdfFile(*scene, board, path, name)
                             : writePngFile(pngPicture(), path);
    // Restored before a possible warning, which would otherwise show under the busy cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!written)
        refuseExport(tr("No se pudo exportar la pizarra."));
}

void BoardExchange::printBoard()
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so that it starts from landscape.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(exportName());
    QPrintDialog dialog(&printer, window);
    dialog.setWindowTitle(tr("Imprimir pizarra"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The leading colons are needed: inside the class the plain name finds this method, not the
    // free function that draws the page.
    if (!::printBoard(*scene, scene->sceneRect(), printer))
        refuseExport(tr("No se pudo imprimir la pizarra."));
}

void BoardExchange::showContextMenu(const QPoint &viewportPos, const QPoint &globalPos)
{
    const QPointF at = view->mapToScene(viewportPos);
    // Read once, before the menu opens, so that what enabled the entry is what gets pasted, even
    // if the clipboard changes meanwhile.
    const IncomingContent content = incomingContent(QGuiApplication::clipboard()->mimeData(), false);
    // Unparented, as the items' own menus are: the window's style would leave it white on white.
    QMenu menu;
    menu.setObjectName(QStringLiteral("MenuPizarra"));
    QAction *pasteHere = menu.addAction(tr("Pegar"));
    pasteHere->setEnabled(content.kind != IncomingContent::Nothing);
    // A dismissed menu returns null, which differs from the entry, so nothing is pasted.
    if (menu.exec(globalPos) == pasteHere)
        takeIn(content, at);
}

bool BoardExchange::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != viewport)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        pointer = static_cast<QMouseEvent *>(event)->position().toPoint();
        break;
    case QEvent::Enter:
        pointer = static_cast<QEnterEvent *>(event)->position().toPoint();
        break;
    case QEvent::Leave:
        // Without a pointer, pasteAnchor falls back to the visible centre.
        pointer.reset();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag enter event derives from the drag move event, so one cast serves both.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Refused at the door: no item of the board takes drops of its own.
        if (incomingContent(drag->mimeData(), true).kind == IncomingContent::Nothing)
            drag->ignore();
        else
            drag->acceptProposedAction();
        // Kept from the view, whose own handling would ask the scene's items and could overrule
        // the answer given here.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Taken out as a value now, because the drag's mime data need not outlive this event; the
        // delayed call works on its own copy. The drop point is mapped now too, before the view
        // can scroll.
        const IncomingContent content = incomingContent(drop->mimeData(), true);
        if (content.kind == IncomingContent::Nothing)
            return false;
        drop->acceptProposedAction();
        const QPointF at = view->mapToScene(drop->position().toPoint());
        // After the drag has ended: opening a board may ask a question first.
        QTimer::singleShot(0, this, [this, content, at] { takeIn(content, at); });
        return true;
    }
    case QEvent::ContextMenu: {
        auto *menu = static_cast<QContextMenuEvent *>(event);
        // Items have menus of their own; only empty board gets this one.
        if (scene->itemAt(view->mapToScene(menu->pos()), view->transform()))
            return false;
        showContextMenu(menu->pos(), menu->globalPos());
        return true;
    }
    default:
        break;
    }
    // Pointer events arrive here after being noted, so the view still handles them as usual.
    return QObject::eventFilter(watched, event);
}
