#include "app/platform.h"

#include <QApplication>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#ifdef Q_OS_WIN
#  include <qt_windows.h>
#else
#  include <unistd.h>
#endif

namespace Platform {

void applyWidgetStyle()
{
    // setStyle() returns null and keeps the default style where the factory has no such style.
    QApplication::setStyle(QStringLiteral("WindowsVista"));
}

void flashTaskbarButton(QWidget *window)
{
#ifdef Q_OS_WIN
    FLASHWINFO info = {};
    info.cbSize = sizeof(info);
    info.hwnd = reinterpret_cast<HWND>(window->winId());
    info.dwFlags = FLASHW_ALL;
    info.uCount = 3;
    info.dwTimeout = 0;
    FlashWindowEx(&info);
#else
    Q_UNUSED(window)
#endif
}

QString instanceChannelName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Tablora-") + qEnvironmentVariable("USERNAME");
#else
    return QStringLiteral("Tablora-") + QString::number(getuid());
#endif
}

void forceEndProgram()
{
#ifdef Q_OS_WIN
    // Ends the program's executable with its child processes; whether it starts is not checked.
    QProcess::startDetached(QStringLiteral("taskkill"),
                            {QStringLiteral("/F"), QStringLiteral("/IM"),
                             QCoreApplication::applicationName() + QStringLiteral(".exe"),
                             QStringLiteral("/T")});
#endif
}

} // namespace Platform
