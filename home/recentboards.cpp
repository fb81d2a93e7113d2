#include "home/recentboards.h"
#include "home/mainwindow.h"
#include "ui_mainwindow.h"

#include "board/boardwindow.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidgetItem>
#include <QScreen>
#include <QShowEvent>

QList<RecentBoard> recentBoards(const QString &folder)
{
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.tbrx")},
                                                  QDir::Files | QDir::NoDotAndDotDot, QDir::Time);
    QList<RecentBoard> boards;
    boards.reserve(files.size());
    // Every file lies in the one folder.
    const QString folderPrefix = dir.absolutePath() + QStringLiteral(" - ");
    for (const QFileInfo &file : files) {
        boards.append({file.fileName(),
                       folderPrefix + file.lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                       file.absoluteFilePath()});
    }
    return boards;
}

void MainWindow::openProject()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Abrir proyecto"), QString(),
                                                      tr("Pizarra de Tablora (*.tbrx)"));
    if (path.isEmpty())
        return;
    openBoardFile(path);
}

void MainWindow::showProjects()
{
    // A failure is not reported; the list just stays empty.
    QDir().mkpath(rootPath);
    refreshRecentList();
}

void MainWindow::refreshRecentList()
{
    ui->listWidget->clear();
    for (const RecentBoard &board : recentBoards(rootPath)) {
        auto *item = new QListWidgetItem(board.name);
        item->setData(Qt::UserRole, board.details);
        item->setData(Qt::UserRole + 1, board.path);
        ui->listWidget->addItem(item);
    }
    // Refreshes must not stack connections: one click opens one board.
    connect(ui->listWidget, &QListWidget::itemClicked, this, &MainWindow::onProjectDoubleClicked,
            Qt::UniqueConnection);
}

void MainWindow::showEvent(QShowEvent *event)
{
    // Not showProjects(): a refresh must not bring back a data folder that was deleted.
    refreshRecentList();
    // Every time it comes back, not only at start, in the middle of the screen it is on.
    if (!event->spontaneous() && screen()) {
        const QSize frame = frameGeometry().size().expandedTo(size());
        move(centredWindowPosition(frame, screen()->availableGeometry()));
    }
    QMainWindow::showEvent(event);
}

void MainWindow::onProjectDoubleClicked(QListWidgetItem *item)
{
    const QString path = item->data(Qt::UserRole + 1).toString();
    if (path.isEmpty())
        return;
    openBoardFile(path);
    showProjects();
}

void MainWindow::openBoardFile(const QString &path)
{
    // The load names the file in the board's label.
    if (board()->loadBoard(path)) {
        showBoard();
        return;
    }
    // After the message the user is back where boards are chosen; a board shown until now was
    // already left for this one.
    if (boardWindow->isVisible()) {
        show();
        boardWindow->hide();
    }
}
