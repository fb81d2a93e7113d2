#include "app/platform.h"

#include <QApplication>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include <QFile>

#ifdef Q_OS_WIN
#  include <io.h>
#  include <qt_windows.h>
#else
#  include <cstdio>
#  include <fcntl.h>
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

bool syncFileToDisk(int fileHandle)
{
    if (fileHandle < 0)
        return false;
#ifdef Q_OS_WIN
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fileHandle));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
#else
    return ::fsync(fileHandle) == 0;
#endif
}

bool replaceFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()), reinterpret_cast<const wchar_t *>(to.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

bool syncFolderToDisk(const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder)
    return true;
#else
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
#endif
}

} // namespace Platform
