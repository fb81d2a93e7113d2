#include "app/startup.h"

#include "app/instancechannel.h"
#include "app/platform.h"
#include "app/translatorchoice.h"
#include "app/xr9a1.h"
#include "home/mainwindow.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include <memory>

int runTablora(int argc, char **argv)
{
    QApplication app(argc, argv);
    Platform::applyWidgetStyle();

    Xr9A1 guard;
    if (guard.isAlreadyRunning()) {
        InstanceChannel::requestBringForward();
        return 0;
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

    InstanceChannel channel;
    QObject::connect(&channel, &InstanceChannel::bringForwardRequested,
                     homeWindow.get(), &MainWindow::bringForward);
    channel.listen();

    return app.exec();
}
