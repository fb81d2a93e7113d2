#include "home/mainwindow.h"

#include <QListWidgetItem>

void MainWindow::openProject() {}

void MainWindow::showProjects() {}

void MainWindow::onProjectDoubleClicked(QListWidgetItem *) {}
