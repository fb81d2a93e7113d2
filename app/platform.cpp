#include "app/platform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSharedMemory>
#include <QStringList>
#include <QWidget>

#include <QFile>

#ifdef Q_OS_WIN
#  include <io.h>
#  include <qt_windows.h>
#  include <sddl.h>

#  include <vector>
#else
#  include <cerrno>
#  include <cstdio>
#  include <cstring>

#  include <fcntl.h>
#  include <sys/socket.h>
#  include <sys/stat.h>
#  include <sys/types.h>
#  include <unistd.h>
#endif

namespace Platform {

namespace {

#ifdef Q_OS_WIN

// The TOKEN_USER record of a process's access token; empty when it cannot be read.
std::vector<BYTE> tokenUserOf(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> record(size);
    const bool read = size > 0 && GetTokenInformation(token, TokenUser, record.data(), size, &size);
    CloseHandle(token);
    return read ? record : std::vector<BYTE>();
}

PSID sidOf(std::vector<BYTE> &tokenUser)
{
    return reinterpret_cast<TOKEN_USER *>(tokenUser.data())->User.Sid;
}

// This user's security identifier as text ("S-1-5-21-…"); empty when it cannot be read.
QString currentUserSid()
{
    std::vector<BYTE> tokenUser = tokenUserOf(GetCurrentProcess());
    wchar_t *text = nullptr;
    if (tokenUser.empty() || !ConvertSidToStringSidW(sidOf(tokenUser), &text))
        return {};
    const QString sid = QString::fromWCharArray(text);
    LocalFree(text);
    return sid;
}

#else

// A real folder (not a link to one) that this user owns and nobody else may enter, so that
// nobody else can put anything into it.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat info;
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The desktop session's runtime folder when it is private as it must be; otherwise a folder of
// ours in the temporary folder, made with mode 0700. Empty when someone else got there first.
QString privateFolder(QString *error)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isPrivateFolder(runtime))
        return QFile::decodeName(runtime);

    const QString own = QDir::tempPath() + QStringLiteral("/tablora-") + QString::number(::geteuid());
    const QByteArray path = QFile::encodeName(own);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = own + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    if (!isPrivateFolder(path)) {
        if (error)
            *error = own + QStringLiteral(": not a folder of this user's that only this user may enter");
        return {};
    }
    return own;
}

QString userTag()
{
    return QStringLiteral("Tablora-") + QString::number(::geteuid());
}

#endif

} // namespace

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

QString instanceGuardKey()
{
    QSharedMemory keyMaker;
#ifdef Q_OS_WIN
    // A name without the "Global\" prefix lives in the logon session's own namespace.
    keyMaker.setKey(QStringLiteral("Tablora"));
#else
    // System V keys are made from a file: one that only this user can create, so nobody else
    // can take the key first. A key file in the shared temporary folder is the fallback.
    const QString folder = privateFolder(nullptr);
    if (!folder.isEmpty())
        return folder + QLatin1Char('/') + userTag() + QStringLiteral(".guard");
    keyMaker.setKey(userTag());
#endif
    return keyMaker.nativeKey();
}

QString instanceChannelName(QString *error)
{
#ifdef Q_OS_WIN
    // Pipe names are machine-wide: the name is the user's, and the pipe admits only its user.
    const QString sid = currentUserSid();
    if (sid.isEmpty() && error)
        *error = QStringLiteral("the user's security identifier could not be read");
    return sid.isEmpty() ? QString() : QStringLiteral("Tablora-") + sid;
#else
    const QString folder = privateFolder(error);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + userTag();
#endif
}

bool channelPeerIsThisUser(qintptr socketDescriptor, bool peerIsServer)
{
#ifdef Q_OS_WIN
    HANDLE pipe = reinterpret_cast<HANDLE>(socketDescriptor);
    ULONG peerProcessId = 0;
    const BOOL found = peerIsServer ? GetNamedPipeServerProcessId(pipe, &peerProcessId)
                                    : GetNamedPipeClientProcessId(pipe, &peerProcessId);
    if (!found)
        return false;
    HANDLE peer = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, peerProcessId);
    if (!peer)
        return false;
    std::vector<BYTE> peerUser = tokenUserOf(peer);
    CloseHandle(peer);
    std::vector<BYTE> ownUser = tokenUserOf(GetCurrentProcess());
    return !peerUser.empty() && !ownUser.empty() && EqualSid(sidOf(peerUser), sidOf(ownUser));
#else
    Q_UNUSED(peerIsServer)
#  ifdef SO_PEERCRED
    struct ucred credentials;
    socklen_t size = sizeof(credentials);
    return ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0
           && credentials.uid == ::geteuid();
#  else
    uid_t user;
    gid_t group;
    return ::getpeereid(int(socketDescriptor), &user, &group) == 0 && user == ::geteuid();
#  endif
#endif
}

bool isLeftOverChannelOfThisUser(const QString &name)
{
#ifdef Q_OS_WIN
    // A pipe ends with the last process that holds it: nothing is ever left behind.
    Q_UNUSED(name)
    return false;
#else
    struct stat info;
    return ::lstat(QFile::encodeName(name).constData(), &info) == 0 && S_ISSOCK(info.st_mode)
           && info.st_uid == ::geteuid();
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
