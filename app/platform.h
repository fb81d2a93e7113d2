#pragma once

#include <QString>

class QWidget;

// The few calls that differ between Windows, where users run the program, and the
// systems it is built and tested on. Nothing else in the program tests for the platform.
namespace Platform {

// Uses the "WindowsVista" widget style where the style factory knows it.
void applyWidgetStyle();

// Flashes the window's caption and task-bar button three times (Windows only).
void flashTaskbarButton(QWidget *window);

// Name of the local channel through which a second start reaches the running one;
// one per user, so two users of one machine never reach each other's program.
QString instanceChannelName();

// After the home window closed for an update: on Windows forces the program's processes to end
// (taskkill by the executable's name); elsewhere it does nothing, the close alone ends the program.
void forceEndProgram();

// Waits until what was written to the open file is on the disk itself; false when the system
// cannot tell that it is.
bool syncFileToDisk(int fileHandle);

// Puts the file at from in place of the one at to, in one step, with no moment at which neither
// is there; false when it cannot.
bool replaceFile(const QString &from, const QString &to);

// Waits until the folder's entries (a file renamed into it) are on the disk. Windows records
// them through the rename itself, and this does nothing there.
bool syncFolderToDisk(const QString &folder);

} // namespace Platform
