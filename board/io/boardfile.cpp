#include "board/boardwindow.h"
#include "ui_boardwindow.h"

#include "board/io/boarddocument.h"
#include "board/io/picturetexts.h"
#include "board/io/storedpictures.h"
#include "board/items/boarditem.h"
#include "board/items/picturememory.h"

#include <QFile>
#include <QGraphicsScene>
#include <QMessageBox>
#include <QSaveFile>

bool BoardWindow::writeBoardFile(const QString &path)
{
    // Written beside the old file and renamed over it at the end, so a failed or interrupted
    // save never leaves the user without the board they saved before.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("No se pudo guardar el archivo."), QMessageBox::Ok);
        return false;
    }
    // The explicit flush matters: this toolkit's commit ignores a short write while flushing
    // its buffer and would put the cut file in place of the old one.
    if (!writeBoardFileContents(file, scene->items(Qt::DescendingOrder)) || !file.flush() || !file.commit()) {
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("Error al escribir en el archivo."), QMessageBox::Ok);
        return false;
    }
    return true;
}

bool BoardWindow::loadBoard(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("No se pudo abrir el archivo."), QMessageBox::Ok);
        return false;
    }
    // A board of photos is hundreds of megabytes of picture texts: they are read apart from the
    // rest, which is all the JSON parser gets.
    const SeparatedBoardFile separated = readSeparatingPictureTexts(file);
    file.close();
    const std::optional<QJsonArray> records = boardRecords(separated.json);
    if (!records) {
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("El archivo no tiene un formato válido."), QMessageBox::Ok);
        return false;
    }

    // Before any picture is decoded: a board whose pictures would not fit in memory is refused.
    StoredPictures pictures(*records, separated.pictureTexts);
    if (pictures.decodedBytes() > maxBoardPictureBytes) {
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("No se pudo abrir el archivo."), QMessageBox::Ok);
        return false;
    }
    pictures.startDecoding();
    // The old board goes while the pictures decode, and the other items are made meanwhile too.
    scene->clear();
    const QList<QGraphicsItem *> items = boardItemsFromRecords(*records, pictures);
    for (QGraphicsItem *item : items) {
        scene->addItem(item);
        // Only now: the setters above announce changes too, and reading alone changes nothing.
        connectItemModified(item, this, [this] { setModified(true); });
    }

    currentFilePath = path;
    // With a file and no changes the label shows just the file name.
    setModified(false);
    // Undo must not bring back the board that was shown before this one.
    clearHistory();
    showFromTheStart();
    return true;
}
