#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// The few calls that differ between Windows, where users run the program, and the
// systems it is built and tested on. Nothing else in the program tests for the platform.
namespace Platform {

// Uses the "WindowsVista" widget style where the style factory knows it.
void applyWidgetStyle();

// Flashes the window's caption and task-bar button three times (Windows only).
void flashTaskbarButton(QWidget *window);

// Native key of the single-instance guard's segment, one per user. On Unix, where segments are
// machine-wide, it is a file in the user's private folder (from which the segment's key is made),
// or, without such a folder, the key made from "Tablora-<user id>"; on Windows the key made from
// "Tablora", as a named object there lives in the user's logon session already.
QString instanceGuardKey();

// Name of the local channel through which a second start reaches the running one, where only this
// user can create it: a socket in the user's private folder on Unix, a pipe named after the
// user's security identifier on Windows. Empty, with the reason in error, when there is no such
// place (a folder of that name that someone else owns or may enter).
QString instanceChannelName(QString *error = nullptr);

// Whether the process at the other end of a connected channel runs as this user. peerIsServer
// tells which end the descriptor's peer is (Windows asks a pipe for its server or its client).
bool channelPeerIsThisUser(qintptr socketDescriptor, bool peerIsServer);

// Whether name is a channel left behind by an instance of this user that has ended, which the
// next instance may remove before it listens (Unix: a socket file this user owns).
bool isLeftOverChannelOfThisUser(const QString &name);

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
