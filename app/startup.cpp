#include "app/startup.h"

#include "app/boardargument.h"
#include "app/instancechannel.h"
#include "app/platform.h"
#include "app/translatorchoice.h"
#include "app/xr9a1.h"
#include "board/io/storedpictures.h"
#include "home/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <memory>

int runTablora(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Where the program keeps its own data (the recovery copies): "Orvek/Tablora" under the
    // user's application data.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvek"));
    QCoreApplication::setApplicationName(QStringLiteral("Tablora"));
    Platform::applyWidgetStyle();
    // Once, before any picture is read: inserting and opening then accept the same pictures.
    QImageReader::setAllocationLimit(maxLoadedPictureMegabytes);

    const QString boardPath = boardPathFromArguments(app.arguments(), QDir::currentPath());

    Xr9A1 guard;
    if (guard.isAlreadyRunning()) {
        if (boardPath.isEmpty())
            InstanceChannel::requestBringForward();
        else
            InstanceChannel::requestOpen(boardPath);
        return 0;
    }

    // Listening comes before anything slow: a second start that finds the guard taken keeps
    // trying until the channel is up, and what it sends waits in the socket until the event
    // loop runs, by which time the home window is connected.
    InstanceChannel channel;
    if (!channel.listen()) {
        std::fprintf(stderr, "Tablora: no channel for later starts (%s)\n",
                     qUtf8Printable(channel.errorString()));
    }

    // Every text of the program is Spanish for everyone, so the toolkit's own are too.
    QTranslator toolkitTranslator;
    if (loadToolkitCatalogue(toolkitTranslator))
        app.installTranslator(&toolkitTranslator);

    QTranslator translator;
    if (loadCatalogueForLanguages(translator, QLocale::system().uiLanguages()))
        app.installTranslator(&translator);

    // Declared after the translator so that it goes first, as the guard outlives both.
    auto homeWindow = std::make_unique<MainWindow>();
    homeWindow->setFocusPolicy(Qt::NoFocus);
    homeWindow->show();

    QObject::connect(&channel, &InstanceChannel::bringForwardRequested,
                     homeWindow.get(), &MainWindow::bringForward);
    // Queued: the leave question runs its own event loop, which must not run inside the
    // channel's socket handling.
    QObject::connect(&channel, &InstanceChannel::openRequested,
                     homeWindow.get(), &MainWindow::openRequestedBoard, Qt::QueuedConnection);

    // The home window comes first, as on any start; the board follows once it is shown.
    if (!boardPath.isEmpty()) {
        QMetaObject::invokeMethod(homeWindow.get(), [&homeWindow, boardPath] {
            homeWindow->openRequestedBoard(boardPath);
        }, Qt::QueuedConnection);
    }

    return app.exec();
}
