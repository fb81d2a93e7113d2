/*
 * Times how long a program takes to show its window by watching the X server from outside the
 * process. measureProcessStartup subscribes to map events, starts the program, compares the title
 * of each newly mapped window until one matches, then records time and memory and ends the
 * program. Without TABLORA_BENCH_XCB, stubs report that there is no display to watch and return a
 * result that isn't ok.
 */
#include "bench/processstartup.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#ifdef TABLORA_BENCH_XCB
#include <poll.h>
#include <xcb/xcb.h>
#endif

#include <cstdlib>
#include <memory>

#ifdef TABLORA_BENCH_XCB

namespace {

QByteArray windowName(xcb_connection_t *connection, xcb_window_t window)
{
    // The length is in 32-bit units, so at most 4096 bytes of the title are read. The reply is
    // null when the request fails, for instance because the window has gone; otherwise it has to
    // be freed here.
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return {};
    const QByteArray name(static_cast<const char *>(xcb_get_property_value(reply)),
                          xcb_get_property_value_length(reply));
    free(reply);
    return name;
}

double residentMbOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The kernel gives this figure in kB: 204800 becomes 204800 / 1024 = 200.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

} // namespace

bool canWatchDisplay()
{
    return qEnvironmentVariableIsSet("DISPLAY");
}

ProcessStartup measureProcessStartup(const QString &program, const QString &title,
                                     const QStringList &arguments)
{
    ProcessStartup result;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return result;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Requested and flushed before the program starts, or a window that appears quickly could be
    // missed.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    // Nothing here reads the program's output, and a full pipe could block it.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    const int fd = xcb_get_file_descriptor(connection);
    while (!result.ok && timer.elapsed() < 20000) {
        pollfd waitFor{fd, POLLIN, 0};
        poll(&waitFor, 1, 100);
        // Empties the queue before polling again: the round trip in windowName can move events
        // from the socket into xcb's own queue, where poll doesn't see them.
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            // The mask strips the bit that marks an event as sent by another client.
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !result.ok) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                if (windowName(connection, map->window) == title.toUtf8()) {
                    result.ms = timer.nsecsElapsed() / 1e6;
                    result.residentMb = residentMbOf(process.processId());
                    result.ok = true;
                }
            }
            free(event);
        }
    }
    // Asks the program to quit, and kills it if five seconds aren't enough.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    xcb_disconnect(connection);
    return result;
}

#else

bool canWatchDisplay()
{
    return false;
}

ProcessStartup measureProcessStartup(const QString &, const QString &, const QStringList &)
{
    return {};
}

#endif
