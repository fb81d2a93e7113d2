#include "board/boardwindow.h"
#include "ui_boardwindow.h"

#include "board/io/boardnames.h"
#include "board/recoverykeeper.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QMessageBox>

namespace {

const QString boardExtension = QStringLiteral(".tbrx");

// The save dialog's answer, or an empty name when the user backs out. The dialog adds the
// extension to a bare name itself, so that its overwrite question names the file to be replaced.
// It starts in the data folder with a free name, so a board saved as proposed is listed at home.
QString askBoardFileName(QWidget *parent)
{
    const QString folder = boardDataFolder();
    QDir().mkpath(folder);
    QFileDialog dialog(parent, QStringLiteral("Guardar proyecto como"), folder,
                       QStringLiteral("Orvek Tablora (*.tbrx)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(freeBoardFileName(folder));
    dialog.setDefaultSuffix(boardExtension.mid(1));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

// A name with another extension ("plan.v2") still gets ours, and the dialog asked about the
// name without it: an existing board under the final name is not replaced unasked.
bool mayReplace(QWidget *parent, const QString &path)
{
    if (!QFileInfo(path).isFile())
        return true; // nothing to replace, or a folder that the write will report
    const QString question = QStringLiteral("El archivo «%1» ya existe.\n¿Desea reemplazarlo?")
                                 .arg(QFileInfo(path).fileName());
    return QMessageBox::question(parent, QStringLiteral("Guardar proyecto como"), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace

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
    emit boardLeft();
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
    QString path = askBoardFileName(this);
    if (path.isEmpty())
        return false;
    if (!path.endsWith(boardExtension)) {
        path += boardExtension;
        if (!mayReplace(this, path))
            return false;
    }
    if (!writeBoardFile(path))
        return false;
    currentFilePath = path;
    showSaved();
    return true;
}

bool BoardWindow::saveToCurrentFile()
{
    if (currentFilePath.isEmpty() || saveAsksName)
        return saveUnderChosenName();
    if (!writeBoardFile(currentFilePath))
        return false;
    showSaved();
    return true;
}

void BoardWindow::showSaved()
{
    history->markSaved();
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
    if (question.clickedButton() != no)
        return false;
    // The user chose to lose the changes: no copy of them may be offered later.
    recovery->boardSettled(currentFilePath);
    return true;
}

void BoardWindow::resetBoard()
{
    scene->clear();
    currentFilePath.clear();
    ui->NombreProyectoTxt->setText(QStringLiteral("Pizarra1.tbrx"));
    setModified(false);
    // The next board starts a history of its own: undo must not bring this one back.
    clearHistory();
    showFromTheStart();
}
