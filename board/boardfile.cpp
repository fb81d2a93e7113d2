#include "board/boardwindow.h"
#include "ui_boardwindow.h"

#include "board/io/boardcost.h"
#include "board/io/boarddocument.h"
#include "board/io/picturetexts.h"
#include "board/io/storedpictures.h"
#include "board/items/boarditem.h"
#include "board/items/picturememory.h"
#include "board/items/resizablepixmapitem.h"
#include "board/workprogress.h"

#include <QFile>
#include <QGraphicsScene>
#include <QMessageBox>
#include <QSaveFile>

bool BoardWindow::writeBoardFile(const QString &path)
{
    WorkProgress progress(this, WorkProgress::Work::Saving);
    const QList<QGraphicsItem *> items = scene->items(Qt::DescendingOrder);
    // One step per picture, whose encoding and writing is nearly all of a long save.
    progress.setSteps(int(boardPictureCount(items)) + 1);
    // Written beside the old file and renamed over it at the end, so a failed or interrupted
    // save never leaves the user without the board they saved before.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        progress.finish();
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("No se pudo guardar el archivo."), QMessageBox::Ok);
        return false;
    }
    // The explicit flush matters: this toolkit's commit ignores a short write while flushing
    // its buffer and would put the cut file in place of the old one.
    if (!writeBoardFileContents(file, items, [&progress] { progress.advance(); }) || !file.flush()
        || !file.commit()) {
        progress.finish();
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("Error al escribir en el archivo."), QMessageBox::Ok);
        return false;
    }
    return true;
}

bool BoardWindow::loadBoard(const QString &path)
{
    WorkProgress progress(this, WorkProgress::Work::Opening);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        progress.finish();
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("No se pudo abrir el archivo."), QMessageBox::Ok);
        return false;
    }
    // A board of photos is hundreds of megabytes of picture texts: they are read apart from the
    // rest, which is all the JSON parser gets.
    const SeparatedBoardFile separated = readSeparatingPictureTexts(file);
    file.close();
    std::optional<QJsonArray> records = boardRecords(separated.json);
    if (!records) {
        progress.finish();
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("El archivo no tiene un formato válido."), QMessageBox::Ok);
        return false;
    }

    // Before any item is built or picture decoded: a board that would not fit in memory, or
    // would take minutes to build, is refused as a file that cannot be opened.
    const auto refuse = [this, &progress] {
        progress.finish();
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("No se pudo abrir el archivo."), QMessageBox::Ok);
    };
    const qint64 itemBytes = BoardCost::estimatedItemBytes(*records);
    if (itemBytes > BoardCost::maxItemBytes) {
        refuse();
        return false;
    }
    StoredPictures pictures(*records, separated.pictureTexts, itemBytes);
    if (!pictures.fitBoard()) {
        refuse();
        return false;
    }
    pictures.startDecoding();
    // Reading the file, each picture, and putting the items on the board.
    progress.setSteps(int(pictures.count()) + 2);
    progress.advance();
    // The old board goes while the pictures decode, and the other items are made meanwhile too.
    scene->clear();
    const QList<QGraphicsItem *> items = boardItemsFromRecords(*records, pictures, [&progress] { progress.advance(); });
    releaseInBackground(std::move(*records));
    records.reset();
    bool picturesUnshown = false;
    for (QGraphicsItem *item : items) {
        scene->addItem(item);
        // Only now: the setters above announce changes too, and reading alone changes nothing.
        connectItemModified(item, this, [this] { setModified(true); });
        if (const auto *picture = dynamic_cast<const ResizablePixmapItem *>(item))
            picturesUnshown |= picture->isUnshown();
    }
    progress.advance();

    currentFilePath = path;
    // With a file and no changes the label shows just the file name.
    setModified(false);
    // Undo must not bring back the board that was shown before this one.
    clearHistory();
    showFromTheStart();
    // Once per board, however many: the placeholders show which ones.
    if (picturesUnshown) {
        progress.finish();
        QMessageBox::information(this, tr("Aviso"),
                                 tr("Algunas imágenes de esta pizarra no se pudieron mostrar. "
                                    "Se conservan en el archivo tal como estaban."),
                                 QMessageBox::Ok);
    }
    return true;
}
