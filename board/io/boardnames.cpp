/*
 * Builds the path of the data folder as text, without creating it, and finds the lowest free
 * numbered board name.
 */
#include "board/io/boardnames.h"

#include <QDir>
#include <QFileInfo>

QString boardDataFolder()
{
    return QDir::homePath() + QStringLiteral("/Documents/OrvekTablora");
}

QString freeBoardFileName(const QString &folder)
{
    const QDir dir(folder);
    for (int number = 1;; ++number) {
        const QString name = QStringLiteral("Pizarra%1.tbrx").arg(number);
        if (!QFileInfo::exists(dir.filePath(name)))
            return name;
    }
}
