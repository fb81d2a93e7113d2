#include "home/mainwindow.h"

void MainWindow::animateCacheClear() {}

void MainWindow::redoFolder() {}

void MainWindow::deleteAll() {}
