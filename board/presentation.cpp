#include "board/boardwindow.h"

#include <QKeyEvent>

void BoardWindow::keyPressEvent(QKeyEvent *event)
{
    QMainWindow::keyPressEvent(event);
}

void BoardWindow::manejarPresentacion(int) {}
