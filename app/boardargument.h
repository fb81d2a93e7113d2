#pragma once

#include <QString>
#include <QStringList>

// The board file named on the command line (what a double-click on a .tbrx file passes), as an
// absolute path: a second start hands it to the running program, whose working folder differs.
// Empty when no file is named. arguments are the application's, the program itself first.
QString boardPathFromArguments(const QStringList &arguments, const QString &workingDirectory);
