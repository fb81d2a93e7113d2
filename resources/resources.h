#pragma once

// Registers the font, picture and catalogue bundles compiled into the library.
// A static library's bundles are only linked in when something names them.
void registerResources();
void unregisterResources();

#include <QByteArray>
#include <QString>

// The bytes of a file: a resource stored uncompressed is given in place, without a copy; any
// other file, or a compressed resource, is read whole. Empty if it cannot be read.
QByteArray fileBytes(const QString &path);
