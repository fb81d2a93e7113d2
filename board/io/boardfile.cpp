#include "board/boardwindow.h"
#include "ui_boardwindow.h"

#include "board/io/boarddocument.h"
#include "board/items/boarditem.h"

#include <QFile>
#include <QGraphicsScene>
#include <QMessageBox>
#include <QSaveFile>

bool BoardWindow::writeBoardFile(const QString &path)
{
    const QByteArray contents = boardFileContents(scene->items(Qt::DescendingOrder));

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
    if (file.write(contents) != contents.size() || !file.flush() || !file.commit()) {
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("Error al escribir en el archivo."), QMessageBox::Ok);
        return false;
    }
    return true;
}

void BoardWindow::loadBoard(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("No se pudo abrir el archivo."), QMessageBox::Ok);
        return;
    }
    const QByteArray contents = file.readAll();
    file.close();

    const std::optional<QJsonArray> records = boardRecords(contents);
    if (!records) {
        QMessageBox::warning(this, QStringLiteral("Error"),
                             QStringLiteral("El archivo no tiene un formato válido."), QMessageBox::Ok);
        return;
    }

    scene->clear();
    const QList<QGraphicsItem *> items = boardItemsFromRecords(*records);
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
}
