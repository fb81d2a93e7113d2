#pragma once

#include <QString>

// The data folder: the user's home directory followed by "/Documents/OrvekTablora". The home
// window lists the boards saved there.
QString boardDataFolder();

// The first of "Pizarra1.tbrx", "Pizarra2.tbrx", ... that names no file or folder in folder.
QString freeBoardFileName(const QString &folder);
