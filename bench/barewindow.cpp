// The floor for the program's start-up: an empty window of the same size and style sheet.
#include "windowstyles.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tablora bench bare window"));
    window.setCentralWidget(new QWidget);
    window.resize(1200, 700);
    window.setStyleSheet(QString::fromUtf8(windowStyleSheet));
    window.setFixedSize(window.size());
    window.show();
    return app.exec();
}
