#include "board/boardwindow.h"

#include <QCloseEvent>

void BoardWindow::saveBoardAs() {}

void BoardWindow::saveBoard() {}

void BoardWindow::closeBoard() {}

void BoardWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
}
