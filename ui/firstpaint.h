#pragma once

#include <functional>

class QWidget;

// Calls call once widget has been painted for the first time and that picture is on screen,
// on a later turn of the event loop; nothing is called if widget goes first.
void callAfterFirstPaint(QWidget *widget, std::function<void()> call);
