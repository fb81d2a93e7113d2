/*
 * Puts a recovery copy on the board in two stages: first it reads and checks the copy without
 * touching the scene, then it replaces the board's items, path and history, leaving the board
 * marked unsaved.
 */
#include "board/boardwindow.h"
#include "ui_boardwindow.h"

#include "board/io/boarddocument.h"
#include "board/io/recoverystore.h"
#include "board/io/storedpictures.h"
#include "board/items/boarditem.h"
#include "board/items/picturememory.h"
#include "board/recoverykeeper.h"

#include <QGraphicsScene>
#include <QMessageBox>

bool BoardWindow::recoverBoard(const RecoveryCopy &copy)
{
    QString problem;
    const std::optional<SeparatedBoardFile> separated = recovery->store().readBoard(copy, &problem);
    const std::optional<QJsonArray> records = separated ? boardRecords(separated->json) : std::nullopt;
    // An unread copy must already have its reason in problem: the test below looks at that text
    // alone before records and pictures are dereferenced.
    if (separated && !records)
        problem = tr("La copia está dañada.");
    std::optional<StoredPictures> pictures;
    if (records) {
        pictures.emplace(*records, separated->pictureTexts);
        if (pictures->decodedBytes() > maxBoardPictureBytes)
            problem = tr("Sus imágenes no caben en la memoria.");
    }
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Error"),
                             tr("No se pudo recuperar la pizarra. %1").arg(problem), QMessageBox::Ok);
        return false;
    }

    pictures->startDecoding();
    scene->clear();
    const QList<QGraphicsItem *> items = boardItemsFromRecords(*records, *pictures);
    for (QGraphicsItem *item : items) {
        scene->addItem(item);
        connectItemModified(item, this, [this] { setModified(true); });
    }

    currentFilePath = copy.details.originalPath;
    // Only once the items are in, so that undo cannot lead back to the board before.
    clearHistory();
    recovery->continueCopy(copy);
    // What is on disk now is someone else's work: saving asks where the board goes.
    saveAsksName = copy.originalChanged();
    // Unsaved until the user saves it, also when it never had a file.
    if (currentFilePath.isEmpty())
        ui->NombreProyectoTxt->setText(projectNameLabelText(copy.details.name, true));
    // Passing false would settle the recovery and reset saveAsksName. With a path set, this also
    // refreshes the label.
    setModified(true);
    return true;
}
