#include "home/mainwindow.h"

void MainWindow::checkVersion() {}

void MainWindow::launchUpdater() {}

void MainWindow::initializeUpdateAdvisorEffect() {}

void MainWindow::showUpdateMessage() {}

void MainWindow::closeUpdateMessage() {}
