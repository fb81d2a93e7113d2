// The floors for the program's start-up: an empty window of the same size and style sheet, and
// (with --text) the same window showing one line of text in the program's font.
#include "windowstyles.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool withText = app.arguments().contains(QStringLiteral("--text"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tablora bench bare window"));
    if (withText)
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Montserrat-Regular.ttf"));
    window.setCentralWidget(withText ? new QLabel(QStringLiteral("Pizarras recientes")) : new QWidget);
    window.resize(1200, 700);
    window.setStyleSheet(QString::fromUtf8(windowStyleSheet));
    window.setFixedSize(window.size());
    window.show();
    return app.exec();
}
