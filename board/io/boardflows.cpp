#include "board/boardwindow.h"
#include "ui_boardwindow.h"

#include "home/mainwindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QMessageBox>

void BoardWindow::saveBoardAs()
{
    saveUnderChosenName();
}

void BoardWindow::saveBoard()
{
    saveToCurrentFile();
}

void BoardWindow::closeBoard()
{
    if (!settleUnsavedWork())
        return;
    resetBoard();
    if (homeWindow)
        homeWindow->show();
    close();
}

bool BoardWindow::leaveBoard()
{
    if (!settleUnsavedWork())
        return false;
    resetBoard();
    return true;
}

void BoardWindow::closeEvent(QCloseEvent *event)
{
    // The system's close command must not lose unsaved work either. After the question the window
    // just closes: the home window stays hidden, so the program ends.
    if (!settleUnsavedWork()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool BoardWindow::saveUnderChosenName()
{
    static const QString extension = QStringLiteral(".tbrx");
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar proyecto como"),
                                                QDir::homePath(),
                                                QStringLiteral("Orvek Tablora (*.tbrx)"));
    if (path.isEmpty())
        return false;
    if (!path.endsWith(extension))
        path += extension;
    if (!writeBoardFile(path))
        return false;
    currentFilePath = path;
    showSaved();
    return true;
}

bool BoardWindow::saveToCurrentFile()
{
    if (currentFilePath.isEmpty())
        return saveUnderChosenName();
    if (!writeBoardFile(currentFilePath))
        return false;
    showSaved();
    return true;
}

void BoardWindow::showSaved()
{
    // With a file and no changes the label shows just the file name.
    setModified(false);
}

bool BoardWindow::settleUnsavedWork()
{
    // Drawing alone does not mark the board modified, so anything on it counts as unsaved work.
    if (!modified && scene->items().isEmpty())
        return true;

    QMessageBox question(this);
    question.setWindowTitle(QStringLiteral("Guardar cambios"));
    question.setText(QStringLiteral("Hay cambios sin guardar. ¿Deseas guardar antes de salir?"));
    question.setIcon(QMessageBox::Question);
    QAbstractButton *yes = question.addButton(tr("Sí"), QMessageBox::YesRole);
    QAbstractButton *no = question.addButton(tr("No"), QMessageBox::NoRole);
    // The only reject button is also the one that Escape and the box's close button press.
    question.addButton(tr("Cancelar"), QMessageBox::RejectRole);
    question.exec();

    if (question.clickedButton() == yes)
        return saveToCurrentFile(); // a cancelled or failed save keeps the board
    return question.clickedButton() == no;
}

void BoardWindow::resetBoard()
{
    scene->clear();
    currentFilePath.clear();
    ui->NombreProyectoTxt->setText(QStringLiteral("Pizarra1.tbrx"));
    setModified(false);
    // The next board starts a history of its own: undo must not bring this one back.
    clearHistory();
}
