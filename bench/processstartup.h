#pragma once

#include <QString>
#include <QStringList>

struct ProcessStartup
{
    double ms = 0;          // from starting the process until its window is mapped
    double residentMb = 0;  // the process's resident memory at that moment
    bool ok = false;
};

// Starts program (with arguments) with an empty HOME and waits on the X display for a top-level window titled
// title to be mapped; then ends the program. Needs an X display (DISPLAY).
ProcessStartup measureProcessStartup(const QString &program, const QString &title,
                                     const QStringList &arguments = {});

bool canWatchDisplay();
