#include "board/boardwindow.h"

bool BoardWindow::writeBoardFile(const QString &)
{
    return false;
}

void BoardWindow::loadBoard(const QString &) {}
