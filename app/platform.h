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

} // namespace Platform
